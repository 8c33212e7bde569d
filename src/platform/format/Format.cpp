// Format: named formats, section choice by sign, and the hand-over to the section renderers.
#include "platform/format/Format.h"

#include "platform/format/DatePattern.h"
#include "platform/format/DateText.h"
#include "platform/format/LocalePatterns.h"
#include "platform/format/NumberPattern.h"
#include "platform/format/NumberText.h"
#include "platform/format/PatternSections.h"
#include "platform/format/TextPattern.h"

#include <cmath>
#include <optional>

namespace korrin::fmt {

namespace {

// The order matters: formatNamed takes every name before GeneralDate for a number format and the
// rest for date formats, so a new name has to go on the right side of it.
enum class Named {
  None, GeneralNumber, Currency, Fixed, Standard, Percent, Scientific, YesNo, TrueFalse, OnOff,
  GeneralDate, LongDate, MediumDate, ShortDate, LongTime, MediumTime, ShortTime
};

Named namedFormat(const QString& pattern) {
  static const std::pair<const char*, Named> names[] = {
      {"General Number", Named::GeneralNumber}, {"Currency", Named::Currency},
      {"Fixed", Named::Fixed}, {"Standard", Named::Standard}, {"Percent", Named::Percent},
      {"Scientific", Named::Scientific}, {"Yes/No", Named::YesNo},
      {"True/False", Named::TrueFalse}, {"On/Off", Named::OnOff},
      {"General Date", Named::GeneralDate}, {"Long Date", Named::LongDate},
      {"Medium Date", Named::MediumDate}, {"Short Date", Named::ShortDate},
      {"Long Time", Named::LongTime}, {"Medium Time", Named::MediumTime},
      {"Short Time", Named::ShortTime}};
  // The longest name, "General Number", has 14 characters, so a longer pattern needs no
  // comparison.
  if (pattern.size() > 14) return Named::None;
  for (const auto& [name, id] : names) {
    if (pattern.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0) return id;
  }
  return Named::None;
}

// The value as the formatter sees it: a number, a date serial, or text that is neither.
struct Input {
  enum class Kind { Empty, Null, Boolean, Number, Date, Text };
  Input(Kind k, double n = 0.0, QString t = {}, bool f = false)
      : kind(k), number(n), text(std::move(t)), fromText(f) {}
  Kind kind;
  double number = 0.0;
  QString text;           // the original text, when the value came as text
  // Set for every value that came as text, even when it was read as a number or date; later steps
  // use it to give the text back as typed.
  bool fromText = false;
};

// Settles once what the value is, so the later steps no longer look at Value. Text is tried as a
// number before it is tried as a date, so text that both parsers accept counts as a number.
Input resolve(const Value& v, const QLocale& locale) {
  switch (v.kind()) {
    case Value::Kind::Empty: return {Input::Kind::Empty};
    case Value::Kind::Null: return {Input::Kind::Null};
    case Value::Kind::Boolean: return {Input::Kind::Boolean, v.number()};
    case Value::Kind::Number: return {Input::Kind::Number, v.number()};
    case Value::Kind::Date: return {Input::Kind::Date, v.number()};
    case Value::Kind::Text: break;
  }
  if (const auto n = parseNumber(v.text(), locale); n.ok()) return {Input::Kind::Number, n.value, v.text(), true};
  if (const auto d = parseDateText(v.text(), locale)) return {Input::Kind::Date, *d, v.text(), true};
  return {Input::Kind::Text, 0.0, v.text(), true};
}

bool isNumeric(const Input& in) {
  return in.kind == Input::Kind::Number || in.kind == Input::Kind::Date || in.kind == Input::Kind::Boolean;
}

// What a value shows when a format cannot: its own text, or its general form.
QString fallbackText(const Input& in, const QLocale& locale) {
  if (in.fromText) return in.text;
  switch (in.kind) {
    case Input::Kind::Empty: case Input::Kind::Null: return {};
    case Input::Kind::Boolean: return in.number != 0.0 ? QStringLiteral("True") : QStringLiteral("False");
    case Input::Kind::Date: {
      const QString t = dateToText(in.number, locale);
      // A serial outside the date range has no date text and is shown as a plain number.
      return t.isEmpty() ? numberToText(in.number, locale) : t;
    }
    default: return numberToText(in.number, locale);
  }
}

// The renderer gets the magnitude and reports whether the rounded digits are all zero. The minus
// goes on afterwards, so -0.001 under "0.00" shows "0.00" and not "-0.00".
QString numberWithSign(double v, const QString& pattern, const QLocale& locale) {
  bool zero = true;
  const QString body = renderNumberSection(std::fabs(v), pattern, locale, &zero);
  return v < 0 && !zero ? u'-' + body : body;
}

// Takes the placing of symbol and sign from the locale but the digits from renderNumberSection, so
// that currency rounds like the other formats. The locale's text for 1 serves as a template: where
// the shape is "-$1", -1234.5 turns into "-$1,234.50".
QString currencyText(double v, const QLocale& locale) {
  const QString sample = locale.toCurrencyString(1.0);
  // The zeros in the locale's text for 1 are its decimals: "$1.00" gives 2, and a currency without
  // decimals gives 0.
  const int decimals = static_cast<int>(sample.count(locale.zeroDigit()));
  QString pattern = QStringLiteral("#,##0");
  if (decimals > 0) pattern += u'.' + QString(decimals, u'0');
  bool zero = true;
  const QString number = renderNumberSection(std::fabs(v), pattern, locale, &zero);
  // Decided after rounding, so an amount that rounds to zero takes the positive shape.
  const bool negative = v < 0 && !zero;
  QString shape = locale.toCurrencyString(negative ? -1.0 : 1.0, QString(), 0);
  const QString one = locale.toString(1);
  const qsizetype at = shape.indexOf(one);
  // The template's "1" was not found, so number and symbol are put together by hand.
  if (at < 0) return (negative ? QStringLiteral("-") : QString()) + number + u' ' + locale.currencySymbol();
  return shape.replace(at, one.size(), number);
}

QString formatNamedNumber(Named name, double v, const QLocale& locale) {
  switch (name) {
    case Named::GeneralNumber: return numberToText(v, locale);
    case Named::Currency: return currencyText(v, locale);
    case Named::Fixed: return numberWithSign(v, QStringLiteral("0.00"), locale);
    case Named::Standard: return numberWithSign(v, QStringLiteral("#,##0.00"), locale);
    case Named::Percent: return numberWithSign(v, QStringLiteral("0.00%"), locale);
    case Named::Scientific: return numberWithSign(v, QStringLiteral("0.00E+00"), locale);
    // These three test the value itself, without rounding, so 0.001 counts as Yes.
    case Named::YesNo: return v != 0.0 ? QStringLiteral("Yes") : QStringLiteral("No");
    case Named::TrueFalse: return v != 0.0 ? QStringLiteral("True") : QStringLiteral("False");
    case Named::OnOff: return v != 0.0 ? QStringLiteral("On") : QStringLiteral("Off");
    default: return {};
  }
}

QString formatNamed(Named name, const Input& in, const QLocale& locale) {
  if (!isNumeric(in)) return fallbackText(in, locale);
  // Must come before any rendering: DecimalDigits would turn an infinity or NaN into zero.
  if (!std::isfinite(in.number)) return numberToText(in.number, locale);
  if (name < Named::GeneralDate) {
    // Date text is no number: a number format leaves it as it came.
    if (in.fromText && in.kind == Input::Kind::Date) return in.text;
    return formatNamedNumber(name, in.number, locale);
  }
  // Numbers are accepted as serials here too; one that splits into no date falls back to its
  // general text.
  const auto parts = splitSerial(in.number);
  if (!parts) return fallbackText(in, locale);
  switch (name) {
    case Named::GeneralDate: return generalDateText(*parts, locale);
    case Named::LongDate: return namedDateText(NamedDateFormat::LongDate, *parts, locale);
    case Named::MediumDate: return namedDateText(NamedDateFormat::MediumDate, *parts, locale);
    case Named::ShortDate: return namedDateText(NamedDateFormat::ShortDate, *parts, locale);
    case Named::LongTime: return namedDateText(NamedDateFormat::LongTime, *parts, locale);
    case Named::MediumTime: return namedDateText(NamedDateFormat::MediumTime, *parts, locale);
    default: return namedDateText(NamedDateFormat::ShortTime, *parts, locale);
  }
}

QString literalsOf(const QString& section) { return renderTextSection(QString(), section); }

QString formatGeneral(const Input& in, const QLocale& locale) {
  // Text keeps its typed form under an empty pattern, even when it was read as a number or date.
  if (in.fromText) return in.text;
  return fallbackText(in, locale);
}

// Picks a section by sign, then renders by the kind of that section. `sections` must hold at least
// one entry. With "0.00;(0.00)", -5 takes the second section and shows "(5.00)"; if the second
// section is empty, the first is used and shows "-5.00".
QString formatNumeric(const Input& in, const QStringList& sections, const QLocale& locale,
                      const DateOptions& options) {
  const double v = in.number;
  const auto n = sections.size();
  int index = 0;
  bool sign = v < 0;
  // A date goes by sign only when the first section is a number section. Otherwise a negative
  // serial would land in the second section, though it is a date like the others.
  if (in.kind != Input::Kind::Date || classifySection(sections[0]) == SectionKind::Number) {
    if (v < 0 && n >= 2 && !sections[1].isEmpty()) {
      index = 1;
      // The section for negatives brings its own marking, so no minus is added.
      sign = false;
    } else if (v == 0 && n >= 3 && !sections[2].isEmpty()) {
      index = 2;
    }
  } else {
    sign = false;
  }
  const QString& section = sections[index];
  switch (classifySection(section)) {
    case SectionKind::Number: {
      // Only dates that came as text go back as typed; a real date value is rendered by its
      // serial.
      if (in.fromText && in.kind == Input::Kind::Date) return in.text;
      if (!std::isfinite(v)) return numberToText(v, locale);
      bool zero = true;
      const QString body = renderNumberSection(std::fabs(v), section, locale, &zero);
      // `sign` is still set only if a negative value had to use the first section; a result
      // rounded to zero drops it.
      return sign && !zero ? u'-' + body : body;
    }
    case SectionKind::Date: {
      const auto parts = splitSerial(v);
      return parts ? renderDateSection(*parts, section, locale, options) : fallbackText(in, locale);
    }
    case SectionKind::Text:
      return renderTextSection(fallbackText(in, locale), section);
    case SectionKind::Literal:
      // Literals hold no digits, but a negative value that fell to the first section still shows
      // its minus.
      return (sign ? QStringLiteral("-") : QString()) + literalsOf(section);
  }
  return {};
}

}  // namespace

bool isNamedFormat(const QString& pattern) { return namedFormat(pattern) != Named::None; }

// The value is resolved first, then the pattern is tried as empty, as a name and last as sections.
// Names must be tested before the split, or the letters of "Short Date" would be read as pattern
// codes.
QString Format(const Value& value, const QString& pattern, FirstDayOfWeek firstDay,
               FirstWeekOfYear firstWeek, const QLocale& locale) {
  const Input in = resolve(value, locale);
  if (pattern.isEmpty()) return formatGeneral(in, locale);
  if (const Named name = namedFormat(pattern); name != Named::None) return formatNamed(name, in, locale);

  const QStringList sections = splitSections(pattern);
  // Null shows the fourth section's literals, or nothing with fewer than four sections; it never
  // reaches the number or text sections.
  if (in.kind == Input::Kind::Null) return sections.size() >= 4 ? literalsOf(sections[3]) : QString();
  if (isNumeric(in)) {
    Input numeric = in;
    // Under a pattern a Boolean counts as its number. Left as Boolean, a text section would get
    // "True" or "False" from fallbackText.
    if (numeric.kind == Input::Kind::Boolean) numeric.kind = Input::Kind::Number;
    return formatNumeric(numeric, sections, locale, DateOptions{firstDay, firstWeek});
  }
  // Text that is no number or date, and Empty.
  const QString& text = in.text;
  // Empty text, which Empty also resolves to, takes the second section when the first is a text
  // section. If the second is a number or date section, the result is empty.
  if (text.isEmpty() && sections.size() >= 2 && classifySection(sections[0]) == SectionKind::Text) {
    switch (classifySection(sections[1])) {
      case SectionKind::Text: return renderTextSection(text, sections[1]);
      case SectionKind::Literal: return literalsOf(sections[1]);
      default: return text;
    }
  }
  // Only a text section can change text here; under other patterns it comes back as it is.
  return classifySection(sections[0]) == SectionKind::Text ? renderTextSection(text, sections[0]) : text;
}

QString Format(const Value& value, const QString& pattern, const QLocale& locale) {
  // Naming both week rules selects the five-argument overload; without them the call would come
  // back here.
  return Format(value, pattern, FirstDayOfWeek::Sunday, FirstWeekOfYear::Jan1, locale);
}

}  // namespace korrin::fmt
