// The delimited text files of text-file connections: decoding the bytes, splitting them into
// lines and pieces, and naming the fields, under caps that keep a hostile file from exhausting
// memory. Pure text work; clsConnection turns the result into its recordset.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace korrin {

struct TextFileLimits {
  // Bytes of a file that the reader takes at all (the caller refuses larger files).
  std::int64_t maxBytes = std::int64_t(256) << 20;
  // Values of the whole table (lines times fields), as the data layer caps a loaded result.
  std::int64_t maxValues = 10'000'000;
  // Pieces of one line.
  std::int32_t maxFields = 32767;
  // Characters kept of one value; the rest is cut.
  std::int32_t maxValueLength = 4000;
};

struct TextFileTable {
  // True when the file holds no line at all: the table then has the one field "F1".
  bool noLines = true;
  // Field names, unique without regard to case; empty when every line is empty.
  std::vector<QString> fieldNames;
  // The data lines: rowCount() rows, each with the pieces the line has (at most one per
  // field; a piece the line lacks is a null value).
  std::vector<QString> values;
  std::vector<std::int64_t> rowStarts;  // rowCount() + 1 offsets into values
  // Set when a cap was reached: the table is then incomplete and must not be used as data.
  QString error;

  std::int64_t rowCount() const { return rowStarts.empty() ? 0 : std::int64_t(rowStarts.size()) - 1; }
};

// The file's text: UTF-8 (a BOM honoured), UTF-16 when it starts with a UTF-16 BOM, and
// Windows-1252 when the bytes are not valid UTF-8.
QString DecodeTextFile(const QByteArray& bytes);

// Lines: in a text that holds a carriage return, CR (or CR LF) ends a line and any other line
// feed is an ordinary character; in a text without CR, a line feed ends a line. The delimiter
// (one or more characters, matched exactly) splits lines into pieces; no quoting exists. The
// field count is the largest number of pieces of any line. With firstRowFieldNames the first
// line names the fields: an empty, missing or repeated name gets a unique one ("F3", "Name_2")
// so no column shifts or is lost; otherwise the fields are named "1", "2"...
TextFileTable ReadTextTable(QStringView text, const QString& delimiter, bool firstRowFieldNames,
                            const TextFileLimits& limits = {});

}  // namespace korrin
