// Reading dates: locale time forms first (they may use "." like a date), then a tolerant
// reader of numbers, month names and times, then the locale's own date patterns.
#include "platform/format/DateText.h"

#include "platform/format/DatePattern.h"
#include "platform/format/DateSerial.h"
#include "platform/format/LocalePatterns.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>

namespace korrin::fmt {

namespace {

struct Tok {
  enum class Kind { Number, Word, Sep };
  explicit Tok(Kind k, QString t = {}) : kind(k), text(std::move(t)) {}
  Kind kind;
  int value = 0;
  int digits = 0;
  QString text;  // lower-case word, or the separator
};

QString normalizeName(QString s) {
  s = s.toLower();
  while (s.endsWith(u'.')) s.chop(1);
  return s;
}

// Month and day names of a locale and of English, lower-case without dots; built once per
// locale and thread, since reading a column of dates asks for them per value.
struct Names {
  QString locale;
  QHash<QString, int> months;
  QSet<QString> days;
};

const Names& namesOf(const QLocale& locale) {
  thread_local Names cache;
  if (cache.locale == locale.name() && !cache.months.isEmpty()) return cache;
  cache = Names{locale.name(), {}, {}};
  for (const QLocale& l : {QLocale::c(), locale}) {
    for (auto form : {QLocale::LongFormat, QLocale::ShortFormat}) {
      for (int m = 1; m <= 12; ++m) {
        cache.months.insert(normalizeName(l.monthName(m, form)), m);
        cache.months.insert(normalizeName(l.standaloneMonthName(m, form)), m);
      }
      for (int d = 1; d <= 7; ++d) {
        cache.days.insert(normalizeName(l.dayName(d, form)));
        cache.days.insert(normalizeName(l.standaloneDayName(d, form)));
      }
    }
  }
  cache.months.insert(QStringLiteral("sept"), 9);
  return cache;
}

int monthOf(const QString& word, const QLocale& locale) { return namesOf(locale).months.value(word, 0); }

bool isDayName(const QString& word, const QLocale& locale) { return namesOf(locale).days.contains(word); }

// 0 none, 1 before noon, 2 after noon.
int amPmOf(const QString& word, const QLocale& locale) {
  if (word == u"am" || word == u"a" || word == normalizeName(locale.amText())) return 1;
  if (word == u"pm" || word == u"p" || word == normalizeName(locale.pmText())) return 2;
  return 0;
}

// Locale AM/PM texts with dots or blanks ("a.m.", "a. m.") read as plain AM/PM.
QString normalizeAmPm(QString text, const QLocale& locale) {
  for (const auto& [designator, plain] : {std::pair{locale.amText(), QStringLiteral(" AM ")},
                                          std::pair{locale.pmText(), QStringLiteral(" PM ")}}) {
    bool simple = true;
    for (QChar c : designator) simple = simple && c.isLetter();
    if (!designator.isEmpty() && !simple) text.replace(designator, plain, Qt::CaseInsensitive);
  }
  return text;
}

std::optional<QList<Tok>> tokenize(const QString& text) {
  QList<Tok> toks;
  for (qsizetype i = 0; i < text.size();) {
    const QChar c = text[i];
    if (c.digitValue() >= 0 && c.isDigit()) {
      Tok t{Tok::Kind::Number};
      while (i < text.size() && text[i].isDigit() && text[i].digitValue() >= 0) {
        if (++t.digits > 9) return std::nullopt;
        t.value = t.value * 10 + text[i].digitValue();
        ++i;
      }
      toks.push_back(t);
    } else if (c.isLetter()) {
      Tok t{Tok::Kind::Word};
      while (i < text.size() && (text[i].isLetter() || text[i].isMark())) t.text += text[i++];
      t.text = t.text.toLower();
      toks.push_back(t);
    } else if (c.isSpace() || c.category() == QChar::Other_Format) {
      ++i;
      if (!toks.isEmpty() && toks.back().kind == Tok::Kind::Sep) continue;
      toks.push_back(Tok(Tok::Kind::Sep, QStringLiteral(" ")));
    } else {
      if (!toks.isEmpty() && toks.back().kind == Tok::Kind::Sep && toks.back().text == u" ") toks.pop_back();
      toks.push_back(Tok(Tok::Kind::Sep, QString(c)));
      ++i;
    }
  }
  return toks;
}

bool isSep(const QList<Tok>& t, qsizetype i, QStringView sep) {
  return i < t.size() && t[i].kind == Tok::Kind::Sep && t[i].text == sep;
}
bool isNumber(const QList<Tok>& t, qsizetype i) { return i < t.size() && t[i].kind == Tok::Kind::Number; }

// Takes a time group out of the tokens; false when a time is malformed.
bool extractTime(QList<Tok>& t, const QLocale& locale, std::optional<QTime>& time) {
  for (qsizetype i = 0; i < t.size(); ++i) {
    if (!isNumber(t, i)) continue;
    qsizetype end = i + 1;
    int parts[3] = {t[i].value, 0, 0};
    int count = 1, ms = 0;
    while (count < 3 && isSep(t, end, u":") && isNumber(t, end + 1)) {
      parts[count++] = t[end + 1].value;
      end += 2;
    }
    if (count == 3 && (isSep(t, end, u".") || isSep(t, end, u",")) && isNumber(t, end + 1)) {
      const Tok& f = t[end + 1];
      double fraction = f.value;
      for (int k = 0; k < f.digits; ++k) fraction /= 10.0;
      ms = qMin(999, static_cast<int>(fraction * 1000.0 + 0.5));
      end += 2;
    }
    // An AM/PM word may follow, with or without a blank.
    qsizetype wordAt = isSep(t, end, u" ") ? end + 1 : end;
    int ampm = 0;
    if (wordAt < t.size() && t[wordAt].kind == Tok::Kind::Word) ampm = amPmOf(t[wordAt].text, locale);
    if (count == 1 && ampm == 0) continue;  // a bare number is no time
    if (time) return false;                 // two times
    int h = parts[0];
    if (ampm != 0) {
      if (h > 12) return false;
      if (h == 12) h = 0;
      if (ampm == 2) h += 12;
      end = wordAt + 1;
    }
    if (h > 23 || parts[1] > 59 || parts[2] > 59) return false;
    time = QTime(h, parts[1], parts[2], ms);
    // An ISO "T" right before the time goes with it.
    qsizetype begin = i;
    if (begin > 0 && t[begin - 1].kind == Tok::Kind::Word && t[begin - 1].text == u"t") --begin;
    t.remove(begin, end - begin);
    i = begin - 1;
  }
  return true;
}

// Order of day, month and year in the locale's short date: "dmy", "mdy" or "ymd".
QString dateOrder(const QLocale& locale) {
  const QString p = locale.dateFormat(QLocale::ShortFormat);
  QString order;
  for (QChar c : p) {
    const QChar k = c == u'M' ? u'm' : c;
    if ((k == u'd' || k == u'm' || k == u'y') && !order.contains(k)) order += k;
  }
  return order.size() == 3 ? order : QStringLiteral("mdy");
}

int widenYear(const Tok& t) {
  if (t.digits > 2) return t.value;
  return t.value < 30 ? 2000 + t.value : 1900 + t.value;
}

std::optional<double> readGeneric(const QString& input, const QLocale& locale) {
  auto toks = tokenize(normalizeAmPm(input, locale));
  if (!toks) return std::nullopt;
  std::optional<QTime> time;
  if (!extractTime(*toks, locale, time)) return std::nullopt;

  QList<Tok> numbers;
  int month = 0;
  for (const auto& t : *toks) {
    if (t.kind == Tok::Kind::Sep) {
      static const QString allowed = QStringLiteral(" /-.,");
      if (!allowed.contains(t.text)) return std::nullopt;
      continue;
    }
    if (t.kind == Tok::Kind::Number) {
      numbers << t;
      continue;
    }
    if (const int m = monthOf(t.text, locale)) {
      if (month) return std::nullopt;
      month = m;
      continue;
    }
    if (isDayName(t.text, locale)) continue;
    return std::nullopt;
  }
  QDate date = zeroDate();
  if (month) {
    if (numbers.size() != 2) return std::nullopt;
    const bool firstIsYear = numbers[0].digits > 2 || numbers[0].value > 31;
    const Tok& day = firstIsYear ? numbers[1] : numbers[0];
    const Tok& year = firstIsYear ? numbers[0] : numbers[1];
    date = QDate(widenYear(year), month, day.value);
  } else if (numbers.size() == 3) {
    QString order = numbers[0].digits > 2 ? QStringLiteral("ymd") : dateOrder(locale);
    int y = 0, m = 0, d = 0;
    for (int k = 0; k < 3; ++k) {
      if (order[k] == u'y') y = widenYear(numbers[k]);
      else if (order[k] == u'm') m = numbers[k].value;
      else d = numbers[k].value;
    }
    date = QDate(y, m, d);
  } else if (!numbers.isEmpty() || !time) {
    return std::nullopt;
  }
  if (!date.isValid() || date.year() < 100 || date.year() > 9999) return std::nullopt;
  return joinSerial(date, time.value_or(QTime(0, 0)));
}

bool inRange(QDate d) { return d.isValid() && d.year() >= 100 && d.year() <= 9999; }

}  // namespace

std::optional<double> parseDateText(const QString& input, const QLocale& locale) {
  const QString text = input.trimmed();
  if (text.size() > 256) return std::nullopt;
  // Every date or time form holds a digit; most text that is no date is rejected here cheaply.
  if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); })) return std::nullopt;

  // Where times are written with another separator ("17.04.03"), the locale's time form wins
  // over reading the same text as a date.
  auto localeTime = [&]() -> std::optional<double> {
    for (const QString& p : {qtLongTimePattern(locale), qtShortTimePattern(locale)}) {
      const QTime t = locale.toTime(text, p);
      if (t.isValid()) return joinSerial(zeroDate(), t);
    }
    return std::nullopt;
  };
  const bool colonTimes = timeSeparator(locale) == u":";
  if (!colonTimes) {
    if (auto serial = localeTime()) return serial;
  }
  if (auto serial = readGeneric(text, locale)) return serial;
  if (colonTimes) {
    if (auto serial = localeTime()) return serial;
  }

  for (const QString& d : {qtShortDatePattern(locale), qtLongDatePattern(locale)}) {
    const QDate date = locale.toDate(text, d);
    if (inRange(date)) return joinSerial(date, QTime(0, 0));
    for (const QString& t : {qtLongTimePattern(locale), qtShortTimePattern(locale)}) {
      const QDateTime dt = locale.toDateTime(text, d + u' ' + t);
      if (dt.isValid() && inRange(dt.date())) return joinSerial(dt.date(), dt.time());
    }
  }
  return std::nullopt;
}

QString dateToText(double serial, const QLocale& locale) {
  const auto parts = splitSerial(serial);
  return parts ? generalDateText(*parts, locale) : QString();
}

}  // namespace korrin::fmt
