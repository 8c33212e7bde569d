// Exclusive temp-file creation and the computer name.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include "platform/system/ComputerName.h"
#include "platform/system/Folders.h"
#include "platform/system/TempFiles.h"

#include <sys/stat.h>

using namespace korrin::sys;

TEST(TempFiles, EveryCallCreatesANewEmptyPrivateFile) {
  // The digits must be upper case and number one to four: TMP1F.tmp matches, TMP1f.tmp does not.
  const QRegularExpression form("^TMP[0-9A-F]{1,4}\\.tmp$");
  QSet<QString> seen;
  // The files stay in place between calls, so names already taken pile up. One or two hex digits
  // give only 16 + 256 = 272 names, so 300 distinct ones must include some of three or four
  // digits.
  for (int i = 0; i < 300; ++i) {
    const QString path = createTempFile("TMP", ".tmp");
    const QFileInfo info(path);
    EXPECT_EQ(info.absolutePath(), tempFolder());
    EXPECT_TRUE(form.match(info.fileName()).hasMatch()) << path.toStdString();
    EXPECT_TRUE(info.isFile());
    EXPECT_EQ(info.size(), 0);
    EXPECT_FALSE(seen.contains(path)) << "a name given out twice: " << path.toStdString();
    seen.insert(path);
  }
  struct stat st {};
  // A QSet has no fixed order, so whichever path comes first stands for the rest.
  ASSERT_EQ(::stat(QFile::encodeName(*seen.begin()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(TempFiles, KeepsTheCallersExtension) {
  const QString path = createTempFile("krg", ".pptx");
  EXPECT_TRUE(path.endsWith(".pptx"));
  EXPECT_TRUE(QFileInfo(path).fileName().startsWith("krg"));
  EXPECT_TRUE(QFileInfo::exists(path));
}

TEST(ComputerName, IsTheUpperCaseShortHostName) {
  const QString name = computerName();
  EXPECT_LE(name.size(), 15);
  EXPECT_EQ(name, name.toUpper());
  // A dot would mean that a domain part was still attached.
  EXPECT_FALSE(name.contains('.'));
}
