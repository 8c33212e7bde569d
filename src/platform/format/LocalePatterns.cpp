// Locale date and time patterns, converted from Qt's syntax.
#include "platform/format/LocalePatterns.h"

#include <functional>

namespace korrin::fmt {

namespace {

// One run of a Qt pattern: a field (letter run) or literal text.
struct QtField {
  // Decides which members count: `letter` and `count` for a field, `literal` for text.
  bool field = false;
  QChar letter;
  int count = 0;
  QString literal;
};

bool isQtField(QChar c) {
  switch (c.unicode()) {
    case 'd': case 'M': case 'y': case 'h': case 'H': case 'm': case 's': case 'z':
    case 'A': case 'a': case 't':
      return true;
    default:
      return false;
  }
}

// Takes the quotes off and cuts the pattern into fields and literals, so the converters need not
// know Qt's quoting. "d 'de' MMMM" becomes the field d, the literal " de " and the field M with
// count 4.
QList<QtField> splitQtPattern(const QString& p) {
  QList<QtField> items;
  // Joins neighbouring literals into one. widenYear relies on it: two quoted runs side by side
  // would put '' between them, which reads as an apostrophe.
  auto addLiteral = [&](const QString& s) {
    if (s.isEmpty()) return;
    if (!items.isEmpty() && !items.back().field) {
      items.back().literal += s;
    } else {
      QtField item;
      item.literal = s;
      items.push_back(item);
    }
  };
  for (qsizetype i = 0; i < p.size();) {
    const QChar c = p[i];
    if (c == u'\'') {
      // Two quotes outside a quoted run stand for one apostrophe, not for an empty run.
      if (i + 1 < p.size() && p[i + 1] == u'\'') {
        addLiteral(QStringLiteral("'"));
        i += 2;
        continue;
      }
      QString text;
      ++i;
      // A doubled quote inside the run is an apostrophe and does not end it; a run that is never
      // closed reaches to the end of the pattern.
      while (i < p.size()) {
        if (p[i] == u'\'') {
          if (i + 1 < p.size() && p[i + 1] == u'\'') {
            text += u'\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        text += p[i++];
      }
      addLiteral(text);
      continue;
    }
    // Tested before the general field run, which would take the A alone and leave the P as literal
    // text.
    if ((c == u'A' || c == u'a') && i + 1 < p.size() && (p[i + 1] == u'P' || p[i + 1] == u'p')) {
      QtField item{true, c, 2, {}};
      items.push_back(item);
      i += 2;
      continue;
    }
    if (isQtField(c)) {
      // The length of a run is part of its meaning, so "MMMM" is one field of count 4, not four
      // fields.
      qsizetype j = i;
      while (j < p.size() && p[j] == c) ++j;
      items.push_back(QtField{true, c, static_cast<int>(j - i), {}});
      i = j;
      continue;
    }
    addLiteral(QString(c));
    ++i;
  }
  return items;
}

bool hasAmPm(const QList<QtField>& items) {
  for (const auto& item : items) {
    if (item.field && (item.letter == u'A' || item.letter == u'a')) return true;
  }
  return false;
}

// Drops time-zone fields with the blanks and brackets around them ("h:mm:ss AP t", "H:mm:ss (t)").
QList<QtField> withoutTimeZone(QList<QtField> items) {
  for (qsizetype i = 0; i < items.size();) {
    if (!items[i].field || items[i].letter != u't') {
      ++i;
      continue;
    }
    // The index stays put, since the next item has moved into this place. In "H:mm:ss (t)" the
    // literal " (" before the zone and ")" after it both shrink to nothing, and the loop below
    // removes them.
    items.removeAt(i);
    auto trimEnd = [](QString& s) {
      while (!s.isEmpty() && (s.back().isSpace() || s.back() == u'(' || s.back() == u'[')) s.chop(1);
    };
    auto trimStart = [](QString& s) {
      while (!s.isEmpty() && (s.front().isSpace() || s.front() == u')' || s.front() == u']')) s.remove(0, 1);
    };
    if (i > 0 && !items[i - 1].field) trimEnd(items[i - 1].literal);
    if (i < items.size() && !items[i].field) trimStart(items[i].literal);
  }
  QList<QtField> out;
  for (auto& item : items) {
    if (!item.field && item.literal.isEmpty()) continue;
    out.push_back(item);
  }
  return out;
}

QString render(const QList<QtField>& items,
               const std::function<QString(const QtField&, bool)>& field,
               const std::function<QString(const QString&)>& literal) {
  // Found out for the whole pattern before the first field is written, because the hours usually
  // stand before the AM/PM mark that decides their meaning.
  const bool ampm = hasAmPm(items);
  QString out;
  for (const auto& item : items) out += item.field ? field(item, ampm) : literal(item.literal);
  return out;
}

// Turns "dd.MM.yy" into "dd'.'MM'.'yyyy". The result is again a Qt pattern, so each literal is
// quoted anew; letters in it would otherwise be read as fields.
QString widenYear(const QString& qtPattern) {
  auto items = splitQtPattern(qtPattern);
  QString out;
  for (const auto& item : items) {
    if (item.field) {
      const QString run(item.count, item.letter);
      out += (item.letter == u'y' && item.count == 2) ? QStringLiteral("yyyy") : run;
    } else {
      QString quoted = item.literal;
      quoted.replace(u'\'', QStringLiteral("''"));
      out += u'\'' + quoted + u'\'';
    }
  }
  return out;
}

// Returns the first visible literal character that is no letter: "." for both "dd.MM.yy" and "d.
// M. yyyy". The fallback covers patterns with no such character.
QString firstSeparator(const QString& qtPattern, const QString& fallback) {
  for (const auto& item : splitQtPattern(qtPattern)) {
    if (item.field) continue;
    for (QChar c : item.literal) {
      // Other_Format covers invisible characters such as text-direction marks, which would
      // otherwise be taken for the separator.
      if (c.isSpace() || c.isLetter() || c.category() == QChar::Other_Format) continue;
      return QString(c);
    }
  }
  return fallback;
}

}  // namespace

QString qtToWindowsPattern(const QString& qtPattern) {
  const auto items = withoutTimeZone(splitQtPattern(qtPattern));
  return render(
      items,
      [](const QtField& p, bool ampm) -> QString {
        const QChar c = p.letter;
        const int n = p.count;
        if (c == u'A' || c == u'a') return QStringLiteral("tt");
        if (c == u'z') return {};
        // In Qt "h" counts to 12 only when the pattern has an AM/PM mark, while Windows always
        // reads it so. "h:mm" therefore becomes "H:mm", and "h:mm AP" becomes "h:mm tt".
        if (c == u'h') return QString(qMin(n, 2), ampm ? u'h' : u'H');
        if (c == u'H') return QString(qMin(n, 2), u'H');
        return QString(n, c);
      },
      [](const QString& text) {
        bool plain = true;
        // Letters could be read as fields and an apostrophe as a quote, so such text is quoted as
        // a whole: " de " becomes "' de '". Dots, colons and blanks stay bare.
        for (QChar c : text) plain = plain && !c.isLetter() && c != u'\'';
        if (plain) return text;
        QString quoted = text;
        quoted.replace(u'\'', QStringLiteral("''"));
        return u'\'' + quoted + u'\'';
      });
}

QString qtToMacroPattern(const QString& qtPattern) {
  const auto items = withoutTimeZone(splitQtPattern(qtPattern));
  return render(
      items,
      [](const QtField& p, bool) -> QString {
        const int n = p.count;
        switch (p.letter.unicode()) {
          case 'd': return QString(qMin(n, 4), u'd');
          // Months take over the letter m, so minutes have to become n below: "MM" turns into "mm"
          // and "mm" into "nn".
          case 'M': return QString(qMin(n, 4), u'm');
          case 'y': return n >= 3 ? QStringLiteral("yyyy") : QString(n, u'y');
          case 'h': case 'H': return QString(qMin(n, 2), u'h');
          case 'm': return QString(qMin(n, 2), u'n');
          case 's': return QString(qMin(n, 2), u's');
          case 'A': case 'a': return QStringLiteral("AMPM");
          default: return {};
        }
      },
      [](const QString& text) {
        static const QString special = QStringLiteral("\\\"/:;@&<>!#%0123456789");
        QString out;
        for (QChar c : text) {
          // Escapes what the formatter might read as a code, so "HH:mm" becomes "hh\:nn". The
          // escaped "/" and ":" stay the characters of the locale's own pattern and are not
          // replaced by its separator a second time.
          if (c.isLetterOrNumber() || special.contains(c)) out += u'\\';
          out += c;
        }
        return out;
      });
}

QString qtShortDatePattern(const QLocale& locale) {
  return widenYear(locale.dateFormat(QLocale::ShortFormat));
}

QString qtLongDatePattern(const QLocale& locale) { return locale.dateFormat(QLocale::LongFormat); }

// Rebuilds the pattern from its fields without the zone, and quotes literals as widenYear does.
QString qtLongTimePattern(const QLocale& locale) {
  const auto items = withoutTimeZone(splitQtPattern(locale.timeFormat(QLocale::LongFormat)));
  QString out;
  for (const auto& item : items) {
    if (item.field) {
      // Written out as "AP", since repeating the letter by its count would give "AA".
      out += item.letter == u'a' || item.letter == u'A' ? QString(QStringLiteral("AP"))
                                                          : QString(item.count, item.letter);
    } else {
      QString quoted = item.literal;
      quoted.replace(u'\'', QStringLiteral("''"));
      out += u'\'' + quoted + u'\'';
    }
  }
  return out;
}

QString qtShortTimePattern(const QLocale& locale) { return locale.timeFormat(QLocale::ShortFormat); }

QString windowsTimeFormat(const QLocale& locale) {
  return qtToWindowsPattern(locale.timeFormat(QLocale::LongFormat));
}

namespace {
// The converted patterns of the last locale used on this thread: a column of dates or a clock
// asks for the same ones on every value.
struct Converted {
  // The raw Qt formats the other members were built from; they stay valid as long as it matches.
  QString key;
  QString longDate, shortDate, longTime, dateSeparator, timeSeparator;
};

// Each thread has its own cache, so no lock is needed. The reference stays good only until the
// next call on the thread with another locale, which overwrites the strings; callers copy the
// member they need at once.
const Converted& convertedFor(const QLocale& locale) {
  thread_local Converted cache;
  // The key is made of the formats and not the locale's name, so a locale with changed formats is
  // converted again. The control character keeps the four parts apart, so different formats cannot
  // join into the same key.
  const QString key = locale.dateFormat(QLocale::ShortFormat) + u'\x1f' + locale.dateFormat(QLocale::LongFormat) +
                      u'\x1f' + locale.timeFormat(QLocale::LongFormat) + u'\x1f' +
                      locale.timeFormat(QLocale::ShortFormat);
  if (cache.key != key || cache.key.isEmpty()) {
    cache.key = key;
    cache.longDate = qtToMacroPattern(qtLongDatePattern(locale));
    cache.shortDate = qtToMacroPattern(qtShortDatePattern(locale));
    cache.longTime = qtToMacroPattern(qtLongTimePattern(locale));
    // Read from the raw Qt formats: in a converted pattern the first visible character could be
    // the backslash of an escape.
    cache.dateSeparator = firstSeparator(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
    cache.timeSeparator = firstSeparator(locale.timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
  }
  return cache;
}
}  // namespace

QString namedDatePattern(NamedDateFormat name, const QLocale& locale) {
  switch (name) {
    case NamedDateFormat::LongDate: return convertedFor(locale).longDate;
    case NamedDateFormat::ShortDate: return convertedFor(locale).shortDate;
    case NamedDateFormat::LongTime: return convertedFor(locale).longTime;
    // These three are the same in every locale. Their ":" is not escaped, unlike in the converted
    // patterns, so it still stands for the locale's time separator.
    case NamedDateFormat::MediumDate: return QStringLiteral("dd-mmm-yy");
    case NamedDateFormat::MediumTime: return QStringLiteral("hh:nn AMPM");
    case NamedDateFormat::ShortTime: return QStringLiteral("hh:nn");
  }
  return {};
}

QString dateSeparator(const QLocale& locale) { return convertedFor(locale).dateSeparator; }

QString timeSeparator(const QLocale& locale) { return convertedFor(locale).timeSeparator; }

}  // namespace korrin::fmt
