// One data connection of a presentation: the definition the user made (a delimited text file,
// a database query or a workbook range), its stored record, and the live state that opens,
// loads, requeries and answers the values of its data.
#pragma once

#include "platform/data/Engine.h"
#include "platform/system/Clock.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QFile;

namespace korrin::data {
class Connection;
class Recordset;
}  // namespace korrin::data

namespace korrin {

class BackgroundRead;
class ConnectionCollection;

// Where the shape of a BLOB file sits; the file is named "<container>-<shape>.<ext>", or
// "<container>-<shape>-<item>.<ext>" for an item of a group.
struct BlobPlace {
  // "5" slide 5 (0 the slide master), "D1" the master of design 1, "L3" custom layout 3 of the
  // first design, "D2L3" custom layout 3 of design 2.
  QString container;
  std::int32_t shape = 0;
  std::int32_t groupItem = 0;  // 1-based within the group; 0 for a shape that is no item

  static QString Slide(std::int32_t slideIndex);
  static QString DesignMaster(std::int32_t designIndex);
  static QString Layout(std::int32_t designIndex, std::int32_t layoutIndex);
};

class clsConnection {
 public:
  // Connection types.
  static constexpr std::int32_t kTextFile = 0;
  static constexpr std::int32_t kDatabase = 1;
  static constexpr std::int32_t kWorkbook = 2;

  // Tag name of a stored record: this prefix and the three-digit connection number.
  static constexpr char16_t kRecordTagPrefix[] = u"MUNDARIX CONNECTION";

  // AutoClose from the setting "AutoCloseConnections" (off only for "0").
  clsConnection();
  // Closes the file and the connection; never raises.
  ~clsConnection();
  clsConnection(const clsConnection&) = delete;
  clsConnection& operator=(const clsConnection&) = delete;

  // The collection that holds this connection and its siblings (not owned): the "##FILTER="
  // placeholders of its query read the other connections there.
  std::shared_ptr<ConnectionCollection> Connections() const { return connections_.lock(); }
  void Connections(const std::shared_ptr<ConnectionCollection>& value) { connections_ = value; }

  // Time stamp of the data last loaded: the local time of a load, or the file's modification
  // time after a file was reloaded by Requery; the zero date until the first load.
  QDateTime FileTimestamp;
  static QDateTime ZeroDate();

  // The stored definition.
  QString ActivePresentationName() const { return activePresentationName_; }
  void ActivePresentationName(const QString& value) { activePresentationName_ = value; }
  // The record of the connection's tag: the fields of its type, each followed by the tag
  // separator. Error 0x80040002 on a failure.
  QString TagString() const;
  // Reads a record written with either separator; error 0x80040001 when it does not read (the
  // properties set before the failing field keep their new values).
  void TagString(const QString& value);
  // At least three digits ("7" reads "007").
  QString ConnectionTagNumber() const;
  void ConnectionTagNumber(const QString& value) { connectionTagNumber_ = value; }
  std::int32_t ConnectionType() const { return connectionType_; }
  void ConnectionType(std::int32_t value) { connectionType_ = value; }
  QString ConnectionDescription() const { return connectionDescription_; }
  void ConnectionDescription(const QString& value) { connectionDescription_ = value; }
  QString ConnectionFileString() const { return connectionFileString_; }
  void ConnectionFileString(const QString& value) { connectionFileString_ = value; }
  QString ConnectionSheet() const { return connectionSheet_; }
  void ConnectionSheet(const QString& value) { connectionSheet_ = value; }
  QString ConnectionRange() const { return connectionRange_; }
  void ConnectionRange(const QString& value) { connectionRange_ = value; }
  bool ConnectionFirstRowFieldNames() const { return connectionFirstRowFieldNames_; }
  void ConnectionFirstRowFieldNames(bool value) { connectionFirstRowFieldNames_ = value; }
  QString ConnectionString() const { return connectionString_; }
  void ConnectionString(const QString& value) { connectionString_ = value; }
  QString RecordsetSQL() const { return recordsetSQL_; }
  void RecordsetSQL(const QString& value) { recordsetSQL_ = value; }
  QString RecordsetColumns() const { return recordsetColumns_; }
  void RecordsetColumns(const QString& value) { recordsetColumns_ = value; }
  double RecordsetRefreshRate() const { return recordsetRefreshRate_; }
  void RecordsetRefreshRate(double value) { recordsetRefreshRate_ = value; }
  bool DesignMode() const { return designMode_; }
  void DesignMode(bool value) { designMode_ = value; }

  // The loaded data. FirstColumn passes errors on (nothing loaded); the counts are 0 unless the
  // last open succeeded, and never raise.
  QString FirstColumn() const;
  double RecordCount() const;
  double ColumnCount() const;

  // Opening and loading; errors 0x80040003 (file), 0x80040004 (database), 0x8004001A
  // (workbook), 0x80040006 (any failure of a load), 0x8004001B (reading a workbook).
  void OpenConnection();
  void OpenRecordset();
  void OpenExcelFile();
  // Reads the file OpenConnection opened into the recordset; never raises, except when the
  // file holds more than a loaded result may (then nothing of it is kept).
  void OpenDataFile();
  void CloseConnection();
  void CloseFile();
  void CloseRecordset();

  // Reloads when due (or at once when Forced); errors 0x80040007 (file), 0x80040008 (database),
  // 0x8004001C (workbook). A call made while a requery of this connection runs does nothing.
  void Requery(bool Forced = false);

