// The inside of a recordset: the rows held in memory and the client cursor moving over them.
// Recordset, Fields and Field share one Cursor, so a recordset can move without dangling
// field references.
#pragma once

#include "platform/data/Fields.h"
#include "platform/data/ResultData.h"

#include <cstdint>
#include <vector>

namespace korrin::data {

class Cursor {
 public:
  Cursor() : fields(this) {}
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  int width() const { return static_cast<int>(info.size()); }
  std::int64_t rows() const {
    return info.empty() ? 0 : cells.size() / width();
  }

  bool bof() const { return !hole && (pos < 0 || rows() == 0); }
  bool eof() const { return !hole && (pos >= rows() || rows() == 0); }
  bool onRecord() const { return !hole && pos >= 0 && pos < rows(); }

  void requireOpen() const;
  void requireCurrent() const;
  void requireWritable() const;

  // Takes a loaded result (field definitions and rows) and stands on the first record.
  void load(ResultData&& data);
  // Forgets rows and position (and, for a loaded recordset, the field definitions).
  void clear(bool keepFields);
  void setPosition(std::int64_t p);

  QVariant& cell(int column) { return cells[pos * width() + column]; }

  std::vector<FieldInfo> info;
  CellStore cells;
  // A row index; -1 is BOF and rows() is EOF. With hole set, the current record was deleted
  // and pos is the index the next record now has.
  std::int64_t pos = -1;
  bool hole = false;
  bool open = false;
  bool builtInMemory = false;
  bool readOnly = false;
  // Changes whenever the current record changes, so chunked reads start over.
  std::uint64_t moves = 0;
  int chunkField = -1;
  std::uint64_t chunkMoves = 0;
  std::int64_t chunkOffset = 0;

  Fields fields;
};

}  // namespace korrin::data
