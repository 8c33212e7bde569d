// No password in any log: with debugging on, connections whose password is a marker go through
// every road that reads them (the host's open, refresh and off-line copy from the toolbar, the
// connection editor's Test with a wrong password, a show through a server outage, `korrin
// refresh` and `korrin offline` as child processes, Install); then everything the runs wrote
// is searched. The marker may only stay in the tags of a presentation (the file format keeps
// connection strings there), never in an off-line copy, a log, a temp file, an output or a
// message box.
#include "MarkerScan.h"

#include "engine/ShowHarness.h"
#include "host/HostFixture.h"

#include "connection_dialogs/DialogDriver.h"
#include "connections/frmDatabaseConnection.h"
#include "model/frmSplash.h"
#include "platform/office/CommandBars.h"
#include "platform/system/Folders.h"
#include "platform/ui/ScriptedUi.h"
#include "support/KorrinProcess.h"
#include "support/PostgresSuite.h"

#include <QDir>
#include <QMutex>
#include <QProcess>
#include <QPushButton>
#include <QSet>

namespace korrin::test {
namespace {

[[maybe_unused]] ::testing::Environment* const environment = addSuiteServerEnvironment();

const QString kMarker = QStringLiteral("Pw-7f3a-UNIQUE");
const QString kWrong = kMarker + QStringLiteral("-wrong");
const QString kLogin = QStringLiteral("scan_user");

// The database the marker's login reads: t(k, v) with "north", "south".
const QString& database() {
  static const QString name = [] {
    PostgresServer& s = suiteServer();
    const QString db = s.createDatabase(QStringLiteral("logscan"));
    s.createLogin(kLogin, kMarker, db);
    s.exec(db, {QStringLiteral("CREATE TABLE t (k INTEGER, v TEXT)"),
                QStringLiteral("INSERT INTO t VALUES (1, 'north'), (2, 'south')"),
                QStringLiteral("GRANT SELECT ON t TO %1").arg(kLogin)});
    return db;
  }();
  return name;
}

QString connectionRecord(const QString& description, const QString& connectionString) {
  return QStringLiteral("1\n%1\n%2\nSELECT v AS \"V\" FROM t ORDER BY k\n*\n1000\n").arg(description, connectionString);
}

// Slide 1 reads the server directly ("A") and through ODBC ("B"), both with the marker.
PresentationBuilder markerDeck(const QString& password = kMarker) {
  PostgresServer& s = suiteServer();
  PresentationBuilder b;
  b.presentationTags.emplace_back(QStringLiteral("MUNDARIX VERSION"), QStringLiteral("12"));
  b.presentationTags.emplace_back(
      QStringLiteral("MUNDARIX CONNECTION001"),
      connectionRecord(QStringLiteral("Direct"), s.postgresConnectionString(database(), kLogin, password)));
  b.presentationTags.emplace_back(
      QStringLiteral("MUNDARIX CONNECTION002"),
      connectionRecord(QStringLiteral("Odbc"), s.odbcConnectionString(database(), kLogin, password)));
  SlideSpec& slide = b.addSlide(QStringLiteral("Blank"));
  for (const auto& [name, key] : {std::pair{"A", "001"}, std::pair{"B", "002"}}) {
    slide.add(ShapeSpec::textBox(QString::fromLatin1(name), QStringLiteral("saved"))
                  .at(40, name[0] == 'A' ? 40 : 120, 300, 40)
                  .tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QStringLiteral("2"))
                  .tag(QStringLiteral("MUNDARIX COLUMN TAG"), QString::fromLatin1(key))
                  .tag(QStringLiteral("MUNDARIX COLUMN COLUMNNAME"), QStringLiteral("V"))
                  .tag(QStringLiteral("MUNDARIX COLUMN ROW"), QStringLiteral("1")));
  }
  return b;
}

// Off-line copies: their tags are gone, so the marker must be too.
QSet<QString>& offlineCopies() {
  static QSet<QString> files;
  return files;
}

bool tagsMayHoldIt(const QString& file, const QString& part) {
  return !offlineCopies().contains(QFileInfo(file).absoluteFilePath()) && part.startsWith(QLatin1String("ppt/tags/"));
}

// What Qt's logging received in this process (the add-in's warnings land there).
QMutex qtLinesLock;
QStringList qtLines;
QtMessageHandler previousHandler = nullptr;
void captureQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  {
    QMutexLocker lock(&qtLinesLock);
    qtLines << text;
  }
  if (previousHandler) previousHandler(type, context, text);
}

