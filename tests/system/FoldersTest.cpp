// The add-in's, the user's and the private temp folders.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "platform/system/Folders.h"
#include "support/TestEnvironment.h"

#include <sys/stat.h>

using namespace korrin::sys;

// Checks the folder lookups against the real file system: where each folder lies, how its path is
// spelled and what happens after it is deleted. The add-in folder follows an environment variable,
// while the other two are removed and asked for again to show that a lookup recreates them. The
// temp folder must also belong to the current user alone.
TEST(Folders, AddinFolderIsOverridableAndHasNoTrailingSlash) {
  qunsetenv("KORRIN_ADDIN_DIR");
  // Linked into this test program, the add-in folder is the program's.
  EXPECT_EQ(QFileInfo(addinFolder()).canonicalFilePath(),
            QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath());
  EXPECT_FALSE(addinFolder().endsWith('/'));
  const QString dir = korrin::test::freshDir("addin");
  // The slash is added on purpose: comparing with dir below shows that it is stripped.
  qputenv("KORRIN_ADDIN_DIR", (dir + "/").toUtf8());
  EXPECT_EQ(addinFolder(), dir);
  qunsetenv("KORRIN_ADDIN_DIR");
}

TEST(Folders, DocumentsFolderIsCreatedWhenMissing) {
  const QString docs = documentsFolder();
  EXPECT_TRUE(docs.startsWith(korrin::test::sandboxRoot())) << docs.toStdString();
  EXPECT_FALSE(docs.endsWith('/'));
  // Must succeed, or the folder found afterwards could simply be the old one.
  ASSERT_TRUE(QDir(docs).removeRecursively());
  EXPECT_EQ(documentsFolder(), docs);
  EXPECT_TRUE(QFileInfo(docs).isDir());
}

TEST(Folders, TempFolderIsPrivateAndStable) {
  const QString temp = tempFolder();
  ASSERT_FALSE(temp.isEmpty());
  EXPECT_EQ(tempFolder(), temp);
  EXPECT_FALSE(temp.endsWith('/'));
  // Never the shared temp folder itself, and never a fixed name inside it.
  EXPECT_NE(QDir(temp), QDir(QDir::tempPath()));
  EXPECT_NE(QFileInfo(temp).fileName(), QStringLiteral("korrin"));
  struct stat st {};
  // lstat does not follow links, so a symbolic link to a folder would fail the S_ISDIR check.
  ASSERT_EQ(::lstat(QFile::encodeName(temp).constData(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode)) << "a real folder, not a link";
  // The mask keeps the nine permission bits: full access for the owner, none for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::getuid());
}

TEST(Folders, TempFolderIsMadeAgainWhenSomeoneRemovedIt) {
  const QString temp = tempFolder();
  ASSERT_TRUE(QDir(temp).removeRecursively());
  const QString again = tempFolder();
  EXPECT_TRUE(QFileInfo(again).isDir());
  struct stat st {};
  ASSERT_EQ(::lstat(QFile::encodeName(again).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}
