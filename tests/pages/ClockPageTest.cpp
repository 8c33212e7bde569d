// The clock page driven by hand: the formats the list shows, the common stored format, OK that
// tags and writes the clock text by display type, Clear, Cancel, Esc, the shared "No preview",
// and a format of the shapes' own that the list cannot show.
#include "pages/PageFixture.h"

#include "common/InterfaceLanguage.h"
#include "pages/frmClockPropertyPage.h"
#include "pages/frmTextFieldPropertyPage.h"
#include "platform/format/Format.h"
#include "platform/system/Clock.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

using namespace korrin;
using namespace korrin::test;
using korrin::pages::frmClockPropertyPage;

namespace {

// The tests name shapes by position, counting from 1 in the order the formats are handed to
// openClocks. List rows count from 0: General Date, Long Date, Short Date, Long Time, Short Time,
// then the system's short time.
class ClockPageTest : public PageFixture {
 protected:
  // A slide with a clock of each given format ("" for a plain text box) and a picture.
  void openClocks(const QStringList& formats) {
    PresentationBuilder b = dataDeck();
    SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
    int n = 0;
    for (const QString& f : formats) {
      const QString name = QStringLiteral("Shape %1").arg(++n);
      // An empty format gives a text box without clock settings whose text is "mine", so a test
      // can tell whether OK replaced the text or left it alone.
      s.add(f.isEmpty() ? ShapeSpec::textBox(name, QStringLiteral("mine")) : clockField(name, f));
    }
    openModel(b);
  }
  std::unique_ptr<frmClockPropertyPage> open() {
    return openPage<frmClockPropertyPage>("frmClockPropertyPage");
  }
  static QListWidget* list(QWidget& page) { return control<QListWidget>(page, "lstDatetimeFormats"); }
  static QString preview(QWidget& page) { return control<QLineEdit>(page, "txtPreview")->text(); }
};

TEST_F(ClockPageTest, ListsTheMomentInSixFormatsAndKeepsAStoredOne) {
  openClocks({QStringLiteral("Long Time")});
  select({1});
  auto page = open();
  ASSERT_TRUE(page);
  QStringList shown;
  for (int i = 0; i < list(*page)->count(); ++i) shown << list(*page)->item(i)->text();
  // The last entry is built with Format at run time rather than spelled out, so the test does not
  // depend on how the system short time looks. The other five are literal texts of the moment
  // 2:05:09 PM on June 2, 2025.
  EXPECT_EQ(shown, (QStringList{"6/2/2025 2:05:09 PM", "Monday, June 2, 2025", "6/2/2025", "2:05:09 PM",
                                "14:05", fmt::Format(fmt::Value(sys::Now()), gFmtSystemShortTime)}));
  EXPECT_EQ(list(*page)->currentRow(), 3);
  EXPECT_EQ(preview(*page), QStringLiteral("2:05:09 PM"));
  EXPECT_TRUE(control<QPushButton>(*page, "cmdClose")->isEnabled());
  // The clock moves on 51 seconds while the page is open. OK must format the moment at which it is
  // pressed, so the shape gets 2:06:00 PM and not the 2:05:09 PM of the preview.
  clock_->set(QDateTime(QDate(2025, 6, 2), QTime(14, 6, 0)));
  pressEnter(*page);
  EXPECT_FALSE(isOpen(*page));
  EXPECT_EQ(dataTags(1), (QStringList{"MUNDARIX COLUMN TYPE=1", "MUNDARIX COLUMN DATE FORMAT=Long Time"}));
  EXPECT_EQ(textOf(shape(1)), QStringLiteral("2:06:00 PM"));
}

TEST_F(ClockPageTest, AChosenFormatIsWrittenIntoEveryShapeByDisplayType) {
  struct Case {
    std::int32_t displayType;
    QString text;
  };
  // Display type 1 writes the formatted moment, 3 the name of the format, and 2 and 6 write
  // "[n/a]". The stored tag is Short Date in all four cases, so the display type changes the text
  // alone.
  for (const Case& c : {Case{1, QStringLiteral("6/2/2025")}, Case{3, QStringLiteral("Short Date")},
                        Case{2, QStringLiteral("[n/a]")}, Case{6, QStringLiteral("[n/a]")}}) {
    openClocks({QString(), QString()});
    select({1, 2});
    gDisplayType = c.displayType;
    auto page = open();
    EXPECT_EQ(list(*page)->currentRow(), 0) << "unlinked shapes start at the first format";
    focusInto(list(*page));
    // Row 2 is Short Date. The preview shows the formatted date under each display type, even
    // where OK will write something else into the shape.
    list(*page)->setCurrentRow(2);
    EXPECT_EQ(preview(*page), QStringLiteral("6/2/2025"));
    click(control<QPushButton>(*page, "cmdClose"));
    for (int i : {1, 2}) {
      EXPECT_EQ(tag(i, "MUNDARIX COLUMN DATE FORMAT"), QStringLiteral("Short Date"));
      EXPECT_EQ(textOf(shape(i)), c.text) << "display type " << c.displayType;
    }
  }
}

TEST_F(ClockPageTest, AFormatTheListCannotShowIsKeptUnlessTheUserPicksOne) {
  // A pattern of the shape's own and formats that differ: OK with nothing chosen keeps each.
  openClocks({QStringLiteral("dd.mm.yyyy hh:nn"), QStringLiteral("Long Date"), QStringLiteral("Short Time")});
  select({1});
  {
    auto page = open();
    // Row -1 means that nothing is chosen. OK must then keep what each shape has stored and not
    // fall back to the first row, as it does for shapes without a clock.
    EXPECT_EQ(list(*page)->currentRow(), -1) << "no entry claims the shape's own pattern";
    // In the pattern mm is the month and nn the minutes, so 14:05 on June 2 gives "02.06.2025
    // 14:05".
    EXPECT_EQ(preview(*page), QStringLiteral("02.06.2025 14:05"));
    click(control<QPushButton>(*page, "cmdClose"));
  }
  EXPECT_EQ(tag(1, "MUNDARIX COLUMN DATE FORMAT"), QStringLiteral("dd.mm.yyyy hh:nn"));
  EXPECT_EQ(textOf(shape(1)), QStringLiteral("02.06.2025 14:05"));

  // Long Date and Short Time are both in the list, but the two shapes share no format, so no row
  // can stand for the selection. OK must not level them to one format.
  select({2, 3});
  {
    auto page = open();
    EXPECT_EQ(list(*page)->currentRow(), -1);
    click(control<QPushButton>(*page, "cmdClose"));
  }
  EXPECT_EQ(tag(2, "MUNDARIX COLUMN DATE FORMAT"), QStringLiteral("Long Date"));
  EXPECT_EQ(tag(3, "MUNDARIX COLUMN DATE FORMAT"), QStringLiteral("Short Time"));

  // Picking an entry gives every shape that format.
  select({1, 2, 3});
  auto page = open();
  focusInto(list(*page));
  // Row 3 is Long Time. A real choice replaces the private pattern of shape 1 as well as the two
  // differing list formats.
  list(*page)->setCurrentRow(3);
  click(control<QPushButton>(*page, "cmdClose"));
  for (int i : {1, 2, 3}) EXPECT_EQ(tag(i, "MUNDARIX COLUMN DATE FORMAT"), QStringLiteral("Long Time"));
}

TEST_F(ClockPageTest, ManualUpdateDesignWritesTheTagsButNoText) {
  openClocks({QString()});
  select({1});
  // The setting holds back the text but not the tags. The text box has no clock yet, so the page
  // starts at row 0 and OK stores General Date, while "mine" stays in the shape.
  setSetting(QStringLiteral("ManualUpdateDesign"), "1");
  auto page = open();
  click(control<QPushButton>(*page, "cmdClose"));
  EXPECT_EQ(tag(1, "MUNDARIX COLUMN DATE FORMAT"), QStringLiteral("General Date"));
  EXPECT_EQ(textOf(shape(1)), QStringLiteral("mine"));
}

TEST_F(ClockPageTest, ClearThenOkRemovesTheClockEvenAfterANewChoice) {
  // The second pass picks a row after Clear. The pending removal must win over that pick, so both
  // passes end with no data tags and an empty text in both shapes.
  for (bool chooseAfter : {false, true}) {
    openClocks({QStringLiteral("Long Time"), QStringLiteral("Short Date")});
    select({1, 2});
    auto page = open();
    click(control<QPushButton>(*page, "cmdClear"));
    EXPECT_EQ(list(*page)->currentRow(), -1);
    EXPECT_EQ(preview(*page), QString());
    if (chooseAfter) {
      focusInto(list(*page));
      list(*page)->setCurrentRow(1);
    }
    click(control<QPushButton>(*page, "cmdClose"));
    for (int i : {1, 2}) {
      EXPECT_EQ(dataTags(i), QStringList()) << chooseAfter;
      EXPECT_EQ(textOf(shape(i)), QString());
    }
  }
}

TEST_F(ClockPageTest, CancelEscAndTheCloseBoxWriteNothing) {
  // Way 0 is the Cancel button, 1 is Esc and 2 is the close box. The format and the check box are
  // both changed first, so each way out has something to discard.
  for (int way = 0; way < 3; ++way) {
    openClocks({QStringLiteral("Long Time")});
    select({1});
    auto page = open();
    focusInto(list(*page));
    list(*page)->setCurrentRow(0);
    click(control<QCheckBox>(*page, "chkNoPreview"));
    if (way == 0) click(control<QPushButton>(*page, "cmdCancel"));
    if (way == 1) pressEscape(*page);
    if (way == 2) closeWithCloseBox(*page);
    EXPECT_FALSE(isOpen(*page));
    EXPECT_EQ(tag(1, "MUNDARIX COLUMN DATE FORMAT"), QStringLiteral("Long Time"));
    EXPECT_EQ(textOf(shape(1)), QStringLiteral("2:05:09 PM")) << "as the open road filled it";
    EXPECT_EQ(gNoPreview, 0) << "only OK stores No preview";
  }
}

TEST_F(ClockPageTest, NoPreviewIsSharedWithTheTextPageThroughOk) {
  openClocks({QString()});
  select({1});
  {
    auto page = open();
    click(control<QCheckBox>(*page, "chkNoPreview"));
    EXPECT_EQ(preview(*page), QString());
    EXPECT_FALSE(control<QWidget>(*page, "frmPreview")->isEnabled());
    click(control<QPushButton>(*page, "cmdClose"));
  }
  // OK puts the tick into the global gNoPreview. The text page opened next reads it from there,
  // and so does a new clock page, which is how the two share one setting.
  EXPECT_EQ(gNoPreview, 1);
  auto text = openPage<pages::frmTextFieldPropertyPage>("frmTextFieldPropertyPage");
  EXPECT_TRUE(control<QCheckBox>(*text, "chkNoPreview")->isChecked());
  EXPECT_EQ(control<QLineEdit>(*text, "txtPreview")->text(), QString());
  auto clock = open();
  EXPECT_TRUE(control<QCheckBox>(*clock, "chkNoPreview")->isChecked());
  // Unticking brings the preview back at once, still on General Date, which the first OK stored.
  // The global falls back to 0 only with the OK that follows.
  click(control<QCheckBox>(*clock, "chkNoPreview"));
  EXPECT_EQ(preview(*clock), QStringLiteral("6/2/2025 2:05:09 PM"));
  click(control<QPushButton>(*clock, "cmdClose"));
  EXPECT_EQ(gNoPreview, 0);
}

}  // namespace
