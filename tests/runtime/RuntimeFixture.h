// A fixture for the runtime model and off-line copies: presentations built in code with their
// connection records, real SQLite files, English texts, a virtual clock, and the driver's road
// to an off-line copy (saved, opened untitled, frozen, then written and read back).
#pragma once

#include "model/PresentationFixture.h"

#include "common/InterfaceLanguage.h"
#include "platform/AppError.h"
#include "platform/office/ActionSetting.h"
#include "platform/office/ActionSettings.h"
#include "platform/office/GroupItems.h"
#include "platform/office/Hyperlink.h"
#include "platform/office/LinkFormat.h"
#include "platform/office/Master.h"
#include "platform/office/NotesPage.h"
#include "platform/office/SlideShowTransition.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/system/VirtualClock.h"
#include "runtime/clsRuntime.h"
#include "support/FakeSplash.h"
#include "support/builder/ZipTools.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <vector>

namespace korrin::test {

class RuntimeFixture : public PresentationFixture {
 protected:
  void SetUp() override {
    PresentationFixture::SetUp();
    modDeclares::SetLanguage(QStringLiteral("EN"));
    clock_ = std::make_unique<sys::VirtualClock>();
    gPowerPoint = app_;
    dataDir_ = freshDir(QStringLiteral("data"));
  }
  void TearDown() override {
    runtime_.reset();
    clock_.reset();
    PresentationFixture::TearDown();
  }

  // A SQLite file in this test's data folder.
  QString makeDatabase(const QString& name, const QStringList& statements) {
    const QString path = dataDir_ + QLatin1Char('/') + name;
    QFile::remove(path);  // a case of a table reuses the name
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
    return path;
  }

  // A table "t" of rows N = 1..count with V = "r<N>" (and a Notes column "n<N>").
  QString numbers(const QString& name, int count) {
    QStringList sql{QStringLiteral("CREATE TABLE t (N INTEGER, V TEXT, Notes TEXT)")};
    for (int i = 1; i <= count; ++i)
      sql << QStringLiteral("INSERT INTO t VALUES (%1, 'r%1', 'n%1')").arg(i);
    return makeDatabase(name, sql);
  }

  static PresentationBuilder dataDeck() {
    PresentationBuilder b;
    b.presentationTags.emplace_back(QStringLiteral("MUNDARIX VERSION"), QStringLiteral("12"));
    return b;
  }

  // The stored record of a SQLite connection, as the connection editor writes it.
  static void addConnection(PresentationBuilder& b, int number, const QString& database, const QString& sql,
                            const QString& description = QStringLiteral("Figures"), double rate = 0) {
    b.presentationTags.emplace_back(
        QStringLiteral("MUNDARIX CONNECTION%1").arg(number, 3, 10, QLatin1Char('0')),
        QStringLiteral("1\n%1\nProvider=SQLite;Data Source=%2\n%3\n*\n%4\n").arg(description, database, sql).arg(rate));
  }
  static void addTextConnection(PresentationBuilder& b, int number, const QString& file) {
    b.presentationTags.emplace_back(QStringLiteral("MUNDARIX CONNECTION%1").arg(number, 3, 10, QLatin1Char('0')),
                                    QStringLiteral("0\nText\n%1\n-1\n").arg(file));
  }

  static QString key(int number) { return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')); }

  static ShapeSpec textField(const QString& name, int connection, const QString& column, int row) {
    return ShapeSpec::textBox(name, QStringLiteral("saved"))
        .tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QStringLiteral("2"))
        .tag(QStringLiteral("MUNDARIX COLUMN TAG"), key(connection))
        .tag(QStringLiteral("MUNDARIX COLUMN COLUMNNAME"), column)
        .tag(QStringLiteral("MUNDARIX COLUMN ROW"), QString::number(row));
  }
  static ShapeSpec& objectField(ShapeSpec& s, int connection, const QString& column) {
    return s.tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QStringLiteral("3"))
        .tag(QStringLiteral("MUNDARIX COLUMN TAG"), key(connection))
        .tag(QStringLiteral("MUNDARIX COLUMN COLUMNNAME"), column)
        .tag(QStringLiteral("MUNDARIX COLUMN ROW"), QStringLiteral("1"));
  }
  // Scrolling of one connection on a slide: step rows every timeMs over `pages` slides.
  static SlideSpec& scroll(SlideSpec& s, int connection, int step, int timeMs = 2000, int pages = 1) {
    return s.tag(QStringLiteral("MUNDARIX SCROLLSTEP%1").arg(key(connection)),
                 QStringLiteral("-1\n%1\n%2\nTrue\n%3").arg(step).arg(timeMs).arg(pages));
  }
  static SlideSpec& hideWhenNoData(SlideSpec& s) {
    return s.tag(QStringLiteral("MUNDARIX SLIDE PROPERTIES"), QStringLiteral("-1\n0\n"));
  }

  // The driver's road: the user's deck opened, a copy saved and opened untitled, a runtime
  // for the copy freezing it; the result written out and read back. `prepare` may change the
  // user's deck first.
  std::shared_ptr<office::Presentation> offlineCopy(
      const PresentationBuilder& b, const std::function<void(const std::shared_ptr<office::Presentation>&)>& prepare = {}) {
    user_ = open(b);
    if (prepare) prepare(user_);
    gOfflineGenerationRunning = true;
    gOfflinePresentation = user_;
    const QString copyPath = freshDir(QStringLiteral("copy")) + QStringLiteral("/TMP1.pptx");
    user_->SaveCopyAs(copyPath);
    copy_ = app_->Presentations()->Open(copyPath, office::msoFalse, office::msoTrue, office::msoTrue);
    runtime_ = std::make_unique<clsRuntime>();
    runtime_->ForOfflineGeneration = true;
    runtime_->ActivePresentation(copy_);
    // The driver's window collects what the fillers report.
    gSplash = splash_;
    runtime_->CreateOfflinePPT(splash_.get());
    gSplash.reset();
    gOfflineGenerationRunning = false;
    gOfflinePresentation.reset();
    outPath_ = freshDir(QStringLiteral("out")) + QStringLiteral("/offline.pptx");
    copy_->SaveCopyAs(outPath_);
    return app_->Presentations()->Open(outPath_);
  }

  static QString textOf(const std::shared_ptr<office::Presentation>& p, std::int32_t slide, const QString& shape) {
    return p->Slides()->Item(slide)->Shapes()->Item(shape)->TextFrame()->TextRange()->Text();
  }
  // The text of the named shape on every slide of p ("-" where a slide lacks it).
  static QStringList texts(const std::shared_ptr<office::Presentation>& p, const QString& shape) {
    QStringList out;
    for (std::int32_t i = 1; i <= p->Slides()->Count(); ++i) {
      try {
        out << textOf(p, i, shape);
      } catch (const AppError&) {
        out << QStringLiteral("-");
      }
    }
    return out;
  }

  std::unique_ptr<sys::VirtualClock> clock_;
  QString dataDir_;
  std::shared_ptr<office::Presentation> user_;
  std::shared_ptr<office::Presentation> copy_;
  std::unique_ptr<clsRuntime> runtime_;
  std::shared_ptr<FakeSplash> splash_ = std::make_shared<FakeSplash>();
  QString outPath_;
};

}  // namespace korrin::test
