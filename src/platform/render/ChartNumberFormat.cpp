#include "platform/render/ChartNumberFormat.h"

#include "platform/format/DateSerial.h"
#include "platform/format/Format.h"
#include "platform/format/PatternSections.h"

#include <QLocale>
#include <QStringList>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace korrin::render {
namespace {

// The characters of a section outside its quoted text.
QString unquoted(const QString& section) {
  QString out;
  bool quoted = false;
  for (const QChar ch : section) {
    if (ch == QLatin1Char('"')) quoted = !quoted;
    else if (!quoted) out += ch;
  }
  return out;
}

bool isFraction(const QString& section) {
  const QString bare = unquoted(section);
  const qsizetype slash = bare.indexOf(QLatin1Char('/'));
  if (slash <= 0 || slash + 1 >= bare.size()) return false;
  for (const QChar ch : bare)
    if (QStringLiteral("dmyhsDMYHS").contains(ch)) return false;  // a date's separator
  auto placeholder = [](QChar ch) { return ch == QLatin1Char('#') || ch == QLatin1Char('0') || ch == QLatin1Char('?') || ch.isDigit(); };
  return placeholder(bare[slash - 1]) && placeholder(bare[slash + 1]);
}

struct Condition {
  QString op;
  double value = 0;
  bool holds(double v) const {
    if (op == QLatin1String("<")) return v < value;
    if (op == QLatin1String("<=")) return v <= value;
    if (op == QLatin1String(">")) return v > value;
    if (op == QLatin1String(">=")) return v >= value;
    if (op == QLatin1String("<>")) return v != value;
    return v == value;
  }
};

// A section's leading condition ("[>=1000]"), taken off the section.
std::optional<Condition> takeCondition(QString& section) {
  if (!section.startsWith(QLatin1Char('['))) return std::nullopt;
  const qsizetype end = section.indexOf(QLatin1Char(']'));
  if (end < 2) return std::nullopt;
  const QString inner = section.mid(1, end - 1);
  qsizetype n = 0;
  while (n < inner.size() && n < 2 && QStringLiteral("<>=").contains(inner[n])) ++n;
  bool ok = false;
  const double value = inner.mid(n).trimmed().toDouble(&ok);
  if (n == 0 || !ok) return std::nullopt;
  section.remove(0, end + 1);
  return Condition{inner.left(n), value};
}

// The nearest fraction: a whole part where the section has one, the denominator fixed ("?/8")
// or as large as its digits go ("??/??" up to 99).
QString fractionText(double v, const QString& section) {
  // The section without its quote marks, and which of its characters stood outside them.
  QString bare;
  std::vector<bool> code;
  bool quoted = false;
  for (const QChar ch : section) {
    if (ch == QLatin1Char('"')) quoted = !quoted;
    else bare += ch, code.push_back(!quoted);
  }
  auto at = [&](qsizetype i) { return code[static_cast<std::size_t>(i)]; };
  auto placeholder = [&](qsizetype i) { return at(i) && (bare[i] == QLatin1Char('#') || bare[i] == QLatin1Char('0') || bare[i] == QLatin1Char('?')); };
  qsizetype first = 0;
  while (first < bare.size() && !placeholder(first)) ++first;
  qsizetype slash = first;
  while (slash < bare.size() && !(at(slash) && bare[slash] == QLatin1Char('/'))) ++slash;
  qsizetype last = slash + 1;
  while (last < bare.size() && (placeholder(last) || (at(last) && bare[last].isDigit()))) ++last;
  const QString left = bare.mid(first, slash - first).trimmed(), right = bare.mid(slash + 1, last - slash - 1);
  const bool whole = left.contains(QLatin1Char(' '));
  bool fixed = false;
  const int denominator = right.toInt(&fixed);
  const int maxDen = fixed ? std::max(1, denominator) : static_cast<int>(std::pow(10, std::min<qsizetype>(right.size(), 4))) - 1;

  const double a = std::fabs(v);
  double w = whole ? std::floor(a) : 0;
  const double f = a - w;
  long long num = 0, den = maxDen;
  if (fixed) {
    num = std::llround(f * den);
  } else {
    double best = 2;
    for (int d = 1; d <= maxDen; ++d) {
      const long long n = std::llround(f * d);
      if (const double err = std::fabs(f - static_cast<double>(n) / d); err < best - 1e-12) best = err, num = n, den = d;
    }
  }
  if (whole && num == den) w += 1, num = 0;
  QString text;
  if (whole && w > 0) text = QString::number(w, 'f', 0);
  if (num != 0 || !whole) text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("%1/%2").arg(num).arg(den);
  if (text.isEmpty()) text = QStringLiteral("0");
  if (v < 0 && (w > 0 || num != 0)) text.prepend(QLatin1Char('-'));
  return bare.left(first) + text + bare.mid(last);
}

bool padsDigits(const QString& section) { return unquoted(section).contains(QLatin1Char('?')) && !isFraction(section); }

// A digit placeholder that shows a space where its digit is not needed ("#,##0.0??" gives
// "2.5  "): the number as under "#", the spaces added beside its digits.
QString paddedText(double v, const QString& section) {
  QString pattern;
  bool quoted = false;
  for (const QChar ch : section) {
    if (ch == QLatin1Char('"')) quoted = !quoted;
    pattern += ch == QLatin1Char('?') && !quoted ? QChar(QLatin1Char('#')) : ch;
  }
  QString text = fmt::Format(fmt::Value(v), pattern);
  // The placeholders before and after the point, nearest the point first.
  const QString bare = unquoted(section);
  const qsizetype point = bare.indexOf(QLatin1Char('.'));
  auto digit = [](QChar ch) { return ch == QLatin1Char('0') || ch == QLatin1Char('#') || ch == QLatin1Char('?'); };
  QString whole, decimals;
  qsizetype last = point < 0 ? bare.size() - 1 : point - 1;
  while (point < 0 && last >= 0 && !digit(bare[last])) --last;
  for (qsizetype i = last; i >= 0 && (digit(bare[i]) || bare[i] == QLatin1Char(',')); --i)
    if (digit(bare[i])) whole += bare[i];
  for (qsizetype i = point + 1; point >= 0 && i < bare.size() && digit(bare[i]); ++i) decimals += bare[i];
  // The digits the text shows on either side of its point.
  const QLocale locale;
  const QString sep = locale.decimalPoint(), group = locale.groupSeparator();
  qsizetype first = 0;
  while (first < text.size() && !text[first].isDigit()) ++first;
  if (first == text.size()) return text + QString(static_cast<int>(whole.count(QLatin1Char('?'))), QLatin1Char(' '));  // no digit needed
  qsizetype end = first, shownWhole = 0, shownDecimals = 0;
  while (end < text.size()) {
    if (text[end].isDigit()) ++shownWhole, ++end;
    else if (!group.isEmpty() && text.mid(end, group.size()) == group) end += group.size();
    else break;
  }
  if (point >= 0 && text.mid(end, sep.size()) == sep)
    for (end += sep.size(); end < text.size() && text[end].isDigit(); ++end) ++shownDecimals;
  const auto after = static_cast<int>(decimals.mid(shownDecimals).count(QLatin1Char('?')));
  const auto before = static_cast<int>(whole.mid(shownWhole).count(QLatin1Char('?')));
  text.insert(end, QString(after, QLatin1Char(' ')));
  text.insert(first, QString(before, QLatin1Char(' ')));
  return text;
}

// "[h]", "[mm]", "[ss]": hours, minutes or seconds elapsed in all.
bool elapsed(const QString& inner) {
  const QString l = inner.toLower();
  return !l.isEmpty() && l.size() <= 2 && l.count(l[0]) == l.size() && QStringLiteral("hms").contains(l[0]);
}

// A section's date and time codes outside quotes and brackets: each run of one letter, with
// where it starts; an elapsed tag counts as its letter.
struct DateCode {
  qsizetype at, length;
  QChar letter;
};
std::vector<DateCode> dateCodes(const QString& section) {
  std::vector<DateCode> out;
  bool quoted = false;
  for (qsizetype i = 0; i < section.size(); ++i) {
    const QChar ch = section[i].toLower();
    if (section[i] == QLatin1Char('"')) quoted = !quoted;
    if (quoted) continue;
    if (ch == QLatin1Char('[')) {
      const qsizetype end = section.indexOf(QLatin1Char(']'), i);
      if (end < 0) break;
      if (elapsed(section.mid(i + 1, end - i - 1))) out.push_back({i, end - i + 1, section[i + 1].toLower()});
      i = end;
      continue;
    }
    if (!QStringLiteral("dmyhs").contains(ch)) continue;
    qsizetype n = 1;
    while (i + n < section.size() && section[i + n].toLower() == ch) ++n;
    out.push_back({i, n, ch});
    i += n - 1;
  }
  return out;
}

// The spreadsheet reads "m" and "mm" right after hours or right before seconds as minutes,
// where the formatter reads months unless they follow hours.
QString minutes(const QString& section) {
  const std::vector<DateCode> codes = dateCodes(section);
  QString out = section;
  for (std::size_t k = 0; k < codes.size(); ++k) {
    const DateCode& c = codes[k];
    if (c.letter != QLatin1Char('m') || c.length > 2 || section[c.at] == QLatin1Char('[')) continue;
    const bool afterHours = k > 0 && codes[k - 1].letter == QLatin1Char('h');
    const bool beforeSeconds = k + 1 < codes.size() && codes[k + 1].letter == QLatin1Char('s');
    if (afterHours || beforeSeconds) out.replace(c.at, c.length, QString(c.length, QLatin1Char('n')));
  }
  return out;
}

// What the formatter has no code for, put in as quoted text: time elapsed ("[h]:mm" of a day
// and a half is 36:00), seconds with decimals ("ss.00") and a month's first letter ("mmmmm").
QString dateText(double v, const QString& section) {
  // Past the spreadsheet's last day (9999-12-31) no time is shown: the number stands as it is.
  if (!(std::fabs(v) < 2958466)) return fmt::Format(fmt::Value(v), QString());
  const std::vector<DateCode> codes = dateCodes(section);
  // Seconds with decimals: how many, and the value rounded to them (carried into minutes).
  int decimals = 0;
  for (const DateCode& c : codes)
    if (c.letter == QLatin1Char('s') && section[c.at] != QLatin1Char('[') && c.at + c.length < section.size() && section[c.at + c.length] == QLatin1Char('.')) {
      while (decimals < 9 && c.at + c.length + 1 + decimals < section.size() && section[c.at + c.length + 1 + decimals] == QLatin1Char('0')) ++decimals;
      break;
    }
  const double scale = std::pow(10.0, decimals);
  const double seconds = std::round(std::fabs(v) * 86400 * scale) / scale;
  const double day = std::copysign(seconds / 86400, v);
  QString out;
  qsizetype from = 0;
  auto quote = [](const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); };
  for (const DateCode& c : codes) {
    QString text;
    qsizetype length = c.length;
    if (section[c.at] == QLatin1Char('[')) {
      const double unit = c.letter == QLatin1Char('h') ? 3600 : c.letter == QLatin1Char('m') ? 60 : 1;
      text = QStringLiteral("%1").arg(static_cast<long long>(std::floor(seconds / unit + 1e-9)), static_cast<int>(c.length - 2), 10, QLatin1Char('0'));
    } else if (c.letter == QLatin1Char('s') && decimals > 0 && c.at + c.length < section.size() && section[c.at + c.length] == QLatin1Char('.')) {
      text = QString::number(std::fmod(seconds, 60.0), 'f', decimals).replace(QLatin1Char('.'), QLocale().decimalPoint());
      if (c.length == 2 && std::fmod(seconds, 60.0) < 10) text.prepend(QLatin1Char('0'));
      length += 1 + decimals;
    } else if (c.letter == QLatin1Char('m') && c.length == 5) {
      const QDate date = fmt::zeroDate().addDays(static_cast<qint64>(std::floor(day)));
      text = QLocale().standaloneMonthName(date.month(), QLocale::LongFormat).left(1);
    } else {
      continue;
    }
    out += section.mid(from, c.at - from) + quote(text);
    from = c.at + length;
  }
  if (from == 0) return fmt::Format(fmt::Value(v), section);
  out += section.mid(from);
  return fmt::Format(fmt::Value(day), out);
}

