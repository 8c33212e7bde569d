// What `korrin refresh` reads and writes as files: a damaged part refuses the run instead of
// being copied through, OUT is never more open than IN, a file-size limit is a write error,
// and what killed runs left behind goes on the next run.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/TempFiles.h"
#include "support/KorrinProcess.h"
#include "refresh/RefreshFixture.h"
#include "support/TestEnvironment.h"
#include "support/builder/ZipTools.h"

namespace korrin::test {
namespace {

const std::vector<std::pair<QString, int>> kItems = {{QStringLiteral("Apples"), 30}, {QStringLiteral("Pears"), 12}};
const QString kRefresh = QStringLiteral("refresh");
const QString kSales = QStringLiteral(KORRIN_EXAMPLES_DIR "/sales/sales.pptx");

KorrinRun runWith(const QStringList& args, const QString& tmpdir, unsigned long long fileSizeLimit = 0) {
  return runKorrin(args, {tmpdir, fileSizeLimit});
}

QStringList entriesOf(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

// A part that the refresh must read and cannot (a slide, a shape's tags) fails the run naming
// the file and the part; nothing is written.
TEST(RefreshWrite, APartThatCannotBeReadFailsTheRunNamingIt) {
  const QString dir = freshDir(QStringLiteral("damaged"));
  const QString truncatedSlide = dir + QStringLiteral("/truncated-slide.pptx");
  ASSERT_TRUE(QFile::copy(QStringLiteral(KORRIN_EXAMPLES_DIR "/../tests/pptx/corpus/fail/truncated-slide-xml.pptx"),
                          truncatedSlide));

  const ShopFixture shop = writeShopFixture(freshDir(QStringLiteral("damaged-tags")), kItems);
  auto entries = readZip(shop.presentation);
  std::string tagPart;
  for (auto& [name, data] : entries)
    if (tagPart.empty() && name.rfind("ppt/tags/", 0) == 0) {
      tagPart = name;
      data.resize(data.size() / 2);
    }
  ASSERT_FALSE(tagPart.empty());
  writeZip(shop.presentation, {entries.begin(), entries.end()});

  const struct {
    QString in;
    std::string part;
  } rows[] = {{truncatedSlide, "ppt/slides/slide1.xml"}, {shop.presentation, tagPart}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.part);
    const QString out = freshDir(QStringLiteral("damaged-out")) + QStringLiteral("/out.pptx");
    const KorrinRun run = runKorrin({kRefresh, r.in, out});
    EXPECT_EQ(run.exitCode, 1) << run.standardError.toStdString();
    const QString named = r.in + QStringLiteral(": ") + QString::fromStdString(r.part) + QStringLiteral(": not well-formed XML");
    EXPECT_TRUE(run.standardError.contains(named)) << run.standardError.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));
  }
}

TEST(RefreshWrite, OutIsNeverMoreOpenThanIn) {
  const ShopFixture f = writeShopFixture(freshDir(QStringLiteral("private-in")), kItems);
  ASSERT_EQ(::chmod(QFile::encodeName(f.presentation).constData(), 0600), 0);
  const QString out = f.folder + QStringLiteral("/out.pptx");
  const KorrinRun run = runKorrin({kRefresh, f.presentation, out});
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(out).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// OUT's ".." after a link leads where the system takes it, beside the link's target, as a shell
// command writing OUT would; tidying the path first would write beside the link instead.
TEST(RefreshWrite, DotDotAfterALinkInOutIsTakenAsTheSystemTakesIt) {
  const QString dir = freshDir(QStringLiteral("dotdot-out"));
  ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/far/sub")));
  ASSERT_TRUE(QFile::link(dir + QStringLiteral("/far/sub"), dir + QStringLiteral("/near")));
  const KorrinRun run = runKorrin({kRefresh, kSales, dir + QStringLiteral("/near/../out.pptx")});
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/far/out.pptx")));
  EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/out.pptx")));
}

// Past RLIMIT_FSIZE a write fails (EFBIG) instead of SIGXFSZ killing the process: the error
// is reported, exit 1, and no temporary file stays beside OUT.
TEST(RefreshWrite, AFileSizeLimitIsAWriteErrorThatLeavesNothingBehind) {
  const QString outDir = freshDir(QStringLiteral("size-limit"));
  const QString out = outDir + QStringLiteral("/out.pptx");
  const KorrinRun run = runWith({kRefresh, kSales, out}, {}, 8 * 1024);
  EXPECT_EQ(run.exitCode, 1) << run.standardError.toStdString();
  EXPECT_TRUE(run.standardError.contains(out + QStringLiteral(": cannot be written"))) << run.standardError.toStdString();
  EXPECT_TRUE(run.standardError.contains(QStringLiteral("File too large"))) << run.standardError.toStdString();
  EXPECT_EQ(entriesOf(outDir), QStringList());
}

// A run's private temp folder that a killed run left (its process is gone) is removed by the
// next run; one of a running process, or not made private by us, stays.
TEST(RefreshWrite, TheNextRunRemovesThePrivateTempFolderOfAKilledRun) {
  const QString tmp = freshDir(QStringLiteral("tmpdir"));
  const QString own = sys::privateFolderTemplate(tmp);  // this process's naming
  const QString ownPid = QStringLiteral("-%1-").arg(::getpid());
  ASSERT_TRUE(own.contains(ownPid)) << own.toStdString();
  QProcess ended;
  ended.start(QStringLiteral("true"));
  ASSERT_TRUE(ended.waitForStarted(10000));
  const QString deadPid = QStringLiteral("-%1-").arg(ended.processId());
  ASSERT_TRUE(ended.waitForFinished(10000));
  auto named = [&](const QString& pid, const char* suffix) {
    QString n = own;
    return QFileInfo(n.replace(ownPid, pid).replace(QStringLiteral("XXXXXX"), QLatin1String(suffix))).fileName();
  };
  const struct {
    QString name;
    mode_t mode;
    bool removed;
  } rows[] = {
      {named(deadPid, "a1B2c3"), 0700, true},
      {named(ownPid, "d4E5f6"), 0700, false},
      {named(deadPid, "g7H8i9"), 0755, false},
      {QStringLiteral("korrin-other"), 0700, false},
  };
  for (const auto& r : rows) {
    const QString path = tmp + QLatin1Char('/') + r.name;
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inner")));
    writeFile(path + QStringLiteral("/inner/blob.png"), "x");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), r.mode), 0);
  }
  const QString out = freshDir(QStringLiteral("tmpdir-out")) + QStringLiteral("/out.pptx");
  // The example fills a picture from the database, through the private folder.
  const KorrinRun run = runWith({kRefresh, kSales, out}, tmp);
  EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name.toStdString());
    EXPECT_EQ(QFileInfo::exists(tmp + QLatin1Char('/') + r.name), !r.removed);
  }
}

}  // namespace korrin::test
