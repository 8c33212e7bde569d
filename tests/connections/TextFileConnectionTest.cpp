// Text-file connections end to end: loading through the recordset, the delimiter setting, paths
// relative to the presentation, retries of a failed open, and requery by the file's time.
#include "support/ConnectionFixture.h"

#include "common/Globals.h"
#include "connections/BlockingPause.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/pptx/PptxApplication.h"
#include "support/TestEnvironment.h"
#include "support/builder/PresentationBuilder.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace korrin::test {
namespace {

// While it lives, the process may map at most `headroom` bytes more than it has mapped now.
class AddressSpaceHeadroom {
 public:
  explicit AddressSpaceHeadroom(rlim_t headroom) {
    getrlimit(RLIMIT_AS, &saved_);
    std::size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlimit limit = saved_;
    limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + headroom;
    set_ = pages > 0 && setrlimit(RLIMIT_AS, &limit) == 0;
  }
  ~AddressSpaceHeadroom() { setrlimit(RLIMIT_AS, &saved_); }
  AddressSpaceHeadroom(const AddressSpaceHeadroom&) = delete;
  AddressSpaceHeadroom& operator=(const AddressSpaceHeadroom&) = delete;
  bool set() const { return set_; }

 private:
  rlimit saved_{};
  bool set_ = false;
};

class TextFileConnectionTest : public ConnectionFixture {
 protected:
  QString value(clsConnection& c, double row, const QString& column) {
    return c.GetValueDatabase(row, column, 1);
  }
};

TEST_F(TextFileConnectionTest, LoadsACsvFileWithTheDelimiterOfTheSetting) {
  setSetting(QStringLiteral("TextFileDelimiter"), ";");
  writeFile(path("prices.csv"), "Item;Price\r\nTea;2.50\r\nCoffee;3,10\r\n");
  auto c = textConnection(QStringLiteral("prices.csv"), true);
  const QDateTime loadTime = clock_->now();
  load(*c);
  EXPECT_EQ(c->RecordCount(), 2);
  EXPECT_EQ(c->ColumnCount(), 2);
  EXPECT_EQ(c->FirstColumn(), QStringLiteral("Item"));
  EXPECT_EQ(value(*c, 2, QStringLiteral("Item")), QStringLiteral("Coffee"));
  EXPECT_EQ(value(*c, 2, QStringLiteral("price")), QStringLiteral("3,10"));
  EXPECT_EQ(c->FileTimestamp, loadTime);
  EXPECT_TRUE(c->ConnectionReady());
  EXPECT_TRUE(c->RecordsetReady());
}

TEST_F(TextFileConnectionTest, TabIsTheDefaultDelimiterAndUnixLineEndsSplitLines) {
  writeFile(path("t.txt"), "a\tb\n1\t2\n3\t4\n");
  auto c = textConnection(QStringLiteral("t.txt"), false);
  load(*c);
  EXPECT_EQ(c->RecordCount(), 3);
  EXPECT_EQ(c->Columns(), (std::vector<QString>{QString(), "1", "2"}));
  EXPECT_EQ(value(*c, 3, QStringLiteral("2")), QStringLiteral("4"));
}

TEST_F(TextFileConnectionTest, EmptyFilesAndFilesOfEmptyLines) {
  writeFile(path("empty.txt"), "");
  auto empty = textConnection(QStringLiteral("empty.txt"), true);
  load(*empty);
  EXPECT_EQ(empty->RecordCount(), 0);
  EXPECT_EQ(empty->Columns(), (std::vector<QString>{QString(), "F1"}));

  writeFile(path("blank.txt"), "\r\n\r\n\r\n");
  auto blank = textConnection(QStringLiteral("blank.txt"), false);
  load(*blank);
  EXPECT_EQ(blank->RecordCount(), 0);
  EXPECT_EQ(blank->ColumnCount(), 0);
}

TEST_F(TextFileConnectionTest, ValuesOverTheCapAreCutAndDuplicateHeadersKeepTheirColumns) {
  writeFile(path("wide.txt"), "Name\tName\t\r\n" + QByteArray(5000, 'v') + "\tsecond\tthird\r\n");
  auto c = textConnection(QStringLiteral("wide.txt"), true);
  load(*c);
  EXPECT_EQ(c->Columns(), (std::vector<QString>{QString(), "Name", "Name_2", "F3"}));
  EXPECT_EQ(value(*c, 1, QStringLiteral("Name")).size(), 4000);
  EXPECT_EQ(value(*c, 1, QStringLiteral("Name_2")), QStringLiteral("second"));
  EXPECT_EQ(value(*c, 1, QStringLiteral("F3")), QStringLiteral("third"));
}

TEST_F(TextFileConnectionTest, RelativePathsResolveAgainstThePresentationAndTheAddInFolder) {
  QDir(dir()).mkpath(QStringLiteral("data"));
  writeFile(path("data/x.txt"), "from data\r\n");
  const QString addin = freshDir(QStringLiteral("addin"));
  writeFile(addin + QStringLiteral("/samples.txt"), "from add-in\r\n");
  const QByteArray savedAddin = qgetenv("KORRIN_ADDIN_DIR");
  qputenv("KORRIN_ADDIN_DIR", QFile::encodeName(addin));
  struct Case {
    const char* file;
    const char* first;
  } cases[] = {{"data/x.txt", "from data"},
               {"./data/x.txt", "from data"},
               {".\\data\\x.txt", "from data"},
               {"[KORRINFOLDER]\\samples.txt", "from add-in"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    auto c = textConnection(QString::fromUtf8(k.file), false);
    load(*c);
    EXPECT_EQ(value(*c, 1, QStringLiteral("1")), QString::fromUtf8(k.first));
  }
  qputenv("KORRIN_ADDIN_DIR", savedAddin);
}

TEST_F(TextFileConnectionTest, WhileAnOfflineCopyIsMadeFilesResolveAgainstThatPresentation) {
  const QString other = freshDir(QStringLiteral("offline"));
  PresentationBuilder builder;
  builder.addSlide();
  builder.save(other + QStringLiteral("/copy.pptx"));
  auto app = pptx::PptxApplication::create();
  gOfflinePresentation = app->Presentations()->Open(other + QStringLiteral("/copy.pptx"));
  gOfflineGenerationRunning = true;
  writeFile(other + QStringLiteral("/x.txt"), "offline\r\n");
  writeFile(path("x.txt"), "own\r\n");
  auto c = textConnection(QStringLiteral("x.txt"), false);
  load(*c);
  EXPECT_EQ(value(*c, 1, QStringLiteral("1")), QStringLiteral("offline"));
  gOfflineGenerationRunning = false;
  load(*c);
  EXPECT_EQ(value(*c, 1, QStringLiteral("1")), QStringLiteral("own"));
}

TEST_F(TextFileConnectionTest, AMissingFileIsTriedFourTimesThenRaisesErrorThree) {
  std::vector<int> pauses;
  SetPauseObserver([&](int ms) { pauses.push_back(ms); });
  const QDateTime start = clock_->now();
  auto c = textConnection(QStringLiteral("missing.txt"), false);
  const AppError e = errorOf([&] { c->OpenConnection(); });
  EXPECT_EQ(e.number(), appNumber(3));
  EXPECT_EQ(e.description(), QStringLiteral("Error while opening file Text. \r\nFile not found: ") + path("missing.txt"));
  EXPECT_EQ(pauses, (std::vector<int>{50, 50, 50}));
  EXPECT_EQ(start.msecsTo(clock_->now()), 150);
  EXPECT_FALSE(c->ConnectionReady());
  EXPECT_TRUE(c->ConnectionTimedOut());
}

TEST_F(TextFileConnectionTest, AFileThatAppearsDuringThePausesOpens) {
  int count = 0;
  SetPauseObserver([&](int) {
    if (++count == 2) writeFile(path("late.txt"), "here\r\n");
  });
  auto c = textConnection(QStringLiteral("late.txt"), false);
  load(*c);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(value(*c, 1, QStringLiteral("1")), QStringLiteral("here"));
}

TEST_F(TextFileConnectionTest, AFailedOpenKeepsTheDataLoadedBefore) {
  writeFile(path("t.txt"), "kept\r\n");
  auto c = textConnection(QStringLiteral("t.txt"), false);
  load(*c);
  QFile::remove(path("t.txt"));
  EXPECT_EQ(errorOf([&] { c->OpenConnection(); }).number(), appNumber(3));
  EXPECT_EQ(c->RecordCount(), 0);  // the last open failed
  EXPECT_EQ(value(*c, 1, QStringLiteral("1")), QStringLiteral("kept"));
}

TEST_F(TextFileConnectionTest, FoldersDevicesAndHugeFilesAreRefused) {
  QDir(dir()).mkpath(QStringLiteral("folder.txt"));
  {
    QFile huge(path("huge.txt"));  // sparse: costs no disk
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(qint64(300) << 20));
  }
  for (const QString& file : {QStringLiteral("folder.txt"), QStringLiteral("/dev/zero"), QStringLiteral("huge.txt")}) {
    SCOPED_TRACE(file.toStdString());
    auto c = textConnection(file, false);
    const AppError e = errorOf([&] { c->OpenConnection(); });
    EXPECT_EQ(e.number(), appNumber(3));
    EXPECT_TRUE(e.description().contains(file.startsWith(u'/') ? file : path(file)));
  }
}

TEST_F(TextFileConnectionTest, RequeryFollowsTheFilesModificationTime) {
  writeFile(path("t.txt"), "one\r\n");
  const QDateTime fileTime = clock_->now().addSecs(-3600);
  clock_->setFileTime(path("t.txt"), fileTime);
  auto c = textConnection(QStringLiteral("t.txt"), false);
  load(*c);
  EXPECT_EQ(c->FileTimestamp, clock_->now());

  // The first requery after a load reloads once and takes the file's time.
  writeFile(path("t.txt"), "two\r\n");
  clock_->setFileTime(path("t.txt"), fileTime);
  clock_->advance(1000);
  c->Requery();
  EXPECT_EQ(value(*c, 1, QStringLiteral("1")), QStringLiteral("two"));
  EXPECT_EQ(c->FileTimestamp, fileTime);

  // The same time and size: nothing is reloaded, unless forced.
  writeFile(path("t.txt"), "six\r\n");
  clock_->setFileTime(path("t.txt"), fileTime);
  c->Requery();
  EXPECT_EQ(value(*c, 1, QStringLiteral("1")), QStringLiteral("two"));
  EXPECT_EQ(c->FileTimestamp, fileTime);
  c->Requery(true);
  EXPECT_EQ(value(*c, 1, QStringLiteral("1")), QStringLiteral("six"));

  // A new time: reloaded, and the caller sees the new stamp.
  writeFile(path("t.txt"), "four\r\n");
  clock_->advance(5000);
  clock_->touch(path("t.txt"));
  c->Requery();
  EXPECT_EQ(value(*c, 1, QStringLiteral("1")), QStringLiteral("four"));
  EXPECT_EQ(c->FileTimestamp, clock_->now());
}

// A file rewritten within the same millisecond as the last read, or given back its old time,
// is still new data: its full modification time or its size tells.
TEST_F(TextFileConnectionTest, RequerySeesARewriteWithinTheSameMillisecond) {
  const QString file = path("t.txt");
  const qint64 second = clock_->now().toSecsSinceEpoch() - 60;
  // Writes the file and gives it the time `second` plus `nanoseconds`; false when the file
  // system cannot keep that time.
  const auto write = [&](const char* content, long nanoseconds) {
    writeFile(file, content);
    const timespec times[2] = {{static_cast<time_t>(second), nanoseconds}, {static_cast<time_t>(second), nanoseconds}};
    struct stat st {};
    return utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0) == 0 &&
           stat(QFile::encodeName(file).constData(), &st) == 0 && st.st_mtim.tv_nsec == nanoseconds;
  };
  if (!write("aaa\r\n", 100'000'000)) GTEST_SKIP() << "the file system keeps no nanoseconds";
  auto c = textConnection(QStringLiteral("t.txt"), false);
  load(*c);
  c->Requery();  // the first requery after a load takes the file's time
  ASSERT_EQ(value(*c, 1, QStringLiteral("1")), QStringLiteral("aaa"));

