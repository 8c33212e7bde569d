// The clock page.
#include "pages/frmClockPropertyPage.h"

#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/InterfaceLanguage.h"
#include "common/InterfaceTexts.h"
#include "filling/ClockText.h"
#include "model/clsPresentation.h"
#include "model/clsshape.h"
#include "pages/PageSupport.h"
#include "platform/format/Format.h"
#include "platform/office/Shape.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/system/Clock.h"
#include "platform/ui/ListFill.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace korrin::pages {

// Stages one date and time format on the selected shapes and, on a fill, writes the current moment
// in that format into their text. The list rows run parallel to DateFormats, so the row number
// alone picks the format. Feed stages each shape's own format or the first entry, and a change of
// row stages the picked format on the whole selection. keptFormat_ holds a shared format the list
// lacks, so that the preview can still show it while no row is selected.
frmClockPropertyPage::frmClockPropertyPage(QWidget* parent) : ShapePage(clsshape::kClock, true, parent) {
  setObjectName(QStringLiteral("frmClockPropertyPage"));
  frmClock = makeFrame(this, "frmClock");
  lstDatetimeFormats = makeList(frmClock, "lstDatetimeFormats");
  lblDateTimeFormats = makeLabel(frmClock, "lblDateTimeFormats", lstDatetimeFormats);
  auto* clock = new QVBoxLayout(frmClock);
  clock->addWidget(lblDateTimeFormats);
  clock->addWidget(lstDatetimeFormats);
  txtPreview = makeLineEdit(frmPreview, "txtPreview");
  txtPreview->setReadOnly(true);
  auto* preview = new QVBoxLayout(frmPreview);
  preview->addWidget(txtPreview);
  auto* main = new QVBoxLayout(this);
  main->addWidget(frmClock, 1);
  main->addWidget(frmPreview);
  main->addLayout(ButtonRow());
  connect(lstDatetimeFormats, &QListWidget::currentRowChanged, this, [this] { lstDatetimeFormats_Click(); });

  ui::resizeTwips(*this, 5400, 5200);
  LoadStep();
  // Must be filled before the list: the row handler is already connected and looks the format up
  // here by row number.
  DateFormats = {gFmtGeneralDate, gFmtLongDate, gFmtShortDate, gFmtLongTime, gFmtShortTime, gFmtSystemShortTime};
  // The same moment in every format, computed once.
  const fmt::Value now(sys::Now());
  QStringList entries;
  for (const QString& f : DateFormats) entries << fmt::Format(now, f);
  ui::fillList(*lstDatetimeFormats, entries);
  lstDatetimeFormats->setCurrentRow(0);
  setWindowTitle(txtClockShapePropertyPage);
  frmClock->setTitle(txtDateAndTime);
  lblDateTimeFormats->setText(txtAvailableFormats);
}

// The range check also covers row -1, which Qt reports when no entry is current.
QString frmClockPropertyPage::SelectedFormat() const {
  const int row = lstDatetimeFormats->currentRow();
  return row >= 0 && row < DateFormats.size() ? DateFormats.at(row) : QString();
}

void frmClockPropertyPage::Feed() {
  WrapSelection(false);
  const QString first = SelectedFormat();
  // Stays true while each shape has either no format or the first entry. One shape without a
  // format beside one with the first entry has no shared format to find, yet the first row still
  // describes both and stays selected.
  bool allFirst = true;
  for (const auto& s : SelectedShapes()) {
    s->SourceType(clsshape::kClock);
    // A shape keeps the format it has until the user picks one: a pattern of its own, or a
    // system time pattern of another machine, is not replaced by the first entry.
    const QString own = s->DateFormat();
    s->NewDateFormat(own.isEmpty() ? first : own);
    if (!own.isEmpty() && own != first) allFirst = false;
  }
  if (ModelConnections() && !SelectedShapes().empty()) {
    const QString common = CommonText([](const clsshape& s) { return s.DateFormat(); });
    const int at = common.isEmpty() ? -1 : static_cast<int>(DateFormats.indexOf(common));
    if (at >= 0) {
      // A change of row runs lstDatetimeFormats_Click, which stages the format on all selected
      // shapes.
      lstDatetimeFormats->setCurrentRow(at);
    } else if (!allFirst) {
      // The list cannot show the shapes' formats; nothing chosen keeps them.
      keptFormat_ = common;
      // Moving to no row runs the click handler at once. It finds no format, so it stages nothing,
      // and its preview falls back on keptFormat_, which therefore has to be set first.
      lstDatetimeFormats->setCurrentRow(-1);
    }
  }
  UpdateCloseButton();
  GetPreview();
}

void frmClockPropertyPage::lstDatetimeFormats_Click() {
  const QString format = SelectedFormat();
  if (!format.isEmpty()) {
    keptFormat_.clear();
    for (const auto& s : SelectedShapes()) s->NewDateFormat(format);
  }
  UpdateCloseButton();
  GetPreview();
}

void frmClockPropertyPage::UpdateCloseButton() {
  if (HasSelection()) cmdClose->setEnabled(true);
}

// The time is taken anew, so the sample can be later than the list entries, which date from the
// construction of the page. Without a selected or kept format the old text stays.
void frmClockPropertyPage::GetPreview() {
  if (!chkNoPreview || chkNoPreview->isChecked()) return;
  const QString format = SelectedFormat().isEmpty() ? keptFormat_ : SelectedFormat();
  if (format.isEmpty()) return;
  txtPreview->setText(fmt::Format(fmt::Value(sys::Now()), format));
}

void frmClockPropertyPage::PreviewOff() { txtPreview->clear(); }

void frmClockPropertyPage::ClearFields() {
  // The row goes first: its handler sees no format and stages nothing, so the "-1" below is the
  // last value staged.
  lstDatetimeFormats->setCurrentRow(-1);
  keptFormat_.clear();
  for (const auto& s : SelectedShapes()) s->NewDateFormat(QStringLiteral("-1"));
  txtPreview->clear();
}

void frmClockPropertyPage::FillShape(clsshape& shape, bool manual) {
  if (manual) return;
  const auto item = shape.ShapeItem();
  if (!item || item->HasTextFrame() == 0) return;
  const QString format = shape.DateFormat();
  // A shape without a format gets an empty text instead of keeping its old one.
  const QString text = format.isEmpty() ? QString() : modGlobalFunctions::GetClockText(format, gDisplayType);
  item->TextFrame()->TextRange()->SetText(text);
}

}  // namespace korrin::pages
