// A show whose data goes away and comes back: a PostgreSQL server stopped at once (read directly
// and through ODBC), a text file and a workbook renamed away. While the data is gone the show
// runs on: its timers stay on, the presenter's moves are followed, no message box appears and
// every shape keeps what it showed. Once the data is back a changed value reaches the screen
// within two refresh intervals (and the longest pause between retries), and the presentation's
// file is never written. Each outage goes to the error log once. A show also starts without
// its source, reads every other source while one fails, and runs on while a server hangs.
#include "engine/ShowHarness.h"

#include "common/ErrorLog.h"
#include "connections/BackgroundRead.h"
#include "connections/BlockingPause.h"
#include "connections/clsConnection.h"

#include "platform/office/Cell.h"
#include "platform/office/Chart.h"
#include "platform/office/ChartData.h"
#include "platform/office/Rows.h"
#include "platform/office/Columns.h"
#include "platform/office/Table.h"
#include "platform/render/SlideRenderer.h"
#include "support/PostgresSuite.h"
#include "support/XlsxWriter.h"

#include <QImage>

namespace korrin::test {
namespace {

[[maybe_unused]] ::testing::Environment* const environment = addSuiteServerEnvironment();

// Where a show's data lives: rows (V text, W number) in order, read as connection 1.
class Source {
 public:
  virtual ~Source() = default;
  virtual QString record() = 0;  // the connection's stored record
  virtual void write(const std::vector<std::pair<QString, int>>& rows) = 0;
  virtual void goAway() = 0;
  virtual void comeBack() = 0;
};

const std::vector<std::pair<QString, int>> kRows{{QStringLiteral("north"), 10}, {QStringLiteral("south"), 20}};
const std::vector<std::pair<QString, int>> kChanged{{QStringLiteral("changed"), 99}, {QStringLiteral("south"), 20}};

class ServerSource : public Source {
 public:
  explicit ServerSource(bool odbc) : odbc_(odbc), database_(suiteServer().createDatabase(QStringLiteral("outage"))) {
    suiteServer().exec(database_, {QStringLiteral("CREATE TABLE t (k INTEGER, v TEXT, w INTEGER)"),
                                   QStringLiteral("CREATE TABLE hang (on_ BOOLEAN)")});
  }
  // The query sleeps for ten minutes while the table "hang" holds a row: a server that takes a
  // query and never answers it.
  QString record() override {
    const QString connection =
        odbc_ ? suiteServer().odbcConnectionString(database_) : suiteServer().postgresConnectionString(database_);
    return QStringLiteral("1\nSales\n%1\nSELECT v AS \"V\", w AS \"W\" FROM t, (SELECT pg_sleep(CASE WHEN "
                          "EXISTS (SELECT 1 FROM hang) THEN 600 ELSE 0 END)) AS s ORDER BY k\n*\n1000\n")
        .arg(connection);
  }
  void hangInQueries() { suiteServer().exec(database_, {QStringLiteral("INSERT INTO hang VALUES (true)")}); }
  void answerQueries() {
    suiteServer().exec(database_, {QStringLiteral("DELETE FROM hang"),
                                   QStringLiteral("SELECT pg_cancel_backend(pid) FROM pg_stat_activity WHERE "
                                                  "query LIKE '%pg_sleep%' AND pid <> pg_backend_pid()")});
  }
  void write(const std::vector<std::pair<QString, int>>& rows) override {
    QStringList sql{QStringLiteral("DELETE FROM t")};
    for (std::size_t i = 0; i < rows.size(); ++i)
      sql << QStringLiteral("INSERT INTO t VALUES (%1, '%2', %3)").arg(i).arg(rows[i].first).arg(rows[i].second);
    suiteServer().exec(database_, sql);
  }
  void goAway() override { suiteServer().stopAtOnce(); }
  void comeBack() override { suiteServer().start(); }

 private:
  bool odbc_;
  QString database_;
};

// A file renamed away and back; a write stamps it with the show's clock, as a new file's time.
class FileSource : public Source {
 public:
  FileSource(sys::VirtualClock& clock, QString path) : clock_(clock), path_(std::move(path)) {}
  void goAway() override { ASSERT_TRUE(QFile::rename(path_, path_ + QStringLiteral(".away"))); }
  void comeBack() override { ASSERT_TRUE(QFile::rename(path_ + QStringLiteral(".away"), path_)); }

