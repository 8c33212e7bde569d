// The text-file connection dialog driven as a user drives it: the OK rule, the file picker,
// and what it hands back to the connection manager.
#include "connection_dialogs/DialogControls.h"
#include "connection_dialogs/DialogDriver.h"
#include "connections/frmTextFileConnection.h"

#include "common/InterfaceLanguage.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScriptedUi.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <optional>

using namespace korrin;
using namespace korrin::test;
using korrin::ui::PickKind;

namespace {

using Controls = FileConnectionControls;

// What the connection manager reads after the modal run, in its order.
struct Answer {
  QString name;
  QString file;
  bool firstRowFieldNames = false;
};

std::optional<Answer> readBack(const frmTextFileConnection& d) {
  if (d.Cancelled()) return std::nullopt;
  return Answer{d.ConnectionName(), d.TextFileString(), d.FirstRowFieldNames()};
}

using TextFileDialog = DialogTest;

}  // namespace

TEST_F(TextFileDialog, ANewConnectionShowsItsCaptionsAndWaitsForAFile) {
  frmTextFileConnection d;
  d.ConnectionName(QStringLiteral("New text file connection"));
  showActive(d);
  Controls c(d);
  EXPECT_EQ(d.windowTitle(), "Text file connection");
  EXPECT_EQ(control<QLabel>(d, "lblConnectionName")->text(), "Name:");
  EXPECT_EQ(control<QLabel>(d, "lblFilename")->text(), "File:");
  EXPECT_EQ(c.browse->text(), "Browse...");
  EXPECT_EQ(c.header->text(), "The first row contains field names.");
  EXPECT_EQ(c.ok->text(), "OK");
  EXPECT_EQ(c.cancel->text(), "Cancel");
  EXPECT_FALSE(c.header->isChecked());
  EXPECT_FALSE(c.ok->isEnabled());
  EXPECT_TRUE(d.Cancelled());
}

TEST_F(TextFileDialog, OkNeedsANameAndAFileAndBlanksCount) {
  const struct {
    const char* name;
    const char* file;
    bool ok;
  } cases[] = {
      {"Prices", "prices.txt", true}, {"", "prices.txt", false}, {"Prices", "", false},
      {"   ", "prices.txt", true},    {"Prices", " ", true},     {"", "", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string("[") + k.name + "] [" + k.file + "]");
    frmTextFileConnection d;
    showActive(d);
    Controls c(d);
    typeInto(c.name, QString::fromUtf8(k.name));
    typeInto(c.file, QString::fromUtf8(k.file));
    EXPECT_EQ(c.ok->isEnabled(), k.ok);
    click(c.header);  // the check box plays no part
    tabOut(c.header);
    EXPECT_EQ(c.ok->isEnabled(), k.ok);
  }
}

TEST_F(TextFileDialog, ThePickerFillsTheFileBoxAndItsCancelLeavesIt) {
  const QString file = dir + "/prices.txt";
  makeTextFile(file, {"Name;Price", "Tea;2.5"});
  frmTextFileConnection d;
  d.ConnectionName(QStringLiteral("Prices"));
  d.TextFileString(QStringLiteral("old.txt"));
  showActive(d);
  Controls c(d);

  script().expectPick(PickKind::OpenFile, QString(), "Open file");
  click(c.browse);
  EXPECT_EQ(c.file->text(), "old.txt");
  EXPECT_EQ(script().asked().back().text, "old.txt") << "the picker starts from the file box";

  script().expectPick(PickKind::OpenFile, file, "Open file");
  click(c.browse);
  EXPECT_EQ(c.file->text(), file);
  EXPECT_TRUE(c.ok->isEnabled());
}

TEST_F(TextFileDialog, EditThroughTheModalRunHandsBackWhatTheUserGave) {
  const struct {
    const char* how;
    std::function<void(frmTextFileConnection&)> act;
    std::optional<Answer> expected;
    QString nameAfter;
  } cases[] = {
      {"OK",
       [](frmTextFileConnection& d) {
         Controls c(d);
         typeInto(c.file, QStringLiteral("../data/prices.csv"));
         click(c.header);
         click(c.ok);
       },
       Answer{"Prices", "../data/prices.csv", false}, "Prices"},
      {"Enter",
       [](frmTextFileConnection& d) {
         typeInto(Controls(d).name, QStringLiteral("Tea prices"));
         pressEnter(d);
       },
       Answer{"Tea prices", "prices.txt", true}, "Tea prices"},
      {"Cancel", [](frmTextFileConnection& d) { click(Controls(d).cancel); }, std::nullopt, ""},
      {"Esc", [](frmTextFileConnection& d) { focusInto(Controls(d).file); pressEscape(d); }, std::nullopt, ""},
      {"close box", [](frmTextFileConnection& d) { closeWithCloseBox(d); }, std::nullopt, "Prices"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.how);
    frmTextFileConnection d;
    d.ConnectionName(QStringLiteral("Prices"));
    d.TextFileString(QStringLiteral("prices.txt"));
    d.FirstRowFieldNames(true);
    script().expectDialog<frmTextFileConnection>([&](frmTextFileConnection& shown) {
      showActive(shown);
      EXPECT_TRUE(Controls(shown).header->isChecked());
      k.act(shown);
    });
    ui::runModal(d);
    const auto answer = readBack(d);
    ASSERT_EQ(answer.has_value(), k.expected.has_value());
    if (answer) {
      EXPECT_EQ(answer->name, k.expected->name);
      EXPECT_EQ(answer->file, k.expected->file);
      EXPECT_EQ(answer->firstRowFieldNames, k.expected->firstRowFieldNames);
    }
    EXPECT_EQ(d.ConnectionName(), k.nameAfter);
  }
}

// A name another connection has (in any case) or a blank one is refused at OK with the reason,
// in the interface language; the editor stays open with the name to change.
TEST_F(TextFileDialog, OkRefusesANameInUseOrABlankOneSayingWhyInTheLanguage) {
  const struct {
    const char* language;
    const char* name;
    const char* reason;
  } cases[] = {
      {"EN", "FOCUS", "Another connection is already named \"FOCUS\""},
      {"EN", "  ", "Please enter a name for the connection."},
      {"DE", "focus", "Eine andere Verbindung heißt bereits \"focus\""},
      {"DE", " ", "Bitte geben Sie einen Namen für die Verbindung ein."},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.language) + " [" + k.name + "]");
    modDeclares::SetLanguage(QString::fromLatin1(k.language));
    frmTextFileConnection d;
    d.NamesInUse({QStringLiteral("Prices"), QStringLiteral("Focus")});
    showActive(d);
    Controls c(d);
    typeInto(c.name, QString::fromUtf8(k.name));
    typeInto(c.file, QStringLiteral("other.csv"));
    script().expectMessage(ui::vbOK, QString::fromUtf8(k.reason), ui::vbExclamation);
    click(c.ok);
    EXPECT_EQ(script().pending(), 0);
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.Cancelled());
    EXPECT_TRUE(c.name->hasFocus());
    typeInto(c.name, QStringLiteral("Focus 2"));
    click(c.ok);
    EXPECT_FALSE(d.Cancelled());
    EXPECT_EQ(d.ConnectionName(), QStringLiteral("Focus 2"));
  }
}
