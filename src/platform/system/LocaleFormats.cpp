// Locale date/time patterns through the formatter's conversions.
#include "platform/system/LocaleFormats.h"

#include "platform/format/LocalePatterns.h"

#include <QLocale>

namespace korrin::sys {

QString localeQtPattern(LocalePattern which) {
  const QLocale locale;
  switch (which) {
    case LocalePattern::ShortDate: return fmt::qtShortDatePattern(locale);
    case LocalePattern::LongDate: return fmt::qtLongDatePattern(locale);
    case LocalePattern::ShortTime: return fmt::qtShortTimePattern(locale);
    case LocalePattern::LongTime: return fmt::qtLongTimePattern(locale);
  }
  return {};
}

QString localePattern(LocalePattern which) { return fmt::qtToMacroPattern(localeQtPattern(which)); }

}  // namespace korrin::sys
