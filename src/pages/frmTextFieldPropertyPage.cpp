// The text field page.
#include "pages/frmTextFieldPropertyPage.h"

#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/InterfaceTexts.h"
#include "connections/ConnectionCollection.h"
#include "connections/clsConnection.h"
#include "filling/ValueFormat.h"
#include "model/clsPresentation.h"
#include "model/clsshape.h"
#include "pages/PageSupport.h"
#include "pages/frmFormat.h"
#include "platform/office/Shape.h"
#include "platform/office/ShapeRange.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korrin::pages {

// Links the text of the selected shapes to one database value, named by connection, column and
// row, with an optional format. Feed loads the link and the common format into the page, and
// currentFormat_ then serves both the preview and the format dialog. A new format is staged on the
// shapes as soon as that dialog is accepted. FillShape later reads link and format from each
// shape, not from the page, and writes the finished text.
frmTextFieldPropertyPage::frmTextFieldPropertyPage(QWidget* parent) : ValuePage(clsshape::kTextField, parent) {
  setObjectName(QStringLiteral("frmTextFieldPropertyPage"));
  BuildDataConnection(txtDataConnection2, txtConnection3, txtColumn3, txtRow2);
  txtPreview = makeLineEdit(frmPreview, "txtPreview");
  txtPreview->setReadOnly(true);
  auto* preview = new QVBoxLayout(frmPreview);
  preview->addWidget(txtPreview);
  cmdFormat = makeButton(this, "cmdFormat");
  cmdFormat->setAutoDefault(false);

  auto* main = new QVBoxLayout(this);
  main->addWidget(frmDataConnection);
  auto* previewRow = new QHBoxLayout;
  previewRow->addWidget(frmPreview, 1);
  previewRow->addWidget(cmdFormat, 0, Qt::AlignBottom);
  main->addLayout(previewRow);
  main->addStretch(1);
  main->addLayout(ButtonRow());
  connect(cmdFormat, &QPushButton::clicked, this, [this] { cmdFormat_Click(); });

  ui::resizeTwips(*this, 6000, 4600);
  LoadStep();
  setWindowTitle(txtTextShapePropertyPage);
  cmdFormat->setText(txtFormat);
}

// The format has to be known before GetPreview, which applies it. With no selected shapes
// currentFormat_ keeps its former value.
void frmTextFieldPropertyPage::Feed() {
  WrapSelection(true);
  FeedConnectionAndColumn();
  FeedRow();
  if (!SelectedShapes().empty()) currentFormat_ = CommonText([](const clsshape& s) { return s.Format(); });
  FeedDefaults();
  UpdateCloseButton();
  GetPreview();
}

// Only none, one or several text shapes matter, so counting stops at 2. A single text shape needs
// a complete value before OK is enabled, several enable it at once, and with none the button keeps
// its state.
void frmTextFieldPropertyPage::UpdateCloseButton() {
  if (!HasSelection()) return;
  int withText = 0;
  const auto range = SelectionShapes();
  if (!range) return;
  IgnoringErrors([&] {
    const std::int32_t count = range->Count();
    for (std::int32_t i = 1; i <= count && withText < 2; ++i) {
      // A shape that raises an error is not counted, and the loop goes on with the next one.
      IgnoringErrors([&] {
        if (range->Item(i)->HasTextFrame() != 0) ++withText;
      });
    }
  });
  if (withText == 1)
    cmdClose->setEnabled(ValueChosen());
  else if (withText >= 2)
    cmdClose->setEnabled(true);
}

void frmTextFieldPropertyPage::GetPreview() {
  if (chkNoPreview->isChecked()) return;
  txtPreview->setText(txtRetrievingValueFromData);
  if (!ValueChosen()) {
    txtPreview->clear();
    return;
  }
  IgnoringErrors([&] {
    txtPreview->setText(ChosenConnection()->GetValueDatabase(RowNumber(), cmbColumns->currentText(), 1, false));
  });
  if (!currentFormat_.isEmpty())
    txtPreview->setText(modGlobalFunctions::FormatValue(txtPreview->text(), currentFormat_));
}

void frmTextFieldPropertyPage::PreviewOff() { txtPreview->clear(); }

// Returns the value without the format, or an empty string when none is chosen or the read fails.
QString frmTextFieldPropertyPage::GetSampleValue() const {
  if (!ValueChosen()) return QString();
  QString value;
  IgnoringErrors([&] { value = ChosenConnection()->GetValueDatabase(RowNumber(), cmbColumns->currentText(), 1, false); });
  return value;
}

void frmTextFieldPropertyPage::cmdFormat_Click() {
  frmFormat dialog(this);
  // The dialog gets the raw value and not the preview text, to which currentFormat_ has already
  // been applied.
  dialog.sValue(GetSampleValue());
  dialog.sFormat(currentFormat_);
  centreOnPowerPoint(dialog);
  ui::runModal(dialog);
  if (!dialog.MyCancelled) {
    const QString spec = dialog.sFormat();
    for (const auto& s : SelectedShapes()) {
      if (s->SourceType() == clsshape::kTextField) s->NewFormat(spec);
    }
    currentFormat_ = spec;
    UpdateCloseButton();
    GetPreview();
  }
}

bool frmTextFieldPropertyPage::ShouldCommit(const clsshape& shape) const {
  // A shape that was no text field and was given nothing to show stays as it is: its own text
  // is not replaced by an empty link.
  if (StoredSourceType(shape) == clsshape::kTextField || WasCleared()) return true;
  // Any one of the three is enough. List positions count from 0, while a chosen row is above 0.
  return cmbActiveConnection->currentIndex() >= 0 || cmbColumns->currentIndex() >= 0 || RowNumber() > 0;
}

// Reads connection, column and row from the shape. With all three missing the text is emptied,
// with all three present the value is written, and with only some of them the existing text stays.
void frmTextFieldPropertyPage::FillShape(clsshape& shape, bool manual) {
  if (manual || !shape.KorrinEnabled()) return;
  const auto item = shape.ShapeItem();
  if (!item || item->HasTextFrame() == 0) return;
  const QString number = shape.ConnectionTagNumber();
  const QString column = shape.columnname();
  const double row = shape.Row();
  if (number.isEmpty() && column.isEmpty() && row == 0) {
    item->TextFrame()->TextRange()->SetText(QString());
  } else if (!number.isEmpty() && !column.isEmpty() && row > 0) {
    // The number is padded to three digits for the lookup, so "7" asks for "007".
    const auto connection = ModelConnections()->Item(QStringLiteral("%1").arg(number.toInt(), 3, 10, QLatin1Char('0')));
    QString value = connection->GetValueDatabase(row, column, gDisplayType, false);
    if (!shape.Format().isEmpty()) value = modGlobalFunctions::FormatValue(value, shape.Format());
    // An empty value is written as one space, so a linked shape does not end up with empty text as
    // an unlinked one does.
    if (value.isEmpty()) value = QStringLiteral(" ");
    item->TextFrame()->TextRange()->SetText(value);
  }
}

// After a commit that is not manual the model fills its values again, on top of what FillShape
// wrote for the single shapes.
void frmTextFieldPropertyPage::AfterCommit(bool manual) {
  if (!manual && Model()) Model()->FillValues(false);
}

}  // namespace korrin::pages