  // Value access. Row is 1-based; DispType is the shared display type (1 value, 2 connection,
  // 3 column, 4 row, 5 column and row, 6 connection and column). Eof is set only when data is
  // loaded. Application errors pass through; others become 0x80040011.
  QString GetValueDatabase(double Row, const QString& Column, std::int32_t DispType,
                           bool IncludeWarnings = false, bool* Eof = nullptr);
  // The value (DispType 1) of the Column-th field, from 1: a name finds only the first of
  // the columns a result names alike.
  QString GetValueDatabaseAt(double Row, std::int32_t Column, bool* Eof = nullptr);
  // The value made into a path: Folder, "/" unless Folder ends in one, the value, "." and
  // Extension; empty when no data is loaded.
  QString GetValueObject(double Row, const QString& Column, const QString& Folder,
                         const QString& Extension, std::int32_t DispType,
                         bool IncludeWarnings = false, bool* Eof = nullptr);
  // Column of the current record, without moving; errors reach the caller.
  QString GetFilterValue(const QString& Column);
  // Entry 0 empty, then the field names; empty when nothing is loaded.
  std::vector<QString> Columns() const;
  bool ColumnExists(const QString& Name) const;
  bool IsSubQuery() const;
  std::int32_t LogicalRecordCount() const;

  // BLOB values: the column's type is long binary.
  bool IsBlob(const QString& Column);
  // Writes the bytes of one cell to "<Slide>-<Shape>.<BLOBExtension>" in the private temporary
  // folder (replacing an earlier file) and returns its path; "" on any failure, quietly.
  QString FillBlob(const QString& ActivePresentationName, double Slide, double Shape, double Row,
                   const QString& columnname, bool ClearOnError, bool* InGroup = nullptr);
  // The same for a shape's place; "" quietly only for missing data: a file that cannot be
  // named or written raises an error naming the place.
  QString FillBlob(const QString& ActivePresentationName, const BlobPlace& place, double Row,
                   const QString& columnname);

  // A running show reads a database off the window's thread: Requery starts the read and a
  // later Requery takes up its rows, or raises its failure. A read that gives no answer within
  // ReadDeadlineMs counts as failed while it goes on alone; a source that failed is read again
  // only after a pause that grows with each failure in a row (up to kLongestRetryPauseMs).
  // Off by default: a call then reads before it returns, as design time needs.
  void ReadInBackground(bool value) { readInBackground_ = value; }
  static constexpr int kReadDeadlineMs = 10000;
  // The time limit of opening a database session, in seconds.
  static constexpr int kConnectTimeoutSeconds = 5;
  static constexpr int kLongestRetryPauseMs = 10000;

  // A show has nobody to ask: the first failure of an outage of this source goes to the error
  // log with its reason (from the caught error), the others of the same outage do not, and a
  // read that succeeds ends the outage.
  void ReportOutage();
  void EndOutage() { inOutage_ = false; }

  bool ConnectionReady() const;
  bool ConnectionTimedOut() const;
  bool RecordsetReady() const;
  bool RecordsetTimedOut() const;

 private:
  QString filePresentationPath() const;
  QString placeholderPresentationPath() const;
  QString expandQuery(const QString& query, const QString& presentationPath) const;
  void openTextFile(const QString& path);
  void openDatabase();
  void openWorkbook();
  void requeryDatabase(bool Forced);
  void reopenStoredSource(bool asStatementTest);
  void reloadKeepingData();
  // The background road of a due database reload; see ReadInBackground.
  void requeryInBackground();
  void takeBackgroundRead();
  void retryLater();
  bool hasData() const { return static_cast<bool>(ResultSet); }
  void waitWhileExecuting() const;
  QString blobFile(const QString& name, double Row, const QString& columnname);
  // GetValueDatabase of the field at index, or of the one named Column when index < 0.
  QString valueOf(double Row, const QString& Column, int index, std::int32_t DispType, bool IncludeWarnings,
                  bool* Eof);

  std::weak_ptr<ConnectionCollection> connections_;

  QString activePresentationName_;
  QString connectionTagNumber_;
  std::int32_t connectionType_ = 0;
  QString connectionDescription_;
  QString connectionFileString_;
  QString connectionSheet_;
  QString connectionRange_;
  bool connectionFirstRowFieldNames_ = false;
  QString connectionString_;
  QString recordsetSQL_;
  QString recordsetColumns_;
  double recordsetRefreshRate_ = 0;
  bool designMode_ = false;

  std::shared_ptr<data::Connection> AdoConn;
  std::unique_ptr<data::Recordset> ResultSet;
  std::unique_ptr<QFile> FileNumber;
  QDateTime NextRefreshTime;
  // The text file as it was when its data was last read: a rewrite within the same second
  // (even millisecond) still changes its full time or its size.
  sys::FileStamp readStamp_;
  bool ConnectionOpened = false;
  bool AutoClose = true;
  float LastQueryTimer = 0;
  bool requerying_ = false;
  bool readInBackground_ = false;
  bool inOutage_ = false;
  std::shared_ptr<BackgroundRead> pendingRead_;
  qint64 readStartedMs_ = 0;
  // The read given up on at its deadline: no other starts before it ended.
  std::shared_ptr<BackgroundRead> lateRead_;
  int failuresInRow_ = 0;
  qint64 retryAfterMs_ = 0;
  bool retryPause_ = false;
  // Of the session the rows came from, for placing filter values into the next statement.
  data::SqlDialect dialect_ = data::SqlDialect::Unknown;
};

}  // namespace korrin
