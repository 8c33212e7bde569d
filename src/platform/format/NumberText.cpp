// Reading and writing numbers under a locale.
#include "platform/format/NumberText.h"

#include "platform/format/DecimalDigits.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace korrin::fmt {

namespace {

bool isBlank(QChar c) { return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F); }

// Leaves len untouched when there is no minus, so read it only after a true result. s[i] is read
// unchecked, so the caller makes sure that i lies inside the text.
bool isMinus(const QString& s, qsizetype i, const QLocale& locale, qsizetype* len) {
  if (s[i] == u'-' || s[i] == QChar(0x2212)) {
    *len = 1;
    return true;
  }
  // A locale's sign may be longer than one character, for example with a direction mark in front,
  // so the whole string is compared and its length handed back.
  const QString neg = locale.negativeSign();
  if (!neg.isEmpty() && neg != QStringLiteral("-") && s.mid(i).startsWith(neg)) {
    *len = neg.size();
    return true;
  }
  return false;
}

// "&H1F" / "&O17".
ParsedNumber parseRadix(const QString& t) {
  if (t.size() < 3 || t[0] != u'&') return {};
  const QChar kind = t[1].toUpper();
  const int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
  if (base == 0) return {};
  return radixNumber(QStringView(t).mid(2), base);
}

}  // namespace

// An empty text or a digit outside the base leaves the result at NotNumber. Only a value past 32
// bits gives Overflow.
ParsedNumber radixNumber(QStringView digits, int base) {
  ParsedNumber r;
  if (digits.isEmpty()) return r;
  quint64 v = 0;
  for (QChar c : digits) {
    const char16_t u = c.toUpper().unicode();
    // The 99 stands for "no digit"; it is above both bases, so the test below rejects it together
    // with digits too large for the base, such as 8 in octal.
    const int d = (u >= '0' && u <= '9') ? u - '0' : (u >= 'A' && u <= 'F') ? u - 'A' + 10 : 99;
    if (d >= base) return r;
    v = v * static_cast<quint64>(base) + static_cast<quint64>(d);
    // Checked after every digit: v is at most 32 bits wide before the next multiplication, so the
    // 64-bit arithmetic cannot wrap however long the text is.
    if (v > 0xFFFFFFFFull) {
      r.status = ParsedNumber::Status::Overflow;
      return r;
    }
  }
  r.status = ParsedNumber::Status::Ok;
  // Both the digit count and the value decide. FFFF has four digits and becomes -1, while 0FFFF
  // has five and stays 65535. Octal 177777 is -1, but 200000 is 65536, which does not fit 16 bits,
  // and so is read as 32-bit.
  const bool word = digits.size() <= (base == 16 ? 4 : 6) && v <= 0xFFFFu;
  r.value = word ? static_cast<double>(static_cast<qint16>(static_cast<quint16>(v)))
                 : static_cast<double>(static_cast<qint32>(static_cast<quint32>(v)));
  return r;
}

QString decimalSeparator(const QLocale& locale) { return locale.decimalPoint(); }

QString groupSeparator(const QLocale& locale) { return locale.groupSeparator(); }

namespace {

// Plain digits (connection and row numbers, most values) read the same under every locale: no
// sign, separator or symbol of the locale's is needed, and asking the locale for them costs
// more than the reading. Nullopt for anything else.
std::optional<ParsedNumber> parsePlainDigits(const QString& input) {
  qsizetype b = 0, e = input.size();
  while (b < e && isBlank(input[b])) ++b;
  while (e > b && isBlank(input[e - 1])) --e;
  // The limit matches the buffer below. Longer digit runs are not refused, they take the full
  // reading in parseNumber.
  if (b == e || e - b > 18) return std::nullopt;
  char ascii[18];
  for (qsizetype i = b; i < e; ++i) {
    const char16_t u = input[i].unicode();
    if (u < '0' || u > '9') return std::nullopt;
    ascii[i - b] = static_cast<char>(u);
  }
  ParsedNumber result;
  std::from_chars(ascii, ascii + (e - b), result.value);
  result.status = ParsedNumber::Status::Ok;
  return result;
}

}  // namespace