bool needsDateText(const QString& section) {
  const QString l = unquoted(section).toLower();
  return l.contains(QLatin1Char('[')) || l.contains(QLatin1String("mmmmm")) || l.contains(QLatin1String("s.0"));
}

// Whether the formatter shows the section as the spreadsheet would, alone.
bool plain(const QString& section) { return !isFraction(section) && !padsDigits(section) && !needsDateText(section); }

QString show(double v, const QString& section) {
  if (!std::isfinite(v)) return fmt::Format(fmt::Value(v), QString());
  if (isFraction(section)) return fractionText(v, section);
  if (needsDateText(section)) return dateText(v, section);
  return padsDigits(section) ? paddedText(v, section) : fmt::Format(fmt::Value(v), section);
}

// A pattern's sections, their conditions taken off them.
struct Sections {
  QStringList parts;
  std::vector<std::optional<Condition>> conditions;
  bool conditional = false;
  explicit Sections(const QString& pattern) : parts(fmt::splitSections(pattern)) {
    for (QString& s : parts) {
      conditions.push_back(takeCondition(s));
      conditional = conditional || conditions.back();
    }
  }
  // The section that shows `v` (-1: none), and whether it shows it without its sign.
  struct Choice {
    qsizetype index = -1;
    bool bare = false;
  };
  Choice choose(double v) const {
    auto condition = [&](qsizetype i) { return conditions[static_cast<std::size_t>(i)]; };
    if (conditional) {
      for (qsizetype i = 0; i < parts.size(); ++i)
        if (condition(i) && condition(i)->holds(v)) return {i, i != 0};
      for (qsizetype i = 1; i < parts.size(); ++i)
        if (!condition(i)) return {i, true};
      return {};
    }
    // Sections for numbers above, below and at zero, as the formatter takes them.
    if (v < 0 && parts.size() > 1) return {1, true};
    if (v == 0 && parts.size() > 2) return {2, false};
    return {0, false};
  }
};

