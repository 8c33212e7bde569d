// The graph page.
#include "pages/frmGraphPropertyPage.h"

#include "common/DebugLog.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/InterfaceTexts.h"
#include "common/PowerPointVersion.h"
#include "connections/ConnectionCollection.h"
#include "connections/clsConnection.h"
#include "filling/GraphFill.h"
#include "model/SlideScrollSettings.h"
#include "model/clsPresentation.h"
#include "model/clsshape.h"
#include "pages/PageSupport.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/OLEFormat.h"
#include "platform/office/PlaceholderFormat.h"
#include "platform/office/Presentation.h"
#include "platform/office/Shape.h"
#include "platform/office/ShapeContainer.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/ui/ListFill.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace korrin::pages {

// Links the selected charts to a connection and fills them from it, either in full or by the
// scroll step of their slide. List rows count from 0 and the connection collection from 1, so row
// and item number differ by one throughout. Picking a row or toggling a box stages the choice on
// all selected shapes, StageBeforeCommit stages the boxes once more for each shape, and FillShape
// decides by the kind of shape whether FillGraph runs.
frmGraphPropertyPage::frmGraphPropertyPage(QWidget* parent) : ShapePage(clsshape::kGraph, false, parent) {
  setObjectName(QStringLiteral("frmGraphPropertyPage"));
  // OK links the shapes again after Clear; only the options are reset.
  clearRemovesLink_ = false;
  lstConnectionList = makeList(this, "lstConnectionList");
  lblAvailableConnections = makeLabel(this, "lblAvailableConnections", lstConnectionList);
  chkCopyFieldnames = makeCheck(this, "chkCopyFieldnames");
  chkExpandColumns = makeCheck(this, "chkExpandColumns");
  auto* main = new QVBoxLayout(this);
  main->addWidget(lblAvailableConnections);
  main->addWidget(lstConnectionList, 1);
  main->addWidget(chkCopyFieldnames);
  main->addWidget(chkExpandColumns);
  main->addLayout(ButtonRow());

  setWindowTitle(txtGraphPropertyPage);
  lblAvailableConnections->setText(txtAvailableConnections);
  chkCopyFieldnames->setText(txtCopyColumnNamesInFirst);
  chkExpandColumns->setText(txtAutomaticallyAdjustNumberOfColumns);
  // The defaults are set before the signals are connected, so they stage nothing on the shapes.
  chkCopyFieldnames->setChecked(true);
  chkExpandColumns->setChecked(false);
  connect(lstConnectionList, &QListWidget::currentRowChanged, this, [this] { lstConnectionList_Click(); });
  connect(chkCopyFieldnames, &QCheckBox::toggled, this, [this] { chkCopyFieldnames_Click(); });
  connect(chkExpandColumns, &QCheckBox::toggled, this, [this] { chkExpandColumns_Click(); });
  ui::resizeTwips(*this, 5000, 4200);
  LoadStep();
}

void frmGraphPropertyPage::Feed() {
  QStringList names;
  const auto list = PageConnections();
  if (list) {
    // An entry without a connection still adds an empty name; leaving it out would shift the later
    // rows against the collection.
    for (const auto& entry : *list) names << (entry.item ? entry.item->ConnectionDescription() : QString());
  }
  ui::fillList(*lstConnectionList, names);
  WrapSelection(false);
  const auto modelConnections = ModelConnections();
  if (modelConnections && modelConnections->Count() > 0 && !SelectedShapes().empty()) {
    const QString common = CommonText([](const clsshape& s) { return s.ConnectionTagNumber(); });
    if (!common.isEmpty() && list) {
      // Bounded by both counts, so neither an item nor a row is asked for that does not exist. A
      // match at item 3 selects row 2.
      for (std::int32_t i = 1; i <= list->Count() && i <= lstConnectionList->count(); ++i) {
        if (list->Item(i)->ConnectionTagNumber() == common) {
          // A change of row runs lstConnectionList_Click, which stages this connection on the
          // whole selection.
          lstConnectionList->setCurrentRow(i - 1);
          break;
        }
      }
    }
  }
  const int row = lstConnectionList->currentRow();
  if (row >= 0 && list) {
    const QString number = list->Item(row + 1)->ConnectionTagNumber();
    for (const auto& s : SelectedShapes()) {
      // The boxes follow only shapes linked to the selected connection. When several match, the
      // last one decides what they show.
      if (s->ConnectionTagNumber() != number) continue;
      chkCopyFieldnames->setChecked(s->CopyFieldNames());
      chkExpandColumns->setChecked(s->ExpandColumns());
    }
  }
  UpdateCloseButton();
}

void frmGraphPropertyPage::lstConnectionList_Click() {
  const int row = lstConnectionList->currentRow();
  const auto list = PageConnections();
  // Clearing the list gives row -1, which would ask the collection for item 0. The upper bound
  // guards against a row without an item.
  if (row >= 0 && list && row < list->Count()) {
    const QString number = list->Item(row + 1)->ConnectionTagNumber();
    for (const auto& s : SelectedShapes()) s->NewConnectionTagNumber(number);
  }
  UpdateCloseButton();
}

