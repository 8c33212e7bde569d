// `korrin refresh` on the bundled sales example: every kind of shape shows the data, on
// slides, the slide master and the custom layout, and the result refreshes again; as much on a
// server without a display, a GUI platform or fonts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstdio>
#include <optional>
#include <ostream>

#include <unistd.h>

#include "examples/SalesExample.h"
#include "platform/office/Chart.h"
#include "platform/office/ChartData.h"
#include "platform/office/CustomLayout.h"
#include "platform/office/CustomLayouts.h"
#include "platform/office/Master.h"
#include "platform/office/Presentation.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/system/FileNames.h"
#include "support/KorrinProcess.h"
#include "refresh/RefreshFixture.h"
#include "support/TestEnvironment.h"
#include "support/builder/PackageLinks.h"
#include "support/builder/ZipTools.h"

namespace korrin::test {
namespace {

QString digits(QString text) { return text.remove(QRegularExpression(QStringLiteral("[^0-9]"))); }

QByteArray photoOf(const QString& database, const QString& region) {
  QByteArray bytes;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("photo"));
    db.setDatabaseName(database);
    db.open();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT Photo FROM regions WHERE Region = ?"));
    q.addBindValue(region);
    if (q.exec() && q.next()) bytes = q.value(0).toByteArray();
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("photo"));
  return bytes;
}

std::shared_ptr<office::Shape> on(const OpenedPresentation& p, int slide, const char* name) {
  return p.presentation->Slides()->Item(slide)->Shapes()->Item(QString::fromLatin1(name));
}

enum class Where { TestEnvironment, BareServer };
void PrintTo(Where where, std::ostream* os) {
  *os << (where == Where::BareServer ? "bare server" : "test environment");
}

class RefreshExample : public ::testing::TestWithParam<Where> {
 protected:
  void SetUp() override {
    if (GetParam() == Where::BareServer) bare_.emplace();
    dir_ = copyOfExample(QStringLiteral("example"));
    ASSERT_FALSE(dir_.isEmpty());
    in_ = QDir(dir_).filePath(QString::fromLatin1(kSalesPresentation));
    out_ = QDir(dir_).filePath(QStringLiteral("sales-refreshed.pptx"));
    before_ = fileBytes(in_);
    const KorrinRun run = runKorrin({QStringLiteral("refresh"), in_, out_});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    ASSERT_EQ(korrinMessages(run), QStringList()) << run.standardError.toStdString();
    // Not a word from a GUI platform or from fontconfig: neither was started.
    if (bare_) {
      EXPECT_EQ(run.standardError.trimmed(), korrinSummary(run));
    }
    result_ = openPresentation(out_);
  }

  std::optional<BareEnvironment> bare_;
  QString dir_, in_, out_;
  QByteArray before_;
  OpenedPresentation result_;
};

TEST_P(RefreshExample, TextFieldsShowTheFocusFromTheTextFile) {
  EXPECT_EQ(shapeText(on(result_, 1, "Period")), salesPeriod());
  EXPECT_EQ(shapeText(on(result_, 1, "Author")), salesAuthor());
  EXPECT_EQ(shapeText(on(result_, 3, "Manager")), salesRegions().front().manager);
}

TEST_P(RefreshExample, TheMasterClockAndTheLayoutFieldAreFilled) {
  const auto master = result_.presentation->SlideMaster();
  const QString clock = shapeText(master->Shapes()->Item(QStringLiteral("Refreshed Clock")));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d$")).match(clock).hasMatch())
      << clock.toStdString();
  const auto layouts = master->CustomLayouts();
  QString region;
  for (std::int32_t i = 1; i <= layouts->Count(); ++i) {
    if (layouts->Item(i)->Name() == QLatin1String("Sales Dashboard")) {
      region = shapeText(layouts->Item(i)->Shapes()->Item(QStringLiteral("Focus Region")));
    }
  }
  EXPECT_EQ(region, salesFocusRegion());
}

TEST_P(RefreshExample, TheRegionTableShowsItsFirstPageOfRegionsByRevenue) {
  const auto table = on(result_, 2, "Region Totals");
  const auto& regions = salesRegions();
  // Two regions a page: a show pages through the rest.
  const std::size_t page = 2;
  ASSERT_EQ(tableRows(table), static_cast<int>(page) + 1);
  EXPECT_EQ(cellText(table, 1, 1), QStringLiteral("Region"));
  EXPECT_EQ(cellText(table, 1, 2), QStringLiteral("Revenue"));
  // The regions are written in descending revenue order.
  for (std::size_t i = 0; i < page; ++i) {
    const int row = static_cast<int>(i) + 2;
    int revenue = 0;
    for (int m : regions[i].revenue) revenue += m;
    EXPECT_EQ(cellText(table, row, 1), regions[i].name);
    EXPECT_EQ(digits(cellText(table, row, 2)), QString::number(revenue));
    EXPECT_TRUE(cellText(table, row, 2).contains(u'$')) << cellText(table, row, 2).toStdString();
    EXPECT_EQ(digits(cellText(table, row, 3)), QString::number(regions[i].units));
  }
}

TEST_P(RefreshExample, TheWorkbookTableShowsTheTargets) {
  const auto table = on(result_, 4, "Targets Table");
  const auto& regions = salesRegions();
  ASSERT_EQ(tableRows(table), static_cast<int>(regions.size()) + 1);
  for (std::size_t i = 0; i < regions.size(); ++i) {
    const int row = static_cast<int>(i) + 2;
    EXPECT_EQ(cellText(table, row, 1), regions[i].name);
    EXPECT_EQ(digits(cellText(table, row, 2)), QString::number(regions[i].target));
    EXPECT_EQ(cellText(table, row, 3), regions[i].manager);
  }
}

