// Class records: how a ProgID ("KR11ENT.Connect") leads to a class id and on to the library
// that creates it, under "Software\Classes" of HKCU and HKLM, laid out as the registry lays them
// out. An add-in library writes its own at registration; the host reads them to load it.
#pragma once

#include "platform/registry/Hive.h"

#include <QString>

#include <optional>

namespace korrin::addins {

inline constexpr char kClassesKey[] = "Software\\Classes";

struct ClassRecord {
  QString progId;
  QString classId;      // "{7C89B127-...}"
  QString libraryPath;  // empty when the class id names no library
  bool machineWide = false;  // the library was found under HKLM
};

// Writes the record into one hive; throws AppError when the hive cannot be written.
void WriteClassRecord(reg::Root root, const ClassRecord& record);
// Deletes the record's values from one hive; throws AppError as WriteClassRecord does.
void RemoveClassRecord(reg::Root root, const QString& progId, const QString& classId);

// The record of a ProgID, HKCU's before HKLM's, for the ProgID and for its class id alike; nothing
// when neither hive names a class id for it. Throws AppError when a hive cannot be read.
std::optional<ClassRecord> FindClassRecord(const QString& progId);

}  // namespace korrin::addins
