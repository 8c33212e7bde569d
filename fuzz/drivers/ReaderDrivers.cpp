#include "ReaderDrivers.h"

#include <array>

namespace korrin::fuzz {

namespace {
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

bool ReaderFromName(std::string_view name, Reader& reader) {
  for (const auto& [r, n] : kNames)
    if (n == name) {
      reader = r;
      return true;
    }
  return false;
}

Outcome Drive(Reader reader, const std::string& path, const std::string& scratchDir) {
  Outcome outcome;
  outcome.error = path + ": no driver for the " + std::string(ReaderName(reader)) + " reader yet";
  return outcome;
}

}  // namespace korrin::fuzz
