// Decoding, line splitting and field naming of delimited text files.
#include "connections/TextFileReader.h"

#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace korrin {
namespace {

// Windows-1252 at 0x80..0x9F; the five unassigned bytes keep their C1 code points.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeCp1252(const QByteArray& bytes) {
  QString out(bytes.size(), Qt::Uninitialized);
  QChar* d = out.data();
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes.at(i));
    d[i] = (b >= 0x80 && b <= 0x9F) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
  }
  return out;
}

class TableBuilder {
 public:
  TableBuilder(const QString& delimiter, const TextFileLimits& limits)
      : delimiter_(delimiter), limits_(limits) {}

  // One line of the file; false once a cap was reached.
  bool addLine(QStringView line) {
    table_.noLines = false;
    table_.rowStarts.push_back(static_cast<std::int64_t>(table_.values.size()));
    if (line.isEmpty()) return true;  // an empty line has no pieces
    std::int32_t pieces = 0;
    qsizetype from = 0;
    while (true) {
      const qsizetype at = delimiter_.isEmpty() ? -1 : line.indexOf(delimiter_, from);
      const QStringView piece = at < 0 ? line.mid(from) : line.mid(from, at - from);
      if (++pieces > limits_.maxFields) {
        return fail(QStringLiteral("a line holds more than %1 fields").arg(limits_.maxFields));
      }
      if (static_cast<std::int64_t>(table_.values.size()) >= limits_.maxValues) {
        return fail(QStringLiteral("the file holds more than %1 values").arg(limits_.maxValues));
      }
      table_.values.push_back(piece.left(limits_.maxValueLength).toString());
      if (at < 0) break;
      from = at + delimiter_.size();
    }
    fieldCount_ = std::max(fieldCount_, pieces);
    return true;
  }

  TextFileTable finish(bool firstRowFieldNames) {
    table_.rowStarts.push_back(static_cast<std::int64_t>(table_.values.size()));
    if (!table_.error.isEmpty()) return std::move(table_);
    if (table_.noLines) {
      table_.rowStarts.clear();
      return std::move(table_);
    }
    const std::int64_t dataRows = table_.rowCount() - (firstRowFieldNames ? 1 : 0);
    if (fieldCount_ > 0 && dataRows > limits_.maxValues / fieldCount_) {
      fail(QStringLiteral("the file holds more than %1 values").arg(limits_.maxValues));
      return std::move(table_);
    }
    if (firstRowFieldNames) {
      nameFromHeader();
      // The header line is not data.
      const std::int64_t headerEnd = table_.rowStarts[1];
      table_.values.erase(table_.values.begin(), table_.values.begin() + headerEnd);
      table_.rowStarts.erase(table_.rowStarts.begin());
      for (auto& start : table_.rowStarts) start -= headerEnd;
    } else {
      for (std::int32_t j = 1; j <= fieldCount_; ++j) table_.fieldNames.push_back(QString::number(j));
    }
    return std::move(table_);
  }

 private:
  bool fail(const QString& what) {
    if (table_.error.isEmpty()) table_.error = what;
    return false;
  }

  void nameFromHeader() {
    const std::int64_t begin = table_.rowStarts[0];
    const std::int64_t end = table_.rowStarts[1];
    auto header = [&](std::int32_t j) -> QString {
      return begin + j < end ? table_.values[static_cast<std::size_t>(begin + j)] : QString();
    };
    // Names given once keep their place; the rest are made unique around them.
    QSet<QString> given;
    for (std::int32_t j = 0; j < fieldCount_; ++j)
      if (!header(j).isEmpty()) given.insert(header(j).toUpper());
    QSet<QString> used;
    for (std::int32_t j = 0; j < fieldCount_; ++j) {
      const QString name = header(j);
      QString chosen = name;
      if (name.isEmpty() || used.contains(name.toUpper())) {
        const QString base = name.isEmpty() ? QStringLiteral("F%1").arg(j + 1) : name;
        chosen = base;
        for (int k = 2; used.contains(chosen.toUpper()) || (chosen != name && given.contains(chosen.toUpper()));
             ++k)
          chosen = base + QStringLiteral("_%1").arg(k);
      }
      used.insert(chosen.toUpper());
      table_.fieldNames.push_back(chosen);
    }
  }

  const QString& delimiter_;
  const TextFileLimits& limits_;
  TextFileTable table_;
  std::int32_t fieldCount_ = 0;
};

}  // namespace

QString DecodeTextFile(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
  if (bytes.startsWith("\xFF\xFE")) {
    QStringDecoder decoder(QStringConverter::Utf16LE);
    return decoder(QByteArrayView(bytes).sliced(2));
  }
  if (bytes.startsWith("\xFE\xFF")) {
    QStringDecoder decoder(QStringConverter::Utf16BE);
    return decoder(QByteArrayView(bytes).sliced(2));
  }
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8(bytes);
  if (!utf8.hasError()) return text;
  return decodeCp1252(bytes);
}

TextFileTable ReadTextTable(QStringView text, const QString& delimiter, bool firstRowFieldNames,
                            const TextFileLimits& limits) {
  TableBuilder builder(delimiter, limits);
  const qsizetype n = text.size();
  if (!text.contains(u'\r')) {
    qsizetype start = 0;
    while (start < n) {
      const qsizetype lf = text.indexOf(u'\n', start);
      if (lf < 0) {
        builder.addLine(text.mid(start));
        break;
      }
      if (!builder.addLine(text.mid(start, lf - start))) break;
      start = lf + 1;
    }
    return builder.finish(firstRowFieldNames);
  }

  // A carriage return ends a line; a line feed right after it belongs to that line end, any
  // other line feed is an ordinary character.
  qsizetype start = 0;
  qsizetype i = 0;
  bool ok = true;
  while (ok && i < n) {
    const qsizetype cr = text.indexOf(u'\r', i);
    if (cr < 0) {
      i = n;
      break;
    }
    ok = builder.addLine(text.mid(start, cr - start));
    i = cr + 1;
    start = i;
    // The character after a line end is read at once: LF is dropped, CR ends an empty line.
    while (ok && i < n) {
      const QChar c = text.at(i);
      if (c == u'\n') {
        ++i;
        start = i;
        break;
      }
      if (c == u'\r') {
        ok = builder.addLine(QStringView());
        ++i;
        start = i;
        continue;
      }
      break;
    }
  }
  if (ok) {
    const QStringView last = text.mid(start);
    if (!last.isEmpty() && last != u"\n") builder.addLine(last);
  }
  return builder.finish(firstRowFieldNames);
}

}  // namespace korrin
