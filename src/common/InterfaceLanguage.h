// The interface language chosen at start-up, the country setting, and the date/time format
// names that value formatting, the clock page and the slide-show runtime share.
#pragma once

#include <QString>

namespace korrin {

// The codes exactly as last passed to SetLanguage / SetCountry (not reduced to known codes).
extern QString gLanguage;
extern QString gCountry;

// Names of the formatter's predefined formats, the same in every language...
extern QString gFmtGeneralDate;  // "General Date"
extern QString gFmtLongDate;     // "Long Date"
extern QString gFmtShortDate;    // "Short Date"
extern QString gFmtLongTime;     // "Long Time"
extern QString gFmtShortTime;    // "Short Time"
// ...and a pattern: the system's time format without seconds, with the AM/PM token.
extern QString gFmtSystemShortTime;

namespace modDeclares {

// Stores the code, sets the format names and loads the texts of "EN", "DE", "DK", "ES", "FR"
// or "NL" (exact, case-sensitive); any other code loads English. Called at start-up only.
void SetLanguage(const QString& code);

// Stores the code; nothing else.
void SetCountry(const QString& code);

// The code as stored by the last SetLanguage.
QString GetLanguage();

}  // namespace modDeclares
}  // namespace korrin
