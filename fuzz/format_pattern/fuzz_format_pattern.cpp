// libFuzzer target: a pattern and a value text, formatted and converted under several locales.
// Input: one selector byte, then the pattern, a NUL, and the value text (UTF-8).
#include "platform/AppError.h"
#include "platform/format/Conversions.h"
#include "platform/format/DateText.h"
#include "platform/format/Format.h"
#include "platform/format/LocalePatterns.h"

#include <QLocale>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace korrin::fmt;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  static const QLocale locales[] = {QLocale(QStringLiteral("en_US")), QLocale(QStringLiteral("de_DE")),
                                    QLocale(QStringLiteral("ja_JP")), QLocale(QStringLiteral("fi_FI"))};
  const std::uint8_t selector = data[0];
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  const qsizetype split = bytes.indexOf('\0');
  const QString pattern = QString::fromUtf8(split < 0 ? bytes : bytes.left(split));
  const QString text = split < 0 ? QString() : QString::fromUtf8(bytes.mid(split + 1));
  const QLocale& locale = locales[selector % 4];

  const Value values[] = {Value(text), Value(1234.5678), Value(-0.5), Value(1e300),
                          Value::date(45306.71), Value::null(), Value(true)};
  const Value& value = values[(selector / 4) % 7];
  const auto firstDay = static_cast<FirstDayOfWeek>((selector / 28) % 8);
  const QString out = Format(value, pattern, firstDay, FirstWeekOfYear::FirstFourDays, locale);
  // Every code expands to a bounded text; anything larger is a fault.
  if (out.size() > 64 * pattern.size() + 1024 + text.size()) std::abort();

  (void)qtToMacroPattern(pattern);
  (void)qtToWindowsPattern(pattern);
  (void)IsNumeric(text, locale);
  (void)parseDateText(text, locale);
  try {
    (void)Val(text);
    (void)CDbl(text, locale);
    (void)CDate(text, locale);
  } catch (const korrin::AppError&) {
  }
  return 0;
}
