// The modal editor of one database connection: name, refresh rate, connection string, and
// the source of its data (a table or view of the database, or an SQL statement), tested
// against the database before OK lets it go.
#pragma once

#include "connections/ConnectionDialogSupport.h"

#include <QString>

#include <memory>

class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QRadioButton;

namespace korrin {
namespace data {
class Connection;
}
namespace ui {
class UpDownBuddy;
}

class frmDatabaseConnection : public ConnectionDialog {
  Q_OBJECT

 public:
  explicit frmDatabaseConnection(QWidget* parent = nullptr);
  ~frmDatabaseConnection() override;

  // Set ActivePresentationName before ConnectionString, and ConnectionString before SQL.

  // Set: reads the database's data objects and shows the string one attribute a line.
  // Get: the string as stored, on one line.
  QString ConnectionString() const;
  void ConnectionString(const QString& value);

  // Get: the box read as a number under the regional settings, 0 when it is none.
  double RefreshRate() const;
  void RefreshRate(double value);

  // Get: the statement or the chosen data object, line breaks turned into blanks.
  QString SQL() const;
  void SQL(const QString& value);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TryConnectionAndList(const QString& resolved);
  void txtRefreshRate_Change();
  void udRefreshRate_Change();
  void txtConnectionString_Change();
  void txtConnectionString_Validate();
  void cmdEditConnectionString_Click();
  void optTable_Click();
  void optSQLStatement_Click();
  void cmbDataObject_Click();
  void txtSQLStatement_Change();
  void cmdTest_Click();
  bool Complete() override;

  bool TestConnection(bool silent);
  void ShowConnectionString(const QString& value);
  void FillDataObjects();
  void UpdateOkButton() override;

  void buildControls();
  void assignCaptions();
  // The dialog's own connection, made on first use.
  data::Connection& connection();
  // The connection-string box's text as stored (";" + line break back to ";").
  QString storedConnectionString() const;
  void showOpeningFailure(const QString& description);

  QString rememberedSql_;
  // The string last put into the box, passwords in clear: the box shows them masked.
  QString shownString_;
  std::shared_ptr<data::Connection> connection_;

  QLabel* lblRefreshRate = nullptr;
  QLineEdit* txtRefreshRate = nullptr;
  ui::UpDownBuddy* udRefreshRate = nullptr;
  QLabel* lblRefreshRateUnit = nullptr;
  QLabel* lblConnectionString = nullptr;
  QPlainTextEdit* txtConnectionString = nullptr;
  QPushButton* cmdEditConnectionString = nullptr;
  QGroupBox* frmSQL = nullptr;
  QRadioButton* optTable = nullptr;
  QLabel* lblDataObject = nullptr;
  QComboBox* cmbDataObject = nullptr;
  QRadioButton* optSQLStatement = nullptr;
  QPlainTextEdit* txtSQLStatement = nullptr;
  QPushButton* cmdTest = nullptr;
};

}  // namespace korrin
