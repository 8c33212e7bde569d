// Choosing the interface language: the code, the format names and one text loader per call.
#include "common/InterfaceLanguage.h"

#include "common/SystemTimeFormat.h"
#include "common/TextLoaders_p.h"

namespace korrin {

QString gLanguage;
QString gCountry;
QString gFmtGeneralDate;
QString gFmtLongDate;
QString gFmtShortDate;
QString gFmtLongTime;
QString gFmtShortTime;
QString gFmtSystemShortTime;

namespace modDeclares {
namespace {

void SetDateTimeFormatNames() {
  gFmtGeneralDate = QStringLiteral("General Date");
  gFmtLongDate = QStringLiteral("Long Date");
  gFmtShortDate = QStringLiteral("Short Date");
  gFmtLongTime = QStringLiteral("Long Time");
  gFmtShortTime = QStringLiteral("Short Time");
  try {
    QString pattern = modGlobalFunctions::GetSystemTimeFormat();
    // The locale's day-half designator becomes the formatter's token; seconds are dropped.
    pattern.replace(QStringLiteral("tt"), QStringLiteral("AM/PM"));
    pattern.remove(QStringLiteral(":ss"));
    gFmtSystemShortTime = pattern;
  } catch (...) {
    gFmtSystemShortTime.clear();
  }
}

}  // namespace

void SetLanguage(const QString& code) {
  gLanguage = code;
  SetDateTimeFormatNames();
  try {
    if (code == QLatin1String("EN"))
      LoadTextsEN();
    else if (code == QLatin1String("DE"))
      LoadTextsDE();
    else if (code == QLatin1String("DK"))
      LoadTextsDK();
    else if (code == QLatin1String("ES"))
      LoadTextsES();
    else if (code == QLatin1String("FR"))
      LoadTextsFR();
    else if (code == QLatin1String("NL"))
      LoadTextsNL();
    else
      LoadTextsEN();
  } catch (...) {
    // Texts not reached keep the values of the previous load.
  }
}

void SetCountry(const QString& code) { gCountry = code; }

QString GetLanguage() { return gLanguage; }

}  // namespace modDeclares
}  // namespace korrin
