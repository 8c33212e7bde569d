/*
 * Turns reader names into enum values and back through one shared table, and hands an input file
 * to the chosen reader's driver, whose Outcome comes back unchanged.
 */
#include "ReaderDrivers.h"

#include "DriverParts_p.h"

#include <array>
#include <exception>

namespace korrin::fuzz {

namespace {
// The size is fixed at 5: an entry left out would be filled with Package and an empty name, so an
// empty string would then select a reader.
constexpr std::array<std::pair<Reader, std::string_view>, 5> kNames{{
    {Reader::Package, "package"},
    {Reader::TagRecords, "tag_records"},
    {Reader::Workbook, "workbook"},
    {Reader::TextFile, "text_file"},
    {Reader::Hive, "hive"},
}};
}  // namespace

std::string_view ReaderName(Reader reader) {
  for (const auto& [r, name] : kNames)
    if (r == reader) return name;
  return {};
}

// The match is exact, case included; on false, reader keeps the value it had.
bool ReaderFromName(std::string_view name, Reader& reader) {
  for (const auto& [r, n] : kNames)
    if (n == name) {
      reader = r;
      return true;
    }
  return false;
}

Outcome Drive(Reader reader, const std::string& path, const std::string& scratchDir) {
  try {
    switch (reader) {
      case Reader::Package: return DrivePackage(path, scratchDir);
      case Reader::TagRecords: return DriveTagRecords(path, scratchDir);
      case Reader::Workbook: return DriveWorkbook(path, scratchDir);
      case Reader::TextFile: return DriveTextFile(path, scratchDir);
      case Reader::Hive: return DriveHive(path, scratchDir);
    }
  } catch (const std::exception& e) {
    // The drivers catch the product's own errors; anything else escaping is a fault.
    Outcome outcome;
    outcome.fault = path + ": unexpected exception: " + e.what();
    return outcome;
  }
  // Reached only by a value outside the enumerators, such as a cast integer, and reported as an
  // error, not a fault.
  Outcome outcome;
  outcome.error = path + ": no driver for this reader";
  return outcome;
}

}  // namespace korrin::fuzz