ParsedNumber parseNumber(const QString& input, const QLocale& locale) {
  if (const auto plain = parsePlainDigits(input)) return *plain;
  ParsedNumber result;
  QString t = input;
  // Trim blanks of every kind.
  qsizetype b = 0, e = t.size();
  while (b < e && isBlank(t[b])) ++b;
  while (e > b && isBlank(t[e - 1])) --e;
  t = t.mid(b, e - b);
  if (t.isEmpty() || t.size() > 4096) return result;
  // Tested before any sign is taken, so "-&H1F" does not come here and ends as NotNumber.
  if (t[0] == u'&') return parseRadix(t);

  bool negative = false;
  bool signSeen = false;
  // Brackets mean negative.
  if (t.startsWith(u'(') && t.endsWith(u')')) {
    // Counting the brackets as the sign stops takeSign from accepting another one: in "(-5)" the
    // minus stays in the text and the digit loop rejects it.
    negative = signSeen = true;
    t = t.mid(1, t.size() - 2).trimmed();
  }
  const QString currency = locale.currencySymbol();
  auto stripCurrency = [&](QString& s) {
    if (currency.isEmpty()) return;
    if (s.startsWith(currency)) s = s.mid(currency.size()).trimmed();
    else if (s.endsWith(currency)) s = s.left(s.size() - currency.size()).trimmed();
  };
  // Takes at most one sign from the given end; once signSeen is set, a second one stays in the
  // text and makes it NotNumber.
  auto takeSign = [&](QString& s, bool atEnd) {
    if (s.isEmpty() || signSeen) return;
    qsizetype len = 0;
    const qsizetype at = atEnd ? s.size() - 1 : 0;
    if (s[at] == u'+') {
      len = 1;
    } else if (atEnd ? (s[at] == u'-' || s[at] == QChar(0x2212))
                     : isMinus(s, 0, locale, &len)) {
      negative = true;
      if (atEnd) len = 1;
    } else {
      return;
    }
    signSeen = true;
    s = atEnd ? s.left(s.size() - len).trimmed() : s.mid(len).trimmed();
  };
  // Currency and sign may stand in either order, so the symbol is tried again after each sign:
  // "-$5" loses the minus first and then the symbol, "$5-" the other way round.
  stripCurrency(t);
  takeSign(t, false);
  stripCurrency(t);
  takeSign(t, true);
  stripCurrency(t);
  if (t.isEmpty()) return result;

  const QString dec = locale.decimalPoint();
  const QString grp = locale.groupSeparator();
  // Where the locale groups with a blank, any blank is accepted as separator, since users type an
  // ordinary space rather than the locale's special one.
  const bool blankGroup = grp.size() == 1 && isBlank(grp[0]);

  // The number is rebuilt in the plain form std::from_chars reads: a leading minus if needed,
  // ASCII digits, "." for the decimal separator and no grouping.
  std::string ascii;
  ascii.reserve(static_cast<std::size_t>(t.size()) + 2);
  if (negative) ascii.push_back('-');
  qsizetype i = 0;
  // sinceGroup counts the digits after the last group separator; -1 means none was met yet.
  int intDigits = 0, fracDigits = 0, sinceGroup = -1;
  auto digitAt = [&](qsizetype k) { return k < t.size() && t[k].unicode() >= '0' && t[k].unicode() <= '9'; };
  // Whole part with strict groups of three.
  while (i < t.size()) {
    if (digitAt(i)) {
      ascii.push_back(static_cast<char>(t[i].unicode()));
      ++intDigits;
      if (sinceGroup >= 0) ++sinceGroup;
      ++i;
      continue;
    }
    const bool isGroup = !grp.isEmpty() && (t.mid(i).startsWith(grp) || (blankGroup && isBlank(t[i])));
    // The first group may hold one to three digits, each later one exactly three. "1,234" passes;
    // in "1234,567" the loop stops at the comma, and the leftover text is refused at the end.
    if (isGroup && intDigits > 0 && (sinceGroup < 0 ? intDigits <= 3 : sinceGroup == 3)) {
      const qsizetype len = blankGroup && isBlank(t[i]) ? 1 : grp.size();
      if (!(digitAt(i + len) && digitAt(i + len + 1) && digitAt(i + len + 2))) return result;
      sinceGroup = 0;
      i += len;
      continue;
    }
    break;
  }
  // Catches a last group that is too long: "1,2345" arrives here with sinceGroup at 4.
  if (sinceGroup >= 0 && sinceGroup != 3) return result;
  if (i < t.size() && t.mid(i).startsWith(dec)) {
    i += dec.size();
    ascii.push_back('.');
    while (digitAt(i)) {
      ascii.push_back(static_cast<char>(t[i].unicode()));
      ++fracDigits;
      ++i;
    }
  }
  // Digits on one side of the separator are enough, so "5." and ".5" pass, but a lone separator
  // does not.
  if (intDigits + fracDigits == 0) return result;
  long long exponent = 0;
  if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
    ++i;
    bool expNegative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) expNegative = t[i++] == u'-';
    if (!digitAt(i)) return result;
    while (digitAt(i)) {
      // Further digits are still consumed but no longer counted, which keeps the exponent at
      // 999999 or less and clear of integer overflow.
      if (exponent < 100000) exponent = exponent * 10 + (t[i].unicode() - '0');
      ++i;
    }
    if (expNegative) exponent = -exponent;
    ascii += 'e' + std::to_string(exponent);
  }
  // Whatever the steps above did not consume makes the whole text NotNumber; a leading number is
  // not read on its own.
  if (i != t.size()) return result;

  double value = 0.0;
  const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (res.ec == std::errc::result_out_of_range) {
    // Too small is zero; too large does not fit a double.
    if (exponent + intDigits < 0) {
      result.status = ParsedNumber::Status::Ok;
      result.value = negative ? -0.0 : 0.0;
    } else {
      result.status = ParsedNumber::Status::Overflow;
    }
    return result;
  }
  if (res.ec != std::errc() || res.ptr != ascii.data() + ascii.size() || !std::isfinite(value)) {
    result.status = res.ec == std::errc() ? ParsedNumber::Status::Overflow : ParsedNumber::Status::NotNumber;
    return result;
  }
  result.status = ParsedNumber::Status::Ok;
  result.value = value;
  return result;
}

