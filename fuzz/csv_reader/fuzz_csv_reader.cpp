// libFuzzer target: the text-file reader of text-file connections (decoding, line ends,
// pieces, field names, caps). Input: one selector byte (delimiter and header row), then the
// file's bytes. Checks the table's invariants, so a wrong table fails as loudly as a crash.
#include "connections/TextFileReader.h"

#include <QSet>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace korrin;

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const QString delimiters[] = {QStringLiteral("\t"), QStringLiteral(","), QStringLiteral(";"),
                                       QStringLiteral("||"), QStringLiteral("\r\n"), QStringLiteral("\"")};
  const std::uint8_t selector = data[0];
  const QString& delimiter = delimiters[(selector & 0x7F) % 6];
  const bool header = (selector & 0x80) != 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

  TextFileLimits limits;
  limits.maxValues = 200'000;
  limits.maxFields = 2'000;
  limits.maxValueLength = 64;
  const QString text = DecodeTextFile(bytes);
  const TextFileTable t = ReadTextTable(text, delimiter, header, limits);
  if (!t.error.isEmpty()) return 0;

  check(t.noLines == text.isEmpty());
  if (t.noLines) {
    check(t.fieldNames.empty() && t.values.empty());
    return 0;
  }
  // Rows are contiguous runs of values, none wider than the fields.
  check(!t.rowStarts.empty() && t.rowStarts.front() == 0 &&
        t.rowStarts.back() == static_cast<std::int64_t>(t.values.size()));
  for (std::size_t r = 1; r < t.rowStarts.size(); ++r) {
    const std::int64_t width = t.rowStarts[r] - t.rowStarts[r - 1];
    check(width >= 0 && width <= static_cast<std::int64_t>(t.fieldNames.size()));
  }
  check(t.rowCount() * static_cast<std::int64_t>(t.fieldNames.size()) <= limits.maxValues);
  for (const QString& v : t.values) check(v.size() <= limits.maxValueLength);
  // Every field has a name of its own.
  QSet<QString> names;
  for (const QString& n : t.fieldNames) {
    check(!n.isEmpty());
    check(!names.contains(n.toUpper()));
    names.insert(n.toUpper());
  }
  return 0;
}
