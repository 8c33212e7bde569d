// A show whose data goes away and comes back: a PostgreSQL server stopped at once (read directly
// and through ODBC), a text file and a workbook renamed away. While the data is gone the show
// runs on: its timers stay on, the presenter's moves are followed, no message box appears and
// every shape keeps what it showed. Once the data is back a changed value reaches the screen
// within two refresh intervals, and the presentation's file is never written.
#include "engine/ShowHarness.h"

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
    suiteServer().exec(database_, {QStringLiteral("CREATE TABLE t (k INTEGER, v TEXT, w INTEGER)")});
  }
  QString record() override {
    const QString connection =
        odbc_ ? suiteServer().odbcConnectionString(database_) : suiteServer().postgresConnectionString(database_);
    return QStringLiteral("1\nSales\n%1\nSELECT v AS \"V\", w AS \"W\" FROM t ORDER BY k\n*\n1000\n").arg(connection);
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
  enum class Kind { Postgres, Odbc, TextFile, Workbook };

  void SetUp() override {
    ShowFixture::SetUp();
    gDisplayType = 1;  // values, as the add-in's start sets it
  }
  // A case that failed half-way must not leave the next one without its server.
  void TearDown() override {
    ShowFixture::TearDown();
    if (!suiteServer().running()) suiteServer().start();
  }

  std::unique_ptr<Source> source(Kind kind) {
    switch (kind) {
      case Kind::Postgres: return std::make_unique<ServerSource>(false);
      case Kind::Odbc: return std::make_unique<ServerSource>(true);
      case Kind::TextFile: return std::make_unique<TextFileSource>(*clock_, dataDir_ + QStringLiteral("/sales.txt"));
      case Kind::Workbook: return std::make_unique<WorkbookSource>(*clock_, dataDir_ + QStringLiteral("/sales.xlsx"));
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

    data->comeBack();
    data->write(kChanged);
    tick();
    tick();
    expectRunning("after the outage");
    EXPECT_EQ(onScreen(), QStringLiteral("changed#V|W|changed|99|south|20#changed|south|99|20#south"));
    EXPECT_NE(rendered(), picture) << "the slide drawn after the change";
    present(2);
    EXPECT_EQ(engine_->CurrentSlide(), 2);

    EXPECT_EQ(bytesOf(file), onDisk) << "the presentation on disk was written";
  }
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

}  // namespace
}  // namespace korrin::test
