// The text-file road: the bytes decoded as a text-file connection decodes them and split into a
// table under both line rules, with the delimiters a connection may set, with and without a
// field-name row; the same bytes behind each byte-order mark reach every decoding. A table must
// keep the shape the reader promises.
#include "DriverParts_p.h"

#include "connections/TextFileReader.h"

#include <QSet>

namespace korrin::fuzz {

namespace {

// Empty when the table keeps its promises, else what it broke.
std::string brokenPromise(const QString& text, const TextFileTable& t, const TextFileLimits& limits) {
  if (!t.error.isEmpty()) return {};
  if (t.noLines != text.isEmpty()) return "a text with lines reads as none, or one without as some";
  if (t.noLines) return t.fieldNames.empty() && t.values.empty() ? std::string() : "an empty file has values";
  if (t.rowStarts.empty() || t.rowStarts.front() != 0 ||
      t.rowStarts.back() != static_cast<std::int64_t>(t.values.size()))
    return "the rows do not cover the values";
  for (std::size_t r = 1; r < t.rowStarts.size(); ++r) {
    const std::int64_t width = t.rowStarts[r] - t.rowStarts[r - 1];
    if (width < 0 || width > static_cast<std::int64_t>(t.fieldNames.size())) return "a row is wider than the fields";
  }
  if (t.rowCount() * static_cast<std::int64_t>(t.fieldNames.size()) > limits.maxValues) return "the value cap was passed";
  for (const QString& v : t.values)
    if (v.size() > limits.maxValueLength) return "a value is longer than the cap";
  QSet<QString> names;
  for (const QString& n : t.fieldNames) {
    if (n.isEmpty()) return "a field has no name";
    if (names.contains(n.toUpper())) return "two fields share a name";
    names.insert(n.toUpper());
  }
  return {};
}

}  // namespace

Outcome DriveTextFile(const std::string& path, const std::string& scratchDir) {
  return Guarded(path, [&](Outcome& outcome) {
    const TextFileLimits limits;
    QByteArray bytes;
    if (!ReadInput(path, limits.maxBytes, bytes, outcome.error)) return;
    const QString file = QString::fromStdString(path);
    if (bytes.size() > limits.maxBytes) {
      outcome.error = QStringLiteral("The text file %1 cannot be loaded: it is larger than %2 MB.")
                          .arg(file)
                          .arg(limits.maxBytes >> 20)
                          .toStdString();
      return;
    }
    auto fault = [&](const std::string& what, const QString& how) {
      if (outcome.fault.empty() && !what.empty()) outcome.fault = path + ": " + how.toStdString() + ": " + what;
    };

    // The connection's own road: the file as it is, a tab delimiter unless set otherwise.
    const QString text = DecodeTextFile(bytes);
    QString error;
    for (const QString& delimiter : {QStringLiteral("\t"), QStringLiteral(","), QStringLiteral(";"), QStringLiteral("||")}) {
      for (bool header : {true, false}) {
        const TextFileTable table = ReadTextTable(text, delimiter, header, limits);
        fault(brokenPromise(text, table, limits), QStringLiteral("delimiter \"%1\"").arg(delimiter));
        if (error.isEmpty() && !table.error.isEmpty()) error = table.error;
      }
    }
    // The other line rule: without any CR a line feed ends the line, with one only CR does.
    QString lineFeeds = text;
    lineFeeds.remove(QLatin1Char('\r'));
    fault(brokenPromise(lineFeeds, ReadTextTable(lineFeeds, QStringLiteral(","), true, limits), limits),
          QStringLiteral("line feeds only"));
    QString returns = text;
    returns.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    fault(brokenPromise(returns, ReadTextTable(returns, QStringLiteral(","), true, limits), limits),
          QStringLiteral("carriage returns only"));
    // Every decoding: UTF-8 with its mark, UTF-16 in both byte orders.
    const char* marks[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
    for (const char* mark : marks) {
      const QString decoded = DecodeTextFile(QByteArray(mark) + bytes);
      fault(brokenPromise(decoded, ReadTextTable(decoded, QStringLiteral("\t"), true, limits), limits),
            QStringLiteral("after a byte-order mark"));
    }
    if (!outcome.fault.empty()) return;
    if (!error.isEmpty()) {
      outcome.error = QStringLiteral("The text file %1 cannot be loaded: %2.").arg(file, error).toStdString();
      return;
    }
    outcome.opened = true;
  });
}

}  // namespace korrin::fuzz
