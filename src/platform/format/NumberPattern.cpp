// Number sections: digit placeholders, grouping, scaling, percent and exponents.
#include "platform/format/NumberPattern.h"

#include "platform/format/DecimalDigits.h"
#include "platform/format/PatternSections.h"

#include <QList>

#include <cmath>
#include <string>

namespace korrin::fmt {

namespace {

// One piece of a section, kept in pattern order so that rendering is a single walk over the list.
// A Comma is provisional: the second pass of parse turns it into a literal or counts its effect,
// and one that is left prints nothing.
struct Element {
  enum class Type { IntDigit, FracDigit, Point, Percent, Exponent, Literal, Comma };
  Element(Type t, char16_t ph = 0, QString s = {}) : type(t), placeholder(ph), text(std::move(s)) {}
  Type type;
  char16_t placeholder = 0;  // '0' or '#'
  QString text;              // literal text; exponent letter
  bool expPlus = false;
  // The least number of exponent digits; "#" places after the E are not counted.
  int expZeros = 0;
};

// intCount and fracCount must match the number of digit elements in the list, because rendering
// works out each digit's position from them.
struct Parsed {
  QList<Element> elements;
  int intCount = 0;
  int fracCount = 0;
  int percent = 0;
  int scale = 0;  // thousands divisions
  bool grouping = false;
  bool exponent = false;
  bool engineering = false;
};

// Works in two passes: the first cuts the section into elements, the second settles the commas,
// whose meaning depends on placeholders that may come after them.
Parsed parse(const QString& s) {
  Parsed p;
  bool inFraction = false, afterExponent = false;
  for (qsizetype i = 0; i < s.size();) {
    QString literal;
    // takeLiteral has to move `i` past what it takes, as the loop does not advance it here.
    if (takeLiteral(s, i, literal)) {
      p.elements.push_back({Element::Type::Literal, 0, literal});
      continue;
    }
    const QChar c = s[i];
    if ((c == u'0' || c == u'#') && !afterExponent) {
      p.elements.push_back({inFraction ? Element::Type::FracDigit : Element::Type::IntDigit, c.unicode()});
      (inFraction ? p.fracCount : p.intCount)++;
    } else if (c == u'.' && !inFraction && !afterExponent) {
      p.elements.push_back({Element::Type::Point});
      inFraction = true;
    } else if (c == u',' && !afterExponent) {
      p.elements.push_back({Element::Type::Comma});
    } else if (c == u'%') {
      p.elements.push_back({Element::Type::Percent});
      ++p.percent;
    } else if ((c == u'E' || c == u'e') && !afterExponent && i + 2 < s.size() &&
               (s[i + 1] == u'+' || s[i + 1] == u'-') && (s[i + 2] == u'0' || s[i + 2] == u'#')) {
      Element e{Element::Type::Exponent, 0, QString(c)};
      e.expPlus = s[i + 1] == u'+';
      i += 2;
      while (i < s.size() && (s[i] == u'0' || s[i] == u'#')) e.expZeros += s[i++] == u'0';
      p.elements.push_back(e);
      p.exponent = afterExponent = true;
      continue;
    } else {
      p.elements.push_back({Element::Type::Literal, 0, QString(c)});
    }
    ++i;
  }

  // Commas: between whole-part placeholders they group, after the last placeholder of the whole
  // or fractional part they divide by a thousand, before any placeholder they are text.
  int firstInt = -1, lastInt = -1, lastFrac = -1, point = -1, expAt = -1;
  for (int k = 0; k < p.elements.size(); ++k) {
    const auto t = p.elements[k].type;
    if (t == Element::Type::IntDigit) {
      if (firstInt < 0) firstInt = k;
      lastInt = k;
    } else if (t == Element::Type::FracDigit) {
      lastFrac = k;
    } else if (t == Element::Type::Point && point < 0) {
      point = k;
    } else if (t == Element::Type::Exponent && expAt < 0) {
      expAt = k;
    }
  }
  // The whole part ends at the point, else at the exponent, else at the end of the section.
  const int wholeEnd = point >= 0 ? point : (expAt >= 0 ? expAt : static_cast<int>(p.elements.size()));
  for (int k = 0; k < p.elements.size(); ++k) {
    auto& e = p.elements[k];
    if (e.type != Element::Type::Comma) continue;
    if (expAt >= 0 && k > expAt) {
      e = {Element::Type::Literal, 0, QStringLiteral(",")};
    } else if (k < wholeEnd) {
      if (firstInt >= 0 && k < firstInt) e = {Element::Type::Literal, 0, QStringLiteral(",")};
      else if (k > lastInt) ++p.scale;
      else p.grouping = true;
    } else if (lastFrac >= 0 && k > lastFrac) {
      ++p.scale;
    }
  }
  // Two or more whole placeholders starting with "#" keep the exponent a multiple of their number:
  // "##0.0E+0" shows 12345 as 12.3E+3.
  if (p.exponent && p.intCount > 1 && firstInt >= 0 && p.elements[firstInt].placeholder == u'#') {
    p.engineering = true;
  }
  return p;
}

// Rounds down for negative values too, where plain division would round toward zero; `b` must be
// positive. 0.05 has a power of -2, which gives -1 for b = 3, so the exponent is -3 and the
// mantissa 50.
long long floorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

// Renders the magnitude only. The caller adds the sign and uses `shownZero` to leave it off when
// the rounded digits are zero.
QString renderNumberSection(double value, const QString& section, const QLocale& locale,
                            bool* shownZero) {
  const Parsed p = parse(section);
  DecimalDigits d = DecimalDigits::fromDouble(value, 15);
  // Bounded by the pattern's length, so a pattern of many percent signs costs linear space.
  d.shift(2 * p.percent - 3 * p.scale);

  long long exponent = 0;
  if (p.exponent && !d.isZero()) {
    const int intEff = qMax(p.intCount, 1);
    const long long e10 = d.exponent() - 1;
    // Without engineering the exponent leaves as many whole digits as there are placeholders: 1234
    // under "0.00E+00" has power 3, so it shows 1.23E+03.
    exponent = p.engineering ? floorDiv(e10, p.intCount) * p.intCount : e10 - (intEff - 1);
    // Rounding can add a whole digit: 9.996 under "0.00E+00" becomes 10.00, so the exponent rises
    // to 1 and the second try gives 1.00E+01. The trial works on a copy, so that `d` is rounded
    // just once, below.
    for (int attempt = 0; attempt < 2; ++attempt) {
      DecimalDigits m = d;
      m.shift(static_cast<int>(-exponent));
      m.roundToFraction(p.fracCount);
      if (static_cast<int>(m.integerDigits().size()) > intEff) {
        exponent += p.engineering ? p.intCount : 1;
        continue;
      }
      break;
    }
    d.shift(static_cast<int>(-exponent));
  }
  d.roundToFraction(p.fracCount);
  // Taken after scaling and rounding, so it tells what is shown and not what was passed in.
  if (shownZero) *shownZero = d.isZero();

  const std::string whole = d.integerDigits();
  const std::string frac = d.fractionDigits(p.fracCount);
  // Trailing "#" places drop trailing zeros.
  int shownFrac = p.fracCount;
  {
    QList<char16_t> fracPlaceholders;
    for (const auto& e : p.elements) {
      if (e.type == Element::Type::FracDigit) fracPlaceholders.push_back(e.placeholder);
    }
    while (shownFrac > 0 && fracPlaceholders[shownFrac - 1] == u'#' && frac[shownFrac - 1] == '0') --shownFrac;
  }

  const QString dec = locale.decimalPoint();
  const QString grp = locale.groupSeparator();
  const int len = static_cast<int>(whole.size());
  QString out;
  out.reserve(section.size() + len + p.fracCount + 8);
  // `position` counts from the units digit as 0, so separators follow positions 3, 6 and so on.
  // Padding zeros pass through here as well and are grouped like real digits.
  auto emitDigit = [&](char digit, long long position) {
    out += QChar(char16_t(digit));
    if (p.grouping && position > 0 && position % 3 == 0) out += grp;
  };
  int intIndex = 0, fracIndex = 0;
  bool started = false;
  for (const auto& e : p.elements) {
    switch (e.type) {
      case Element::Type::IntDigit: {
        const int k = p.intCount - 1 - intIndex;
        // The first placeholder also prints the digits that exceed the placeholders: 12345 under
        // "0" writes "1234" here and the 5 in the normal way.
        if (intIndex == 0) {
          for (int j = 0; j < len - p.intCount; ++j) {
            emitDigit(whole[j], len - 1 - j);
            started = true;
          }
        }
        if (k < len) {
          emitDigit(whole[len - 1 - k], k);
          started = true;
        } else if (e.placeholder == u'0' || started) {
          emitDigit('0', k);
          started = true;
        }
        ++intIndex;
        break;
      }
      case Element::Type::Point:
        // With no whole placeholder the whole digits would be lost, so they go before the point:
        // 12.5 under ".00" shows "12.50".
        if (p.intCount == 0) {
          for (int j = 0; j < len; ++j) emitDigit(whole[j], len - 1 - j);
        }
        // Printed even when no fraction digit follows, so 5 under "0.##" shows "5" and the bare
        // point.
        out += dec;
        break;
      case Element::Type::FracDigit:
        if (fracIndex < shownFrac) out += QChar(char16_t(frac[fracIndex]));
        ++fracIndex;
        break;
      case Element::Type::Percent:
        out += u'%';
        break;
      case Element::Type::Exponent: {
        // Without a digit placeholder or a point no other element prints the mantissa, so it is
        // written before the letter.
        if (p.intCount == 0 && p.fracCount == 0) {
          for (int j = 0; j < len; ++j) emitDigit(whole[j], len - 1 - j);
        }
        out += e.text;
        if (exponent < 0) out += u'-';
        else if (e.expPlus) out += u'+';
        // The sign is already out, so only the magnitude follows, at least one digit wide even
        // when the pattern has no zeros.
        out += QStringLiteral("%1").arg(std::llabs(exponent), qMax(e.expZeros, 1), 10, QChar(u'0'));
        break;
      }
      case Element::Type::Literal:
        out += e.text;
        break;
      case Element::Type::Comma:
        break;
    }
  }
  return out;
}

}  // namespace korrin::fmt
