// The recordset: opening, requerying, moving and editing over the client cursor.
#include "platform/data/Recordset.h"

#include "platform/data/Connection.h"
#include "platform/data/Cursor.h"
#include "platform/data/DataErrors.h"

#include <QRegularExpression>

namespace korrin::data {

namespace {

// One name, bare or quoted, and nothing else: opened as a table when no option says.
bool isSingleName(const QString& source) {
  // The whole text must match, so orders, dbo.orders and [My Sheet$] count as names, while SELECT
  // 1 does not: the bare form allows no inner space.
  static const QRegularExpression re(QStringLiteral(
      R"(^\s*(?:"[^"]+"|\[[^\]]+\]|`[^`]+`|[\p{L}_][\p{L}\p{N}_$.]*)\s*$)"));
  return re.match(source).hasMatch();
}

}  // namespace

Recordset::Recordset() : cursor_(std::make_unique<Cursor>()) {}
Recordset::~Recordset() = default;

// Only the pointer to the cursor changes hands. The Cursor keeps its address, so the back pointer
// held by its Fields stays valid, while other is left with a null cursor_ that nearly every method
// would dereference.
Recordset::Recordset(Recordset&& other) noexcept
    : cursor_(std::move(other.cursor_)),
      connection_(std::move(other.connection_)),
      source_(std::move(other.source_)),
      tableDirect_(other.tableDirect_),
      cursorLocation_(other.cursorLocation_),
      cursorType_(other.cursorType_),
      lockType_(other.lockType_) {}

Recordset& Recordset::operator=(Recordset&& other) noexcept {
  if (this != &other) {
    cursor_ = std::move(other.cursor_);
    connection_ = std::move(other.connection_);
    source_ = std::move(other.source_);
    tableDirect_ = other.tableDirect_;
    cursorLocation_ = other.cursorLocation_;
    cursorType_ = other.cursorType_;
    lockType_ = other.lockType_;
  }
  return *this;
}

void Recordset::setActiveConnection(std::shared_ptr<Connection> connection) {
  connection_ = std::move(connection);
}

void Recordset::Open(const QString& source, std::shared_ptr<Connection> connection, int cursorType,
                     int lockType, int options) {
  if (cursor_->open) raise(kErrObjectOpen, kSourceRecordset);
  // Stored before the later checks, so types and a connection passed here remain set even when the
  // call goes on to fail.
  if (cursorType != adOpenUnspecified) cursorType_ = cursorType;
  if (lockType != adLockUnspecified) lockType_ = lockType;
  if (connection) connection_ = std::move(connection);

  if (source.trimmed().isEmpty()) {
    // A connection attached earlier counts too: opening a recordset in memory needs connection_ to
    // be null, not just the argument left out.
    if (connection_)
      raise(kErrWrongArguments, kSourceRecordset,
            standardText(kErrWrongArguments) + QStringLiteral(" (no source to open)"));
    // Built in memory from the appended fields.
    source_.clear();
    // Only the values go; the appended fields stay and give the new, empty recordset its columns.
    cursor_->cells.clear();
    cursor_->builtInMemory = true;
    cursor_->open = true;
    cursor_->setPosition(0);
    return;
  }
  if (!connection_ || connection_->State() != adStateOpen) raise(kErrInvalidConnection, kSourceRecordset);
  // Source and table flag are kept as members because Requery executes them again without
  // interpreting the options a second time.
  source_ = source;
  // With no option, orders opens as a table and SELECT 1 runs as a statement; adCmdText makes even
  // a single name run as a statement.
  tableDirect_ = options == adCmdTableDirect || options == adCmdTable ||
                 ((options == adCmdUnspecified || options == adCmdUnknown) && isSingleName(source));
  run(connection_);
}

// The statement executes before the cursor is touched, so an error thrown by the provider leaves
// the cursor as it was. Loaded rows are writable only under a lock type other than read-only or
// unspecified.
void Recordset::run(const std::shared_ptr<Connection>& connection) {
  ResultData data = connection->execute(source_, tableDirect_);
  if (!data.hasRows) {
    // A statement without rows leaves the recordset closed, as callers expect.
    cursor_->clear(false);
    return;
  }
  loadFrom(std::move(data), lockType_ == adLockReadOnly || lockType_ == adLockUnspecified);
}

void Recordset::loadFrom(ResultData&& data, bool readOnly) {
  cursor_->load(std::move(data));
  cursor_->readOnly = readOnly;
}

void Recordset::Requery(int) {
  cursor_->requireOpen();
  // Recordsets built in memory end here, since Open clears source_ for them.
  if (source_.isEmpty())
    raise(kErrIllegalOperation, kSourceRecordset,
          standardText(kErrIllegalOperation) + QStringLiteral(" (the recordset has no source)"));
  if (!connection_ || connection_->State() != adStateOpen) raise(kErrInvalidConnection, kSourceRecordset);
  // Runs first and swaps after, so a failure keeps the rows loaded before.
  ResultData data = connection_->execute(source_, tableDirect_);
  if (!data.hasRows) {
    cursor_->clear(false);
    return;
  }
  // Carries over the read-only state of the present rows, so a setLockType call made since Open
  // has no effect on a requery.
  loadFrom(std::move(data), cursor_->readOnly);
}

void Recordset::Close() {
  cursor_->requireOpen();
  cursor_->clear(cursor_->builtInMemory);
}

int Recordset::State() const { return cursor_->open ? adStateOpen : adStateClosed; }

std::int64_t Recordset::RecordCount() const {
  cursor_->requireOpen();
  return cursor_->rows();
}

// pos counts from 0, with -1 before the first record and rows() after the last. With 3 rows, pos 2
// gives 3 and pos 3 gives adPosEOF. The hole test comes first because on a deleted record pos is
// the index of the following one.
std::int64_t Recordset::AbsolutePosition() const {
  cursor_->requireOpen();
  if (cursor_->hole || cursor_->rows() == 0) return adPosUnknown;
  if (cursor_->pos < 0) return adPosBOF;
  if (cursor_->pos >= cursor_->rows()) return adPosEOF;
  return cursor_->pos + 1;
}

bool Recordset::Bof() const {
  cursor_->requireOpen();
  return cursor_->bof();
}

bool Recordset::Eof() const {
  cursor_->requireOpen();
  return cursor_->eof();
}

void Recordset::MoveFirst() {
  cursor_->requireOpen();
  if (cursor_->rows() == 0) raise(kErrNoCurrentRecord, kSourceRecordset);
  cursor_->setPosition(0);
}

void Recordset::MoveLast() {
  cursor_->requireOpen();
  if (cursor_->rows() == 0) raise(kErrNoCurrentRecord, kSourceRecordset);
  cursor_->setPosition(cursor_->rows() - 1);
}

void Recordset::MoveNext() {
  cursor_->requireOpen();
  if (cursor_->eof()) raise(kErrNoCurrentRecord, kSourceRecordset);
  // From a deleted record the next one already sits at its index.
  cursor_->setPosition(cursor_->hole ? cursor_->pos : cursor_->pos + 1);
}

void Recordset::MovePrevious() {
  cursor_->requireOpen();
  if (cursor_->bof()) raise(kErrNoCurrentRecord, kSourceRecordset);
  // Steps back from the end as well as from a record: with 3 rows, pos 3 goes to 2. After a
  // deletion the record before the gap is still at pos - 1, so a hole needs no special case here.
  cursor_->setPosition(std::min(cursor_->pos, cursor_->rows()) - 1);
}

void Recordset::Move(std::int64_t records) {
  cursor_->requireOpen();
  Cursor& c = *cursor_;
  if (c.rows() == 0 && !c.hole) raise(kErrNoCurrentRecord, kSourceRecordset);
  // Moving by 0 changes nothing but still demands a current record.
  if (records == 0) {
    c.requireCurrent();
    return;
  }
  if ((records < 0 && c.bof()) || (records > 0 && c.eof())) raise(kErrNoCurrentRecord, kSourceRecordset);
  // Deleting index 2 of 5 puts the following record at index 2, so Move(1) must land there: 2 - 1
  // + 1 = 2. Backwards the gap does not matter, and Move(-1) gives 1.
  std::int64_t target = c.hole && records > 0 ? c.pos - 1 + records : c.pos + records;
  // Overshooting is not an error: the target is cut to -1 or to rows(), the places before the
  // first and after the last record.
  if (target < 0) target = -1;
  if (target > c.rows()) target = c.rows();
  c.setPosition(target);
}

void Recordset::AddNew() {
  cursor_->requireOpen();
  cursor_->requireWritable();
  // Without fields a record would add no cells, and there would be nothing to stand on.
  if (cursor_->width() == 0) raise(kErrIllegalOperation, kSourceRecordset);
  cursor_->cells.appendNulls(cursor_->width());
  cursor_->setPosition(cursor_->rows() - 1);
}

void Recordset::Update() { cursor_->requireOpen(); }

void Recordset::Delete() {
  cursor_->requireOpen();
  cursor_->requireWritable();
  cursor_->requireCurrent();
  Cursor& c = *cursor_;
  // Cells lie row after row, so with 3 columns the record at pos 2 occupies cells 6 to 8.
  c.cells.erase(c.pos * c.width(), c.width());
  // pos stays put while the next record slides into its index; this flag is what tells the deleted
  // record from that one, and the move methods rely on it.
  c.hole = true;
  ++c.moves;
}

data::Fields& Recordset::Fields() { return cursor_->fields; }
const data::Fields& Recordset::Fields() const { return cursor_->fields; }

}  // namespace korrin::data
