// The connection object: its stored record, opening with retries, loading, readiness and sizes.
// The text-file reader, requerying, value access and BLOB files are in the files beside it.
#include "connections/clsConnection.h"

#include "common/AppErrors.h"
#include "common/DebugLog.h"
#include "common/ErrorLog.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/Settings.h"
#include "common/SystemUtilities.h"
#include "common/TagNumber.h"
#include "common/TagSeparator.h"
#include "connections/BlockingPause.h"
#include "connections/ConnectionCollection.h"
#include "connections/ConnectionSupport_p.h"
#include "common/DataPath.h"
#include "connections/QueryPlaceholders.h"
#include "platform/data/Connection.h"
#include "platform/data/DataConstants.h"
#include "platform/data/Recordset.h"
#include "platform/format/Conversions.h"
#include "platform/office/Presentation.h"
#include "platform/system/Clock.h"

#include <QFile>

#include <chrono>

namespace korrin {

using namespace connection_support;

QString BlobPlace::Slide(std::int32_t slideIndex) { return QString::number(slideIndex); }

QString BlobPlace::DesignMaster(std::int32_t designIndex) {
  return QStringLiteral("D%1").arg(designIndex);
}

QString BlobPlace::Layout(std::int32_t designIndex, std::int32_t layoutIndex) {
  if (designIndex <= 1) return QStringLiteral("L%1").arg(layoutIndex);
  return QStringLiteral("D%1L%2").arg(designIndex).arg(layoutIndex);
}

QDateTime clsConnection::ZeroDate() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

clsConnection::clsConnection() : FileTimestamp(ZeroDate()) {
  try {
    AutoClose = modGlobalFunctions::GetAutoCloseConnections();
  } catch (...) {
    AutoClose = true;
  }
}

clsConnection::~clsConnection() {
  IgnoringErrors([&] {
    if (connectionType_ == kTextFile) CloseFile();
    else if (connectionType_ == kDatabase || connectionType_ == kWorkbook) CloseConnection();
  });
}

// ---- the stored record ----

namespace {

QString booleanText(bool value) { return value ? QStringLiteral("-1") : QStringLiteral("0"); }

// A piece of a record; error 9 when the record is too short.
const QString& piece(const QStringList& pieces, qsizetype index) {
  if (index >= pieces.size())
    throw AppError(kErrSubscriptOutOfRange, sourceName(), QStringLiteral("Subscript out of range"));
  return pieces.at(index);
}

}  // namespace

QString clsConnection::TagString() const {
  try {
    const QString sep = modGlobalFunctions::GetTagSeparator();
    trace(QStringLiteral("Get TagString:GetSeparator=") +
          QString::number(sep.isEmpty() ? 0 : sep.at(0).unicode()));
    auto field = [&sep](const QString& text) { return modGlobalFunctions::TagField(text) + sep; };
    QString out = QString::number(connectionType_) + sep + field(connectionDescription_);
    switch (connectionType_) {
      case kTextFile:
        out += field(connectionFileString_) + booleanText(connectionFirstRowFieldNames_) + sep;
        break;
      case kDatabase:
        out += field(connectionString_) + field(recordsetSQL_) + field(recordsetColumns_) +
               fmt::CStr(fmt::Value(recordsetRefreshRate_)) + sep;
        break;
      case kWorkbook:
        out += field(connectionFileString_) + field(connectionSheet_) +
               booleanText(connectionFirstRowFieldNames_) + sep + field(connectionRange_);
        break;
      default:
        break;
    }
    return out;
  } catch (...) {
    CatchError();
    RaiseOwnError(apperr::RetrievingConnectionTag, sourceName(), {});
  }
}

void clsConnection::TagString(const QString& value) {
  // Reads the pieces; with target set, assigns as it goes.
  auto read = [](const QStringList& pieces, clsConnection* target) {
    const std::int32_t type = fmt::CLng(fmt::Value(piece(pieces, 0)));
    if (target) target->connectionType_ = type;
    const QString description = piece(pieces, 1);
    if (target) target->connectionDescription_ = description;
    auto text = [&](qsizetype i, QString clsConnection::*member) {
      const QString v = piece(pieces, i);
      if (target) target->*member = v;
    };
    auto flag = [&](qsizetype i) {
      const bool v = fmt::CBool(fmt::Value(piece(pieces, i)));
      if (target) target->connectionFirstRowFieldNames_ = v;
    };
    switch (type) {
      case kTextFile:
        text(2, &clsConnection::connectionFileString_);
        flag(3);
        break;
      case kDatabase: {
        text(2, &clsConnection::connectionString_);
        text(3, &clsConnection::recordsetSQL_);
        text(4, &clsConnection::recordsetColumns_);
        const double rate = fmt::CDbl(fmt::Value(piece(pieces, 5)));
        if (target) target->recordsetRefreshRate_ = rate;
        break;
      }
      case kWorkbook:
        text(2, &clsConnection::connectionFileString_);
        text(3, &clsConnection::connectionSheet_);
        flag(4);
        text(5, &clsConnection::connectionRange_);
        break;
      default:
        break;
    }
  };
  const QStringList pieces = modGlobalFunctions::SplitTagRecord(value, [&read](const QStringList& p) {
    try {
      read(p, nullptr);
      return true;
    } catch (...) {
      return false;
    }
  });
  try {
    read(pieces, this);
  } catch (...) {
    CatchError();
    RaiseOwnError(apperr::SettingConnectionTag, sourceName(), {});
  }
}

QString clsConnection::ConnectionTagNumber() const {
  return modGlobalFunctions::FormatTagNumber(connectionTagNumber_);
}

void clsConnection::ReportOutage() {
  if (inOutage_) return;
  inOutage_ = true;
  // One line in the log, whatever line breaks the message holds.
  const QString reason = gErrDescription.simplified();
  modDebug::WriteLog(2, objectName(), QStringLiteral("Source failing: ") + reason);
  modGlobalFunctions::LogError(ErrorLogLine(reason, gErrNumber, gErrSource));
}

// ---- sizes and readiness ----

QString clsConnection::FirstColumn() const {
  if (!ResultSet) throw AppError(kErrObjectRequired, sourceName(), QStringLiteral("Object required"));
  return ResultSet->Fields().Item(0).Name();
}

double clsConnection::RecordCount() const {
  try {
    if (!ConnectionOpened || !ResultSet) return 0;
    return static_cast<double>(ResultSet->RecordCount());
  } catch (...) {
    return 0;
  }
}

double clsConnection::ColumnCount() const {
  try {
    if (!ConnectionOpened || !ResultSet) return 0;
    return ResultSet->Fields().Count();
  } catch (...) {
    return 0;
  }
}

bool clsConnection::ConnectionReady() const {
  try {
    switch (connectionType_) {
      case kTextFile:
      case kWorkbook:
        return ConnectionOpened;
      case kDatabase:
        if (!AdoConn) return static_cast<bool>(ResultSet);
        return AdoConn->State() == data::adStateOpen;
      default:
        return false;
    }
  } catch (...) {
    return false;
  }
}

bool clsConnection::RecordsetReady() const {
  try {
    if (connectionType_ < kTextFile || connectionType_ > kWorkbook) return false;
    return ConnectionOpened && ResultSet && ResultSet->State() == data::adStateOpen;
  } catch (...) {
    return false;
  }
}

bool clsConnection::ConnectionTimedOut() const {
  if (connectionType_ == kTextFile || connectionType_ == kWorkbook) return !ConnectionOpened;
  if (connectionType_ == kDatabase) return AdoConn && !ConnectionReady();
  return false;
}

bool clsConnection::RecordsetTimedOut() const {
  if (connectionType_ == kTextFile || connectionType_ == kWorkbook) return !ConnectionOpened;
  if (connectionType_ == kDatabase) return AdoConn && !RecordsetReady();
  return false;
}

// ---- opening ----

QString clsConnection::filePresentationPath() const {
  try {
    if (gOfflineGenerationRunning && gOfflinePresentation) return gOfflinePresentation->FullName();
  } catch (...) {
  }
  return activePresentationName_;
}

QString clsConnection::placeholderPresentationPath() const {
  try {
    if (gAutomationRunning && gOfflineGenerationRunning && gOfflinePresentation)
      return gOfflinePresentation->FullName();
  } catch (...) {
  }
  return activePresentationName_;
}

QString clsConnection::expandQuery(const QString& query, const QString& presentationPath) const {
  QString refusal;
  const auto connections = Connections();
  // Without a session (a background read opens its own) the one the rows came from tells.
  const data::SqlDialect dialect = AdoConn ? AdoConn->Dialect() : dialect_;
  QString expanded = modGlobalFunctions::ExpandPlaceholders(query, presentationPath, false, connections.get(),
                                                            dialect, &refusal);
  if (!refusal.isEmpty())
    throw AppError(kErrInvalidArgument, sourceName(),
                   QStringLiteral("Connection \"%1\": %2").arg(connectionDescription_, refusal));
  return expanded;
}

void clsConnection::OpenConnection() {
  ConnectionOpened = false;
  try {
    switch (connectionType_) {
      case kTextFile:
        openTextFile(modGlobalFunctions::ResolveDataPath(connectionFileString_, filePresentationPath()));
        break;
      case kDatabase:
        openDatabase();
        break;
      case kWorkbook:
        openWorkbook();
        break;
      default:
        break;
    }
    ConnectionOpened = true;
    trace(QStringLiteral("Open excel 14"));
  } catch (...) {
    CatchError();
    const QString caught = gErrDescription;
    IgnoringErrors([&] {
      CloseConnection();
    });
    const AppErrorRow& row = connectionType_ == kTextFile  ? apperr::OpeningFile
                             : connectionType_ == kDatabase ? apperr::OpeningDatabase
                                                            : apperr::OpeningExcelFile;
    RaiseOwnError(row, sourceName(), {connectionDescription_, caught});
  }
}

void clsConnection::openTextFile(const QString& path) {
  trace(QStringLiteral("Open text connection ") + path);
  auto tryOpen = [&] {
    CloseFile();
    FileNumber = openForReading(path);
    readStamp_ = sys::fileStamp(path);
    FileTimestamp = sys::fileModified(path);
  };
  for (int attempt = 1; attempt <= 3; ++attempt) {
    try {
      tryOpen();
      return;
    } catch (...) {
      BlockingPause(50);
    }
  }
  tryOpen();
}

void clsConnection::openDatabase() {
  trace(QStringLiteral("Open database connection ") + connectionDescription_);
  const QString resolved =
      modGlobalFunctions::ResolveDataPath(connectionString_, filePresentationPath());
  if (AutoClose) {
    trace(QStringLiteral("Open database connection 1 ") + connectionDescription_);
    CloseConnection();
    trace(QStringLiteral("Open database connection 2 ") + connectionDescription_);
    AdoConn = std::make_shared<data::Connection>();
    AdoConn->setConnectionString(resolved);
    AdoConn->setConnectionTimeout(kConnectTimeoutSeconds);
    // A server that let a try run into the time limit hangs: it is not asked again.
    const auto started = std::chrono::steady_clock::now();
    for (int attempt = 1;; ++attempt) {
      trace(QStringLiteral("Open database connection 3 ") + connectionDescription_);
      try {
        AdoConn->Open();
        break;
      } catch (...) {
        CatchError();
        trace(QStringLiteral("Open database connection 4 ") + connectionDescription_);
        if (attempt == 5 || std::chrono::steady_clock::now() - started >= std::chrono::seconds(kConnectTimeoutSeconds))
          RaiseKeptError();
        BlockingPause(100);
      }
    }
    trace(QStringLiteral("Open database connection 5 ") + connectionDescription_);
    return;
  }
  if (AdoConn && AdoConn->State() == data::adStateOpen) {
    if (AdoConn->ConnectionString() == resolved) return;
    // The kept connection serves the string it was opened with; an edited one opens anew.
    IgnoringErrors([&] {
      AdoConn->Close();
    });
    AdoConn.reset();
  }
  trace(QStringLiteral("Open database connection 6 ") + connectionDescription_);
  CloseConnection();
  AdoConn = std::make_shared<data::Connection>();
  AdoConn->setConnectionString(resolved);
  AdoConn->setConnectionTimeout(kConnectTimeoutSeconds);
  AdoConn->Open();
  while (AdoConn->State() == data::adStateExecuting) sys::yield();
  trace(QStringLiteral("Open database connection 7 ") + connectionDescription_);
}

void clsConnection::openWorkbook() {
  const QString path = modGlobalFunctions::ResolveDataPath(connectionFileString_, filePresentationPath());
  trace(QStringLiteral("Open excel connection ") + path);
  trace(QStringLiteral("Open excel closing"));
  CloseConnection();
  trace(QStringLiteral("Open excel closed"));
  AdoConn = std::make_shared<data::Connection>();
  trace(QStringLiteral("Open excel 1"));
  const QString ending = path.right(5).toUpper();
  QString text = (ending == u".XLSX" || ending == u".XLSM")
                     ? QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=")
                     : QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=");
  text += connectionStringValue(path);
  text += connectionFirstRowFieldNames_
              ? QStringLiteral(";Extended Properties=\"Excel 8.0;HDR=Yes;IMEX=1;\"")
              : QStringLiteral(";Extended Properties=\"Excel 8.0;HDR=No;IMEX=1;\"");
  AdoConn->setConnectionString(text);
  trace(QStringLiteral("Open excel 2"));
  for (int attempt = 1;; ++attempt) {
    try {
      AdoConn->Open();
      trace(QStringLiteral("Open excel 9 ") + QString::number(static_cast<qint64>(gErrNumber)) +
            QLatin1Char(' ') + gErrDescription);
      break;
    } catch (...) {
      CatchError();
      trace(QStringLiteral("Open excel 9 ") + QString::number(static_cast<qint64>(gErrNumber)) +
            QLatin1Char(' ') + gErrDescription);
      if (attempt == 5) RaiseKeptError();
    }
  }
  trace(QStringLiteral("Open excel 13"));
}

void clsConnection::CloseConnection() {
  if (!AdoConn) return;
  bool open = false;
  IgnoringErrors([&] {
    open = AdoConn->State() == data::adStateOpen;
  });
  if (AutoClose) {
    IgnoringErrors([&] {
      if (open) AdoConn->Close();
    });
    AdoConn.reset();
    return;
  }
  if (open) return;  // kept for the next use
  AdoConn.reset();
}

void clsConnection::CloseFile() {
  if (!FileNumber) return;
  IgnoringErrors([&] {
    FileNumber->close();
  });
  FileNumber.reset();
}

void clsConnection::CloseRecordset() {
  if (!ResultSet) return;
  if (ResultSet->State() != data::adStateClosed) ResultSet->Close();
  ResultSet.reset();
}

// ---- loading ----

void clsConnection::waitWhileExecuting() const {
  while (ResultSet && ResultSet->State() == data::adStateExecuting) sys::yield();
}

void clsConnection::OpenRecordset() {
  try {
    switch (connectionType_) {
      case kTextFile:
        OpenDataFile();
        break;
      case kWorkbook:
        OpenExcelFile();
        break;
      case kDatabase: {
        if (!AdoConn) OpenConnection();
        if (!AdoConn || AdoConn->State() != data::adStateOpen) return;
        dialect_ = AdoConn->Dialect();
        CloseRecordset();
        ResultSet = newRecordset(data::adOpenForwardOnly, data::adLockReadOnly);
        ResultSet->setActiveConnection(AdoConn);
        if (isStatement(recordsetSQL_)) {
          ResultSet->Open(expandQuery(recordsetSQL_, placeholderPresentationPath()));
        } else {
          const int options = modGlobalFunctions::IsNotProjectProvider(connectionString_)
                                  ? data::adCmdTableDirect
                                  : data::adCmdUnspecified;
          ResultSet->Open(expandQuery(recordsetSQL_, activePresentationName_), nullptr,
                          data::adOpenUnspecified, data::adLockUnspecified, options);
        }
        waitWhileExecuting();
        trace(QStringLiteral("Recordcount=") + QString::number(ResultSet->RecordCount()) +
              QStringLiteral(" Columns=") + QString::number(ResultSet->Fields().Count()));
        ResultSet->setActiveConnection(nullptr);
        if (recordsetRefreshRate_ >= 1000)
          NextRefreshTime = sys::Now().addSecs(wholeSeconds(recordsetRefreshRate_));
        break;
      }
      default:
        break;
    }
    FileTimestamp = sys::Now();
  } catch (...) {
    CatchError();
    const QString caught = gErrDescription;
    ConnectionOpened = false;
    IgnoringErrors([&] {
      CloseConnection();
    });
    try {
      CloseRecordset();
    } catch (...) {
      ResultSet.reset();
    }
    trace(QStringLiteral("Error Openrecordset=") + caught);
    RaiseOwnError(apperr::OpeningRecordset, sourceName(), {caught});
  }
}

void clsConnection::OpenExcelFile() {
  try {
    if (!AdoConn || AdoConn->State() != data::adStateOpen) return;
    CloseRecordset();
    ResultSet = newRecordset(data::adOpenForwardOnly, data::adLockReadOnly);
    ResultSet->setActiveConnection(AdoConn);
    QString sheet = connectionSheet_;
    sheet.remove(u'\'');
    QString query;
    if (!sheet.endsWith(u'$') && !connectionSheet_.isEmpty() && !connectionRange_.isEmpty())
      query = QStringLiteral("SELECT * FROM [") + sheet + QLatin1Char('$') + connectionRange_ + u']';
    else if (!connectionRange_.isEmpty())
      query = QStringLiteral("SELECT * FROM [") + sheet + connectionRange_ + u']';
    else
      query = QStringLiteral("SELECT * FROM [") + sheet + u']';
    ResultSet->Open(expandQuery(query, placeholderPresentationPath()), AdoConn, data::adOpenStatic,
                    data::adLockPessimistic);
    waitWhileExecuting();
    ResultSet->setActiveConnection(nullptr);
    // Rows at the end without a single value are not data.
    if (ResultSet->RecordCount() > 0) {
      ResultSet->MoveLast();
      data::Fields& fields = ResultSet->Fields();
      while (!ResultSet->Bof()) {
        bool anyValue = false;
        for (int i = 0; i < fields.Count() && !anyValue; ++i) anyValue = !isNull(fields.Item(i).Value());
        if (anyValue) break;
        ResultSet->Delete();
        ResultSet->MovePrevious();
      }
    }
  } catch (...) {
    CatchError();
    const QString message =
        AppErrorDescription(apperr::ReadingExcelFile, {connectionDescription_, gErrDescription});
    modDebug::WriteLog(3, objectName(), QStringLiteral("eh openexcelfile: ") + message);
    throw AppError(apperr::ReadingExcelFile.number(), sourceName(), message);
  }
}

}  // namespace korrin