 protected:
  void stamp() { clock_.touch(path_); }
  sys::VirtualClock& clock_;
  QString path_;
};

class TextFileSource : public FileSource {
 public:
  using FileSource::FileSource;
  QString record() override { return QStringLiteral("0\nSales\n%1\n-1\n").arg(path_); }
  void write(const std::vector<std::pair<QString, int>>& rows) override {
    QString text = QStringLiteral("V\tW\n");
    for (const auto& [v, w] : rows) text += QStringLiteral("%1\t%2\n").arg(v).arg(w);
    writeFile(path_, text.toStdString());
    stamp();
  }
};

class SqliteSource : public FileSource {
 public:
  using FileSource::FileSource;
  QString record() override {
    return QStringLiteral("1\nSales\nProvider=SQLite;Data Source=%1\nSELECT v AS \"V\", w AS \"W\" FROM t ORDER BY k"
                          "\n*\n1000\n")
        .arg(path_);
  }
  void write(const std::vector<std::pair<QString, int>>& rows) override {
    QStringList sql{QStringLiteral("DROP TABLE IF EXISTS t"), QStringLiteral("CREATE TABLE t (k INTEGER, v TEXT, w INTEGER)")};
    for (std::size_t i = 0; i < rows.size(); ++i)
      sql << QStringLiteral("INSERT INTO t VALUES (%1, '%2', %3)").arg(i).arg(rows[i].first).arg(rows[i].second);
    writeDatabase(path_, sql);
  }
  static void writeDatabase(const QString& path, const QStringList& sql) {
    const QString name = QStringLiteral("outage-sqlite");
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      db.setDatabaseName(path);
      ASSERT_TRUE(db.open());
      for (const QString& statement : sql) {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(statement)) << statement.toStdString();
      }
      db.close();
    }
    QSqlDatabase::removeDatabase(name);
  }
};

class WorkbookSource : public FileSource {
 public:
  using FileSource::FileSource;
  QString record() override { return QStringLiteral("2\nSales\n%1\nData$\n-1\n\n").arg(path_); }
  void write(const std::vector<std::pair<QString, int>>& rows) override {
    QList<QList<QVariant>> cells{{QStringLiteral("V"), QStringLiteral("W")}};
    for (const auto& [v, w] : rows) cells.append({v, double(w)});
    writeXlsx(path_, {{QStringLiteral("Data"), cells}});
    stamp();
  }
};

class OutageShow : public ShowFixture {
 protected:
  enum class Kind { Postgres, Odbc, Sqlite, TextFile, Workbook };
  static constexpr Kind kKinds[] = {Kind::Postgres, Kind::Odbc, Kind::Sqlite, Kind::TextFile, Kind::Workbook};
  static const char* name(Kind kind) {
    switch (kind) {
      case Kind::Postgres: return "PostgreSQL";
      case Kind::Odbc: return "PostgreSQL through ODBC";
      case Kind::Sqlite: return "SQLite";
      case Kind::TextFile: return "text file";
      case Kind::Workbook: return "workbook";
    }
    return "";
  }

  void SetUp() override {
    ShowFixture::SetUp();
    gDisplayType = 1;  // values, as the add-in's start sets it
    // As the host starts a show: nothing logged yet, the error log started afresh.
    gErrorsLogged = 0;
    QFile::remove(modGlobalFunctions::ErrorLogPath());
    SetPauseObserver([this](int) { ++pauses_; });
  }
  // A case that failed half-way must not leave the next one without its server.
  void TearDown() override {
    SetPauseObserver(nullptr);
    suiteServer().resume();
    ShowFixture::TearDown();
    if (!suiteServer().running()) suiteServer().start();
  }

  std::unique_ptr<Source> source(Kind kind) {
    switch (kind) {
      case Kind::Postgres: return std::make_unique<ServerSource>(false);
      case Kind::Odbc: return std::make_unique<ServerSource>(true);
      case Kind::TextFile: return std::make_unique<TextFileSource>(*clock_, dataDir_ + QStringLiteral("/sales.txt"));
      case Kind::Workbook: return std::make_unique<WorkbookSource>(*clock_, dataDir_ + QStringLiteral("/sales.xlsx"));
    case Kind::Sqlite: return std::make_unique<SqliteSource>(*clock_, dataDir_ + QStringLiteral("/sales.sqlite"));
    }
    return nullptr;
  }

