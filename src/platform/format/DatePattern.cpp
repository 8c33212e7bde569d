// Date sections: day, week, month, quarter, year and time codes with the locale's names.
#include "platform/format/DatePattern.h"

#include "platform/format/PatternSections.h"

#include <QList>

namespace korrin::fmt {

namespace {

struct Token {
  enum class Type {
    Literal, Day, Weekday, Week, Month, Minute, Quarter, DayOfYear, Year2, Year4, Hour, Second,
    ShortDate, LongDate, LongTime, General, AmPm, AmPmLocale, DateSep, TimeSep
  };
  Token(Type t, int n = 0, QString s = {}) : type(t), count(n), text(std::move(s)) {}
  Type type;
  int count = 0;
  QString text;
};

QList<Token> tokenize(const QString& s) {
  QList<Token> tokens;
  auto literal = [&](const QString& text) {
    if (!tokens.isEmpty() && tokens.back().type == Token::Type::Literal) tokens.back().text += text;
    else tokens.push_back({Token::Type::Literal, 0, text});
  };
  auto runAt = [&](qsizetype i) {
    const QChar c = s[i].toLower();
    qsizetype j = i;
    while (j < s.size() && s[j].toLower() == c) ++j;
    return static_cast<int>(j - i);
  };
  for (qsizetype i = 0; i < s.size();) {
    QString text;
    if (takeLiteral(s, i, text)) {
      literal(text);
      continue;
    }
    const char16_t c = s[i].toLower().unicode();
    if (c == 'a') {
      const int n = amPmCodeLength(s, i);
      if (n == 4) tokens.push_back({Token::Type::AmPmLocale, 0, {}});
      else if (n > 0) tokens.push_back({Token::Type::AmPm, 0, s.mid(i, n)});
      else literal(s.mid(i, 1));
      i += qMax(n, 1);
      continue;
    }
    const int run = (c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 'n' || c == 's' || c == 'w' ||
                     c == 't')
                        ? runAt(i)
                        : 1;
    switch (c) {
      case 'd': {
        const int n = qMin(run, 6);
        tokens.push_back({n == 5 ? Token::Type::ShortDate : n == 6 ? Token::Type::LongDate : Token::Type::Day, n});
        i += n;
        continue;
      }
      case 'm': {
        const int n = qMin(run, 4);
        tokens.push_back({Token::Type::Month, n});
        i += n;
        continue;
      }
      case 'y': {
        const int n = run >= 4 ? 4 : run >= 2 ? 2 : 1;
        tokens.push_back({n == 4 ? Token::Type::Year4 : n == 2 ? Token::Type::Year2 : Token::Type::DayOfYear, n});
        i += n;
        continue;
      }
      case 'h': case 'n': case 's': case 'w': {
        const int n = qMin(run, 2);
        const Token::Type t = c == 'h' ? Token::Type::Hour
                              : c == 'n' ? Token::Type::Minute
                              : c == 's' ? Token::Type::Second
                              : n == 2 ? Token::Type::Week : Token::Type::Weekday;
        tokens.push_back({t, n});
        i += n;
        continue;
      }
      case 't':
        if (run >= 5) {
          tokens.push_back({Token::Type::LongTime, 5});
          i += 5;
        } else {
          literal(s.mid(i, run));
          i += run;
        }
        continue;
      case 'q': tokens.push_back({Token::Type::Quarter, 1}); break;
      case 'c': tokens.push_back({Token::Type::General, 1}); break;
      case '/': tokens.push_back({Token::Type::DateSep, 1}); break;
      case ':': tokens.push_back({Token::Type::TimeSep, 1}); break;
      default: literal(s.mid(i, 1)); break;
    }
    ++i;
  }
  // "m" and "mm" right after an hour (separators between) mean minutes.
  Token::Type previous = Token::Type::Literal;
  for (auto& t : tokens) {
    if (t.type == Token::Type::Literal || t.type == Token::Type::DateSep || t.type == Token::Type::TimeSep) continue;
    if (t.type == Token::Type::Month && t.count <= 2 && previous == Token::Type::Hour) t.type = Token::Type::Minute;
    previous = t.type;
  }
  return tokens;
}

QString padded(int n, int width) { return QStringLiteral("%1").arg(n, width, 10, QChar(u'0')); }

QString render(const DateTimeParts& dt, const QString& section, const QLocale& locale,
               const DateOptions& options, int depth) {
  const QList<Token> tokens = tokenize(section);
  bool twelveHour = false, hasDay = false;
  for (const auto& t : tokens) {
    twelveHour = twelveHour || t.type == Token::Type::AmPm || t.type == Token::Type::AmPmLocale;
    hasDay = hasDay || (t.type == Token::Type::Day && t.count <= 2);
  }
  const QDate& date = dt.date;
  const QTime& time = dt.time;
  QString out;
  for (const auto& t : tokens) {
    switch (t.type) {
      case Token::Type::Literal: out += t.text; break;
      case Token::Type::Day:
        if (t.count <= 2) out += padded(date.day(), t.count);
        else if (t.count == 3) out += locale.standaloneDayName(date.dayOfWeek(), QLocale::ShortFormat);
        else out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
        break;
      case Token::Type::Weekday: out += QString::number(weekday(date, options.firstDay, locale)); break;
      case Token::Type::Week:
        out += QString::number(weekOfYear(date, options.firstDay, options.firstWeek, locale));
        break;
      case Token::Type::Month:
        if (t.count <= 2) {
          out += padded(date.month(), t.count);
        } else {
          const auto form = t.count == 3 ? QLocale::ShortFormat : QLocale::LongFormat;
          out += hasDay ? locale.monthName(date.month(), form) : locale.standaloneMonthName(date.month(), form);
        }
        break;
      case Token::Type::Minute: out += padded(time.minute(), t.count); break;
      case Token::Type::Second: out += padded(time.second(), t.count); break;
      case Token::Type::Quarter: out += QString::number((date.month() - 1) / 3 + 1); break;
      case Token::Type::DayOfYear: out += QString::number(date.dayOfYear()); break;
      case Token::Type::Year2: out += padded(date.year() % 100, 2); break;
      case Token::Type::Year4: out += padded(date.year(), 4); break;
      case Token::Type::Hour: {
        int h = time.hour();
        if (twelveHour) h = h % 12 == 0 ? 12 : h % 12;
        out += padded(h, t.count);
        break;
      }
      case Token::Type::AmPm: {
        const qsizetype slash = t.text.indexOf(u'/');
        out += time.hour() < 12 ? t.text.left(slash) : t.text.mid(slash + 1);
        break;
      }
      case Token::Type::AmPmLocale: out += time.hour() < 12 ? locale.amText() : locale.pmText(); break;
      case Token::Type::DateSep: out += dateSeparator(locale); break;
      case Token::Type::TimeSep: out += timeSeparator(locale); break;
      case Token::Type::ShortDate:
      case Token::Type::LongDate:
      case Token::Type::LongTime:
      case Token::Type::General:
        if (depth > 0) break;  // locale patterns never nest, but a bad one must not recurse
        if (t.type == Token::Type::General) {
          out += generalDateText(dt, locale);
        } else {
          const auto name = t.type == Token::Type::ShortDate ? NamedDateFormat::ShortDate
                            : t.type == Token::Type::LongDate ? NamedDateFormat::LongDate
                                                               : NamedDateFormat::LongTime;
          out += render(dt, namedDatePattern(name, locale), locale, options, depth + 1);
        }
        break;
    }
  }
  return out;
}

}  // namespace

QString renderDateSection(const DateTimeParts& dt, const QString& section, const QLocale& locale,
                          const DateOptions& options) {
  return render(dt, section, locale, options, 0);
}

QString namedDateText(NamedDateFormat name, const DateTimeParts& dt, const QLocale& locale) {
  return render(dt, namedDatePattern(name, locale), locale, {}, 1);
}

QString generalDateText(const DateTimeParts& dt, const QLocale& locale) {
  if (!dt.hasDate()) return namedDateText(NamedDateFormat::LongTime, dt, locale);
  const QString date = namedDateText(NamedDateFormat::ShortDate, dt, locale);
  if (!dt.hasTime()) return date;
  return date + u' ' + namedDateText(NamedDateFormat::LongTime, dt, locale);
}

}  // namespace korrin::fmt
