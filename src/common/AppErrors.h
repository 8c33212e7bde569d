// The add-in's application errors: numbers 0x80040000 + n with fixed English descriptions
// (never translated). "%1".."%4" are filled with FillPlaceholders; a CR LF separates two lines.
#pragma once

#include "platform/AppError.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <initializer_list>

namespace korrin {

// One row of the error table.
struct AppErrorRow {
  int n;
  const char16_t* description;
  // Whether an application error caught below a raising member passes through unchanged
  // (otherwise it is replaced by this row's error).
  bool passesThrough;

  constexpr std::int32_t number() const { return kAppErrorBase + n; }
};

namespace apperr {
// Members that always replace a caught error by their own.
inline constexpr AppErrorRow SettingConnectionTag{1, u"Error setting connection tag.", false};
inline constexpr AppErrorRow RetrievingConnectionTag{2, u"Error retrieving connection tag.", false};
// %1 the connection's name, %2 the caught description.
inline constexpr AppErrorRow OpeningFile{3, u"Error while opening file %1. \r\n%2", false};
inline constexpr AppErrorRow OpeningDatabase{4, u"Error while opening database %1. \r\n%2", false};
// %1 the caught description, unchanged.
inline constexpr AppErrorRow OpeningRecordset{6, u"%1", false};
inline constexpr AppErrorRow RequeryingFile{7, u"Error requerying file %1. \r\n%2", false};
inline constexpr AppErrorRow RequeryingDatabase{8, u"Error requerying database %1. \r\n%2", false};
inline constexpr AppErrorRow SettingShapeInformation{9, u"Error setting shape information.", false};
// %1 the caught description.
inline constexpr AppErrorRow SavingShapeTags{10, u"Error saving shape tags. \r\n%1", false};
inline constexpr AppErrorRow OpeningExcelFile{26, u"Error while opening excel file %1. \r\n%2", false};
inline constexpr AppErrorRow ReadingExcelFile{27, u"Error while reading excel file %1. \r\n%2", false};
inline constexpr AppErrorRow RequeryingExcelFile{28, u"Error requerying excel file %1. \r\n%2",
                                                 false};
// %1 the workbook named in the dialog, %2 the caught description.
inline constexpr AppErrorRow ReadingExcelSheets{
    29, u"Error while reading sheets from excel file %1. \r\n%2", false};

// Members that pass application errors through. %1 the caught description unless noted.
inline constexpr AppErrorRow FillingValues{13, u"Error while filling values. \r\n%1", true};
inline constexpr AppErrorRow OpeningPresentation{14, u"Error while opening presentation. \r\n%1",
                                                 true};
inline constexpr AppErrorRow RequeryingData{15, u"Error while requerying data. \r\n%1", true};
inline constexpr AppErrorRow RefreshingSlide{16, u"%1", true};
// %1 the column, %2 the row number, %3 the caught description, %4 the connection's name; the
// source is the caught one.
inline constexpr AppErrorRow RetrievingValue{
    17, u"Error while retrieving value of column %1 of row %2 (%4).\r\n%3", true};
// No placeholders: the caught description is not part of these two texts.
inline constexpr AppErrorRow SavingDistributionListTags{
    19, u"Error while saving distribution list tags.", true};
inline constexpr AppErrorRow SendingPresentation{20, u"Error while sending presentation. \r\n%1",
                                                 true};
inline constexpr AppErrorRow SavingScrollStep{21, u"Error while saving scroll step information.",
                                              true};
inline constexpr AppErrorRow CreatingOfflinePresentation{
    24, u"Error while creating off-line presentation. \r\n%1", true};
inline constexpr AppErrorRow StartingTimers{25, u"Error while starting timer functions. \r\n%1",
                                            true};

// Used without a number of its own: the clock keeps the caught number and source.
inline constexpr const char16_t* SettingClock = u"Error setting clock.\r\n%1";
}  // namespace apperr

// A description with "%1".."%4" filled from values in one pass (an inserted value, such as a
// caught description holding "%2", is not scanned again).
QString FillErrorText(QStringView description, std::initializer_list<QString> values);

inline QString AppErrorDescription(const AppErrorRow& row, std::initializer_list<QString> values) {
  return FillErrorText(row.description, values);
}

// The source of errors the add-in raises: "KR11ENT", or "KR11ENT.<member>" with the name of
// the raising class or module.
QString AddInErrorSource(QStringView member = {});

}  // namespace korrin
