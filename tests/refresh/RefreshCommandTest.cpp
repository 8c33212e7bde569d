// `korrin refresh` on a presentation built in code: values from the data, tags kept, the input
// untouched, the copy refreshable again, and clear failures for bad arguments and inputs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/Settings.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/office/Tags.h"
#include "platform/pptx/PptxApplication.h"
#include "platform/registry/Registry.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "support/KorrinProcess.h"
#include "refresh/RefreshFixture.h"
#include "support/TestEnvironment.h"

namespace korrin::test {
namespace {

const std::vector<std::pair<QString, int>> kItems = {
    {QStringLiteral("Apples"), 3}, {QStringLiteral("Plums"), 7}, {QStringLiteral("Pears"), 5}};

std::shared_ptr<office::Shape> shape(const OpenedPresentation& p, const QString& name) {
  return p.presentation->Slides()->Item(1)->Shapes()->Item(name);
}

TEST(RefreshCommand, FillsTheValuesKeepsTheTagsAndLeavesTheInputAlone) {
  const ShopFixture f = writeShopFixture(freshDir(QStringLiteral("fill")), kItems);
  const QByteArray before = fileBytes(f.presentation);
  const QString out = f.folder + QStringLiteral("/out.pptx");

  const KorrinRun run = runKorrin({QStringLiteral("refresh"), f.presentation, out});
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  EXPECT_EQ(korrinMessages(run), QStringList()) << run.standardError.toStdString();
  EXPECT_EQ(fileBytes(f.presentation), before);

  const auto in = openPresentation(f.presentation);
  const auto result = openPresentation(out);
  EXPECT_EQ(shapeText(shape(result, QStringLiteral("Top"))), QStringLiteral("Plums"));
  const auto table = shape(result, QStringLiteral("Items"));
  ASSERT_EQ(tableRows(table), 4);
  const QStringList expected = {QStringLiteral("Name"), QStringLiteral("Qty"), QStringLiteral("Plums"),
                                QStringLiteral("7"), QStringLiteral("Pears"), QStringLiteral("5"),
                                QStringLiteral("Apples"), QStringLiteral("3")};
  QStringList cells;
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 2; ++c) cells << cellText(table, r, c);
  EXPECT_EQ(cells, expected);
  EXPECT_EQ(allTags(result.presentation), allTags(in.presentation));
}

// The notice slide a save left first is for readers without Korrin: the refresh opens the deck
// as the host does, without it, and writes the deck the user sees with its values.
TEST(RefreshCommand, ADeckSavedWithTheNoticeSlideComesOutWithoutIt) {
  const ShopFixture f = writeShopFixture(freshDir(QStringLiteral("notice")), kItems);
  addNoticeSlide(f.presentation);
  ASSERT_EQ(openPresentation(f.presentation).presentation->Slides()->Count(), 2);
  const QString out = f.folder + QStringLiteral("/out.pptx");

  const KorrinRun run = runKorrin({QStringLiteral("refresh"), f.presentation, out});
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  const auto result = openPresentation(out);
  ASSERT_EQ(result.presentation->Slides()->Count(), 1);
  EXPECT_EQ(shapeText(shape(result, QStringLiteral("Top"))), QStringLiteral("Plums"));
  for (const QString& tag : allTags(result.presentation))
    EXPECT_FALSE(tag.contains(QLatin1String("VIEWER SLIDE"))) << tag.toStdString();
}

TEST(RefreshCommand, ARefreshedCopyRefreshesAgainWithNewData) {
  const ShopFixture f = writeShopFixture(freshDir(QStringLiteral("again")), kItems);
  const QString first = f.folder + QStringLiteral("/first.pptx");
  const QString second = f.folder + QStringLiteral("/second.pptx");
  ASSERT_EQ(runKorrin({QStringLiteral("refresh"), f.presentation, first}).exitCode, 0);

  writeShopItems(f.database, {{QStringLiteral("Cherries"), 9}, {QStringLiteral("Figs"), 2},
                              {QStringLiteral("Limes"), 4}, {QStringLiteral("Kiwis"), 6}});
  const KorrinRun run = runKorrin({QStringLiteral("refresh"), first, second});
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();

  const auto result = openPresentation(second);
  EXPECT_EQ(shapeText(shape(result, QStringLiteral("Top"))), QStringLiteral("Cherries"));
  const auto table = shape(result, QStringLiteral("Items"));
  ASSERT_EQ(tableRows(table), 5);
  EXPECT_EQ(cellText(table, 5, 1), QStringLiteral("Figs"));
  EXPECT_EQ(allTags(result.presentation), allTags(openPresentation(first).presentation));
}

TEST(RefreshCommand, DataThatCannotBeLoadedIsReportedAndFails) {
  const ShopFixture f = writeShopFixture(freshDir(QStringLiteral("nodata")), kItems);
  ASSERT_TRUE(QFile::remove(f.database));
  const QString out = f.folder + QStringLiteral("/out.pptx");
  const KorrinRun run = runKorrin({QStringLiteral("refresh"), f.presentation, out});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.standardError.contains(QLatin1String("error"))) << run.standardError.toStdString();
  // The copy still holds the shapes' settings, so it can be refreshed once the data is back.
  ASSERT_TRUE(QFileInfo::exists(out));
  EXPECT_EQ(allTags(openPresentation(out).presentation), allTags(openPresentation(f.presentation).presentation));
  EXPECT_EQ(shapeText(shape(openPresentation(out), QStringLiteral("Top"))), QStringLiteral("old"));
}

