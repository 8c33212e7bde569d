// The error log: errors that occur while no one can be asked (above all during slide shows),
// in the user's Documents folder; and the operation that opens it for the user.
#pragma once

#include <QString>

namespace korrin::modGlobalFunctions {

// Appends message to the error log (started afresh at the first error after loading) and sets
// gErrorsLogged, also when the line could not be written. Never raises.
void LogError(const QString& message);

// Opens the error log with the desktop's handler for ".log" files; where the desktop cannot, says
// where the log is and shows its last lines. Never raises.
void ShowLogFile();

// Where the error log goes: the Documents folder and "KR11ENT.log".
QString ErrorLogPath();

// The user's Documents folder with exactly one trailing "/", or "" when there is none.
QString GetDocumentsFolder();

}  // namespace korrin::modGlobalFunctions
