// Resolving the file references a user stores (text files, workbooks, database files inside
// connection strings, linked objects) against the presentation's folder or the add-in's folder.
#pragma once

#include <QString>

namespace korrin::modGlobalFunctions {

// The reference in the form to open, each time it is used (the stored text keeps its relative
// form), against the folder of the presentation file itself, a base that is a link followed.
// "/" is the separator ("\" is understood too); "/..." is absolute, as are "\\server" and drive
// letters of presentations stored elsewhere. "[KORRINFOLDER]" stands for the add-in's
// folder. A text whose first key is Provider=, Driver=, DSN= or FILEDSN= is a connection
// string: only a relative Jet or SQLite "Data Source=" and the SQLite ODBC driver's
// "Database=" are resolved in it. Never raises.
QString ResolveDataPath(const QString& reference, const QString& base);

// The folder of base (a presentation's full name) joined with a relative path: a leading "."
// part is skipped, leading ".." parts climb (never above a root). "" on failure. Never raises.
QString CalcFolder(const QString& relativePath, const QString& base);

// The folder relative references of the presentation base are resolved against: the folder of
// the file itself, not of a link to it. "" when base names no file on this system.
QString PresentationFolder(const QString& base);

// A chosen file as it is stored: relative to the presentation's folder when it lies inside it
// (so that a copied folder keeps working), otherwise as it is. Never raises.
QString StoredDataPath(const QString& path, const QString& base);

// A stored reference of a presentation that moves from oldBase to newBase (full names),
// rewritten so that it leads to the file it led to: a relative path, alone or as the file
// value of a connection string that ResolveDataPath resolves, becomes relative to the new
// folder, or absolute where the two folders share nothing but the root. Anything else, and
// every reference of a presentation that stays in its folder or had none, comes back as it
// is. Never raises.
QString RebasedDataPath(const QString& reference, const QString& oldBase, const QString& newBase);

// True for a text that ResolveDataPath takes as a connection string.
bool IsConnectionString(const QString& text);

}  // namespace korrin::modGlobalFunctions
