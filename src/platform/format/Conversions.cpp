// Conversions of the macro language.
#include "platform/format/Conversions.h"

#include "platform/AppError.h"
#include "platform/format/DateSerial.h"
#include "platform/format/DateText.h"
#include "platform/format/NumberText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace korrin::fmt {

namespace {

[[noreturn]] void typeMismatch(const char* source) {
  throw AppError(kErrTypeMismatch, QString::fromLatin1(source), QStringLiteral("Type mismatch"));
}
[[noreturn]] void overflow(const char* source) {
  throw AppError(kErrOverflow, QString::fromLatin1(source), QStringLiteral("Overflow"));
}
[[noreturn]] void invalidNull(const char* source) {
  throw AppError(kErrInvalidUseOfNull, QString::fromLatin1(source), QStringLiteral("Invalid use of Null"));
}

double toDouble(const Value& value, const QLocale& locale, const char* source) {
  switch (value.kind()) {
    case Value::Kind::Empty: return 0.0;
    case Value::Kind::Null: invalidNull(source);
    case Value::Kind::Text: {
      const ParsedNumber n = parseNumber(value.text(), locale);
      if (n.status == ParsedNumber::Status::Overflow) overflow(source);
      if (!n.ok()) typeMismatch(source);
      return n.value;
    }
    default: return value.number();
  }
}

double wholeInRange(const Value& value, const QLocale& locale, double low, double high, const char* source) {
  const double r = roundHalfEven(toDouble(value, locale, source));
  if (!(r >= low && r <= high)) overflow(source);
  return r;
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

}  // namespace

double roundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  const double floor = std::floor(value);
  const double diff = value - floor;
  if (diff > 0.5) return floor + 1.0;
  if (diff < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

bool IsNumeric(const Value& value, const QLocale& locale) {
  switch (value.kind()) {
    case Value::Kind::Null: case Value::Kind::Date: return false;
    case Value::Kind::Text: return parseNumber(value.text(), locale).ok();
    default: return true;
  }
}

double CDbl(const Value& value, const QLocale& locale) { return toDouble(value, locale, "CDbl"); }

std::int32_t CLng(const Value& value, const QLocale& locale) {
  return static_cast<std::int32_t>(wholeInRange(value, locale, -2147483648.0, 2147483647.0, "CLng"));
}

std::int16_t CInt(const Value& value, const QLocale& locale) {
  return static_cast<std::int16_t>(wholeInRange(value, locale, -32768.0, 32767.0, "CInt"));
}

bool CBool(const Value& value, const QLocale& locale) {
  if (value.kind() == Value::Kind::Text) {
    const QString t = value.text().trimmed();
    if (t.compare(QLatin1StringView("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1StringView("False"), Qt::CaseInsensitive) == 0) return false;
  }
  return toDouble(value, locale, "CBool") != 0.0;
}

bool IsDate(const Value& value, const QLocale& locale) {
  switch (value.kind()) {
    case Value::Kind::Date: return splitSerial(value.number()).has_value();
    case Value::Kind::Text: return parseDateText(value.text(), locale).has_value();
    default: return false;
  }
}

double CDate(const Value& value, const QLocale& locale) {
  switch (value.kind()) {
    case Value::Kind::Null: invalidNull("CDate");
    case Value::Kind::Empty: return 0.0;
    case Value::Kind::Text: {
      const auto serial = parseDateText(value.text(), locale);
      if (!serial) typeMismatch("CDate");
      return *serial;
    }
    default:
      if (!splitSerial(value.number())) overflow("CDate");
      return value.number();
  }
}

QString CStr(const Value& value, const QLocale& locale) {
  switch (value.kind()) {
    case Value::Kind::Empty: case Value::Kind::Null: return {};
    case Value::Kind::Boolean: return value.boolean() ? QStringLiteral("True") : QStringLiteral("False");
    case Value::Kind::Text: return value.text();
    case Value::Kind::Date: {
      const QString t = dateToText(value.number(), locale);
      return t.isEmpty() ? numberToText(value.number(), locale) : t;
    }
    case Value::Kind::Number: break;
  }
  return numberToText(value.number(), locale);
}

double Val(const QString& text) {
  QString s;
  s.reserve(text.size());
  for (QChar c : text) {
    if (!isBlank(c)) s += c;
  }
  if (s.size() >= 2 && s[0] == u'&') {
    const QChar kind = s[1].toUpper();
    const int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
    if (base == 0) return 0.0;
    qsizetype end = 2;
    while (end < s.size() && radixNumber(QStringView(s).mid(end, 1), base).ok()) ++end;
    const ParsedNumber n = radixNumber(QStringView(s).mid(2, end - 2), base);
    if (n.status == ParsedNumber::Status::Overflow) overflow("Val");
    return n.ok() ? n.value : 0.0;
  }
  std::string ascii;
  qsizetype i = 0;
  auto digit = [&](qsizetype k) { return k < s.size() && s[k] >= u'0' && s[k] <= u'9'; };
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
    if (s[i] == u'-') ascii.push_back('-');
    ++i;
  }
  int mantissaDigits = 0;
  long long leading = 0;  // digits before the point, for telling underflow from overflow
  while (digit(i)) {
    ascii.push_back(static_cast<char>(s[i++].unicode()));
    ++mantissaDigits;
    ++leading;
  }
  if (i < s.size() && s[i] == u'.') {
    ascii.push_back('.');
    ++i;
    while (digit(i)) {
      ascii.push_back(static_cast<char>(s[i++].unicode()));
      ++mantissaDigits;
    }
  }
  if (mantissaDigits == 0) return 0.0;
  long long exponent = 0;
  if (i < s.size() && (s[i].toUpper() == u'E' || s[i].toUpper() == u'D')) {
    qsizetype k = i + 1;
    bool negative = false;
    if (k < s.size() && (s[k] == u'+' || s[k] == u'-')) negative = s[k++] == u'-';
    if (digit(k)) {
      while (digit(k)) {
        if (exponent < 100000) exponent = exponent * 10 + (s[k].unicode() - '0');
        ++k;
      }
      if (negative) exponent = -exponent;
      ascii += 'e' + std::to_string(exponent);
    }
  }
  double value = 0.0;
  const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (res.ec == std::errc::result_out_of_range) {
    if (exponent + leading < 0) return 0.0;
    overflow("Val");
  }
  return value;
}

}  // namespace korrin::fmt
