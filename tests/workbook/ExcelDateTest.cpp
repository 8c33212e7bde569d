// Serials to dates under both date systems, and which number formats show a date.
#include "platform/workbook/ExcelDate.h"

#include <gtest/gtest.h>

using namespace korrin::workbook;

// Feeds tables of serials to serialToDateTime and of number formats to dateKindOfFormat. The two
// share DateKind: a format's kind decides whether a serial is shown as a full date or as a time
// alone. The date system matters only for full dates here, as 0.5625 gives 13:30 on 1899-12-30
// under both.
TEST(ExcelDate, SerialsShowTheDatesTheWorkbookShows) {
  struct Case {
    double serial;
    bool date1904;
    DateKind kind;
    const char* expected;  // ISO, or nullptr for no date
  };
  // The whole part counts days and the fraction is the share of a day: 0.5625 * 24 = 13.5, so
  // 13:30. The same day is 1462 lower under the 1904 system, 43834 against 45296. The fraction
  // just short of 13:00 must be rounded, as cutting it off would give 12:59:59.999.
  const Case cases[] = {
      {1, false, DateKind::Date, "1900-01-01T00:00:00.000"},
      {59, false, DateKind::Date, "1900-02-28T00:00:00.000"},
      // 60 is the 29 Feb 1900 the 1900 system counts but the calendar does not have.
      {60, false, DateKind::Date, "1900-02-28T00:00:00.000"},
      {61, false, DateKind::Date, "1900-03-01T00:00:00.000"},
      {45296.5625, false, DateKind::Date, "2024-01-05T13:30:00.000"},
      {0, true, DateKind::Date, "1904-01-01T00:00:00.000"},
      {43834.5625, true, DateKind::Date, "2024-01-05T13:30:00.000"},
      {0.5625, false, DateKind::TimeOnly, "1899-12-30T13:30:00.000"},
      {0.5625, true, DateKind::TimeOnly, "1899-12-30T13:30:00.000"},
      // 13:00 stored as a fraction that falls a hair short of it.
      {0.54166666666666663, false, DateKind::TimeOnly, "1899-12-30T13:00:00.000"},
      {2958465.999, false, DateKind::Date, "9999-12-31T23:58:33.600"},
      {2958466, false, DateKind::Date, nullptr},
      {-1, false, DateKind::Date, nullptr},
      {std::numeric_limits<double>::quiet_NaN(), false, DateKind::Date, nullptr},
  };
  for (const Case& c : cases) {
    const auto dt = serialToDateTime(c.serial, c.date1904, c.kind);
    // A null expectation stands for a refused serial: one past 9999-12-31, a negative one, or NaN.
    if (!c.expected) {
      EXPECT_FALSE(dt.has_value()) << c.serial;
      continue;
    }
    ASSERT_TRUE(dt.has_value()) << c.serial;
    EXPECT_EQ(dt->toString(Qt::ISODateWithMs).toStdString(), c.expected) << c.serial;
  }
}

TEST(ExcelDate, NumberFormatsThatShowDates) {
  struct Case {
    int id;
    const char* code;
    DateKind kind;
  };
  // With an empty code the id alone decides. With a code, letters in quotes, in brackets or after
  // a backslash must not count, so the d in "days", [Red] and \d0 makes no date. An m is a month
  // on its own but minutes after an h.
  const Case cases[] = {
      {0, "", DateKind::None},          {2, "", DateKind::None},
      {14, "", DateKind::Date},         {22, "", DateKind::Date},
      {20, "", DateKind::TimeOnly},     {45, "", DateKind::TimeOnly},
      {46, "", DateKind::None},  // [h]:mm:ss is a duration
      {164, "yyyy-mm-dd", DateKind::Date},
      {164, "dd/mm/yyyy hh:mm", DateKind::Date},
      {164, "[$-409]mmmm d, yyyy;@", DateKind::Date},
      {164, "h:mm AM/PM", DateKind::TimeOnly},
      {164, "mmm", DateKind::Date},
      {164, "General", DateKind::None},
      {164, "0.00E+00", DateKind::None},
      {164, "#,##0 \"days\"", DateKind::None},
      {164, "[Red]0.00;[Blue]-0.00", DateKind::None},
      {164, "\\d0", DateKind::None},
      {164, "0_);(0)", DateKind::None},
      {164, "[h]:mm", DateKind::None},
      {164, "0;\"yyyy\"", DateKind::None},
      {164, "@", DateKind::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dateKindOfFormat(c.id, c.code), c.kind) << c.id << " " << c.code;
  }
}