  // Slide 1: a text field, a table and a chart of connection 1; slide 2: a text field of its
  // second row.
  static PresentationBuilder deck(const QString& record) {
    PresentationBuilder b = dataDeck();
    b.presentationTags.emplace_back(QStringLiteral("MUNDARIX CONNECTION001"), record);
    SlideSpec& first = b.addSlide(QStringLiteral("Blank"));
    first.add(textField(QStringLiteral("F"), 1, QStringLiteral("V"), 1).at(40, 40, 300, 40));
    ShapeSpec table = ShapeSpec::table(QStringLiteral("T"), {{"", ""}, {"", ""}, {"", ""}}).at(40, 100, 300, 120);
    table.tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QStringLiteral("5"))
        .tag(QStringLiteral("MUNDARIX COLUMN TAG"), key(1))
        .tag(QStringLiteral("MUNDARIX COPYFIELDNAMES"), QStringLiteral("-1"))
        .tag(QStringLiteral("MUNDARIX COLUMN ROW"), QStringLiteral("1"))
        .tag(QStringLiteral("MUNDARIX STARTFILLINGROWAT"), QStringLiteral("2"))
        .tag(QStringLiteral("MUNDARIX STARTFILLINGCOLUMNAT"), QStringLiteral("1"));
    first.add(table);
    ShapeSpec chart = ShapeSpec::of(ShapeSpec::Kind::Chart, QStringLiteral("G")).at(360, 40, 300, 200);
    chart.cells = {{"", "W"}, {"a", "1"}};
    chart.tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QStringLiteral("4"))
        .tag(QStringLiteral("MUNDARIX COLUMN TAG"), key(1))
        .tag(QStringLiteral("MUNDARIX COPYFIELDNAMES"), QStringLiteral("-1"));
    first.add(chart);
    b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("F"), 1, QStringLiteral("V"), 2));
    return b;
  }

  std::shared_ptr<office::Shape> shape(std::int32_t slide, const QString& name) {
    return user_->Slides()->Item(slide)->Shapes()->Item(name);
  }
  QStringList tableCells() {
    const auto table = shape(1, QStringLiteral("T"))->Table();
    QStringList cells;
    for (std::int32_t r = 1; r <= table->Rows()->Count(); ++r)
      for (std::int32_t c = 1; c <= table->Columns()->Count(); ++c)
        cells << table->Cell(r, c)->Shape()->TextFrame()->TextRange()->Text();
    return cells;
  }
  QString chartText() {
    const office::ChartTable t = shape(1, QStringLiteral("G"))->Chart()->ChartData()->Read();
    QStringList parts;
    for (const QVariant& c : t.categories) parts << c.toString();
    for (const auto& series : t.values)
      for (const QVariant& v : series) parts << v.toString();
    return parts.join(u'|');
  }
  // What the show holds of the data: the model's texts, the table's cells and the chart's values.
  QString onScreen() {
    return shown(1, QStringLiteral("F")) + u'#' + tableCells().join(u'|') + u'#' + chartText() + u'#' +
           shown(2, QStringLiteral("F"));
  }
  QImage rendered() {
    render::SlideRenderer r(user_->Slides()->Item(1));
    return r.image(QSize(480, 270));
  }
  static QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void tick() { clock_->advance(engine_->tmrData().Interval()); }
  // Ticks until a source that failed all along was asked again and its answer taken up.
  void tickThroughRetryPause() {
    const int ticks = clsConnection::kLongestRetryPauseMs / engine_->tmrData().Interval() + 2;
    for (int i = 0; i < ticks; ++i) {
      tick();
      BackgroundRead::WaitForAll();
    }
    tick();
  }
  // The lines of the error log that name the connection "Sales".
  static QStringList errorLogLines() {
    QFile f(modGlobalFunctions::ErrorLogPath());
    QStringList out;
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n'))
      if (line.contains(QStringLiteral("Sales"))) out << line;
    return out;
  }
  void expectRunning(const char* when) {
    ASSERT_TRUE(engine_) << when;
    EXPECT_TRUE(engine_->tmrData().Enabled()) << when;
    EXPECT_TRUE(engine_->Ready) << when;
  }

  // The whole story for one source.
  void outlive(Kind kind) {
    const std::unique_ptr<Source> data = source(kind);
    data->write(kRows);
    startShow(deck(data->record()));
    const QString file = user_->FullName();
    const QByteArray onDisk = bytesOf(file);
    ASSERT_FALSE(onDisk.isEmpty());
    const int interval = engine_->tmrData().Interval();
    ASSERT_GT(interval, 0);
    for (int i = 0; i < 3; ++i) tick();
    const QString before = onScreen();
    ASSERT_EQ(before, QStringLiteral("north#V|W|north|10|south|20#north|south|10|20#south"));
    const QImage picture = rendered();

    data->goAway();
    pauses_ = 0;
    for (int i = 1; i <= 60; ++i) {
      tick();
      if (i == 20) present(2);
      if (i == 40) present(1);
      if (i == 20 || i == 40) {
        ASSERT_TRUE(engine_);
        EXPECT_EQ(engine_->CurrentSlide(), view_->position) << "a move during the outage, tick " << i;
      }
      expectRunning("during the outage");
      ASSERT_EQ(onScreen(), before) << "tick " << i << " of the outage";
    }
    EXPECT_EQ(rendered(), picture) << "the slide drawn during the outage";
    EXPECT_EQ(view_->exits, 0);
    // Retries keep to the show's own time: no tick waited for a source.
    EXPECT_EQ(pauses_, 0) << "blocking pauses during the outage";
    EXPECT_EQ(errorLogLines().size(), 1) << "one outage, one line:\n" << errorLogLines().join(u'\n').toStdString();
    EXPECT_NE(gErrorsLogged, 0) << "the show's end offers the log";

    data->comeBack();
    data->write(kChanged);
    tickThroughRetryPause();
    expectRunning("after the outage");
    EXPECT_EQ(onScreen(), QStringLiteral("changed#V|W|changed|99|south|20#changed|south|99|20#south"));
    EXPECT_NE(rendered(), picture) << "the slide drawn after the change";
    present(2);
    EXPECT_EQ(engine_->CurrentSlide(), 2);

    EXPECT_EQ(bytesOf(file), onDisk) << "the presentation on disk was written";

    // The next outage is another one.
    data->goAway();
    for (int i = 0; i < 5; ++i) tick();
    EXPECT_EQ(errorLogLines().size(), 2) << "a second outage";
  }

  // Slide 1 shows the connection "Sales" (1) and the first row of "Alerts" (2), a SQLite
  // database read every second; the slide scrolls Sales, so the connections are read apart
  // from the slides' refresh.
  PresentationBuilder twoSourceDeck(const QString& record, const QString& alerts) {
    PresentationBuilder b = dataDeck();
    b.presentationTags.emplace_back(QStringLiteral("MUNDARIX CONNECTION001"), record);
    addConnection(b, 2, alerts, QStringLiteral("SELECT a AS \"A\" FROM alerts ORDER BY id DESC"),
                  QStringLiteral("Alerts"), 1000);
    SlideSpec& first = b.addSlide(QStringLiteral("Blank"));
    first.add(textField(QStringLiteral("F"), 1, QStringLiteral("V"), 1).at(40, 40, 300, 40));
    first.add(textField(QStringLiteral("A"), 2, QStringLiteral("A"), 1).at(40, 100, 300, 40));
    scroll(first, 1, 2, 3000);
    b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("F"), 1, QStringLiteral("V"), 2));
    return b;
  }
  QString alertsDatabase(const QStringList& alerts) {
    const QString path = dataDir_ + QStringLiteral("/alerts.sqlite");
    QFile::remove(path);
    QStringList sql{QStringLiteral("CREATE TABLE alerts (id INTEGER, a TEXT)")};
    for (int i = 0; i < alerts.size(); ++i)
      sql << QStringLiteral("INSERT INTO alerts VALUES (%1, '%2')").arg(i).arg(alerts[i]);
    SqliteSource::writeDatabase(path, sql);
    return path;
  }

  // Runs body once per kind of source holding kRows, each as a show of its own with the error
  // log started afresh.
  void forEachKind(const std::function<void(Source&)>& body) {
    for (const Kind kind : kKinds) {
      SCOPED_TRACE(name(kind));
      gErrorsLogged = 0;
      QFile::remove(modGlobalFunctions::ErrorLogPath());
      const std::unique_ptr<Source> data = source(kind);
      data->write(kRows);
      body(*data);
      if (engine_) engine_->Unload();
      engine_.reset();
      if (!suiteServer().running()) suiteServer().start();
    }
  }

  int pauses_ = 0;
};

