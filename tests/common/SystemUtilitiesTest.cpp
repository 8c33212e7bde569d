// System utilities: temp names, file state and extension, the auto-save interval, the
// project-provider test, the browsers and the addresses handed to the browser.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "common/Browsers.h"
#include "common/Settings.h"
#include "common/SystemUtilities.h"
#include "platform/registry/Registry.h"
#include "platform/system/DesktopOpener.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestEnvironment.h"

#include <optional>
#include <sys/stat.h>

namespace korrin {
namespace {

using namespace modGlobalFunctions;
using namespace modDeclares;

// Exercises helpers that touch the file system, the settings and the desktop, and checks what they
// leave behind as well as what they return. Nothing reaches the real desktop: the address opener
// is replaced by a recorder, and the folder and computer dialogs take their answers from the
// scripted UI returned here, in the order they were queued. These tests have no fixture, so one
// that changes shared state saves it first and puts it back at the end.
ui::ScriptedUi& script() { return *ui::ScriptedUi::current(); }

TEST(SystemUtilities, TheTempFolderIsPrivateAndEndsInASlash) {
  const QString temp = GetTempFolder();
  ASSERT_TRUE(temp.endsWith('/'));
  EXPECT_FALSE(temp.endsWith("//"));
  struct stat st {};
  // The slash is cut off because lstat() on a path ending in one follows a symbolic link; without
  // it a link in the folder's place would be seen as a link and fail the next check.
  ASSERT_EQ(::lstat(QFile::encodeName(temp.chopped(1)).constData(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // Permission bits only: the owner may do everything, group and others nothing.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(SystemUtilities, CreateTempFileNameReservesANewEmptyFile) {
  // The file name takes at most three characters of the prefix: "krgen" becomes "krg" plus up to
  // four hex digits. "../x" is cut to "../" and its slash turned into "_", so it cannot lead out
  // of the folder. An empty prefix becomes "TMP".
  const struct {
    const char* prefix;
    const char* extension;
    const char* prefixAfter;
    const char* form;
  } cases[] = {
      {"", ".tmp", "TMP", "^TMP[0-9A-F]{1,4}\\.tmp$"},
      {"krgen", ".tmp", "krgen", "^krg[0-9A-F]{1,4}\\.tmp$"},
      {"ab", ".pptx", "ab", "^ab[0-9A-F]{1,4}\\.pptx$"},
      {"../x", ".tmp", "../x", "^\\.\\._[0-9A-F]{1,4}\\.tmp$"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prefix);
    // A QString variable, since the function takes the prefix by reference and writes back the one
    // it used: "TMP" for an empty one, the uncut text otherwise.
    QString prefix = c.prefix;
    const QString path = CreateTempFileName(prefix, c.extension);
    EXPECT_EQ(prefix, c.prefixAfter) << "the caller's variable receives the prefix used";
    const QFileInfo info(path);
    EXPECT_EQ(info.absolutePath() + "/", GetTempFolder()) << "never outside the private folder";
    EXPECT_TRUE(QRegularExpression(c.form).match(info.fileName()).hasMatch()) << path.toStdString();
    EXPECT_TRUE(info.isFile());
    EXPECT_EQ(info.size(), 0);
  }
  QString prefix;
  // The file made by one call stays on disk, so the other call with the same prefix has to find a
  // different name.
  EXPECT_NE(CreateTempFileName(prefix), CreateTempFileName(prefix));
}

TEST(SystemUtilities, FileState) {
  const QString dir = test::freshDir("state");
  QFile full(dir + "/full.jpg");
  ASSERT_TRUE(full.open(QIODevice::WriteOnly));
  full.write("x");
  // Closing flushes the byte to disk; before that the file could still have size 0 and count as
  // empty.
  full.close();
  QFile empty(dir + "/empty.jpg");
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  // 1 is a file with content, 0 an empty file, and -1 anything that is not a file: a missing one,
  // a folder or an empty path.
  const struct {
    QString path;
    std::int16_t state;
  } cases[] = {
      {dir + "/full.jpg", 1}, {dir + "/empty.jpg", 0}, {dir + "/missing.jpg", -1}, {dir, -1}, {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(GetFileState(c.path), c.state) << c.path.toStdString();
}

TEST(SystemUtilities, FileExtension) {
  // The extension runs from the last dot of the last path part, with its case kept. Both kinds of
  // slash end a folder name, so the dot in "v1.2" does not count. A lone trailing dot gives "."
  // and ".hidden" is all extension.
  const struct {
    const char* path;
    const char* extension;
  } cases[] = {
      {"/data/report.xlsx", ".xlsx"}, {"/data/archive.tar.gz", ".gz"}, {"/data/v1.2/readme", ""},
      {"C:\\data\\v1.2\\readme", ""}, {"C:\\data\\book.XLS", ".XLS"}, {"name.", "."},
      {"", ""}, {"/data/.hidden", ".hidden"}, {"noext", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GetFileExtension(c.path), c.extension) << c.path;
}

TEST(SystemUtilities, AutoSaveInterval) {
  const QByteArray saved = qgetenv("KORRIN_REGISTRY_DIR");
  qputenv("KORRIN_REGISTRY_DIR", QFile::encodeName(test::freshDir("autosave")));
  // Text that is no number, or does not fit 32 bits, gives the default 30; negative numbers give
  // 0. Halves round to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Surrounding spaces are
  // ignored.
  const struct {
    std::optional<const char*> setting;
    std::int32_t minutes;
  } cases[] = {
      {std::nullopt, 30}, {"abc", 30}, {"0", 0}, {"15", 15}, {" 45 ", 45}, {"2.5", 2}, {"3.5", 4},
      {"99999999999", 30}, {"-5", 0}, {"-0.4", 0},
  };
  for (const auto& c : cases) {
    // The row without a setting has to stay first: nothing deletes the value again once a later
    // row has stored one.
    if (c.setting) {
      reg::writeValue(reg::Root::LocalMachine, SettingsKeyPath(), "AutoSave", reg::Value::string(*c.setting));
    }
    EXPECT_EQ(GetAutoSaveInterval(), c.minutes) << c.setting.value_or("(missing)");
  }
  qputenv("KORRIN_REGISTRY_DIR", saved);
}

TEST(SystemUtilities, ProjectProviderIsRecognisedByExactCase) {
  // The function answers the negative, so false means that this is the Project provider. The same
  // text in lower case is not recognised.
  EXPECT_FALSE(IsNotProjectProvider("Provider=Microsoft.Project.OLEDB.11.0;Project Name=plan.mpp"));
  EXPECT_TRUE(IsNotProjectProvider("Provider=microsoft.project.oledb.11.0;Project Name=plan.mpp"));
  EXPECT_TRUE(IsNotProjectProvider("Provider=SQLite;Data Source=a.db"));
  EXPECT_TRUE(IsNotProjectProvider(""));
}

TEST(SystemUtilities, NamesOfThisComputer) {
  const QString name = GetComputerName();
  // The real name differs from machine to machine, so the test checks its form: at most 15
  // characters, with no lower-case letters.
  EXPECT_LE(name.size(), 15);
  EXPECT_EQ(name, name.toUpper());
  EXPECT_EQ(GetDistributionFolder(), "");
}

TEST(SystemUtilities, OpenURLKeepsASchemeAndAddsHttpOtherwise) {
  const struct {
    const char* address;
    const char* opened;
  } cases[] = {
      {"www.example.com/help", "http://www.example.com/help"},
      {"HTTP://EXAMPLE.ORG/X", "HTTP://EXAMPLE.ORG/X"},
      {"http://example.org", "http://example.org"},
      {"https://example.org/update?v=1.1", "https://example.org/update?v=1.1"},
      {"HTTPS://example.org", "HTTPS://example.org"},
      {"ftp://files.example.org/a", "ftp://files.example.org/a"},
      {"file:///usr/share/doc/index.html", "file:///usr/share/doc/index.html"},
      {"mailto:support@example.org", "mailto:support@example.org"},
      {"localhost:8080/status", "http://localhost:8080/status"},
  };
  std::vector<QUrl> opened;
  // Records the address and reports success, so no browser starts. The replaced opener is kept for
  // the end of the test.
  const auto previous = sys::setUrlOpener([&](const QUrl& u) {
    opened.push_back(u);
    return true;
  });
  for (const auto& c : cases) {
    EXPECT_EQ(CompleteURL(c.address), c.opened) << c.address;
    opened.clear();
    OpenURL(c.address);
    ASSERT_EQ(opened.size(), 1u) << c.address;
    // QUrl lowers the case of scheme and host, so this compares the address by meaning; the exact
    // letters were checked on CompleteURL above.
    EXPECT_EQ(opened[0], QUrl(c.opened, QUrl::TolerantMode)) << c.address;
  }
  // The recorder refers to the local vector and must not stay installed once that is gone.
  sys::setUrlOpener(previous);
}

TEST(Browsers, FolderBrowserGivesThePathWithoutTrailingSlashOrNothing) {
  script()
      .expectPick(ui::PickKind::Folder, "/srv/pictures/", "Choose")
      .expectPick(ui::PickKind::Folder, "/")
      .expectPick(ui::PickKind::Folder, "");
  EXPECT_EQ(modBrowsers::BrowseForFolder(nullptr, "Choose a folder"), "/srv/pictures");
  // The root folder keeps its slash: cutting it would leave an empty text, which stands for a
  // cancelled dialog.
  EXPECT_EQ(modBrowsers::BrowseForFolder(nullptr, "Choose a folder"), "/");
  EXPECT_EQ(modBrowsers::BrowseForFolder(nullptr, "Choose a folder"), "");
}

TEST(Browsers, ComputerBrowserAsksForANameOrGivesNothingOnCancel) {
  // The first answer has spaces around it that the browser must remove; the second, an empty
  // optional, is the user cancelling.
  script().expectInput(QString("  PRESENTER-07 "), "Select a computer").expectInput(std::nullopt);
  EXPECT_EQ(modBrowsers::BrowseForComputer(nullptr, "Select a computer"), "PRESENTER-07");
  EXPECT_EQ(modBrowsers::BrowseForComputer(nullptr, "Select a computer"), "");
}

}  // namespace
}  // namespace korrin
