// Catching, raising and reporting application errors.
#include "common/ErrorHandling.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Message.h"
#include "common/SplashSink.h"
#include "common/modOEM.h"

#include <cmath>

namespace korrin {
namespace {

// Design time is every moment no slide show runs.
bool IsDesignTime() { return !gSlideShowRunning; }

void Keep(double number, const QString& source, const QString& description) {
  gErrNumber = number;
  gErrSource = source;
  gErrDescription = description;
}

QString TextFor(ReportText choice, const AppErrorRow& row) {
  const bool own = choice == ReportText::Own ||
                   (choice == ReportText::RangeRule && !AppError::inAppRange(gErrNumber));
  return own ? AppErrorDescription(row, {gErrDescription}) : gErrDescription;
}

}  // namespace

void CatchError(const AppError& error) {
  Keep(error.number(), error.source(), error.description());
}

void CatchError(const std::exception& error) {
  Keep(kErrUnspecified, AddInErrorSource(), QString::fromUtf8(error.what()));
}

void CatchError() {
  const std::exception_ptr current = std::current_exception();
  if (!current) {
    Keep(kErrUnspecified, AddInErrorSource(), QStringLiteral("Unknown error."));
    return;
  }
  try {
    std::rethrow_exception(current);
  } catch (const AppError& e) {
    CatchError(e);
  } catch (const std::exception& e) {
    CatchError(e);
  } catch (...) {
    Keep(kErrUnspecified, AddInErrorSource(), QStringLiteral("Unknown error."));
  }
}

QString CaughtDescription() {
  try {
    throw;
  } catch (const AppError& e) {
    return e.description();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unknown error.");
  }
}

void RaiseKeptError() {
  throw AppError(static_cast<std::int32_t>(std::llround(gErrNumber)), gErrSource, gErrDescription);
}

void RaiseCaughtError() {
  CatchError();
  RaiseKeptError();
}

void RaiseOwnError(const AppErrorRow& row, const QString& source,
                   std::initializer_list<QString> values) {
  if (row.passesThrough && AppError::inAppRange(gErrNumber)) RaiseKeptError();
  throw AppError(row.number(), source, AppErrorDescription(row, values));
}

void RaiseOwnErrorWithDescription(const AppErrorRow& row, const QString& source,
                                  const QString& description) {
  if (row.passesThrough && AppError::inAppRange(gErrNumber)) RaiseKeptError();
  throw AppError(row.number(), source, description);
}

void ReportCaughtError(const ReportingMember& member, ReportMemory* memory) {
  try {
    const AppErrorRow& row = member.row;
    const double number = AppError::inAppRange(gErrNumber) ? gErrNumber : row.number();
    const bool designTime = IsDesignTime();
    const bool toWindow = member.onOpenOrFillRoad && gSplash &&
                          (designTime || member.windowAlsoDuringShow);
    if (toWindow && !member.alwaysLogged) {
      gSplash->AddError(TextFor(member.windowText, row));
      return;
    }
    if (designTime && !member.alwaysLogged) {
      if (member.asksOkCancel) {
        if (memory && memory->cancelled()) return;
        const std::int32_t answer =
            modGlobalFunctions::ShowMessage(TextFor(member.messageText, row), 49, gProductLongName);
        if (memory) memory->answer = answer;
      } else {
        modGlobalFunctions::ShowMessage(TextFor(member.messageText, row), 48, gProductLongName);
      }
      return;
    }
    modGlobalFunctions::LogError(ErrorLogLine(TextFor(member.logText, row), number, gErrSource));
  } catch (...) {
    // The report is lost; the member still ends normally.
  }
}

QString ErrorLogLine(const QString& text, double number, const QString& source) {
  return text + QStringLiteral(" (") + QString::number(static_cast<qint64>(number)) +
         QLatin1Char('-') + source + QLatin1Char(')');
}

}  // namespace korrin