// A checked box is staged as -1 here, while StageBeforeCommit stages 1 for it; unchecked is 0 in
// both.
void frmGraphPropertyPage::chkCopyFieldnames_Click() {
  for (const auto& s : SelectedShapes()) s->NewCopyFieldNames(chkCopyFieldnames->isChecked() ? -1 : 0);
  UpdateCloseButton();
}

void frmGraphPropertyPage::chkExpandColumns_Click() {
  for (const auto& s : SelectedShapes()) s->NewExpandColumns(chkExpandColumns->isChecked() ? -1 : 0);
  UpdateCloseButton();
}

// Without a selection the button and the box keep their state. Otherwise OK and the column
// adjustment need a chosen connection, while the option for column names stays open.
void frmGraphPropertyPage::UpdateCloseButton() {
  if (!HasSelection()) return;
  const bool chosen = lstConnectionList->currentRow() >= 0;
  cmdClose->setEnabled(chosen);
  chkExpandColumns->setEnabled(chosen);
}

void frmGraphPropertyPage::ClearFields() {
  lstConnectionList->setCurrentRow(-1);
  chkCopyFieldnames->setChecked(false);
  chkExpandColumns->setChecked(false);
  // This loop has to follow the changes above: unchecking a box runs its click handler, which
  // stages 0 and would overwrite the -2. The value -2 is distinct from the -1, 0 and 1 staged for
  // the boxes elsewhere.
  for (const auto& s : SelectedShapes()) {
    s->NewCopyFieldNames(-2);
    s->NewExpandColumns(-2);
    s->NewConnectionTagNumber(QStringLiteral("-1"));
  }
}

// Takes the boxes as they stand, so a shape gets both options even if no box was clicked, and the
// -2 from ClearFields is replaced.
void frmGraphPropertyPage::StageBeforeCommit(clsshape& s) {
  s.NewCopyFieldNames(chkCopyFieldnames->isChecked() ? 1 : 0);
  s.NewExpandColumns(chkExpandColumns->isChecked() ? 1 : 0);
  s.SourceType(clsshape::kGraph);
}

void frmGraphPropertyPage::FillGraph(clsshape& s, const char* debugLine) {
  const auto item = s.ShapeItem();
  const QString number = s.ConnectionTagNumber();
  const auto connection = ModelConnections()->Item(number);
  // Stays null when the chart's parent is not a slide or the slide cannot be reached; the chart is
  // then filled without scrolling.
  std::shared_ptr<office::ShapeContainer> slide;
  IgnoringErrors([&] {
    const auto parent = item->Parent();
    if (parent->Kind() == office::ContainerKind::Slide)
      slide = Model()->ActivePresentation()->Slides()->Item(parent->SlideIndex());
  });
  bool eof = false;
  if (slide && modGlobalFunctions::GetSlideScrollEnabled(slide, number)) {
    std::int32_t step = modGlobalFunctions::GetSlideScrollStep(slide, number);
    // Filling begins at position 1 and covers the step set for this connection on this slide. With
    // a step of 10, the chart starts with the first ten.
    std::int32_t first = 1;
    modDebug::WriteLog(2, QStringLiteral("frmGraphPropertyPage"), QString::fromLatin1(debugLine));
    modGlobalFunctions::FillLinkedGraphWithScroll(item, *connection, first, step, s.CopyFieldNames(), s.ExpandColumns(),
                                                  false, false, eof, true);
  } else {
    modGlobalFunctions::FillLinkedGraph(item, *connection, s.CopyFieldNames(), s.ExpandColumns(), true, false, false,
                                        eof, true);
  }
}

void frmGraphPropertyPage::FillShape(clsshape& s, bool manual) {
  const auto item = s.ShapeItem();
  // A shape without a connection is left alone, including the data it already shows.
  if (!item || s.ConnectionTagNumber().isEmpty()) return;
  const std::int32_t type = item->Type();
  // This branch returns in every case, so an embedded object never reaches the test for native
  // charts below.
  if (type == office::msoEmbeddedOLEObject) {
    QString progId;
    IgnoringErrors([&] { progId = item->OLEFormat()->ProgID(); });
    // A chart of that program cannot be edited here: its data is left as it is (never emptied
    // ahead of a fill that the setting holds back); the fill reports it.
    if (progId.startsWith(QLatin1String("MSGraph.Chart")) && !manual) FillGraph(s, "FillLinkedGraphWithScroll 3");
    return;
  }
  if (modGlobalFunctions::GetPowerPointMajorVersion(gPowerPoint) < 12) return;
  bool chart = type == office::msoChart;
  // A placeholder reports its own shape type instead of msoChart, so its placeholder type has to
  // be asked. If that fails, the shape is not treated as a chart.
  if (type == office::msoPlaceholder)
    IgnoringErrors([&] { chart = item->PlaceholderFormat()->Type() == office::ppPlaceholderChart; });
  // Native charts are filled whatever the setting says.
  if (chart) FillGraph(s, "FillLinkedGraphWithScroll 4");
}

}  // namespace korrin::pages
