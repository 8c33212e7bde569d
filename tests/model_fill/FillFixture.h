// A fixture for the design-time fill: presentations built in code and opened through
// clsPresentation, real SQLite connections in its Connections, English texts, a virtual clock,
// and a progress window that records what the fill tells it.
#pragma once

#include "model/PresentationFixture.h"

#include "common/InterfaceLanguage.h"
#include "common/SplashSink.h"
#include "connections/ConnectionCollection.h"
#include "connections/clsConnection.h"
#include "model/clsPresentation.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/system/VirtualClock.h"
#include "support/FakeSplash.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <vector>

namespace korrin::test {

using test::FakeSplash;

class FillFixture : public PresentationFixture {
 protected:
  void SetUp() override {
    PresentationFixture::SetUp();
    modDeclares::SetLanguage(QStringLiteral("EN"));
    clock_ = std::make_unique<sys::VirtualClock>();
    gPowerPoint = app_;
    dataDir_ = freshDir(QStringLiteral("data"));
  }
  void TearDown() override {
    model_.reset();
    clock_.reset();
    PresentationFixture::TearDown();
  }

  static void setSetting(const QString& name, const char* value) {
    const QString key = modGlobalFunctions::SettingsKeyPath();
    if (value == nullptr) {
      reg::deleteValue(reg::Root::LocalMachine, key, name);
    } else {
      reg::writeValue(reg::Root::LocalMachine, key, name, reg::Value::string(QString::fromUtf8(value)));
    }
  }

  // A SQLite database file in this test's data folder, made with the statements.
  QString makeDatabase(const QString& name, const QStringList& statements) {
    const QString path = dataDir_ + QLatin1Char('/') + name;
    runSql(path, statements);
    return path;
  }
  static void runSql(const QString& path, const QStringList& statements) {
    const QString connectionName = QUuid::createUuid().toString();
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
      db.setDatabaseName(path);
      EXPECT_TRUE(db.open());
      for (const QString& s : statements) {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(s)) << s.toStdString() << ": " << q.lastError().text().toStdString();
      }
      db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
  }

  // The builder of a data presentation (it carries the version tag).
  static PresentationBuilder dataDeck() {
    PresentationBuilder b;
    b.presentationTags.emplace_back(QStringLiteral("MUNDARIX VERSION"), QStringLiteral("12"));
    return b;
  }

  // Opens the deck through the model (the open road runs) and keeps both.
  clsPresentation& openModel(const PresentationBuilder& builder) {
    presentation_ = open(builder);
    model_ = std::make_unique<clsPresentation>();
    model_->ActivePresentation(presentation_);
    return *model_;
  }

  // A loaded database connection under the key, in the model's Connections.
  std::shared_ptr<clsConnection> addConnection(const QString& key, const QString& database,
                                               const QString& sql,
                                               const QString& description = QStringLiteral("Figures")) {
    auto c = std::make_shared<clsConnection>();
    c->ActivePresentationName(presentation_->FullName());
    c->ConnectionTagNumber(key);
    c->ConnectionType(clsConnection::kDatabase);
    c->ConnectionDescription(description);
    c->ConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + database);
    c->RecordsetSQL(sql);
    c->RecordsetColumns(QStringLiteral("*"));
    c->Connections(model_->Connections());
    c->OpenConnection();
    c->OpenRecordset();
    c->CloseConnection();
    model_->Connections()->Add(c, key);
    return c;
  }

  // Tags of a text field.
  static ShapeSpec textField(const QString& name, const QString& key, const QString& column,
                             int row, const QString& text = QStringLiteral("old")) {
    return ShapeSpec::textBox(name, text)
        .tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QStringLiteral("2"))
        .tag(QStringLiteral("MUNDARIX COLUMN TAG"), key)
        .tag(QStringLiteral("MUNDARIX COLUMN COLUMNNAME"), column)
        .tag(QStringLiteral("MUNDARIX COLUMN ROW"), QString::number(row));
  }
  static ShapeSpec clockField(const QString& name, const QString& format,
                              const QString& text = QStringLiteral("old")) {
    return ShapeSpec::textBox(name, text)
        .tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QStringLiteral("1"))
        .tag(QStringLiteral("MUNDARIX COLUMN DATE FORMAT"), format);
  }

  static QString textOf(const std::shared_ptr<office::Shape>& shape) {
    return shape->TextFrame()->TextRange()->Text();
  }
  QString slideText(std::int32_t slide, std::int32_t shape) const {
    return textOf(presentation_->Slides()->Item(slide)->Shapes()->Item(shape));
  }

  // Writes a copy of the presentation as it stands and opens the copy (the model keeps the
  // original).
  std::shared_ptr<office::Presentation> saveCopyAndOpen() {
    const QString path = freshDir(QStringLiteral("copy")) + QStringLiteral("/copy.pptx");
    presentation_->SaveCopyAs(path);
    return app_->Presentations()->Open(path);
  }

  std::unique_ptr<sys::VirtualClock> clock_;
  QString dataDir_;
  std::shared_ptr<office::Presentation> presentation_;
  std::unique_ptr<clsPresentation> model_;
};

}  // namespace korrin::test
