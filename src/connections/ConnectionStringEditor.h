// The editor behind the database dialog's "Edit...": the user chooses an engine (an SQLite
// file, an ODBC driver or data source, a PostgreSQL server), fills in its fields, sees and
// edits the resulting connection string and tests it. Passwords are never shown in clear.
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace korrin {

class ConnectionStringEditor : public QDialog {
  Q_OBJECT

 public:
  // Entries of cmbEngine, in list order.
  enum Engine { EngineSQLite = 0, EngineOdbc = 1, EnginePostgreSQL = 2 };

  // What an empty string starts as.
  static QString SQLitePreset() { return QStringLiteral("Provider=SQLite;Data Source="); }
  // How a password stands in the string box.
  static QString PasswordMask() { return QStringLiteral("********"); }
  // The string with every password value replaced by the mask.
  static QString Masked(const QString& text);
  // A string typed over the masked form of before: a mask left standing means the password
  // that key had in before.
  static QString Unmasked(const QString& typed, const QString& before);

  explicit ConnectionStringEditor(QWidget* parent = nullptr);

  // The presentation against which a relative database file is resolved for the test.
  QString ActivePresentationName() const { return activePresentationName_; }
  void ActivePresentationName(const QString& value) { activePresentationName_ = value; }

  // Set: shows the string, its engine and its fields; an empty string starts as an SQLite
  // one. Get: the string as built or typed, passwords in clear.
  QString ConnectionString() const { return connectionString_; }
  void ConnectionString(const QString& value);

  // True unless the editor was closed with OK.
  bool Cancelled() const { return cancelled_; }

 private:
  void cmbEngine_Click();
  void txtDataSource_Change();
  void cmdBrowseFileSystem_Click();
  void cmbOdbcSource_Click();
  void txtOdbcUser_Change();
  void txtOdbcPassword_Change();
  void txtOdbcAttributes_Change();
  void txtHost_Change();
  void txtPort_Change();
  void txtDatabase_Change();
  void txtUser_Change();
  void txtPassword_Change();
  void txtConnectionString_Change();
  void cmdTest_Click();
  void cmdClose_Click();
  void cmdCancel_Click();

  void buildControls();
  void assignCaptions();
  void fillOdbcSources();
  // A new string from the fields of the chosen engine, for a change of engine; shown in the box.
  void rebuildFromFields();
  // The string after one field changed (every pair it has no field for stays as written);
  // shown in the box.
  void editString(const QString& text);
  // The fields and the engine from a string; an engine this editor has no fields for leaves
  // no engine chosen.
  void loadFields(const QString& text);
  void showString();
  void selectOdbcSource(const QString& kind, const QString& name);

  QString activePresentationName_;
  QString connectionString_;
  // What the box showed (masked) when code last wrote it.
  QString shownString_;
  bool cancelled_ = true;
  bool loading_ = false;

  QLabel* lblEngine = nullptr;
  QComboBox* cmbEngine = nullptr;
  QStackedWidget* pages_ = nullptr;
  QLabel* lblDataSource = nullptr;
  QLineEdit* txtDataSource = nullptr;
  QPushButton* cmdBrowseFileSystem = nullptr;
  QLabel* lblOdbcSource = nullptr;
  QComboBox* cmbOdbcSource = nullptr;
  QLabel* lblOdbcUser = nullptr;
  QLineEdit* txtOdbcUser = nullptr;
  QLabel* lblOdbcPassword = nullptr;
  QLineEdit* txtOdbcPassword = nullptr;
  QLabel* lblOdbcAttributes = nullptr;
  QLineEdit* txtOdbcAttributes = nullptr;
  QLabel* lblHost = nullptr;
  QLineEdit* txtHost = nullptr;
  QLabel* lblPort = nullptr;
  QLineEdit* txtPort = nullptr;
  QLabel* lblDatabase = nullptr;
  QLineEdit* txtDatabase = nullptr;
  QLabel* lblUser = nullptr;
  QLineEdit* txtUser = nullptr;
  QLabel* lblPassword = nullptr;
  QLineEdit* txtPassword = nullptr;
  QLabel* lblConnectionString = nullptr;
  QPlainTextEdit* txtConnectionString = nullptr;
  QPushButton* cmdTest = nullptr;
  QPushButton* cmdClose = nullptr;
  QPushButton* cmdCancel = nullptr;
};

}  // namespace korrin
