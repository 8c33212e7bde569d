// Slide settings: the slide record and the scroll records under both separators, older and
// damaged records, connection numbers in both forms, and the one master scrolling connection.
#include "model/PresentationFixture.h"

#include "common/AppErrors.h"
#include "model/clsSlide.h"

#include <optional>

namespace korrin::test {
namespace {

// Both separators are QString values, so "-1" + LF + "0" joins into one string; with a plain char,
// "-1" + '\n' would be pointer arithmetic on the literal.
const QString LF(QChar(10));
const QString TAB(QChar(9));

class ClsSlideTest : public PresentationFixture {};

TEST_F(ClsSlideTest, ANewObjectHoldsNothing) {
  clsSlide s;
  EXPECT_EQ(s.HideWhenNoData(), 0);
  EXPECT_EQ(s.RefreshLinkedObjects(), 0);
  // 0 and 999 are the ends of the range the object accepts: -1 and 1000 raise, as
  // ABadConnectionNumberRaisesToTheCaller shows.
  for (const char* n : {"0", "1", "999"}) {
    EXPECT_FALSE(s.ScrollEnabled(n));
    EXPECT_EQ(s.ScrollStep(n), 0);
    EXPECT_EQ(s.ScrollTime(n), 0);
    EXPECT_FALSE(s.MasterScroll(n));
    // An untouched entry has 0 pages, while a scroll record without a fifth field sets 1, so this
    // also tells "no record" from "short record".
    EXPECT_EQ(s.ScrollOverPages(n), 0);
  }
}

TEST_F(ClsSlideTest, TheSlideRecordReadsUnderEitherSetting) {
  struct Case {
    const char* setting;  // "2000FileFormat"
    QString value;
    std::int16_t hide, refresh;
    bool fails;
  } cases[] = {
      {nullptr, "-1" + LF + "0" + LF, -1, 0, false},
      {nullptr, "0" + LF + "-1" + LF, 0, -1, false},
      {"1", "-1" + TAB + "-1" + TAB, -1, -1, false},
      {"1", "-1" + LF + "-1" + LF, -1, -1, false},   // line feeds under the Tab setting
      {nullptr, "-1" + TAB + "-1" + TAB, -1, -1, false},  // Tabs under the line-feed setting
      {nullptr, "0" + LF, 0, 0, false},              // the older form: one field
      {nullptr, "-1" + LF + "-1", -1, 0, false},     // no final separator: two parts
      {nullptr, "-1", -1, 7, true},                  // no separator: hide is set, then error 1
      {nullptr, "yes" + LF + "no" + LF, 7, 7, true},
      {nullptr, "", 7, 7, true},
  };
  for (const Case& c : cases) {
    // Percent-encoding makes the separators visible in a failure message: "-1" + LF + "0" + LF is
    // shown as -1%0A0%0A, and a Tab as %09.
    SCOPED_TRACE(c.value.toUtf8().toPercentEncoding().toStdString());
    // The setting stays in the registry from one row to the next, so each row sets or removes it
    // before the record is read.
    setFileFormat2000(c.setting);
    clsSlide s;
    // 7 occurs in no record, so a 7 left afterwards proves the field was not assigned. For "0" +
    // LF the second field must become 0, not stay 7; for "-1" alone, hide is assigned before the
    // error and refresh keeps its 7.
    s.HideWhenNoData(7);
    s.RefreshLinkedObjects(7);
    if (c.fails) {
      try {
        s.TagString(c.value);
        // ADD_FAILURE records the failure without throwing, so the field checks after the branch
        // still run and show what the call left behind.
        ADD_FAILURE() << "no error";
      } catch (const AppError& e) {
        EXPECT_EQ(e.number(), apperr::SettingConnectionTag.number());
        EXPECT_EQ(e.description(), "Error setting connection tag.");
      }
    } else {
      s.TagString(c.value);
    }
    // Checked for failing rows too, since a record that raises may already have changed the first
    // field.
    EXPECT_EQ(s.HideWhenNoData(), c.hide);
    EXPECT_EQ(s.RefreshLinkedObjects(), c.refresh);
  }
}

TEST_F(ClsSlideTest, TheSlideRecordIsWrittenWithTheCurrentSeparatorAfterEachField) {
  clsSlide s;
  s.TagString("-1" + LF + "0" + LF);
  EXPECT_EQ(s.TagString(), "-1" + LF + "0" + LF);
  // The record was read with line feeds and is now written with Tabs: the separator is looked up
  // at writing time and not remembered from reading.
  setFileFormat2000("1");
  s.RefreshLinkedObjects(-1);
  EXPECT_EQ(s.TagString(), "-1" + TAB + "-1" + TAB);
}

// One row: tag is the connection number as text, and info holds enabled, step, time, master and
// pages in that order. The remaining members are the values expected after reading into a new
// object.
struct ScrollCase {
  const char* what;
  const char* setting;
  QString tag;
  QString info;
  bool enabled;
  std::int32_t step, time;
  bool master;
  std::int32_t pages;
};

TEST_F(ClsSlideTest, ScrollRecordsOfEveryForm) {
  // Absent and unreadable fields differ. A missing fourth field gives master true and a missing
  // fifth gives 1 page, but "maybe" in fourth place leaves the new object's false, and "many"
  // leaves step at 0. Either flag may be a number or a word, so "True" and "-1" both enable.
  const ScrollCase cases[] = {
      {"three fields", nullptr, "12", "-1" + LF + "5" + LF + "3000", true, 5, 3000, true, 1},
      {"four fields", nullptr, "12", "-1" + LF + "5" + LF + "3000" + LF + "False", true, 5, 3000,
       false, 1},
      {"five fields", nullptr, "12",
       "0" + LF + "2" + LF + "100" + LF + "True" + LF + "4", false, 2, 100, true, 4},
      {"numbers and words swapped", nullptr, "12",
       "True" + LF + "2" + LF + "100" + LF + "0" + LF + "4", true, 2, 100, false, 4},
      {"Tab setting", "1", "12", "-1" + TAB + "5" + TAB + "3000" + TAB + "False" + TAB + "2",
       true, 5, 3000, false, 2},
      {"Tabs under the line-feed setting", nullptr, "12",
       "-1" + TAB + "5" + TAB + "3000" + TAB + "False" + TAB + "2", true, 5, 3000, false, 2},
      {"line feeds under the Tab setting", "1", "12",
       "-1" + LF + "5" + LF + "3000" + LF + "False" + LF + "2", true, 5, 3000, false, 2},
      {"a field that does not convert is skipped", nullptr, "12",
       "-1" + LF + "many" + LF + "3000" + LF + "maybe" + LF + "2", true, 0, 3000, false, 2},
      {"padded number", nullptr, "012", "-1" + LF + "5" + LF + "3000", true, 5, 3000, true, 1},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.what);
    setFileFormat2000(c.setting);
    clsSlide s;
    s.AddScrollInfo(c.tag, c.info);
    EXPECT_EQ(s.ScrollEnabled("12"), c.enabled);
    // Asking with "012" where the other checks use "12" shows that the number is converted before
    // lookup, whichever form the record was stored under.
    EXPECT_EQ(s.ScrollStep("012"), c.step);
    EXPECT_EQ(s.ScrollTime("12"), c.time);
    EXPECT_EQ(s.MasterScroll("12"), c.master);
    EXPECT_EQ(s.ScrollOverPages("12"), c.pages);
    // The neighbouring entry must stay untouched, which would catch an index that is off by one.
    EXPECT_FALSE(s.ScrollEnabled("11"));
  }
}

TEST_F(ClsSlideTest, ARecordOutsideTheConnectionNumbersChangesNothing) {
  for (const char* tag : {"1000", "-1", "abc", ""}) {
    SCOPED_TRACE(tag);
    clsSlide s;
    // Unlike the getters and setters, which raise for such numbers, this call must return
    // normally; an exception here would fail the test.
    s.AddScrollInfo(tag, "-1" + LF + "5" + LF + "3000");
    for (const char* n : {"0", "1", "999"}) {
      EXPECT_FALSE(s.ScrollEnabled(n));
      EXPECT_EQ(s.ScrollTime(n), 0);
    }
  }
}

TEST_F(ClsSlideTest, RecordsForOneConnectionOverwriteFieldByField) {
  clsSlide s;
  s.AddScrollInfo("3", "-1" + LF + "5" + LF + "3000" + LF + "False" + LF + "2");
  // "0" turns enabled off, "x" does not convert and leaves step at 5, and "100" replaces 3000. The
  // two absent fields are not kept: master goes from false back to true, and pages from 2 to 1.
  s.AddScrollInfo("3", "0" + LF + "x" + LF + "100");
  EXPECT_FALSE(s.ScrollEnabled("3"));
  EXPECT_EQ(s.ScrollStep("3"), 5);
  EXPECT_EQ(s.ScrollTime("3"), 100);
  EXPECT_TRUE(s.MasterScroll("3"));
  EXPECT_EQ(s.ScrollOverPages("3"), 1);
}

TEST_F(ClsSlideTest, ABadConnectionNumberRaisesToTheCaller) {
  clsSlide s;
  struct Case {
    const char* number;
    // Text that is not a number gives a type mismatch, while a number outside the range, on either
    // side, gives a subscript error.
    std::int32_t error;
  } cases[] = {{"abc", kErrTypeMismatch}, {"1000", kErrSubscriptOutOfRange},
               {"-1", kErrSubscriptOutOfRange}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    try {
      s.ScrollStep(c.number);
      ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
      EXPECT_EQ(e.number(), c.error);
    }
    // The setter is held only to raising an AppError; the exact number is checked through the
    // getter above.
    EXPECT_THROW(s.SetScrollTime(c.number, 5), AppError);
  }
}

TEST_F(ClsSlideTest, OneConnectionAtMostDrivesTheSlide) {
  clsSlide s;
  s.SetMasterScroll("2", true);
  // "007" is entry 7. Making it master takes the role from entry 2, so no second call is needed to
  // clear the old one.
  s.SetMasterScroll("007", true);
  EXPECT_FALSE(s.MasterScroll("2"));
  EXPECT_TRUE(s.MasterScroll("7"));
  // Passing false for a connection that is not the master must leave the present master, 7, in
  // place.
  s.SetMasterScroll("9", false);
  EXPECT_TRUE(s.MasterScroll("7"));
  // A bad number has cleared every master before it raises.
  EXPECT_THROW(s.SetMasterScroll("1000", true), AppError);
  EXPECT_FALSE(s.MasterScroll("7"));
}

TEST_F(ClsSlideTest, SettersAndGettersMeetOnTheSameEntry) {
  clsSlide s;
  // Each value is written under one spelling of the number and read under another, such as "5" and
  // "005", so a lookup keyed on the raw text would fail.
  s.SetScrollEnabled("5", true);
  s.SetScrollStep("005", 3);
  s.SetScrollTime("5", 2500);
  s.SetScrollOverPages("05", 6);
  EXPECT_TRUE(s.ScrollEnabled("005"));
  EXPECT_EQ(s.ScrollStep("5"), 3);
  EXPECT_EQ(s.ScrollTime("005"), 2500);
  EXPECT_EQ(s.ScrollOverPages("5"), 6);
}

}  // namespace
}  // namespace korrin::test
