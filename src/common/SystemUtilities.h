// Thin routines over the system that several subsystems share: the temp folder and temp
// files, the computer's name, a file's extension and state, the automatic-save interval,
// the project-provider test and opening an address in the browser.
#pragma once

#include <QString>

#include <cstdint>

namespace korrin {

namespace modDeclares {

// The setting "AutoSave" in minutes (default 30; 0 switches automatic saving off); 30 when
// the setting is not a number, 0 when it is negative.
std::int32_t GetAutoSaveInterval();

// The extension of the last path element with its dot ("a.b.txt" -> ".txt", "name." -> "."),
// or "" when it has none. "/" and "\" both separate path elements.
QString GetFileExtension(const QString& path);

}  // namespace modDeclares

namespace modGlobalFunctions {

// The process's private temporary folder with a trailing "/". Raises AppError when it cannot
// be created.
QString GetTempFolder();

// Creates a new empty file in the private temporary folder, named from the first three
// characters of prefix ("TMP" when empty; the caller's variable receives it), up to four hex
// digits and extension, and returns its full path; "" when none could be created. Callers that
// need another extension pass it here instead of renaming, so the name they use is the one
// reserved.
QString CreateTempFileName(QString& prefix, const QString& extension = QStringLiteral(".tmp"));

// The folder that receives distributed copies: none is configured, so always "".
QString GetDistributionFolder();

// The computer's name (upper case, at most 15 characters); "" on failure.
QString GetComputerName();

// False when the connection string names the Microsoft Project OLE DB provider (exact case).
bool IsNotProjectProvider(const QString& connectionString);

// 1 the file exists and is not empty, 0 it exists and is empty, -1 missing, a folder or not
// examinable.
std::int16_t GetFileState(const QString& path);

// Opens an address in the default browser. An address without a scheme gets "http://" in
// front; one that has a scheme ("https://...", "mailto:...") is opened as it stands.
void OpenURL(const QString& address);

// The address OpenURL hands to the browser.
QString CompleteURL(const QString& address);

// Yields to the message loop between the steps of a long operation, so that a window shows its
// progress and its buttons work. An automation run has no window: its steps go on at once.
void YieldForWindow();

}  // namespace modGlobalFunctions

}  // namespace korrin
