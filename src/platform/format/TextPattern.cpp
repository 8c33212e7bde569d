// Text sections: placeholders fill from the right unless "!" says from the left; characters
// beyond the placeholders are kept, never cut.
#include "platform/format/TextPattern.h"

#include "platform/format/PatternSections.h"

#include <QList>

namespace korrin::fmt {

namespace {
struct Cell {
  char16_t code = 0;  // '@', '&', or 0 for literal
  QString literal;
};
}  // namespace

QString renderTextSection(const QString& input, const QString& section) {
  QList<Cell> cells;
  bool fromLeft = false;
  int casing = 0;  // -1 lower, 1 upper
  int placeholders = 0;
  qsizetype insertAt = -1;  // where the text goes when there are no placeholders
  for (qsizetype i = 0; i < section.size();) {
    QString literal;
    if (takeLiteral(section, i, literal)) {
      cells.push_back({0, literal});
      continue;
    }
    const QChar c = section[i++];
    if (c == u'@' || c == u'&') {
      cells.push_back({c.unicode(), {}});
      ++placeholders;
    } else if (c == u'<' || c == u'>' || c == u'!') {
      if (c == u'!') fromLeft = true;
      else casing = c == u'<' ? -1 : 1;
      if (insertAt < 0) insertAt = cells.size();
    } else {
      cells.push_back({0, QString(c)});
    }
  }
  const QString text = casing < 0 ? input.toLower() : casing > 0 ? input.toUpper() : input;
  const auto n = text.size();
  QString out;
  out.reserve(section.size() + n);
  if (placeholders == 0) {
    for (qsizetype k = 0; k < cells.size(); ++k) {
      if (k == insertAt) out += text;
      out += cells[k].literal;
    }
    if (insertAt < 0 || insertAt >= cells.size()) out += text;
    return out;
  }
  int index = 0;  // placeholder number from the left
  for (const auto& cell : cells) {
    if (cell.code == 0) {
      out += cell.literal;
      continue;
    }
    qsizetype source;
    if (fromLeft) {
      source = index;
    } else {
      source = n - placeholders + index;
      if (index == 0 && source > 0) out += text.left(source);
    }
    if (source >= 0 && source < n) out += text[source];
    else if (cell.code == u'@') out += u' ';
    ++index;
    if (fromLeft && index == placeholders && n > placeholders) out += text.mid(placeholders);
  }
  return out;
}

}  // namespace korrin::fmt
