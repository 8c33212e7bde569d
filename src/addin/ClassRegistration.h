// The add-in library's own registration: the class records of the classes it creates, with the
// path it was loaded from.
#pragma once

#include <QString>

namespace korrin::addin {

inline constexpr char kConnectProgId[] = "KR11ENT.Connect";
inline constexpr char kConnectClassId[] = "{7C89B127-4C05-40EC-A24C-2132E9BE19D0}";
inline constexpr char kApplicationProgId[] = "KR11ENT.Application";
inline constexpr char kApplicationClassId[] = "{541FD8D2-E0F5-446F-AA8A-CC774352C645}";

// The absolute path of the file the code at this address was loaded from: one of the add-in's
// libraries, or the program that links them.
QString LibraryPath(const void* code);

// Writes the records of both classes under HKCU, then under HKLM where it can be written (a
// machine hive that refuses is skipped). Throws AppError when HKCU cannot be written.
void RegisterClasses(const QString& libraryPath);
// Removes them from HKCU, then from HKLM where it can. Throws AppError when HKCU cannot be written.
void UnregisterClasses();

}  // namespace korrin::addin
