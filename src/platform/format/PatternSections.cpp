// Section splitting and classification of format patterns.
#include "platform/format/PatternSections.h"

namespace korrin::fmt {

// Needs i inside s. Appends to out without clearing it, so callers that only want to skip literals
// can pass a scratch string.
bool takeLiteral(const QString& s, qsizetype& i, QString& out) {
  if (s[i] == u'\\') {
    if (i + 1 < s.size()) out += s[i + 1];
    // After a backslash at the very end, i lands one past the size, so callers must loop with i <
    // size and not test for equality.
    i += 2;
    return true;
  }
  if (s[i] == u'"') {
    const qsizetype end = s.indexOf(u'"', i + 1);
    const qsizetype stop = end < 0 ? s.size() : end;
    out += QStringView(s).mid(i + 1, stop - i - 1);
    i = end < 0 ? s.size() : end + 1;
    return true;
  }
  return false;
}

bool matchesAt(const QString& s, qsizetype i, QLatin1StringView word) {
  if (i + word.size() > s.size()) return false;
  return QStringView(s).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

int amPmCodeLength(const QString& s, qsizetype i) {
  if (matchesAt(s, i, QLatin1StringView("am/pm"))) return 5;
  if (matchesAt(s, i, QLatin1StringView("ampm"))) return 4;
  if (matchesAt(s, i, QLatin1StringView("a/p"))) return 3;
  return 0;
}

QStringList splitSections(const QString& pattern) {
  QStringList sections;
  qsizetype start = 0;
  QString scratch;
  for (qsizetype i = 0; i < pattern.size();) {
    if (takeLiteral(pattern, i, scratch)) continue;
    if (pattern[i] == u';') {
      sections << pattern.mid(start, i - start);
      start = i + 1;
      // Text after a fourth ";" is dropped. With fewer separators the rest becomes the last
      // section, so even an empty pattern gives one section.
      if (sections.size() == 4) return sections;
    }
    ++i;
  }
  sections << pattern.mid(start);
  return sections;
}

SectionKind classifySection(const QString& s) {
  bool digits = false, placeholders = false, dateCodes = false, textCodes = false;
  QString scratch;
  for (qsizetype i = 0; i < s.size();) {
    if (takeLiteral(s, i, scratch)) continue;
    const char16_t c = QChar(s[i]).toLower().unicode();
    switch (c) {
      case '0': case '#': digits = true; break;
      case '@': case '&': placeholders = true; break;
      case '<': case '>': case '!': textCodes = true; break;
      case 'd': case 'm': case 'y': case 'h': case 'n': case 's': case 'w': case 'q': case 'c':
        dateCodes = true;
        break;
      case 'a':
        // An "a" counts only as the start of an AM/PM code. Without this test "a/p" would be a
        // Literal, as none of its characters is a date code.
        dateCodes = dateCodes || amPmCodeLength(s, i) > 0;
        break;
      case 't':
        dateCodes = dateCodes || matchesAt(s, i, QLatin1StringView("ttttt"));
        break;
      default: break;
    }
    ++i;
  }
  // The order settles mixed sections: "0 d" is Number although d is a date code, and "@ d" is
  // Text.
  if (digits) return SectionKind::Number;
  if (placeholders) return SectionKind::Text;
  if (dateCodes) return SectionKind::Date;
  if (textCodes) return SectionKind::Text;
  return SectionKind::Literal;
}

}  // namespace korrin::fmt
