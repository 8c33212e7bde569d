// clsConnection's Requery: reloads a file when its modification time changed and a database
// when its refresh rate has elapsed (or at once when forced), so that FileTimestamp tells the
// caller whether new data arrived.
#include "connections/clsConnection.h"

#include "common/AppErrors.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/Settings.h"
#include "common/SystemUtilities.h"
#include "connections/BackgroundRead.h"
#include "connections/BlockingPause.h"
#include "connections/ConnectionSupport_p.h"
#include "common/DataPath.h"
#include "platform/AppError.h"
#include "platform/data/Connection.h"
#include "platform/data/DataConstants.h"
#include "platform/data/DataErrors.h"
#include "platform/data/Recordset.h"
#include "platform/format/Format.h"
#include "platform/system/Clock.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace korrin {

using namespace connection_support;

namespace {

QDateTime modificationTime(const QString& path) {
  const QDateTime t = sys::fileModified(path);
  if (!t.isValid())
    throw AppError(kErrFileNotFound, sourceName(), QStringLiteral("File not found: %1").arg(path));
  return t;
}

QString generalDate(const QDateTime& t) {
  try {
    return fmt::Format(fmt::Value(t), QStringLiteral("General Date"));
  } catch (...) {
    return t.toString(Qt::ISODate);
  }
}

// Runs step up to tries times; a failed try before the last is followed by a 100 ms pause.
void withTries(int tries, const std::function<void()>& step) {
  for (int attempt = 1;; ++attempt) {
    try {
      step();
      return;
    } catch (...) {
      if (attempt >= tries) throw;
      BlockingPause(100);
    }
  }
}

}  // namespace

void clsConnection::Requery(bool Forced) {
  // A timer event inside a wait of this requery must not start another one.
  if (requerying_) return;
  requerying_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{requerying_};

  trace(QStringLiteral("Requery ") + connectionDescription_);
  // A reload that fails (a server or file away) keeps what was loaded before: its rows stay
  // readable and its stamp does not announce new data.
  const bool opened = ConnectionOpened;
  const QDateTime stamp = FileTimestamp;
  try {
    switch (connectionType_) {
      case kTextFile: {
        const QString path =
            modGlobalFunctions::ResolveDataPath(connectionFileString_, activePresentationName_);
        const QDateTime t = modificationTime(path);
        if (t != FileTimestamp || sys::fileStamp(path) != readStamp_ || Forced) {
          // Opening stamps the file's time before the data is read; a read that fails must
          // leave the old stamps, so that the next call tries again.
          const QDateTime before = FileTimestamp;
          const sys::FileStamp read = readStamp_;
          try {
            OpenConnection();
            OpenDataFile();
          } catch (...) {
            FileTimestamp = before;
            readStamp_ = read;
            throw;
          }
          FileTimestamp = t;
        }
        break;
      }
      case kWorkbook: {
        const QDateTime t = modificationTime(
            modGlobalFunctions::ResolveDataPath(connectionFileString_, activePresentationName_));
        trace(QStringLiteral("Requery info currts ") + generalDate(t));
        trace(QStringLiteral("Requery info filetimestamp ") + generalDate(FileTimestamp));
        const bool always =
            modGlobalFunctions::GetSettingValue(QStringLiteral("ExcelAlwaysRefresh"), QString()) == u"1";
        if (t != FileTimestamp || Forced || always) {
          OpenConnection();
          OpenExcelFile();
          FileTimestamp = t;
          CloseConnection();
        }
        break;
      }
      case kDatabase:
        requeryDatabase(Forced);
        break;
      default:
        break;
    }
  } catch (...) {
    CatchError();
    const QString caught = gErrDescription;
    trace(QStringLiteral("Requery error: ") + caught);
    switch (connectionType_) {
      case kTextFile:
        RaiseOwnError(apperr::RequeryingFile, sourceName(), {connectionDescription_, caught});
      case kDatabase:
        if (ResultSet) ConnectionOpened = opened;
        // A kept session may be the one the failure cut: the next reload opens a new one.
        if (!AutoClose && AdoConn) {
          IgnoringErrors([&] { AdoConn->Close(); });
          AdoConn.reset();
        }
        RaiseOwnError(apperr::RequeryingDatabase, sourceName(), {connectionDescription_, caught});
      case kWorkbook:
        OpenRecordset();
        FileTimestamp = stamp;
        RaiseOwnError(apperr::RequeryingExcelFile, sourceName(), {connectionDescription_, caught});
      default:
        return;
    }
  }
}