TEST_P(RefreshExample, TheChartShowsTheFilteredMonths) {
  const auto chart = on(result_, 3, "Monthly Revenue");
  ASSERT_NE(chart->HasChart(), 0);
  const office::ChartTable data = chart->Chart()->ChartData()->Read();
  const SalesRegion& focus = salesRegions().front();
  ASSERT_EQ(focus.name, salesFocusRegion());
  ASSERT_EQ(data.categories.size(), static_cast<qsizetype>(focus.revenue.size()));
  EXPECT_EQ(data.categories.front().toString(), QStringLiteral("Jan"));
  EXPECT_EQ(data.categories.back().toString(), QStringLiteral("Jun"));
  ASSERT_EQ(data.values.size(), 1u);
  for (std::size_t m = 0; m < focus.revenue.size(); ++m) {
    EXPECT_EQ(data.values[0][static_cast<qsizetype>(m)].toDouble(), focus.revenue[m]) << m;
  }
}

TEST_P(RefreshExample, ThePictureIsTheManagersPhotoFromTheDatabase) {
  const QByteArray photo = photoOf(QDir(dir_).filePath(QString::fromLatin1(kSalesDatabase)), salesFocusRegion());
  ASSERT_FALSE(photo.isEmpty());
  bool found = false;
  for (const auto& [name, bytes] : readZip(out_)) {
    if (name.rfind("ppt/media/", 0) == 0 && QByteArray::fromStdString(bytes) == photo) found = true;
  }
  EXPECT_TRUE(found) << "the refreshed file holds no copy of the photo";
  EXPECT_EQ(on(result_, 3, "Manager Photo")->Visible(), -1);
  // The photo's file lived in the run's temporary folder, which went with the run: no link of
  // the result may name it.
  for (const PackageLink& link : packageLinks(out_)) {
    if (!link.external || link.target.empty()) continue;
    const QUrl url(QString::fromStdString(link.target));
    const QString file = url.isLocalFile() ? url.toLocalFile() : QDir(dir_).filePath(url.toString());
    EXPECT_TRUE(QFileInfo::exists(file)) << link.source << " -> " << link.target;
  }
}

TEST_P(RefreshExample, TheInputIsUnchangedAndTheResultRefreshesAgain) {
  EXPECT_EQ(fileBytes(in_), before_);
  const QString again = QDir(dir_).filePath(QStringLiteral("again.pptx"));
  const KorrinRun run = runKorrin({QStringLiteral("refresh"), out_, again});
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  EXPECT_EQ(korrinMessages(run), QStringList()) << run.standardError.toStdString();
  const auto second = openPresentation(again);
  EXPECT_EQ(allTags(second.presentation), allTags(openPresentation(in_).presentation));
  EXPECT_EQ(tableRows(on(second, 2, "Region Totals")), 3);
}

INSTANTIATE_TEST_SUITE_P(Environments, RefreshExample, ::testing::Values(Where::TestEnvironment, Where::BareServer),
                         [](const ::testing::TestParamInfo<Where>& info) {
                           return std::string(info.param == Where::BareServer ? "bare_server" : "test_environment");
                         });

// Every connection of the example is read wherever the deck is reached from: started in a
// folder whose name is not UTF-8 (Latin-1 here) with names relative to it, and through a link
// to the file from another folder.
TEST(RefreshExampleReached, EveryConnectionIsReadBesideTheDeckFile) {
  const QString deck = QString::fromLatin1(kSalesPresentation);
  {
    SCOPED_TRACE("started in a folder named in Latin-1");
    const QByteArray folder = sys::encodeFileName(freshDir(QStringLiteral("bytes"))) + "/d\xE9p\xF4t";
    const QString copy = copyOfExample(QStringLiteral("moved"));
    ASSERT_FALSE(copy.isEmpty());
    ASSERT_EQ(std::rename(sys::encodeFileName(copy).constData(), folder.constData()), 0);
    const WorkingFolder inside(folder);
    ASSERT_TRUE(inside.entered());
    const KorrinRun run = runKorrin({QStringLiteral("refresh"), deck, QStringLiteral("out.pptx")});
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_EQ(korrinMessages(run), QStringList()) << run.standardError.toStdString();
    EXPECT_TRUE(korrinSummary(run).startsWith(QStringLiteral("korrin: refresh: 6 connections read"))) << korrinSummary(run).toStdString();
    EXPECT_EQ(::access((folder + "/out.pptx").constData(), F_OK), 0);
  }
  {
    SCOPED_TRACE("through a link to the file");
    const QString example = copyOfExample(QStringLiteral("reached"));
    ASSERT_FALSE(example.isEmpty());
    const QString elsewhere = freshDir(QStringLiteral("elsewhere"));
    const QString link = elsewhere + QStringLiteral("/linked.pptx");
    ASSERT_TRUE(QFile::link(QDir(example).filePath(deck), link));
    const KorrinRun run = runKorrin({QStringLiteral("refresh"), link, elsewhere + QStringLiteral("/out.pptx")});
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_EQ(korrinMessages(run), QStringList()) << run.standardError.toStdString();
    EXPECT_TRUE(korrinSummary(run).startsWith(QStringLiteral("korrin: refresh: 6 connections read"))) << korrinSummary(run).toStdString();
  }
}

}  // namespace
}  // namespace korrin::test
