// Writing and reading zip files entry by entry, for fixtures and for checking saved files.
#pragma once

#include <QString>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace korrin::test {

// Entries in the given order; stored (not deflated) when `store` is set.
void writeZip(const QString& path, const std::vector<std::pair<std::string, std::string>>& entries,
              bool store = false);
// Every entry by name, inflated.
std::map<std::string, std::string> readZip(const QString& path);
// Names in archive order.
std::vector<std::string> zipNames(const QString& path);
struct ZipEntryInfo {
  std::uint64_t compressedSize = 0;
  std::uint32_t crc = 0;
  std::uint16_t method = 0;
};
std::map<std::string, ZipEntryInfo> zipInfo(const QString& path);
std::string readFile(const QString& path);
void writeFile(const QString& path, const std::string& bytes);

}  // namespace korrin::test
