// The connection, column and row fields of the text field and object pages.
#include "pages/ValuePage.h"

#include "common/ErrorHandling.h"
#include "connections/ConnectionCollection.h"
#include "connections/clsConnection.h"
#include "model/clsshape.h"
#include "pages/PageSupport.h"
#include "platform/office/Shape.h"
#include "platform/office/ShapeRange.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/ListFill.h"
#include "platform/ui/UpDownBuddy.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace korrin::pages {

namespace {

QString threeDigits(const QString& number) {
  bool ok = false;
  const int n = number.toInt(&ok);
  return ok ? QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) : number;
}

}  // namespace

ValuePage::ValuePage(std::int32_t sourceType, QWidget* parent) : ShapePage(sourceType, true, parent) {}

QGroupBox* ValuePage::BuildDataConnection(const QString& frame, const QString& connection, const QString& column,
                                          const QString& row) {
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
  grid->addWidget(cmbActiveConnection, 0, 1);
  grid->addWidget(lblColumn, 1, 0);
  grid->addWidget(cmbColumns, 1, 1);
  grid->addWidget(lblRow, 2, 0);
  auto* rowBox = new QHBoxLayout;
  rowBox->addWidget(txtRowIndex);
  rowBox->addWidget(udRow);
  rowBox->addStretch(1);
  grid->addLayout(rowBox, 2, 1);
  grid->setColumnStretch(1, 1);
  txtRowIndex->setMaximumWidth(txtRowIndex->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000")));
  frmDataConnection->setTitle(frame);
  lblActiveConnection->setText(connection);
  lblColumn->setText(column);
  lblRow->setText(row);

  connect(cmbActiveConnection, &QComboBox::currentIndexChanged, this, [this] { cmbActiveConnection_Click(); });
  connect(cmbColumns, &QComboBox::currentIndexChanged, this, [this] { cmbColumns_Click(); });
  connect(txtRowIndex, &QLineEdit::textChanged, this, [this] { txtRowIndex_Change(); });
  connect(udRow, &ui::UpDownBuddy::changed, this, [this] { udRow_Change(); });
  txtRowIndex->installEventFilter(this);
  return frmDataConnection;
}

bool ValuePage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtRowIndex && ui::leavesForAnotherControl(event)) txtRowIndex_Validate();
  return ShapePage::eventFilter(watched, event);
}

double ValuePage::RowNumber() const {
  const auto n = numberOf(txtRowIndex->text());
  return n && *n > 0 ? *n : 0;
}

bool ValuePage::ValueChosen() const {
  return cmbActiveConnection->currentIndex() >= 0 && cmbColumns->currentIndex() >= 0 && RowNumber() > 0;
}

std::shared_ptr<clsConnection> ValuePage::ChosenConnection() const {
  std::shared_ptr<clsConnection> c;
  IgnoringErrors([&] {
    c = ModelConnections()->Item(threeDigits(ConnectionNumbers.value(cmbActiveConnection->currentIndex())));
  });
  return c;
}

QString ValuePage::FeedConnectionAndColumn() {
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
  if (common.isEmpty()) return QString();
  const QString column = CommonText([](const clsshape& s) { return s.columnname(); });
  SelectColumn(column);
  return column;
}

void ValuePage::SelectColumn(const QString& column) {
  if (column.isEmpty()) return;
  const int at = cmbColumns->findText(column, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (at >= 0) cmbColumns->setCurrentIndex(at);
}

void ValuePage::FeedRow() {
  if (SelectedShapes().empty()) return;
  const double row = CommonNumber([](const clsshape& s) { return s.Row(); });
  if (row > 0) txtRowIndex->setText(QString::number(row, 'g', 15));
}

void ValuePage::FeedDefaults() {
  std::int32_t count = 0;
  if (const auto range = SelectionShapes()) IgnoringErrors([&] { count = range->Count(); });
  if (count != 1) return;
  if (cmbActiveConnection->count() > 0 && cmbActiveConnection->currentIndex() < 0) cmbActiveConnection->setCurrentIndex(0);
  if (cmbColumns->count() > 0 && cmbColumns->currentIndex() < 0) cmbColumns->setCurrentIndex(0);
  if (txtRowIndex->text().isEmpty()) txtRowIndex->setText(QStringLiteral("1"));
}

int ValuePage::CountSelected(const std::function<bool(std::int32_t type)>& counts) const {
  const auto range = SelectionShapes();
  if (!range) return 0;
  int n = 0;
  IgnoringErrors([&] {
    const std::int32_t total = range->Count();
    for (std::int32_t i = 1; i <= total && n < 2; ++i) {
      bool counted = true;
      IgnoringErrors([&] { counted = counts(range->Item(i)->Type()); });
      if (counted) ++n;
    }
  });
  return n;
}

void ValuePage::cmbActiveConnection_Click() {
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
          if (s->SourceType() == PageSourceType()) s->NewConnectionTagNumber(connection->ConnectionTagNumber());
        }
      }
    }
    UpdateCloseButton();
    GetPreview();
  } catch (...) {
    // The first failing step ends the handler.
  }
}

void ValuePage::cmbColumns_Click() {
  IgnoringErrors([&] {
    const auto connection = ConnectionByNumber(ConnectionNumbers.value(cmbActiveConnection->currentIndex()));
    if (connection && cmbColumns->currentIndex() >= 0) {
      for (const auto& s : SelectedShapes()) {
        if (s->SourceType() == PageSourceType()) s->NewColumnName(cmbColumns->currentText());
      }
    }
  });
  UpdateCloseButton();
  GetPreview();
}

void ValuePage::txtRowIndex_Change() {
  if (const auto n = numberOf(txtRowIndex->text())) {
    for (const auto& s : SelectedShapes()) {
      if (s->SourceType() == PageSourceType()) s->NewRow(*n);
    }
  }
  UpdateCloseButton();
}

void ValuePage::txtRowIndex_Validate() {
  UpdateCloseButton();
  GetPreview();
  const double row = RowNumber();
  if (row > 0) {
    for (const auto& s : SelectedShapes()) s->NewRow(row);
  }
}

void ValuePage::udRow_Change() {
  UpdateCloseButton();
  GetPreview();
  txtRowIndex_Validate();
  if (udRow->Min() == 0) udRow->setMin(1);
}

void ValuePage::ClearValue() {
  cmbActiveConnection->setCurrentIndex(-1);
  cmbColumns->setCurrentIndex(-1);
  txtRowIndex->setText(QStringLiteral("0"));
  for (const auto& s : SelectedShapes()) {
    s->NewConnectionTagNumber(QStringLiteral("-1"));
    s->NewColumnName(QStringLiteral("-1"));
    s->NewRow(-1);
  }
}

}  // namespace korrin::pages