// The colour a section's tag names ("[Red]", "[Color10]" of the spreadsheet's default
// palette); invalid for none.
QColor sectionColor(const QString& section) {
  static const std::array<QRgb, 56> palette = {
      0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080,
      0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF,
      0x800080, 0x800000, 0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, 0x3366FF, 0x33CCCC,
      0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
  static const std::array<std::pair<const char*, QRgb>, 8> names = {{{"black", 0x000000}, {"blue", 0x0000FF}, {"cyan", 0x00FFFF}, {"green", 0x00FF00},
                                                                      {"magenta", 0xFF00FF}, {"red", 0xFF0000}, {"white", 0xFFFFFF}, {"yellow", 0xFFFF00}}};
  bool quoted = false;
  for (qsizetype i = 0; i < section.size(); ++i) {
    const QChar ch = section[i];
    if (ch == QLatin1Char('"')) quoted = !quoted;
    if (quoted) continue;
    if (ch == QLatin1Char('\\')) {
      ++i;
      continue;
    }
    if (ch != QLatin1Char('[')) continue;
    const qsizetype end = section.indexOf(QLatin1Char(']'), i);
    if (end < 0) break;
    const QString inner = section.mid(i + 1, end - i - 1).trimmed().toLower();
    i = end;
    for (const auto& [name, rgb] : names)
      if (inner == QLatin1String(name)) return QColor::fromRgb(rgb);
    if (inner.startsWith(QLatin1String("color"))) {
      bool ok = false;
      const int n = inner.mid(5).trimmed().toInt(&ok);
      if (ok && n >= 1 && n <= static_cast<int>(palette.size())) return QColor::fromRgb(palette[static_cast<std::size_t>(n - 1)]);
    }
  }
  return {};
}

}  // namespace