// A load that fails would leave the connection without data; what was loaded before stays
// readable instead, so that the shapes go on showing it.
void clsConnection::reloadKeepingData() {
  std::unique_ptr<data::Recordset> kept = std::move(ResultSet);
  const bool opened = ConnectionOpened;
  const QDateTime stamp = FileTimestamp;
  try {
    OpenRecordset();
  } catch (...) {
    if (kept) {
      IgnoringErrors([&] { CloseRecordset(); });
      ResultSet = std::move(kept);
      ConnectionOpened = opened;
      FileTimestamp = stamp;
    }
    throw;
  }
  if (kept) IgnoringErrors([&] { if (kept->State() != data::adStateClosed) kept->Close(); });
  // Left open, the session would serve the next reload: a database file removed since would
  // still be read through it, and its failure never seen.
  IgnoringErrors([&] { CloseConnection(); });
}

void clsConnection::reopenStoredSource(bool asStatementTest) {
  const QString source = ResultSet->Source();
  int options = data::adCmdUnspecified;
  if (asStatementTest && !isStatement(source)) options = data::adCmdTableDirect;
  ResultSet->Open(source, nullptr, data::adOpenUnspecified, data::adLockUnspecified, options);
}

void clsConnection::requeryDatabase(bool Forced) {
  const QString upperSql = recordsetSQL_.toUpper();
  const bool execKind = upperSql.startsWith(QLatin1String("EXEC ")) ||
                        upperSql.startsWith(QLatin1String("EXECUTE "));

  if (Forced) {
    // Nothing loaded yet (the source was away when the deck was opened) is loaded now.
    if (!ResultSet || recordsetSQL_.contains(QLatin1String("##")) || execKind || IsSubQuery()) {
      reloadKeepingData();
      return;
    }
    LastQueryTimer = static_cast<float>(sys::secondsSinceMidnight());
    OpenConnection();
    ResultSet->setActiveConnection(AdoConn);
    if (ResultSet->State() == data::adStateClosed) reopenStoredSource(true);
    ResultSet->Requery();
    waitWhileExecuting();
    ResultSet->setActiveConnection(nullptr);
    // Stamped only now: a reload that failed must not look like new data.
    FileTimestamp = sys::Now();
    CloseConnection();
    return;
  }

  if (designMode_ || recordsetRefreshRate_ <= 0) return;
  if (readInBackground_) {
    requeryInBackground();
    return;
  }
  const float now = static_cast<float>(sys::secondsSinceMidnight());
  const float elapsed = std::fabs(now - LastQueryTimer) * 1000.0f;
  if (!(elapsed > static_cast<float>(recordsetRefreshRate_))) return;

  if (execKind || IsSubQuery()) {
    // Loaded anew, so its placeholders take their current values.
    withTries(3, [this] { reloadKeepingData(); });
    return;
  }
  if (recordsetRefreshRate_ >= 1000 && sys::Now() < NextRefreshTime) return;
  LastQueryTimer = static_cast<float>(sys::secondsSinceMidnight());
  if (!ResultSet) {
    reloadKeepingData();
    return;
  }
  const int tries =
      connectionString_.toUpper().contains(QLatin1String("PROVIDER=MICROSOFT.JET.OLEDB")) ? 3 : 1;
  withTries(tries, [this] { OpenConnection(); });
  ResultSet->setActiveConnection(AdoConn);
  if (ResultSet->State() == data::adStateClosed) withTries(tries, [this] { reopenStoredSource(false); });
  ResultSet->Requery();
  waitWhileExecuting();
  ResultSet->setActiveConnection(nullptr);
  FileTimestamp = sys::Now();
  CloseConnection();
  if (recordsetRefreshRate_ >= 1000)
    NextRefreshTime = sys::Now().addSecs(wholeSeconds(recordsetRefreshRate_));
}

