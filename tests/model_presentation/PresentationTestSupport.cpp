// The fake progress window and the deck fixture of the presentation-model tests.
#include "PresentationTestSupport.h"

#include "common/InterfaceLanguage.h"
#include "model/SplashFactory.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace korrin::test {

// The base fixture runs first because app_ is inherited from it and is handed to gPowerPoint here.
void PresentationModelFixture::SetUp() {
  PresentationFixture::SetUp();
  modDeclares::SetLanguage(QStringLiteral("EN"));
  clock_ = std::make_unique<sys::VirtualClock>();
  dir_ = freshDir(QStringLiteral("data"));
  gPowerPoint = app_;
  // Each call appends a new fake window and shares it with the caller, so a test can still inspect
  // a window in splashes_ after the model has let go of it.
  SetSplashFactory([this] {
    splashes_.push_back(std::make_shared<FakeSplash>());
    return std::shared_ptr<SplashSink>(splashes_.back());
  });
}

void PresentationModelFixture::TearDown() {
  // The factory lambda holds this fixture's address, so it is withdrawn before anything else is
  // taken down.
  SetSplashFactory({});
  clock_.reset();
  PresentationFixture::TearDown();
}

// A null value deletes the setting, while an empty string is still written as a value.
void PresentationModelFixture::setSetting(const QString& name, const char* value) {
  const QString key = modGlobalFunctions::SettingsKeyPath();
  if (value == nullptr) {
    reg::deleteValue(reg::Root::LocalMachine, key, name);
  } else {
    reg::writeValue(reg::Root::LocalMachine, key, name, reg::Value::string(QString::fromUtf8(value)));
  }
}

QString PresentationModelFixture::database() {
  const QString path = dir_ + QStringLiteral("/data.db");
  // A second call in the same test reuses the file, so the table is not created twice and the rows
  // stay at three.
  if (QFile::exists(path)) return path;
  // A unique name keeps this connection from replacing another one in Qt's global list.
  const QString name = QUuid::createUuid().toString();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    EXPECT_TRUE(db.open());
    for (const char* s : {"CREATE TABLE t (id INTEGER, name TEXT)",
                          "INSERT INTO t VALUES (1, 'a'), (2, 'b'), (3, 'c')"}) {
      QSqlQuery q(db);
      EXPECT_TRUE(q.exec(QString::fromUtf8(s))) << q.lastError().text().toStdString();
    }
    db.close();
  }
  // The inner block has ended by now, so db and q are gone; removing a connection that is still
  // referenced makes Qt warn and breaks its queries.
  QSqlDatabase::removeDatabase(name);
  return path;
}

QString PresentationModelFixture::databaseRecord(const QString& number, const QString& description,
                                                 const QString& sql) {
  clsConnection c;
  c.ConnectionTagNumber(number);
  c.ConnectionType(clsConnection::kDatabase);
  c.ConnectionDescription(description);
  // Calling database() here also creates the file, so the record points at real rows.
  c.ConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + database());
  c.RecordsetSQL(sql);
  c.RecordsetColumns(QStringLiteral("*"));
  return c.TagString();
}

QString PresentationModelFixture::missingFileRecord(const QString& number,
                                                    const QString& description) {
  clsConnection c;
  c.ConnectionTagNumber(number);
  c.ConnectionType(clsConnection::kTextFile);
  c.ConnectionDescription(description);
  c.ConnectionFileString(dir_ + QStringLiteral("/missing.csv"));
  c.ConnectionFirstRowFieldNames(true);
  return c.TagString();
}

std::shared_ptr<office::Presentation> PresentationModelFixture::reopen(
    const std::shared_ptr<office::Presentation>& p) {
  // The path is read before Close, while the presentation is still open.
  const QString path = p->FullName();
  p->Save();
  p->Close();
  return app_->Presentations()->Open(path);
}

std::unique_ptr<clsPresentation> PresentationModelFixture::openModel(
    const std::shared_ptr<office::Presentation>& p, bool showProgress) {
  auto model = std::make_unique<clsPresentation>();
  model->ShowProgressMeter(showProgress);
  // Assigning the presentation starts the open road, so the progress choice has to be made before
  // it.
  model->ActivePresentation(p);
  return model;
}

QStringList PresentationModelFixture::keysOf(const clsPresentation& model) {
  QStringList keys;
  for (const auto& entry : *model.Connections()) keys.append(entry.key);
  return keys;
}

QStringList PresentationModelFixture::descriptionsOf(const clsPresentation& model) {
  QStringList names;
  for (const auto& entry : *model.Connections()) names.append(entry.item->ConnectionDescription());
  return names;
}

}  // namespace korrin::test