QString chartPattern(const QString& code) {
  // A code longer than the spreadsheet takes is none: General.
  if (code.isEmpty() || code.size() > kMaxFormatCode || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) return {};
  QStringList out;
  for (const QString& section : fmt::splitSections(code)) {
    QString s;
    bool quoted = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
      const QChar ch = section[i];
      if (ch == QLatin1Char('"')) quoted = !quoted;
      if (quoted || ch == QLatin1Char('"')) {
        s += ch;
        continue;
      }
      if (ch == QLatin1Char('[')) {
        const qsizetype end = section.indexOf(QLatin1Char(']'), i);
        if (end < 0) break;
        const QString inner = section.mid(i + 1, end - i - 1);
        i = end;
        if (inner.startsWith(QLatin1Char('$'))) {
          // A currency and locale tag: its symbol stands where the tag does.
          const qsizetype dash = inner.indexOf(QLatin1Char('-'), 1);
          if (const QString symbol = inner.mid(1, dash < 0 ? -1 : dash - 1); !symbol.isEmpty()) s += QLatin1Char('"') + symbol + QLatin1Char('"');
        } else if (!inner.isEmpty() && QStringLiteral("<>=").contains(inner[0])) {
          s += QLatin1Char('[') + inner + QLatin1Char(']');
        } else if (elapsed(inner)) {
          s += QLatin1Char('[') + inner.toLower() + QLatin1Char(']');
        }
        continue;  // colours and the like
      }
      if (ch == QLatin1Char('_') || ch == QLatin1Char('*')) {
        if (ch == QLatin1Char('_')) s += QLatin1Char(' ');
        ++i;
        continue;
      }
      if (ch == QLatin1Char('\\') && i + 1 < section.size()) {
        s += QLatin1Char('"') + section[i + 1] + QLatin1Char('"');
        ++i;
        continue;
      }
      s += ch;
    }
    out << minutes(s);
  }
  const QString pattern = out.join(QLatin1Char(';'));
  return pattern.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 ? QString() : pattern;
}

QString chartNumber(double v, const QString& pattern) {
  if (pattern.isEmpty()) return fmt::Format(fmt::Value(v), pattern);
  Sections sections(pattern);
  bool own = false;
  for (const QString& s : sections.parts) own = own || !plain(s);
  if (!sections.conditional && !own) return fmt::Format(fmt::Value(v), pattern);
  const Sections::Choice c = sections.choose(v);
  if (c.index < 0) return fmt::Format(fmt::Value(v), QString());
  return show(c.bare ? std::fabs(v) : v, sections.parts[c.index]);
}

QColor chartNumberColor(double v, const QString& code) {
  if (code.size() > kMaxFormatCode) return {};
  const QStringList own = fmt::splitSections(code);
  const QString pattern = chartPattern(code);
  // A pattern of General alone has one section, whatever colour tag it had.
  const qsizetype index = pattern.isEmpty() ? 0 : Sections(pattern).choose(v).index;
  return index >= 0 && index < own.size() ? sectionColor(own[index]) : QColor();
}

}  // namespace korrin::render