void clsConnection::requeryInBackground() {
  if (pendingRead_) {
    takeBackgroundRead();
    return;
  }
  // One read of a source at a time: a server that hangs is not asked again until it answered.
  if (lateRead_) {
    if (!lateRead_->Done()) return;
    lateRead_.reset();
  }
  if (retryPause_ && sys::monotonicMs() < retryAfterMs_) return;

  const QString upperSql = recordsetSQL_.toUpper();
  const bool execKind = upperSql.startsWith(QLatin1String("EXEC ")) ||
                        upperSql.startsWith(QLatin1String("EXECUTE "));
  const float now = static_cast<float>(sys::secondsSinceMidnight());
  const float elapsed = std::fabs(now - LastQueryTimer) * 1000.0f;
  if (!(elapsed > static_cast<float>(recordsetRefreshRate_))) return;
  const bool anew = execKind || IsSubQuery() || !ResultSet;
  if (!anew && recordsetRefreshRate_ >= 1000 && sys::Now() < NextRefreshTime) return;
  LastQueryTimer = now;

  // Placeholders take their current values here, on the window's thread, as a load places them.
  BackgroundRead::Request request;
  request.connectTimeout = kConnectTimeoutSeconds;
  request.connectionString = modGlobalFunctions::ResolveDataPath(connectionString_, filePresentationPath());
  if (isStatement(recordsetSQL_)) {
    request.source = expandQuery(recordsetSQL_, placeholderPresentationPath());
    request.options = data::adCmdUnspecified;
  } else {
    request.source = expandQuery(recordsetSQL_, activePresentationName_);
    request.options = modGlobalFunctions::IsNotProjectProvider(connectionString_) ? data::adCmdTableDirect
                                                                                  : data::adCmdUnspecified;
  }
  trace(QStringLiteral("Background read ") + connectionDescription_);
  readStartedMs_ = sys::monotonicMs();
  pendingRead_ = BackgroundRead::Start(std::move(request));
  if (pendingRead_->Done()) takeBackgroundRead();
}

void clsConnection::takeBackgroundRead() {
  if (!pendingRead_->Done()) {
    if (sys::monotonicMs() - readStartedMs_ < kReadDeadlineMs) return;
    // It goes on alone; its rows, should they still come, are too old to show.
    lateRead_ = std::move(pendingRead_);
    retryLater();
    throw AppError(data::kErrCommand, sourceName(),
                   QStringLiteral("The database gave no answer within %1 seconds.").arg(kReadDeadlineMs / 1000));
  }
  const std::shared_ptr<BackgroundRead> read = std::move(pendingRead_);
  std::unique_ptr<data::Recordset> rows = read->TakeResult();
  if (!rows) {
    retryLater();
    throw AppError(static_cast<std::int32_t>(read->FailureNumber()), sourceName(), read->Failure());
  }
  failuresInRow_ = 0;
  retryPause_ = false;
  dialect_ = read->Dialect();
  IgnoringErrors([&] { CloseRecordset(); });
  ResultSet = std::move(rows);
  ConnectionOpened = true;
  FileTimestamp = sys::Now();
  if (recordsetRefreshRate_ >= 1000)
    NextRefreshTime = sys::Now().addSecs(wholeSeconds(recordsetRefreshRate_));
  trace(QStringLiteral("Recordcount=") + QString::number(ResultSet->RecordCount()) + QStringLiteral(" Columns=") +
        QString::number(ResultSet->Fields().Count()));
}

// The pause doubles with each failure in a row, from a second up to the longest.
void clsConnection::retryLater() {
  ++failuresInRow_;
  const qint64 pause = std::min<qint64>(qint64{1000} << std::min(failuresInRow_ - 1, 16), kLongestRetryPauseMs);
  retryAfterMs_ = sys::monotonicMs() + pause;
  retryPause_ = true;
}

}  // namespace korrin
