// Value formats: building, reading and applying format specs and table-column entries.
#include "filling/ValueFormat.h"

#include "common/ErrorHandling.h"
#include "common/InterfaceLanguage.h"
#include "common/TagSeparator.h"
#include "platform/AppError.h"
#include "platform/format/Conversions.h"
#include "platform/format/Format.h"

#include <QStringList>

#include <optional>

namespace korrin::modGlobalFunctions {

namespace {

std::optional<std::int32_t> wholeNumber(const QStringList& fields, qsizetype i) {
  if (i >= fields.size()) return std::nullopt;
  try {
    return fmt::CLng(fmt::Value(fields[i]));
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<bool> flag(const QStringList& fields, qsizetype i) {
  if (i >= fields.size()) return std::nullopt;
  try {
    return fmt::CBool(fmt::Value(fields[i]));
  } catch (...) {
    return std::nullopt;
  }
}

// A spec reads when its first field is a category number.
bool specParses(const QStringList& fields) {
  return !fields.isEmpty() && wholeNumber(fields, 0).has_value();
}

// An entry reads when it has a name and a spec that reads (or is empty).
bool entryParses(const QStringList& fields) {
  return fields.size() >= 2 && (fields[1].isEmpty() || wholeNumber(fields, 1).has_value());
}

// The spec part of an entry, after the first separator of whichever kind the entry was
// written with; nullopt when it has none.
std::optional<QString> entrySpec(const QString& entry, QString* name) {
  const QStringList fields = SplitTagRecord(entry, entryParses);
  if (fields.size() < 2) return std::nullopt;
  if (name) *name = fields[0];
  return entry.mid(fields[0].size() + 1);
}

// More places than kMostDecimalPlaces would make a pattern of zeros running to gigabytes.
QString numberPattern(std::int32_t decimalPlaces, bool thousandsSeparator) {
  if (decimalPlaces > kMostDecimalPlaces)
    throw AppError(kErrInvalidArgument, QStringLiteral("modGlobalFunctions"),
                   QStringLiteral("A format spec asks for %1 decimal places.").arg(decimalPlaces));
  QString pattern = thousandsSeparator ? QStringLiteral("###,###,###,###,###,##0")
                                       : QStringLiteral("0");
  if (decimalPlaces > 0) pattern += QLatin1Char('.') + QString(decimalPlaces, QLatin1Char('0'));
  return pattern;
}

// A literal for the pattern; a quote inside the text is closed around and escaped, so that a
// symbol holding one cannot swallow the digits that follow.
QString quoted(QString text) {
  text.replace(QLatin1Char('"'), QStringLiteral("\"\\\"\""));
  return QLatin1Char('"') + text + QLatin1Char('"');
}

}  // namespace

QString BuildFormatSpec(std::int32_t category, std::int32_t decimalPlaces,
                        std::int16_t thousandsSeparator, std::int32_t dateFormatIndex,
                        std::int32_t timeFormatIndex, const QString& currencySymbol,
                        std::int32_t currencyPosition, const QString& customPattern) {
  const QString sep = GetTagSeparator();
  QString spec = QString::number(category);
  const QString places = QString::number(decimalPlaces);
  const QString thousands = thousandsSeparator != 0 ? QStringLiteral("1") : QStringLiteral("0");
  switch (category) {
    case fmtNumber:
    case fmtPercentage:
      spec += sep + places + sep + thousands;
      break;
    case fmtCurrency:
      spec += sep + places + sep + thousands + sep + TagField(currencySymbol) + sep +
              QString::number(currencyPosition);
      break;
    case fmtDate:
      spec += sep + QString::number(dateFormatIndex);
      break;
    case fmtTime:
      spec += sep + QString::number(timeFormatIndex);
      break;
    case fmtCustom:
      spec += sep + TagField(customPattern);
      break;
    default:
      break;
  }
  return spec;
}

void ParseFormatSpec(const QString& formatSpec, std::int32_t& category,
                     std::int32_t& decimalPlaces, bool& thousandsSeparator,
                     std::int32_t& dateFormatIndex, std::int32_t& timeFormatIndex,
                     QString& currencySymbol, std::int32_t& currencyPosition,
                     QString& customPattern) {
  try {
    if (formatSpec.isEmpty()) {
      category = fmtGeneral;
      const QString language = modDeclares::GetLanguage();
      if (language == QLatin1String("DE") || language == QLatin1String("NL") ||
          language == QLatin1String("DK") || language == QLatin1String("FR")) {
        currencySymbol = QStringLiteral("€");
        currencyPosition = 0;
      } else {
        currencySymbol = QStringLiteral("$");
        currencyPosition = 1;
      }
      return;
    }
    const QStringList fields = SplitTagRecord(formatSpec, specParses);
    if (auto code = wholeNumber(fields, 0)) category = *code;
    const auto readPlacesAndThousands = [&] {
      if (auto n = wholeNumber(fields, 1)) decimalPlaces = *n;
      if (auto f = flag(fields, 2)) thousandsSeparator = *f;
    };
    switch (category) {
      case fmtGeneral:
        break;
      case fmtNumber:
      case fmtPercentage:
        readPlacesAndThousands();
        break;
      case fmtCurrency: {
        readPlacesAndThousands();
        if (fields.size() > 3) currencySymbol = fields[3];
        currencyPosition = 0;
        if (fields.size() > 4) {
          IgnoringErrors([&] {
            const fmt::Value v(fields[4]);
            if (fmt::IsNumeric(v) && fmt::CDbl(v) != 0.0) currencyPosition = 1;
          });
        }
        break;
      }
      case fmtDate:
        if (auto n = wholeNumber(fields, 1)) dateFormatIndex = *n;
        break;
      case fmtTime:
        if (auto n = wholeNumber(fields, 1)) timeFormatIndex = *n;
        break;
      case fmtCustom:
        if (fields.size() > 1) customPattern = fields[1];
        break;
      default:
        break;
    }
  } catch (...) {
  }
}

QString BuildColumnFormatSpec(const QString& columnName, std::int32_t category,
                              std::int32_t decimalPlaces, std::int16_t thousandsSeparator,
                              std::int32_t dateFormatIndex, std::int32_t timeFormatIndex,
                              const QString& currencySymbol, std::int32_t currencyPosition,
                              const QString& customPattern) {
  return TagField(columnName) + GetTagSeparator() +
         BuildFormatSpec(category, decimalPlaces, thousandsSeparator, dateFormatIndex,
                         timeFormatIndex, currencySymbol, currencyPosition, customPattern);
}

void ParseColumnFormatSpec(const QString& entry, QString& columnName, std::int32_t& category,
                           std::int32_t& decimalPlaces, bool& thousandsSeparator,
                           std::int32_t& dateFormatIndex, std::int32_t& timeFormatIndex,
                           QString& currencySymbol, std::int32_t& currencyPosition,
                           QString& customPattern) {
  const QString source = QStringLiteral("modGlobalFunctions");
  if (entry.isEmpty())
    throw AppError(kErrSubscriptOutOfRange, source,
                   QStringLiteral("The table column format entry is empty."));
  QString name;
  const std::optional<QString> spec = entrySpec(entry, &name);
  if (!spec) {
    columnName = entry;
    throw AppError(kErrSubscriptOutOfRange, source,
                   QStringLiteral("The table column format entry \"%1\" holds no format.")
                       .arg(entry));
  }
  columnName = name;
  ParseFormatSpec(*spec, category, decimalPlaces, thousandsSeparator, dateFormatIndex,
                  timeFormatIndex, currencySymbol, currencyPosition, customPattern);
}

QString FormatValue(const QString& value, const QString& formatSpec) {
  QString result;
  try {
    std::int32_t category = fmtGeneral, decimalPlaces = 0, dateIndex = 0, timeIndex = 0,
                 position = 0;
    bool thousands = false;
    QString symbol, custom;
    ParseFormatSpec(formatSpec, category, decimalPlaces, thousands, dateIndex, timeIndex, symbol,
                    position, custom);
    const QString number = numberPattern(decimalPlaces, thousands);
    const fmt::Value v(value);
    switch (category) {
      case fmtGeneral:
        result = value;
        break;
      case fmtNumber:
        result = fmt::Format(v, number);
        break;
      case fmtCurrency:
        if (position == 0)
          result = fmt::Format(v, quoted(symbol) + number);
        else if (position == 1)
          result = fmt::Format(v, number + quoted(symbol));
        else
          result = fmt::Format(v, number);
        break;
      case fmtDate: {
        const QString* names[] = {&gFmtGeneralDate, &gFmtLongDate, &gFmtShortDate};
        if (dateIndex >= 0 && dateIndex <= 2) result = fmt::Format(v, *names[dateIndex]);
        break;
      }
      case fmtTime: {
        const QString* names[] = {&gFmtLongTime, &gFmtShortTime, &gFmtSystemShortTime};
        if (timeIndex >= 0 && timeIndex <= 2) result = fmt::Format(v, *names[timeIndex]);
        break;
      }
      case fmtPercentage:
        result = fmt::Format(v, number + QLatin1Char('%'));
        break;
      case fmtCustom:
        result = fmt::Format(v, custom);
        break;
      default:
        break;
    }
  } catch (...) {
    result.clear();
  }
  return result;
}

QString FormatColumnValue(const QString& value, const QString& entry) {
  try {
    return FormatValue(value, entry.isEmpty() ? QString() : entrySpec(entry, nullptr).value_or(QString()));
  } catch (...) {
    return FormatValue(value, QString());
  }
}

}  // namespace korrin::modGlobalFunctions
