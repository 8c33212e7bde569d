// libFuzzer target: the workbook road (.xlsx and .xls: tables, ranges, named ranges, typed
// cells). An input starting with 'P' is a whole package, one starting with the compound file
// signature an .xls workbook; any other input is split at "\n--\n" into sheet, shared strings,
// styles and workbook XML, packed into a stored zip here, so that mutations reach the XML
// readers instead of failing the CRC.
#include "FuzzInput.h"

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

void put16(std::string& s, std::uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, std::uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

// A zip archive of stored entries.
std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out, directory;
  for (const auto& [name, data] : entries) {
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    const auto offset = static_cast<std::uint32_t>(out.size());
    put32(out, 0x04034b50); put16(out, 20); put16(out, 0); put16(out, 0); put16(out, 0); put16(out, 0);
    put32(out, crc); put32(out, static_cast<std::uint32_t>(data.size()));
    put32(out, static_cast<std::uint32_t>(data.size()));
    put16(out, static_cast<std::uint32_t>(name.size())); put16(out, 0);
    out += name;
    out += data;
    put32(directory, 0x02014b50); put16(directory, 20); put16(directory, 20); put16(directory, 0);
    put16(directory, 0); put16(directory, 0); put16(directory, 0); put32(directory, crc);
    put32(directory, static_cast<std::uint32_t>(data.size()));
    put32(directory, static_cast<std::uint32_t>(data.size()));
    put16(directory, static_cast<std::uint32_t>(name.size())); put16(directory, 0); put16(directory, 0);
    put16(directory, 0); put16(directory, 0); put32(directory, 0); put32(directory, offset);
    directory += name;
  }
  const auto dirOffset = static_cast<std::uint32_t>(out.size());
  out += directory;
  put32(out, 0x06054b50); put16(out, 0); put16(out, 0);
  put16(out, static_cast<std::uint32_t>(entries.size())); put16(out, static_cast<std::uint32_t>(entries.size()));
  put32(out, static_cast<std::uint32_t>(directory.size())); put32(out, dirOffset); put16(out, 0);
  return out;
}

const char* kWorkbook =
    "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"My Sheet\" sheetId=\"2\" "
    "r:id=\"rId1\"/></sheets><definedNames><definedName name=\"Area\">Sheet1!$B$2:$D$9</definedName>"
    "</definedNames></workbook>";
const char* kRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"x/styles\" Target=\"styles.xml\"/></Relationships>";

std::string packageFromParts(std::string_view input) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (parts.size() < 3) {
    const std::size_t sep = input.find("\n--\n", start);
    if (sep == std::string_view::npos) break;
    parts.emplace_back(input.substr(start, sep - start));
    start = sep + 4;
  }
  parts.emplace_back(input.substr(start));
  parts.resize(4);
  return storedZip({{"xl/workbook.xml", parts[3].empty() ? std::string(kWorkbook) : parts[3]},
                    {"xl/_rels/workbook.xml.rels", kRels},
                    {"xl/worksheets/sheet1.xml", parts[0]},
                    {"xl/sharedStrings.xml", parts[1]},
                    {"xl/styles.xml", parts[2]}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  korrin::fuzz::StartApplication(argc, argv);
  const std::string_view sample("<worksheet><sheetData><row r=\"1\"><c r=\"A1\" s=\"1\"><v>45000.5</v></c></row></sheetData></worksheet>");
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(sample.data()), sample.size());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const bool xls = input.substr(0, 4) == std::string_view("\xD0\xCF\x11\xE0", 4);
  const bool whole = xls || (!input.empty() && input.front() == 'P');
  const std::string bytes = whole ? std::string(input) : packageFromParts(input);
  korrin::fuzz::RunInput(bytes, xls ? QStringLiteral("input.xls") : QStringLiteral("input.xlsx"),
                         korrin::fuzz::DriveWorkbook);
  return 0;
}
