#include "platform/render/ChartNumberFormat.h"

#include "platform/format/Format.h"

#include <QLocale>
#include <QStringList>

#include <cmath>
#include <optional>
#include <vector>

namespace korrin::render {
namespace {

// A code's sections, split at the semicolons outside quoted text.
QStringList sections(const QString& code) {
  QStringList out(QString{});
  bool quoted = false;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar ch = code[i];
    if (ch == QLatin1Char('"')) quoted = !quoted;
    if (!quoted && ch == QLatin1Char('\\') && i + 1 < code.size()) {
      out.back() += ch;
      out.back() += code[++i];
      continue;
    }
    if (!quoted && ch == QLatin1Char(';')) out.append(QString{});
    else out.back() += ch;
  }
  return out;
}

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

QString show(double v, const QString& section) {
  if (!std::isfinite(v)) return fmt::Format(fmt::Value(v), QString());
  if (isFraction(section)) return fractionText(v, section);
  return padsDigits(section) ? paddedText(v, section) : fmt::Format(fmt::Value(v), section);
}

}  // namespace

QString chartPattern(const QString& code) {
  if (code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) return {};
  QStringList out;
  for (const QString& section : sections(code)) {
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
        } else if (!inner.isEmpty() && inner.toLower().count(inner[0].toLower()) == inner.size() && QStringLiteral("hms").contains(inner[0].toLower())) {
          s += inner;  // elapsed hours, minutes or seconds: shown as the clock's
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
    out << s;
  }
  const QString pattern = out.join(QLatin1Char(';'));
  return pattern.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 ? QString() : pattern;
}

QString chartNumber(double v, const QString& pattern) {
  if (pattern.isEmpty()) return fmt::Format(fmt::Value(v), pattern);
  QStringList parts = sections(pattern);
  std::vector<std::optional<Condition>> conditions;
  bool conditional = false, own = false;
  for (QString& s : parts) {
    conditions.push_back(takeCondition(s));
    conditional = conditional || conditions.back();
    own = own || isFraction(s) || padsDigits(s);
  }
  if (!conditional && !own) return fmt::Format(fmt::Value(v), pattern);
  if (conditional) {
    for (qsizetype i = 0; i < parts.size(); ++i)
      if (conditions[static_cast<std::size_t>(i)] && conditions[static_cast<std::size_t>(i)]->holds(v)) return show(i == 0 ? v : std::fabs(v), parts[i]);
    for (qsizetype i = 1; i < parts.size(); ++i)
      if (!conditions[static_cast<std::size_t>(i)]) return show(std::fabs(v), parts[i]);
    return fmt::Format(fmt::Value(v), QString());
  }
  // Sections for numbers above, below and at zero, as the formatter takes them.
  if (v < 0 && parts.size() > 1) return show(std::fabs(v), parts[1]);
  if (v == 0 && parts.size() > 2) return show(v, parts[2]);
  return show(v, parts[0]);
}

}  // namespace korrin::render