// A setting of the machine hive for one test.
class ScopedSetting {
 public:
  ScopedSetting(const QString& name, const QString& value) : name_(name) {
    reg::writeValue(reg::Root::LocalMachine, modGlobalFunctions::SettingsKeyPath(), name, reg::Value::string(value));
  }
  ~ScopedSetting() { reg::deleteValue(reg::Root::LocalMachine, modGlobalFunctions::SettingsKeyPath(), name_); }

 private:
  QString name_;
};

TEST(RefreshCommand, TheRefreshQuestionIsAnsweredWithoutWaiting) {
  const ScopedSetting ask(QStringLiteral("AskRefreshConfirmation"), QStringLiteral("1"));
  const ShopFixture f = writeShopFixture(freshDir(QStringLiteral("ask")), kItems);
  const QString out = f.folder + QStringLiteral("/out.pptx");
  const KorrinRun run = runKorrin({QStringLiteral("refresh"), f.presentation, out});
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  EXPECT_EQ(shapeText(shape(openPresentation(out), QStringLiteral("Top"))), QStringLiteral("Plums"));
}

TEST(RefreshCommand, SwitchedOffItRefusesInsteadOfCopyingStaleValues) {
  const ScopedSetting disabled(QStringLiteral("Disabled"), QStringLiteral("1"));
  const ShopFixture f = writeShopFixture(freshDir(QStringLiteral("disabled")), kItems);
  const QString out = f.folder + QStringLiteral("/out.pptx");
  const KorrinRun run = runKorrin({QStringLiteral("refresh"), f.presentation, out});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.standardError.contains(QLatin1String("\"Disabled\""))) << run.standardError.toStdString();
  EXPECT_FALSE(QFileInfo::exists(out));
}

TEST(RefreshCommand, AHiveThatCannotBeReadStopsTheRunNamingIt) {
  const ShopFixture f = writeShopFixture(freshDir(QStringLiteral("unreadable-hive")), kItems);
  const QString out = f.folder + QStringLiteral("/out.pptx");
  // Only the child reads settings while the hive is broken.
  const QString hive = qEnvironmentVariable("KORRIN_REGISTRY_DIR") + QStringLiteral("/HKLM.reg");
  const QString saved = hive + QStringLiteral(".saved");
  QFile::remove(saved);
  if (QFileInfo::exists(hive)) {
    ASSERT_TRUE(QFile::rename(hive, saved));
  }
  ASSERT_TRUE(QDir().mkpath(hive));  // a folder where the machine's settings belong
  const KorrinRun run = runKorrin({QStringLiteral("refresh"), f.presentation, out});
  QDir(hive).removeRecursively();
  if (QFileInfo::exists(saved)) QFile::rename(saved, hive);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.standardError.contains(hive)) << run.standardError.toStdString();
  EXPECT_FALSE(QFileInfo::exists(out));
}

TEST(RefreshCommand, AnOlderFileIsMigratedAndItsNoticeIsNoFailure) {
  const ShopFixture f = writeShopFixture(freshDir(QStringLiteral("older")), kItems);
  {
    const auto app = pptx::PptxApplication::create();
    const auto pres = app->Presentations()->Open(f.presentation, 0, 0, 0);
    pres->Tags()->Add(QStringLiteral("MUNDARIX VERSION"), QStringLiteral("9"));
    pres->Save();
    pres->Close();
  }
  const QString out = f.folder + QStringLiteral("/out.pptx");
  const KorrinRun run = runKorrin({QStringLiteral("refresh"), f.presentation, out});
  EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  EXPECT_TRUE(run.standardError.contains(QLatin1String("will not be compatible"))) << run.standardError.toStdString();
  const auto result = openPresentation(out);
  EXPECT_EQ(result.presentation->Tags()->Item(QStringLiteral("MUNDARIX VERSION")), QStringLiteral("12"));
  EXPECT_EQ(shapeText(shape(result, QStringLiteral("Top"))), QStringLiteral("Plums"));
}

struct BadCall {
  const char* name;
  QStringList args;  // "@IN" is the fixture's presentation, "@DIR" its folder
  int exitCode;
  QString stderrHolds;  // "" : nothing asked of it
  QString stdoutHolds;
};

void PrintTo(const BadCall& call, std::ostream* os) { *os << call.name; }