QString numberToText(double value, const QLocale& locale) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
  // A whole number of up to 15 digits is its own 15-digit form: no rounding, no point, no
  // exponent (a table column of counts takes this road for every cell).
  if (std::fabs(value) < 1e15 && value == std::trunc(value))
    return QString::number(static_cast<qint64>(value));
  const auto d = DecimalDigits::fromDouble(value, 15);
  if (d.isZero()) return QStringLiteral("0");
  const std::string& digits = d.digits();
  // Power of ten of the first digit: 12.5 has two whole digits, so exp10 is 1; for 0.0001 it is
  // -4, the smallest that is still written without an exponent.
  const int exp10 = d.exponent() - 1;
  QString out;
  if (value < 0) out += u'-';
  const QString dec = locale.decimalPoint();
  if (exp10 < -4 || exp10 >= 15) {
    out += QChar(digits[0]);
    if (digits.size() > 1) out += dec + QString::fromLatin1(digits.data() + 1, static_cast<qsizetype>(digits.size() - 1));
    out += exp10 < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
    // Pads the exponent to at least two digits: 0.000015 gives "1.5E-05", and a three-digit
    // exponent is written in full.
    out += QStringLiteral("%1").arg(std::abs(exp10), 2, 10, QChar(u'0'));
    return out;
  }
  const std::string whole = d.integerDigits();
  out += whole.empty() ? QStringLiteral("0") : QString::fromLatin1(whole.data(), static_cast<qsizetype>(whole.size()));
  // Significant digits left over after the whole part: for 12.5 that is 3 - 2 = 1. For 0.0001 it
  // is 1 - (-3) = 4, which brings in the zeros after the point.
  const int places = static_cast<int>(digits.size()) - d.exponent();
  if (places > 0) {
    const std::string frac = d.fractionDigits(places);
    out += dec + QString::fromLatin1(frac.data(), static_cast<qsizetype>(frac.size()));
  }
  return out;
}

}  // namespace korrin::fmt
