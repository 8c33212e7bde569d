// The error scheme every handler follows: copy the caught error into gErrNumber, gErrSource and
// gErrDescription first (CatchError), then either raise (RaiseOwnError: an application error
// passes through when the row lets it, anything else becomes the member's own error) or report
// and end the error there (ReportCaughtError: progress window, message box or error log).
//
//   try { ... } catch (...) {
//     CatchError();
//     RaiseOwnError(apperr::OpeningFile, AddInErrorSource(u"clsConnection"),
//                   {name, gErrDescription});
//   }
#pragma once

#include "common/AppErrors.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <utility>

namespace korrin {

// Copies number, source and description into the gErr... globals.
void CatchError(const AppError& error);
// Any other exception is a platform failure: number 0x80004005 (kErrUnspecified), source
// "KR11ENT", description its what().
void CatchError(const std::exception& error);
// Inside a catch block: the exception being handled, whatever its type ("Unknown error." for
// one that is neither of the above).
void CatchError();
// Inside a catch block: the description of the exception being handled, leaving the gErr...
// globals as they are.
QString CaughtDescription();

// Raises the error kept in gErrNumber, gErrSource and gErrDescription again, unchanged.
[[noreturn]] void RaiseKeptError();
// Inside a catch block: CatchError, then the same error raised again (for routines whose
// callers decide how to report).
[[noreturn]] void RaiseCaughtError();

// Runs a step whose failure is skipped without a report (best-effort steps).
template <class Fn>
void IgnoringErrors(Fn&& fn) {
  try {
    fn();
  } catch (...) {
  }
}

// Ends a raising member's handler, after CatchError: throws the caught application error
// unchanged when the row passes errors through, otherwise the row's error with the given
// "%1".."%4" values and source.
[[noreturn]] void RaiseOwnError(const AppErrorRow& row, const QString& source,
                                std::initializer_list<QString> values);
// The same with a description already built (error 17 raised with an empty description).
[[noreturn]] void RaiseOwnErrorWithDescription(const AppErrorRow& row, const QString& source,
                                               const QString& description);

// Which text a report uses.
enum class ReportText {
  Caught,     // the caught description, unchanged
  Own,        // the member's own text with %1 = the caught description
  RangeRule,  // Caught for an application error, Own for any other
};

// How one reporting member words and routes its errors.
struct ReportingMember {
  AppErrorRow row;              // own number and text, for errors outside the application range
  bool onOpenOrFillRoad;        // the open progress window (gSplash) collects its errors
  bool windowAlsoDuringShow;    // the window is asked before the design-time test
  bool asksOkCancel;            // 49 with the Cancel memory instead of 48
  bool alwaysLogged;            // logged at design time too, never shown
  ReportText windowText;
  ReportText messageText;
  ReportText logText;
};

namespace reporter {
// FillValues and the walkers FillSlide, FillCustomLayout, FillDesignMaster.
inline constexpr ReportingMember FillRoad{apperr::FillingValues, true, true, true, false,
                                          ReportText::Caught, ReportText::Own, ReportText::Caught};
// clsPresentation.ActivePresentation and ReadPresentationTags.
inline constexpr ReportingMember OpenRoad{apperr::OpeningPresentation, true, false, false, false,
                                          ReportText::Caught, ReportText::Caught,
                                          ReportText::RangeRule};
inline constexpr ReportingMember SendPresentation{
    apperr::SendingPresentation, false, false, false, false,
    ReportText::Caught, ReportText::Caught, ReportText::RangeRule};
inline constexpr ReportingMember CreateOfflinePPT{
    apperr::CreatingOfflinePresentation, false, false, false, false,
    ReportText::RangeRule, ReportText::RangeRule, ReportText::RangeRule};
inline constexpr ReportingMember SetDistributionListTags{
    apperr::SavingDistributionListTags, false, false, false, true,
    ReportText::RangeRule, ReportText::RangeRule, ReportText::RangeRule};
inline constexpr ReportingMember SetSlideTags{apperr::SavingScrollStep, false, false, false, true,
                                              ReportText::RangeRule, ReportText::RangeRule,
                                              ReportText::RangeRule};
}  // namespace reporter

// The answer remembered from the OK/Cancel boxes of one run (one call of a fill routine).
// After Cancel no further box is shown in that run; a suppressed box (0) counts as OK.
struct ReportMemory {
  std::int32_t answer = 0;
  bool cancelled() const { return answer == 2; }
};

// Ends a reporting member's handler, after CatchError. The number is the caught one for an
// application error and the member's own otherwise; the source is the caught one. Never throws:
// a failure while reporting loses the report.
void ReportCaughtError(const ReportingMember& member, ReportMemory* memory = nullptr);

// One step of a road that reports its failure and goes on with the next: CatchError,
// onFailure (what must happen before a box shows, such as putting the pointer back), then
// ReportCaughtError. True when the step ran through.
template <class Fn, class OnFailure>
bool ReportingErrors(const ReportingMember& member, ReportMemory* memory, Fn&& fn, OnFailure&& onFailure) {
  try {
    fn();
    return true;
  } catch (...) {
    CatchError();
    onFailure();
    ReportCaughtError(member, memory);
    return false;
  }
}
template <class Fn>
bool ReportingErrors(const ReportingMember& member, ReportMemory* memory, Fn&& fn) {
  return ReportingErrors(member, memory, std::forward<Fn>(fn), [] {});
}

// The error-log line "<text> (<number>-<source>)", the number as a signed decimal integer
// (0x8004000D is -2147221491).
QString ErrorLogLine(const QString& text, double number, const QString& source);

}  // namespace korrin