// The scan, shared by the fixtures: everything below the sandbox (home, Documents, settings,
// registry hives, every test folder and the children's temp folders), this process's private
// temp folder, Qt's log lines and every message box and dialog the script saw.
class Scan {
 public:
  void begin() {
    QMutexLocker lock(&qtLinesLock);
    qtLines.clear();
    previousHandler = qInstallMessageHandler(captureQtMessage);
  }
  void end() { qInstallMessageHandler(previousHandler); }

  void addOutput(const QString& what, const QString& text) { outputs_ << std::pair{what, text}; }
  void addOutputs(const QString& what, const QStringList& texts) {
    for (const QString& t : texts) addOutput(what, t);
  }

  void expectNoMarker(const QString& after) {
    SCOPED_TRACE(after.toStdString());
    EXPECT_GT(QFileInfo(modDebug::DebugLogPath()).size(), 0) << "debugging was off: there is no log to search";
    QStringList roots{sandboxRoot()};
    roots << sys::tempFolder();
    const QStringList files = placesHolding(kMarker, roots, tagsMayHoldIt);
    EXPECT_TRUE(files.isEmpty()) << files.join(u'\n').toStdString();

    QList<std::pair<QString, QString>> texts = outputs_;
    for (const auto& asked : ui::ScriptedUi::current()->asked()) {
      texts << std::pair{QStringLiteral("asked: ") + asked.text, asked.text};
      texts << std::pair{QStringLiteral("asked title: ") + asked.title, asked.title};
    }
    {
      QMutexLocker lock(&qtLinesLock);
      for (const QString& line : std::as_const(qtLines)) texts << std::pair{QStringLiteral("Qt log: ") + line, line};
    }
    const QStringList said = textsHolding(kMarker, texts);
    EXPECT_TRUE(said.isEmpty()) << said.join(u'\n').toStdString();
  }

 private:
  QList<std::pair<QString, QString>> outputs_;
};

// The host's roads, in this process with the add-in connected as the host connects it.
class HostRoads : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    scan_.begin();
    setSetting(QStringLiteral("Debug"), "1");
  }
  void TearDown() override {
    HostFixture::TearDown();
    scan_.end();
  }

  // The connection editor's Test on a string whose password is wrong (and holds the marker).
  void testInEditor(const QString& connectionString, const QString& presentation) {
    frmDatabaseConnection d;
    d.ActivePresentationName(presentation);
    d.ConnectionName(QStringLiteral("Sales"));
    d.ConnectionString(connectionString);
    d.RefreshRate(1000);
    d.SQL(QStringLiteral("SELECT v FROM t"));
    showActive(d);
    script().expectMessage(ui::vbOK, QStringLiteral("Could not open connection to database."));
    click(control<QPushButton>(d, "cmdTest"));
    d.close();
  }

  Scan scan_;
};

