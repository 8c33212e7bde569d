// A recordset with a client cursor: the whole result is loaded into memory when it opens and
// stays readable after the connection is detached or closed. It is opened from a statement or
// a table name on a Connection, or built in memory (Fields.Append, Open without a source,
// AddNew, Update). Requery runs the source again on the attached connection.
#pragma once

#include "platform/data/DataConstants.h"
#include "platform/data/Fields.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::data {

class Connection;
class Cursor;
struct ResultData;

class Recordset {
 public:
  Recordset();
  ~Recordset();
  // A moved-from recordset may only be assigned to or destroyed.
  Recordset(Recordset&&) noexcept;
  Recordset& operator=(Recordset&&) noexcept;
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  // Kept for callers; every recordset here is client-side and static.
  int CursorLocation() const { return cursorLocation_; }
  void setCursorLocation(int location) { cursorLocation_ = location; }
  int CursorType() const { return cursorType_; }
  void setCursorType(int type) { cursorType_ = type; }
  // adLockReadOnly (the default) refuses AddNew, Delete and value writes on loaded rows.
  int LockType() const { return lockType_; }
  void setLockType(int type) { lockType_ = type; }

  // The connection Open and Requery use; nullptr detaches (the rows stay).
  const std::shared_ptr<Connection>& ActiveConnection() const { return connection_; }
  void setActiveConnection(std::shared_ptr<Connection> connection);

  // With a source: runs it on the connection given (or the active one) and loads every row.
  // options adCmdTableDirect / adCmdTable open a table by name (quoted as an identifier);
  // adCmdText runs a statement; unspecified runs a statement unless the source is one bare or
  // quoted name, which is then opened as a table. Without source and connection: opens a
  // recordset built in memory from the appended fields. A statement that returns no rows
  // leaves the recordset closed. Errors: 3705 already open, 3709 no open connection, and the
  // provider's errors.
  void Open(const QString& source = QString(), std::shared_ptr<Connection> connection = nullptr,
            int cursorType = adOpenUnspecified, int lockType = adLockUnspecified,
            int options = adCmdUnspecified);

  // Runs Source again on the active connection and stands on the first record. On failure the
  // rows loaded before stay as they were.
  void Requery(int options = -1);

  void Close();
  int State() const;
  QString Source() const { return source_; }

  std::int64_t RecordCount() const;
  // 1-based; adPosBOF, adPosEOF, or adPosUnknown (empty, or on a deleted record).
  std::int64_t AbsolutePosition() const;
  // BOF and EOF (EOF is a macro of the C library, hence the spelling of both).
  bool Bof() const;
  bool Eof() const;

  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrevious();
  void Move(std::int64_t records);

  // Appends an empty (all null) record and makes it current.
  void AddNew();
  // Ends the edit of the current record; the values are already in place.
  void Update();
  // Removes the current record. It stays current, as deleted, until the next move.
  void Delete();

  data::Fields& Fields();
  const data::Fields& Fields() const;

 private:
  friend class Connection;
  void loadFrom(ResultData&& data, bool readOnly);
  void run(const std::shared_ptr<Connection>& connection);

  std::unique_ptr<Cursor> cursor_;
  std::shared_ptr<Connection> connection_;
  QString source_;
  bool tableDirect_ = false;
  int cursorLocation_ = adUseClient;
  int cursorType_ = adOpenForwardOnly;
  int lockType_ = adLockReadOnly;
};

}  // namespace korrin::data
