// The names a run takes from its user and its environment, taken as the system takes them:
// TMPDIR only where no one else may rename in it, a relative name only while the current
// folder exists, and ".." after a link in IN where the link went.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

#include "examples/SalesExample.h"
#include "platform/office/Presentation.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/system/FileNames.h"
#include "refresh/RefreshFixture.h"
#include "support/KorrinProcess.h"
#include "support/TestEnvironment.h"

namespace korrin::test {
namespace {

const QString kRefresh = QStringLiteral("refresh");
const QString kSales = QStringLiteral(KORRIN_EXAMPLES_DIR "/sales/sales.pptx");

QStringList entriesOf(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

std::string N(const QString& path) { return sys::encodeFileName(path).toStdString(); }

void installClasses() {
  QProcess process;
  process.start(QStringLiteral(KORRIN_INSTALL_BINARY), {});
  ASSERT_TRUE(process.waitForFinished(60000));
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

}  // namespace

// A TMPDIR in which others may rename (open to all and not sticky) would let them put a link
// where the private folder was; one reached through another user's link in a shared folder
// leads where that user chose. Both are refused before anything is made, the runtime folder and
// the workbook's copy included, and the refusal says why.
TEST(RefreshPaths, ATemporaryFolderOthersMayRenameInOrReachedThroughTheirLinkIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the link to another user";
  const QString base = freshDir(QStringLiteral("tmpdir-judged"));
  const QString open = base + QStringLiteral("/open");
  ASSERT_TRUE(QDir().mkpath(open));
  ASSERT_EQ(::chmod(N(open).c_str(), 0777), 0);
  const QString sticky = base + QStringLiteral("/sticky");
  const QString target = base + QStringLiteral("/theirs");
  ASSERT_TRUE(QDir().mkpath(sticky));
  ASSERT_TRUE(QDir().mkpath(target));
  ASSERT_EQ(::chmod(N(sticky).c_str(), 01777), 0);
  ASSERT_EQ(::chown(N(target).c_str(), 65532, 65532), 0);
  ASSERT_EQ(::chmod(N(target).c_str(), 0700), 0);
  const QString link = sticky + QStringLiteral("/tmp");
  ASSERT_TRUE(QFile::link(target, link));
  ASSERT_EQ(::lchown(N(link).c_str(), 65532, 65532), 0);

  const struct {
    QString tmpdir;
    QString leadsTo;
    QString why;
  } rows[] = {
      {open, open, open + QStringLiteral(" can be written by other users (mode 0777)")},
      {link, target, link + QStringLiteral(" is a symbolic link of another user (uid 65532) in a shared folder")},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.tmpdir.toStdString());
    const QString out = freshDir(QStringLiteral("tmpdir-judged-out")) + QStringLiteral("/out.pptx");
    const KorrinRun run = runKorrin({kRefresh, kSales, out}, {r.tmpdir, 0});
    EXPECT_NE(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_TRUE(run.standardError.contains(QStringLiteral("Cannot create a private temporary folder in ") + r.tmpdir))
        << run.standardError.toStdString();
    EXPECT_TRUE(run.standardError.contains(r.why)) << run.standardError.toStdString();
    EXPECT_EQ(entriesOf(r.leadsTo), QStringList());
    EXPECT_FALSE(QFileInfo::exists(out));
  }
}

// From a current folder that was removed, a relative name leads nowhere (the system answers
// ENOENT): nothing is written into the root folder, and the run says why.
TEST(RefreshPaths, ARelativeNameFromARemovedCurrentFolderIsRefusedSayingSo) {
  ASSERT_NO_FATAL_FAILURE(installClasses());
  const QString dir = copyOfExample(QStringLiteral("removed-cwd"));
  ASSERT_FALSE(dir.isEmpty());
  const QString deck = dir + QStringLiteral("/sales.pptx");
  const QString gone = freshDir(QStringLiteral("removed-cwd-here")) + QStringLiteral("/gone");
  ASSERT_TRUE(QDir().mkpath(gone));
  const struct {
    QStringList args;
    QString notWritten;
  } rows[] = {
      {{kRefresh, deck, QStringLiteral("korrin-removed-cwd-out.pptx")}, QStringLiteral("/korrin-removed-cwd-out.pptx")},
      {{QStringLiteral("offline"), deck, QStringLiteral(".")}, QStringLiteral("/sales.pptx")},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.args.join(u' ').toStdString());
    ASSERT_FALSE(QFileInfo::exists(r.notWritten));
    KorrinRun run;
    {
      const WorkingFolder here(sys::encodeFileName(gone));
      ASSERT_TRUE(here.entered());
      ASSERT_EQ(::rmdir(N(gone).c_str()), 0);
      run = runKorrin(r.args);
      ASSERT_TRUE(QDir().mkpath(gone));
    }
    EXPECT_NE(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_TRUE(run.standardError.contains(QStringLiteral("the current folder no longer exists")))
        << run.standardError.toStdString();
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("written to"))) << run.standardError.toStdString();
    EXPECT_FALSE(QFileInfo::exists(r.notWritten));
    ::unlink(N(r.notWritten).c_str());
  }
}

// IN's ".." after a link leads where the system takes it, beside the link's target, with the
// data there: a deck at the place the text would tidy to is not the one refreshed.
TEST(RefreshPaths, DotDotAfterALinkInInIsTakenAsTheSystemTakesIt) {
  const QString dir = freshDir(QStringLiteral("dotdot-in"));
  const QString real = copyOfExample(QStringLiteral("dotdot-in-real"));
  ASSERT_FALSE(real.isEmpty());
  ASSERT_TRUE(QDir().mkpath(real + QStringLiteral("/sub2")));
  ASSERT_TRUE(QFile::link(real + QStringLiteral("/sub2"), dir + QStringLiteral("/L")));
  // A valid deck where the tidied text leads, whose data is not there.
  const ShopFixture decoy = writeShopFixture(dir, {{QStringLiteral("Apples"), 3}});
  ASSERT_TRUE(QFile::rename(decoy.presentation, dir + QStringLiteral("/sales.pptx")));

  const QString out = freshDir(QStringLiteral("dotdot-in-out")) + QStringLiteral("/out.pptx");
  const KorrinRun run = runKorrin({kRefresh, dir + QStringLiteral("/L/../sales.pptx"), out});
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  const OpenedPresentation refreshed = openPresentation(out);
  const OpenedPresentation meant = openPresentation(real + QStringLiteral("/sales.pptx"));
  EXPECT_EQ(allTags(refreshed.presentation), allTags(meant.presentation));
  EXPECT_EQ(shapeText(refreshed.presentation->Slides()->Item(1)->Shapes()->Item(QStringLiteral("Period"))), salesPeriod());
}

}  // namespace korrin::test