TEST_F(HostRoads, OpenRefreshTheEditorsTestAndTheOffLineCopyFromTheToolbar) {
  connect();
  const QString path = freshDir(QStringLiteral("deck")) + QStringLiteral("/marker.pptx");
  markerDeck().save(path);
  const auto p = openFile(path);
  EXPECT_EQ(textOf(shapeOf(p, 1)), QStringLiteral("north")) << "the open road read the server";
  EXPECT_EQ(textOf(shapeOf(p, 2)), QStringLiteral("north")) << "the open road read through ODBC";

  menuItem(QStringLiteral("&Refresh data now"))->Execute();
  EXPECT_EQ(textOf(shapeOf(p, 1)), QStringLiteral("north"));

  PostgresServer& s = suiteServer();
  testInEditor(s.postgresConnectionString(database(), kLogin, kWrong), path);
  testInEditor(s.odbcConnectionString(database(), kLogin, kWrong), path);

  // A password the server refuses: the open road tells the user, in its window's list.
  const QString wrongPath = freshDir(QStringLiteral("deck")) + QStringLiteral("/wrong.pptx");
  markerDeck(kWrong).save(wrongPath);
  const std::size_t windows = splashes_.size();
  const auto refused = openFile(wrongPath);
  QStringList told;
  for (std::size_t i = windows; i < splashes_.size(); ++i) told << splashes_[i]->errors;
  EXPECT_TRUE(told.join(u'\n').contains(QStringLiteral("password authentication failed"))) << told.join(u'\n').toStdString();
  close(refused);
  activate(p);

  const std::int32_t open = app_->Presentations()->Count();
  ui::ScriptedUi::current()->expectDialog<frmSplash>([](frmSplash&) { clock().advance(100); });
  const auto offline = toolbar()->Controls()->Item(8);
  ASSERT_TRUE(offline->Caption().contains(QStringLiteral("off-line"))) << offline->Caption().toStdString();
  offline->Execute();
  ASSERT_EQ(app_->Presentations()->Count(), open + 1) << "no off-line copy";
  const auto copy = app_->Presentations()->Item(open + 1);
  EXPECT_EQ(textOf(shapeOf(copy, 1)), QStringLiteral("north"));
  const QString copyPath = freshDir(QStringLiteral("offline")) + QStringLiteral("/copy.pptx");
  offlineCopies().insert(QFileInfo(copyPath).absoluteFilePath());
  copy->SaveCopyAs(copyPath);

  for (const auto& splash : splashes_) {
    scan_.addOutputs(QStringLiteral("progress window's errors"), splash->errors);
    scan_.addOutputs(QStringLiteral("progress window's messages"), splash->messages);
  }
  scan_.expectNoMarker(QStringLiteral("the host's roads"));
}

// A show through a server outage, with its errors logged while no one can be asked.
class ShowRoad : public ShowFixture {
 protected:
  void SetUp() override {
    ShowFixture::SetUp();
    scan_.begin();
    setSetting(QStringLiteral("Debug"), "1");
    gDisplayType = 1;
    startLog();
  }
  void TearDown() override {
    if (!suiteServer().running()) suiteServer().start();
    ShowFixture::TearDown();
    scan_.end();
  }
  Scan scan_;
};

TEST_F(ShowRoad, AShowThroughAServerOutage) {
  startShow(markerDeck());
  const int interval = engine_->tmrData().Interval();
  clock_->advance(interval);
  EXPECT_EQ(shown(1, QStringLiteral("A")), QStringLiteral("north"));
  suiteServer().stopAtOnce();
  for (int i = 0; i < 60; ++i) clock_->advance(interval);
  suiteServer().start();
  clock_->advance(2 * interval);
  EXPECT_EQ(shown(1, QStringLiteral("B")), QStringLiteral("north"));
  engine_->Unload();
  engine_.reset();

  scan_.expectNoMarker(QStringLiteral("a show through an outage"));
}

// `Install`, `korrin refresh` and `korrin offline` as a user or a server script runs them.
class CommandLineRoads : public PresentationFixture {
 protected:
  void SetUp() override {
    PresentationFixture::SetUp();
    scan_.begin();
  }
  void TearDown() override {
    if (!suiteServer().running()) suiteServer().start();
    PresentationFixture::TearDown();
    scan_.end();
  }