class RefreshBadCall : public ::testing::TestWithParam<BadCall> {};

TEST_P(RefreshBadCall, FailsClearlyAndWritesNothing) {
  const BadCall& call = GetParam();
  const ShopFixture f = writeShopFixture(freshDir(QString::fromLatin1(call.name)), kItems);
  QFile notAPresentation(f.folder + QStringLiteral("/notes.pptx"));
  ASSERT_TRUE(notAPresentation.open(QIODevice::WriteOnly));
  notAPresentation.write("these are notes, not a presentation\n");
  notAPresentation.close();
  ASSERT_TRUE(QDir(f.folder).mkdir(QStringLiteral("folder.pptx")));
  const QStringList before = QDir(f.folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  const QByteArray in = fileBytes(f.presentation);

  QStringList args;
  for (QString a : call.args) args << (a == QLatin1String("@IN") ? f.presentation : a.replace(QLatin1String("@DIR"), f.folder));
  QString holds = call.stderrHolds;
  holds.replace(QLatin1String("@DIR"), f.folder);
  const KorrinRun run = runKorrin(args);

  EXPECT_EQ(run.exitCode, call.exitCode) << run.standardError.toStdString();
  if (!call.stderrHolds.isEmpty()) {
    EXPECT_TRUE(run.standardError.contains(holds)) << run.standardError.toStdString();
  }
  if (!call.stdoutHolds.isEmpty()) {
    EXPECT_TRUE(run.standardOutput.contains(call.stdoutHolds)) << run.standardOutput.toStdString();
  }
  EXPECT_EQ(QDir(f.folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
  EXPECT_EQ(fileBytes(f.presentation), in);
}

const QString kRefresh = QStringLiteral("refresh");

INSTANTIATE_TEST_SUITE_P(
    Calls, RefreshBadCall,
    ::testing::Values(
        BadCall{"missing_input", {kRefresh, QStringLiteral("@DIR/missing.pptx"), QStringLiteral("@DIR/out.pptx")}, 1,
                QStringLiteral("missing.pptx: the file does not exist"), {}},
        BadCall{"not_a_presentation", {kRefresh, QStringLiteral("@DIR/notes.pptx"), QStringLiteral("@DIR/out.pptx")}, 1,
                QStringLiteral("cannot open @DIR/notes.pptx: "), {}},
        BadCall{"input_is_a_folder", {kRefresh, QStringLiteral("@DIR/folder.pptx"), QStringLiteral("@DIR/out.pptx")}, 1,
                QStringLiteral("folder.pptx: not a readable file"), {}},
        BadCall{"output_folder_missing", {kRefresh, QStringLiteral("@IN"), QStringLiteral("@DIR/no/such/out.pptx")}, 1,
                QStringLiteral("out.pptx: cannot be written: the folder"), {}},
        BadCall{"output_is_a_folder", {kRefresh, QStringLiteral("@IN"), QStringLiteral("@DIR/folder.pptx")}, 1,
                QStringLiteral("folder.pptx: cannot be written"), {}},
        // Named once, as given: ".." is the system's to take, not the message's to tidy.
        BadCall{"output_is_a_folder_reached_through_dotdot",
                {kRefresh, QStringLiteral("@IN"), QStringLiteral("@DIR/folder.pptx/../folder.pptx")}, 1,
                QStringLiteral("refresh: @DIR/folder.pptx/../folder.pptx: cannot be written: it is a folder"), {}},
        BadCall{"output_is_the_input", {kRefresh, QStringLiteral("@IN"), QStringLiteral("@IN")}, 2,
                QStringLiteral("IN is never written"), {}},
        BadCall{"one_argument", {kRefresh, QStringLiteral("@IN")}, 2, QStringLiteral("usage: korrin refresh"), {}},
        BadCall{"three_arguments", {kRefresh, QStringLiteral("@IN"), QStringLiteral("@DIR/a.pptx"), QStringLiteral("@DIR/b.pptx")},
                2, QStringLiteral("usage: korrin refresh"), {}},
        // Without arguments korrin opens its window; an option it does not know is still refused.
        BadCall{"unknown_option", {QStringLiteral("--bogus")}, 2, QStringLiteral("unknown command \"--bogus\""), {}},
        BadCall{"unknown_command", {QStringLiteral("refrsh"), QStringLiteral("@IN"), QStringLiteral("@DIR/out.pptx")}, 2,
                QStringLiteral("unknown command \"refrsh\""), {}},
        BadCall{"help", {QStringLiteral("--help")}, 0, {}, QStringLiteral("usage: korrin refresh IN.pptx OUT.pptx")},
        // The window's roads are named too, so a reader of the usage learns how to start a show.
        BadCall{"help_names_the_show", {QStringLiteral("-h")}, 0, {}, QStringLiteral("korrin --show DECK.pptx")}),
    [](const ::testing::TestParamInfo<BadCall>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korrin::test
