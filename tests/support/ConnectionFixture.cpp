// The connection test fixture.
#include "support/ConnectionFixture.h"

#include "common/Globals.h"
#include "common/InterfaceLanguage.h"
#include "common/Settings.h"
#include "connections/BlockingPause.h"
#include "platform/registry/Registry.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace korrin::test {

void ConnectionFixture::SetUp() {
  ResetGlobals();
  savedRegistry_ = qgetenv("KORRIN_REGISTRY_DIR");
  qputenv("KORRIN_REGISTRY_DIR", QFile::encodeName(freshDir(QStringLiteral("registry"))));
  modDeclares::SetLanguage(QStringLiteral("EN"));
  dir_ = freshDir(QStringLiteral("conn"));
  clock_ = std::make_unique<sys::VirtualClock>();
  SetPauseObserver(nullptr);
}

void ConnectionFixture::TearDown() {
  SetPauseObserver(nullptr);
  clock_.reset();
  ResetGlobals();
  qputenv("KORRIN_REGISTRY_DIR", savedRegistry_);
}

void ConnectionFixture::setSetting(const QString& name, const char* value) {
  const QString key = modGlobalFunctions::SettingsKeyPath();
  if (value == nullptr) {
    reg::deleteValue(reg::Root::LocalMachine, key, name);
  } else {
    reg::writeValue(reg::Root::LocalMachine, key, name, reg::Value::string(QString::fromUtf8(value)));
  }
}

void ConnectionFixture::writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  f.write(bytes);
}

void ConnectionFixture::makeDatabase(const QString& path, const QStringList& statements) {
  const QString name = QUuid::createUuid().toString();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open());
    for (const QString& s : statements) {
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec(s)) << s.toStdString() << ": " << q.lastError().text().toStdString();
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
}

std::shared_ptr<clsConnection> ConnectionFixture::textConnection(const QString& file,
                                                                 bool firstRowNames,
                                                                 const QString& description) {
  auto c = std::make_shared<clsConnection>();
  c->ActivePresentationName(deck());
  c->ConnectionTagNumber(QStringLiteral("1"));
  c->ConnectionType(clsConnection::kTextFile);
  c->ConnectionDescription(description);
  c->ConnectionFileString(file);
  c->ConnectionFirstRowFieldNames(firstRowNames);
  return c;
}

std::shared_ptr<clsConnection> ConnectionFixture::databaseConnection(const QString& connectionString,
                                                                     const QString& sql,
                                                                     const QString& description,
                                                                     double rate) {
  auto c = std::make_shared<clsConnection>();
  c->ActivePresentationName(deck());
  c->ConnectionTagNumber(QStringLiteral("2"));
  c->ConnectionType(clsConnection::kDatabase);
  c->ConnectionDescription(description);
  c->ConnectionString(connectionString);
  c->RecordsetSQL(sql);
  c->RecordsetColumns(QStringLiteral("*"));
  c->RecordsetRefreshRate(rate);
  return c;
}

std::shared_ptr<clsConnection> ConnectionFixture::workbookConnection(const QString& file,
                                                                     const QString& sheet,
                                                                     const QString& range,
                                                                     bool firstRowNames,
                                                                     const QString& description) {
  auto c = std::make_shared<clsConnection>();
  c->ActivePresentationName(deck());
  c->ConnectionTagNumber(QStringLiteral("3"));
  c->ConnectionType(clsConnection::kWorkbook);
  c->ConnectionDescription(description);
  c->ConnectionFileString(file);
  c->ConnectionSheet(sheet);
  c->ConnectionRange(range);
  c->ConnectionFirstRowFieldNames(firstRowNames);
  return c;
}

void ConnectionFixture::load(clsConnection& c) {
  c.OpenConnection();
  c.OpenRecordset();
  c.CloseConnection();
}

AppError errorOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const AppError& e) {
    return e;
  }
  ADD_FAILURE() << "expected an error";
  return AppError(0, QString(), QString());
}

}  // namespace korrin::test