  void install() {
    QProcess process;
    process.start(QStringLiteral(KORRIN_INSTALL_BINARY), {});
    ASSERT_TRUE(process.waitForFinished(60000));
    scan_.addOutput(QStringLiteral("Install's output"), QString::fromLocal8Bit(process.readAllStandardOutput()));
    scan_.addOutput(QStringLiteral("Install's errors"), QString::fromLocal8Bit(process.readAllStandardError()));
    ASSERT_EQ(process.exitCode(), 0);
  }
  // One run with its temp folder below the sandbox, so that what it leaves there is searched.
  KorrinRun korrin(const QStringList& args) {
    KorrinRunOptions options;
    options.tmpdir = freshDir(QStringLiteral("tmp"));
    const KorrinRun run = runKorrin(args, options);
    const QString what = QStringLiteral("korrin ") + args.join(u' ');
    scan_.addOutput(what + QStringLiteral(": output"), run.standardOutput);
    scan_.addOutput(what + QStringLiteral(": errors"), run.standardError);
    return run;
  }
  static QString saved(const PresentationBuilder& b, const QString& name) {
    const QString path = freshDir(QStringLiteral("deck")) + u'/' + name;
    b.save(path);
    return path;
  }

  Scan scan_;
};

TEST_F(CommandLineRoads, InstallRefreshAndOffLineCopiesAlsoWhenTheServerRefuses) {
  install();
  reg::writeValue(reg::Root::LocalMachine, modGlobalFunctions::SettingsKeyPath(), QStringLiteral("Debug"),
                  reg::Value::string(QStringLiteral("1")));
  const QString deck = saved(markerDeck(), QStringLiteral("marker.pptx"));
  const QString refreshed = freshDir(QStringLiteral("refreshed")) + QStringLiteral("/out.pptx");

  KorrinRun run = korrin({QStringLiteral("refresh"), deck, refreshed});
  EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  EXPECT_EQ(shapeText(openPresentation(refreshed).presentation->Slides()->Item(1)->Shapes()->Item(QStringLiteral("A"))),
            QStringLiteral("north"));
  scan_.expectNoMarker(QStringLiteral("korrin refresh"));

  const QString dest = freshDir(QStringLiteral("dest"));
  offlineCopies().insert(QFileInfo(QDir(dest).filePath(QStringLiteral("marker.pptx"))).absoluteFilePath());
  run = korrin({QStringLiteral("offline"), deck, dest});
  EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  EXPECT_TRUE(QFile::exists(QDir(dest).filePath(QStringLiteral("marker.pptx"))));
  scan_.expectNoMarker(QStringLiteral("korrin offline"));

  // The server refuses the password, then is away: the errors are told, the marker is not.
  const QString wrong = saved(markerDeck(kWrong), QStringLiteral("wrong.pptx"));
  run = korrin({QStringLiteral("refresh"), wrong, freshDir(QStringLiteral("refused")) + QStringLiteral("/out.pptx")});
  EXPECT_NE(run.standardError, QString()) << "a refused password is reported";
  scan_.expectNoMarker(QStringLiteral("korrin refresh with a refused password"));

  const QString wrongDest = freshDir(QStringLiteral("dest"));
  offlineCopies().insert(QFileInfo(QDir(wrongDest).filePath(QStringLiteral("wrong.pptx"))).absoluteFilePath());
  run = korrin({QStringLiteral("offline"), wrong, wrongDest});
  EXPECT_NE(run.exitCode, 0);
  scan_.expectNoMarker(QStringLiteral("korrin offline with a refused password"));

  suiteServer().stopAtOnce();
  run = korrin({QStringLiteral("refresh"), deck, freshDir(QStringLiteral("away")) + QStringLiteral("/out.pptx")});
  EXPECT_NE(run.standardError, QString()) << "a server away is reported";
  const QString awayDest = freshDir(QStringLiteral("dest"));
  offlineCopies().insert(QFileInfo(QDir(awayDest).filePath(QStringLiteral("marker.pptx"))).absoluteFilePath());
  run = korrin({QStringLiteral("offline"), deck, awayDest});
  EXPECT_NE(run.exitCode, 0);
  suiteServer().start();
  scan_.expectNoMarker(QStringLiteral("korrin with the server away"));
}

}  // namespace
}  // namespace korrin::test