TEST_F(OutageShow, APostgreSqlServerStoppedAtOnce) { outlive(Kind::Postgres); }
TEST_F(OutageShow, APostgreSqlServerReadThroughOdbcStoppedAtOnce) { outlive(Kind::Odbc); }
// A session kept open between reloads is cut by the stop; the one after the return is new.
TEST_F(OutageShow, APostgreSqlServerStoppedAtOnceUnderAKeptSession) {
  setSetting(QStringLiteral("AutoCloseConnections"), "0");
  outlive(Kind::Postgres);
}
TEST_F(OutageShow, APostgreSqlServerReadThroughOdbcStoppedAtOnceUnderAKeptSession) {
  setSetting(QStringLiteral("AutoCloseConnections"), "0");
  outlive(Kind::Odbc);
}
TEST_F(OutageShow, ATextFileThatVanishes) { outlive(Kind::TextFile); }
TEST_F(OutageShow, AWorkbookThatVanishes) { outlive(Kind::Workbook); }
TEST_F(OutageShow, ASqliteFileThatVanishes) { outlive(Kind::Sqlite); }

// A show started while its source is away runs its timers, shows what it has and takes the
// source up once it is back; the absence is logged once.
TEST_F(OutageShow, AShowStartedWithoutItsSourceReadsItOnceItIsBack) {
  forEachKind([&](Source& data) {
    data.goAway();
    startShow(deck(data.record()));
    expectRunning("started without its source");
    for (int i = 0; i < 20; ++i) tick();
    expectRunning("while the source is away");
    EXPECT_EQ(errorLogLines().size(), 1) << errorLogLines().join(u'\n').toStdString();

    data.comeBack();
    data.write(kChanged);
    tickThroughRetryPause();
    EXPECT_EQ(onScreen(), QStringLiteral("changed#V|W|changed|99|south|20#changed|south|99|20#south"));
    EXPECT_EQ(errorLogLines().size(), 1);
  });
}

