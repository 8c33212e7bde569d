// Resolving the file references a user stores (text files, workbooks, database files inside
// connection strings, linked objects) against the presentation's folder or the add-in's folder.
#pragma once

#include <QString>

namespace korrin::modGlobalFunctions {

// The reference in the form to open, each time it is used (the stored text keeps its relative
// form). "/" is the separator ("\" is understood too); "/..." is absolute, as are "\\server"
// and drive letters of presentations stored elsewhere. "[KORRINFOLDER]" stands for the add-in's
// folder. A text whose first key is Provider=, Driver=, DSN= or FILEDSN= is a connection
// string: only a relative Jet or SQLite "Data Source=" and the SQLite ODBC driver's
// "Database=" are resolved in it. Never raises.
QString ResolveDataPath(const QString& reference, const QString& base);

// The folder of base (a presentation's full name) joined with a relative path: a leading "."
// part is skipped, leading ".." parts climb (never above a root). "" on failure. Never raises.
QString CalcFolder(const QString& relativePath, const QString& base);

// True for a text that ResolveDataPath takes as a connection string.
bool IsConnectionString(const QString& text);

}  // namespace korrin::modGlobalFunctions
