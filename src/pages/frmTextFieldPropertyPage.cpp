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
#include "platform/ui/DialogKeys.h"
#include "platform/ui/ListFill.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UpDownBuddy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korrin::pages {

namespace {

QString threeDigits(const QString& number) {
  bool ok = false;
  const int n = number.toInt(&ok);
  return ok ? QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) : number;
}

}  // namespace

frmTextFieldPropertyPage::frmTextFieldPropertyPage(QWidget* parent)
    : ShapePage(clsshape::kTextField, true, parent) {
  setObjectName(QStringLiteral("frmTextFieldPropertyPage"));
  frmDataConnection = makeFrame(this, "frmDataConnection");
  cmbActiveConnection = makeCombo(frmDataConnection, "cmbActiveConnection");
  lblActiveConnection = makeLabel(frmDataConnection, "lblActiveConnection", cmbActiveConnection);
  cmbColumns = makeCombo(frmDataConnection, "cmbColumns");
  lblColumn = makeLabel(frmDataConnection, "lblColumn", cmbColumns);
  txtRowIndex = makeLineEdit(frmDataConnection, "txtRowIndex");
  lblRow = makeLabel(frmDataConnection, "lblRow", txtRowIndex);
  udRow = makeUpDown(frmDataConnection, "udRow", txtRowIndex, 0, 999999999);
  auto* grid = new QGridLayout(frmDataConnection);
  grid->addWidget(lblActiveConnection, 0, 0);
  grid->addWidget(cmbActiveConnection, 0, 1, 1, 2);
  grid->addWidget(lblColumn, 1, 0);
  grid->addWidget(cmbColumns, 1, 1, 1, 2);
  grid->addWidget(lblRow, 2, 0);
  auto* row = new QHBoxLayout;
  row->addWidget(txtRowIndex);
  row->addWidget(udRow);
  row->addStretch(1);
  grid->addLayout(row, 2, 1, 1, 2);
  grid->setColumnStretch(1, 1);
  txtRowIndex->setMaximumWidth(txtRowIndex->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000")));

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

  connect(cmbActiveConnection, &QComboBox::currentIndexChanged, this, [this] { cmbActiveConnection_Click(); });
  connect(cmbColumns, &QComboBox::currentIndexChanged, this, [this] { cmbColumns_Click(); });
  connect(txtRowIndex, &QLineEdit::textChanged, this, [this] { txtRowIndex_Change(); });
  connect(udRow, &ui::UpDownBuddy::changed, this, [this] { udRow_Change(); });
  connect(cmdFormat, &QPushButton::clicked, this, [this] { cmdFormat_Click(); });
  txtRowIndex->installEventFilter(this);

  ui::resizeTwips(*this, 6000, 4600);
  LoadStep();
  setWindowTitle(txtTextShapePropertyPage);
  frmDataConnection->setTitle(txtDataConnection2);
  lblActiveConnection->setText(txtConnection3);
  lblColumn->setText(txtColumn3);
  lblRow->setText(txtRow2);
  cmdFormat->setText(txtFormat);
}

bool frmTextFieldPropertyPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtRowIndex && ui::leavesForAnotherControl(event)) txtRowIndex_Validate();
  return ShapePage::eventFilter(watched, event);
}

double frmTextFieldPropertyPage::RowNumber() const {
  const auto n = numberOf(txtRowIndex->text());
  return n && *n > 0 ? *n : 0;
}

bool frmTextFieldPropertyPage::ValueChosen() const {
  return cmbActiveConnection->currentIndex() >= 0 && cmbColumns->currentIndex() >= 0 && RowNumber() > 0;
}

void frmTextFieldPropertyPage::Feed() {
  WrapSelection(true);
  const auto connections = ModelConnections();
  QString common;
  if (connections && connections->Count() > 0 && !SelectedShapes().empty())
    common = CommonText([](const clsshape& s) { return s.ConnectionTagNumber(); });

  ui::clearList(*cmbActiveConnection);
  ConnectionNumbers.clear();
  if (connections) {
    for (const auto& entry : *connections) {
      if (!entry.item) continue;
      ui::addListItem(*cmbActiveConnection, entry.item->ConnectionDescription());
      ConnectionNumbers << entry.item->ConnectionTagNumber();
      if (!common.isEmpty() && entry.item->ConnectionTagNumber() == common)
        cmbActiveConnection->setCurrentIndex(cmbActiveConnection->count() - 1);
    }
  }
  if (!common.isEmpty()) {
    const QString column = CommonText([](const clsshape& s) { return s.columnname(); });
    if (!column.isEmpty()) {
      const int at = cmbColumns->findText(column, Qt::MatchExactly | Qt::MatchCaseSensitive);
      if (at >= 0) cmbColumns->setCurrentIndex(at);
    }
  }
  if (!SelectedShapes().empty()) {
    const double row = CommonNumber([](const clsshape& s) { return s.Row(); });
    if (row > 0) txtRowIndex->setText(QString::number(row, 'g', 15));
    currentFormat_ = CommonText([](const clsshape& s) { return s.Format(); });
  }
  std::int32_t count = 0;
  if (const auto range = SelectionShapes()) IgnoringErrors([&] { count = range->Count(); });
  if (count == 1) {
    if (cmbActiveConnection->count() > 0 && cmbActiveConnection->currentIndex() < 0)
      cmbActiveConnection->setCurrentIndex(0);
    if (cmbColumns->count() > 0 && cmbColumns->currentIndex() < 0) cmbColumns->setCurrentIndex(0);
    if (txtRowIndex->text().isEmpty()) txtRowIndex->setText(QStringLiteral("1"));
  }
  UpdateCloseButton();
  GetPreview();
}