  struct Step {
    const char* content;
    long nanoseconds;
    const char* shown;
  };
  for (const Step& k : {Step{"bbb\r\n", 100'000'500, "bbb"},     // the same millisecond and size
                        Step{"cccc\r\n", 100'000'500, "cccc"},   // the same nanosecond, a new size
                        Step{"dddd\r\n", 100'000'500, "cccc"}}) {  // time and size as read: unchanged
    SCOPED_TRACE(k.content);
    ASSERT_TRUE(write(k.content, k.nanoseconds));
    c->Requery();
    EXPECT_EQ(value(*c, 1, QStringLiteral("1")), QString::fromLatin1(k.shown));
  }
}

TEST_F(TextFileConnectionTest, RequeryOfAVanishedFileRaisesErrorSevenAndKeepsTheData) {
  writeFile(path("t.txt"), "kept\r\n");
  auto c = textConnection(QStringLiteral("t.txt"), false);
  load(*c);
  const QDateTime stamp = c->FileTimestamp;
  QFile::remove(path("t.txt"));
  const AppError e = errorOf([&] { c->Requery(); });
  EXPECT_EQ(e.number(), appNumber(7));
  EXPECT_TRUE(e.description().startsWith(QStringLiteral("Error requerying file Text. \r\n")));
  EXPECT_EQ(c->FileTimestamp, stamp);
  EXPECT_EQ(value(*c, 1, QStringLiteral("1")), QStringLiteral("kept"));
}