// Each source is read on its own: an alert added to one database reaches the slide while
// another source fails, and each failing source is logged once.
TEST_F(OutageShow, OneFailingSourceHoldsBackNoOther) {
  forEachKind([&](Source& data) {
    startShow(twoSourceDeck(data.record(), alertsDatabase({QStringLiteral("calm")})));
    ASSERT_TRUE(engine_->tmrConnections().Enabled());
    for (int i = 0; i < 3; ++i) tick();
    ASSERT_EQ(shown(1, QStringLiteral("A")), QStringLiteral("calm"));

    data.goAway();
    for (int i = 0; i < 3; ++i) tick();
    alertsDatabase({QStringLiteral("calm"), QStringLiteral("fire")});
    for (int i = 0; i < 3; ++i) tick();
    EXPECT_EQ(shown(1, QStringLiteral("A")), QStringLiteral("fire"));
    EXPECT_EQ(shown(1, QStringLiteral("F")), QStringLiteral("north")) << "what was read of the failing source stays";
    EXPECT_EQ(errorLogLines().size(), 1) << errorLogLines().join(u'\n').toStdString();
    data.comeBack();
  });
}

// A server that takes connections or queries and never answers: the window's ticks run on
// (the presenter's moves are followed, the slides keep what they showed), the read that hangs
// is logged once at its deadline, and once the server answers again its new data shows.
class HangingServer : public OutageShow, public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

TEST_P(HangingServer, TheShowRunsOnAndReadsAgainOnceItAnswers) {
  const auto [odbc, inQuery] = GetParam();
  ServerSource data(odbc);
  data.write(kRows);
  startShow(deck(data.record()));
  for (int i = 0; i < 2; ++i) tick();
  const QString before = onScreen();
  ASSERT_EQ(before, QStringLiteral("north#V|W|north|10|south|20#north|south|10|20#south"));

  // Reads now run beside the window, as in a real show.
  BackgroundRead::SetMode(BackgroundRead::Mode::Threads);
  if (inQuery)
    data.hangInQueries();
  else
    suiteServer().pause();
  const int ticks = clsConnection::kReadDeadlineMs / engine_->tmrData().Interval() + 5;
  for (int i = 1; i <= ticks; ++i) {
    tick();
    if (i == 3) present(2);
    if (i == 6) present(1);
    if (i == 3 || i == 6) {
      EXPECT_EQ(engine_->CurrentSlide(), view_->position) << "a move while the server hangs";
    }
    expectRunning("while the server hangs");
    ASSERT_EQ(onScreen(), before) << "tick " << i;
  }
  EXPECT_EQ(pauses_, 0);
  const QStringList lines = errorLogLines();
  ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
  EXPECT_TRUE(lines[0].contains(QStringLiteral("no answer"))) << lines[0].toStdString();

  if (inQuery)
    data.answerQueries();
  else
    suiteServer().resume();
  BackgroundRead::WaitForAll();
  data.write(kChanged);
  tickThroughRetryPause();
  EXPECT_EQ(onScreen(), QStringLiteral("changed#V|W|changed|99|south|20#changed|south|99|20#south"));
}

INSTANTIATE_TEST_SUITE_P(Outage, HangingServer,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) ? "Odbc" : "Qt") +
                                  (std::get<1>(info.param) ? "InAQuery" : "AtConnect");
                         });

}  // namespace
}  // namespace korrin::test
