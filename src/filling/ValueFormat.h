// Value formats: the format spec of a text field, the per-column entry of a table, and applying
// them to a value through the shared format routine.
#pragma once

#include <QString>

#include <cstdint>

namespace korrin::modGlobalFunctions {

// Category codes of a format spec.
enum FormatCategory : std::int32_t {
  fmtGeneral = 0,
  fmtNumber = 1,
  fmtCurrency = 2,
  fmtDate = 3,
  fmtTime = 4,
  fmtPercentage = 5,
  fmtCustom = 6,
};

// The most decimal places a spec can ask for: past the last digit a double can show (the
// smallest is 4.9E-324). More come only from a damaged spec, whose formatting step fails.
constexpr std::int32_t kMostDecimalPlaces = 340;

// The value as shown under the spec ("" and "0" leave it unchanged). Never throws.
QString FormatValue(const QString& value, const QString& formatSpec);

// The spec of the format dialog's settings; the thousands flag is written as its absolute value.
// The currency symbol and the custom pattern are written as record fields (line breaks and the
// separator become blanks), so the spec always reads back.
QString BuildFormatSpec(std::int32_t category, std::int32_t decimalPlaces,
                        std::int16_t thousandsSeparator, std::int32_t dateFormatIndex,
                        std::int32_t timeFormatIndex, const QString& currencySymbol,
                        std::int32_t currencyPosition, const QString& customPattern);

// Fills the settings the spec gives; a missing or unreadable field leaves its setting as the
// caller set it (the currency position then becomes 0). The empty spec gives General with the
// language's currency defaults. Never throws.
void ParseFormatSpec(const QString& formatSpec, std::int32_t& category,
                     std::int32_t& decimalPlaces, bool& thousandsSeparator,
                     std::int32_t& dateFormatIndex, std::int32_t& timeFormatIndex,
                     QString& currencySymbol, std::int32_t& currencyPosition,
                     QString& customPattern);

// A table column's entry: the column name, the separator and the spec.
QString BuildColumnFormatSpec(const QString& columnName, std::int32_t category,
                              std::int32_t decimalPlaces, std::int16_t thousandsSeparator,
                              std::int32_t dateFormatIndex, std::int32_t timeFormatIndex,
                              const QString& currencySymbol, std::int32_t currencyPosition,
                              const QString& customPattern);

// Fills the column name and the settings of an entry. Throws AppError 9 for an empty entry
// (nothing filled) and for one without a separator (the column name is then the whole entry).
void ParseColumnFormatSpec(const QString& entry, QString& columnName, std::int32_t& category,
                           std::int32_t& decimalPlaces, bool& thousandsSeparator,
                           std::int32_t& dateFormatIndex, std::int32_t& timeFormatIndex,
                           QString& currencySymbol, std::int32_t& currencyPosition,
                           QString& customPattern);

// The value under the spec of an entry (unchanged when the entry holds no spec). Never throws.
QString FormatColumnValue(const QString& value, const QString& entry);

}  // namespace korrin::modGlobalFunctions
