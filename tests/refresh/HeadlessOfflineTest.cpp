// `korrin offline` on a server without a display, a GUI platform or fonts. Its road builds the
// progress window that drives the copy, so the command starts a widget application of its own,
// on the offscreen platform whatever QT_QPA_PLATFORM names.
#include <gtest/gtest.h>

#include <QDir>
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

// The command needs the class records Install writes.
void install() {
  QProcess process;
  process.start(QStringLiteral(KORRIN_INSTALL_BINARY), {});
  ASSERT_TRUE(process.waitForFinished(60000));
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

TEST(HeadlessOffline, TheCopyIsMadeWithoutADisplayOrAnInstalledPlatform) {
  ASSERT_NO_FATAL_FAILURE(install());
  const QString dir = copyOfExample(QStringLiteral("offline"));
  ASSERT_FALSE(dir.isEmpty());
  const QString deck = QDir(dir).filePath(QString::fromLatin1(kSalesPresentation));
  const QString dest = freshDir(QStringLiteral("dest"));

  KorrinRun run;
  {
    const BareEnvironment bare;
    run = runKorrin({QStringLiteral("offline"), deck, dest});
  }
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  const QString copy = QDir(dest).filePath(QString::fromLatin1(kSalesPresentation));
  EXPECT_EQ(run.standardOutput.trimmed(), copy);
  const OpenedPresentation opened = openPresentation(copy);
  EXPECT_EQ(shapeText(opened.presentation->Slides()->Item(1)->Shapes()->Item(QStringLiteral("Period"))), salesPeriod());
}

// A destination whose name is not UTF-8 (Latin-1 here) is printed by its bytes, so that a script
// can open the file it names.
TEST(HeadlessOffline, ADestinationNamedInAnyBytesIsPrintedAsItsBytes) {
  ASSERT_NO_FATAL_FAILURE(install());
  const QString dir = copyOfExample(QStringLiteral("offline"));
  ASSERT_FALSE(dir.isEmpty());
  const QString deck = QDir(dir).filePath(QString::fromLatin1(kSalesPresentation));
  const QByteArray dest = sys::encodeFileName(freshDir(QStringLiteral("dest"))) + "/d\xE9p\xF4t";
  ASSERT_EQ(::mkdir(dest.constData(), 0700), 0);

  KorrinRun run;
  {
    // Named from inside: the name itself cannot be passed through the test's process runner.
    const WorkingFolder inside(dest);
    ASSERT_TRUE(inside.entered());
    run = runKorrin({QStringLiteral("offline"), deck, QStringLiteral(".")});
  }
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  const QByteArray copy = dest + '/' + kSalesPresentation;
  EXPECT_EQ(sys::encodeFileName(run.standardOutput), copy + '\n');
  EXPECT_EQ(::access(copy.constData(), R_OK), 0);
}

}  // namespace
}  // namespace korrin::test