void frmTextFieldPropertyPage::cmbActiveConnection_Click() {
  try {
    const int index = cmbActiveConnection->currentIndex();
    if (index < 0) {
      ui::clearList(*cmbColumns);
    } else {
      const QString remembered = cmbColumns->currentText();
      const auto connection = ConnectionByNumber(ConnectionNumbers.value(index));
      if (connection) {
        ui::clearList(*cmbColumns);
        const std::vector<QString> columns = connection->Columns();
        for (std::size_t i = 1; i < columns.size(); ++i) ui::addListItem(*cmbColumns, columns[i]);
      }
      // The column of the same name stays chosen; none otherwise.
      const int at = remembered.isEmpty() ? -1 : cmbColumns->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive);
      cmbColumns->setCurrentIndex(at);
      if (connection) {
        for (const auto& s : SelectedShapes()) {
          if (s->SourceType() == clsshape::kTextField) s->NewConnectionTagNumber(connection->ConnectionTagNumber());
        }
      }
    }
    UpdateCloseButton();
    GetPreview();
  } catch (...) {
    // The first failing step ends the handler.
  }
}

void frmTextFieldPropertyPage::cmbColumns_Click() {
  IgnoringErrors([&] {
    const auto connection = ConnectionByNumber(ConnectionNumbers.value(cmbActiveConnection->currentIndex()));
    if (connection && cmbColumns->currentIndex() >= 0) {
      for (const auto& s : SelectedShapes()) {
        if (s->SourceType() == clsshape::kTextField) s->NewColumnName(cmbColumns->currentText());
      }
    }
  });
  UpdateCloseButton();
  GetPreview();
}

void frmTextFieldPropertyPage::txtRowIndex_Change() {
  if (const auto n = numberOf(txtRowIndex->text())) {
    for (const auto& s : SelectedShapes()) {
      if (s->SourceType() == clsshape::kTextField) s->NewRow(*n);
    }
  }
  UpdateCloseButton();
}

void frmTextFieldPropertyPage::txtRowIndex_Validate() {
  UpdateCloseButton();
  GetPreview();
  const double row = RowNumber();
  if (row > 0) {
    for (const auto& s : SelectedShapes()) s->NewRow(row);
  }
}

void frmTextFieldPropertyPage::udRow_Change() {
  UpdateCloseButton();
  GetPreview();
  txtRowIndex_Validate();
  if (udRow->Min() == 0) udRow->setMin(1);
}

void frmTextFieldPropertyPage::UpdateCloseButton() {
  if (!HasSelection()) return;
  const auto range = SelectionShapes();
  if (!range) return;
  int withText = 0;
  IgnoringErrors([&] {
    const std::int32_t count = range->Count();
    for (std::int32_t i = 1; i <= count && withText < 2; ++i) {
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
    const auto connection = ModelConnections()->Item(threeDigits(ConnectionNumbers.value(cmbActiveConnection->currentIndex())));
    txtPreview->setText(connection->GetValueDatabase(RowNumber(), cmbColumns->currentText(), 1, false));
  });
  if (!currentFormat_.isEmpty())
    txtPreview->setText(modGlobalFunctions::FormatValue(txtPreview->text(), currentFormat_));
}

void frmTextFieldPropertyPage::PreviewOff() { txtPreview->clear(); }

QString frmTextFieldPropertyPage::GetSampleValue() const {
  if (!ValueChosen()) return QString();
  QString value;
  IgnoringErrors([&] {
    const auto connection = ModelConnections()->Item(threeDigits(ConnectionNumbers.value(cmbActiveConnection->currentIndex())));
    value = connection->GetValueDatabase(RowNumber(), cmbColumns->currentText(), 1, false);
  });
  return value;
}

void frmTextFieldPropertyPage::cmdFormat_Click() {
  frmFormat dialog(this);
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

void frmTextFieldPropertyPage::ClearFields() {
  cmbActiveConnection->setCurrentIndex(-1);
  cmbColumns->setCurrentIndex(-1);
  txtRowIndex->setText(QStringLiteral("0"));
  for (const auto& s : SelectedShapes()) {
    s->NewConnectionTagNumber(QStringLiteral("-1"));
    s->NewColumnName(QStringLiteral("-1"));
    s->NewRow(-1);
  }
}

bool frmTextFieldPropertyPage::ShouldCommit(const clsshape& shape) const {
  // A shape that was no text field and was given nothing to show stays as it is: its own text
  // is not replaced by an empty link.
  if (StoredSourceType(shape) == clsshape::kTextField || WasCleared()) return true;
  return cmbActiveConnection->currentIndex() >= 0 || cmbColumns->currentIndex() >= 0 || RowNumber() > 0;
}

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
    const auto connection = ModelConnections()->Item(threeDigits(number));
    QString value = connection->GetValueDatabase(row, column, gDisplayType, false);
    if (!shape.Format().isEmpty()) value = modGlobalFunctions::FormatValue(value, shape.Format());
    if (value.isEmpty()) value = QStringLiteral(" ");
    item->TextFrame()->TextRange()->SetText(value);
  }
}

void frmTextFieldPropertyPage::AfterCommit(bool manual) {
  if (!manual && Model()) Model()->FillValues(false);
}

}  // namespace korrin::pages