// Opening the file takes its time before the data is read; when the read fails, the stamp
// stays as it was, so the next call tries again although the file's time did not change.
TEST_F(TextFileConnectionTest, ARequeryWhoseReadFailsIsTriedAgain) {
  writeFile(path("t.txt"), "one\r\n");
  auto c = textConnection(QStringLiteral("t.txt"), false);
  load(*c);
  const QDateTime loaded = c->FileTimestamp;
  const QDateTime fileTime = clock_->now().addSecs(-60);
  writeFile(path("t.txt"), QByteArray(40000, '\t') + "\r\n");  // over the field cap
  clock_->setFileTime(path("t.txt"), fileTime);
  for (const bool forced : {true, false}) {
    SCOPED_TRACE(forced);
    EXPECT_EQ(errorOf([&] { c->Requery(forced); }).number(), appNumber(7));
    EXPECT_EQ(c->FileTimestamp, loaded);
  }
  writeFile(path("t.txt"), "two\r\n");
  clock_->setFileTime(path("t.txt"), fileTime);
  c->Requery();
  EXPECT_EQ(value(*c, 1, QStringLiteral("1")), QStringLiteral("two"));
  EXPECT_EQ(c->FileTimestamp, fileTime);
}

// Reading "at most the cap plus one byte" in one call reserved the whole cap (256 MB) before a
// byte was read: where address space is limited, a file of a few bytes then loaded as empty.
TEST_F(TextFileConnectionTest, ASmallFileLoadsWhereTheCapCouldNotBeReserved) {
  writeFile(path("small.txt"), "a\tb\r\n1\t2\r\n");
  auto c = textConnection(QStringLiteral("small.txt"), true);
  c->OpenConnection();
  {
    const AddressSpaceHeadroom headroom(rlim_t(64) << 20);
    ASSERT_TRUE(headroom.set());
    c->OpenRecordset();
  }
  EXPECT_EQ(c->RecordCount(), 1);
  EXPECT_EQ(value(*c, 1, QStringLiteral("b")), QStringLiteral("2"));
}

TEST_F(TextFileConnectionTest, AFileOverTheCapIsRefusedWhole) {
  // Half a million values with a cap of ten million would load; use many fields per line to
  // cross the field cap instead, which is cheap to write.
  writeFile(path("wide.txt"), QByteArray(40000, '\t') + "\r\n");
  auto c = textConnection(QStringLiteral("wide.txt"), false);
  c->OpenConnection();
  const AppError e = errorOf([&] { c->OpenRecordset(); });
  EXPECT_EQ(e.number(), appNumber(6));
  EXPECT_TRUE(e.description().contains(path("wide.txt")));
  EXPECT_TRUE(c->Columns().empty());
}

}  // namespace
}  // namespace korrin::test
