// Builds small .xlsx packages in code for the workbook tests and the fuzz seed corpus:
// well-formed ones from a few calls, damaged ones by replacing or dropping parts.
#pragma once

#include <QString>

#include <string>
#include <vector>

namespace korrin::test {

struct ZipEntry {
  std::string name;
  std::string data;
  bool store = false;  // stored instead of deflated
};

// Writes entries as a zip archive (libzip); throws std::runtime_error on failure.
void writeZip(const QString& path, const std::vector<ZipEntry>& entries);

// Cell styles of the default styles part, by index: the s="" a fixture cell uses.
enum FixtureStyle {
  kStyleGeneral = 0,
  kStyleDate = 1,          // built-in 14
  kStyleDateTime = 2,      // custom yyyy-mm-dd hh:mm
  kStyleTime = 3,          // built-in 20 (h:mm)
  kStyleDecimal = 4,       // built-in 2 (0.00)
  kStyleDuration = 5,      // built-in 46 ([h]:mm:ss)
  kStyleQuotedD = 6,       // custom "d"0 (a "d" that is text, not a day)
};

class XlsxFixture {
 public:
  // A worksheet with the given <sheetData> content; state "", "hidden" or "veryHidden";
  // extra goes after </sheetData> (mergeCells...).
  XlsxFixture& sheet(const std::string& name, const std::string& sheetData,
                     const std::string& state = {}, const std::string& extra = {},
                     const std::string& dimension = {});
  XlsxFixture& chartSheet(const std::string& name);
  // Shared strings, plain <t> each; or the raw part with sharedStringsXml.
  XlsxFixture& strings(const std::vector<std::string>& strings);
  XlsxFixture& sharedStringsXml(const std::string& xml);
  XlsxFixture& definedName(const std::string& name, const std::string& formula,
                           int localSheetId = -1);
  XlsxFixture& date1904();
  // Replaces (or adds) a part by name; drop removes one.
  XlsxFixture& part(const std::string& name, const std::string& data);
  XlsxFixture& drop(const std::string& name);

  std::vector<ZipEntry> entries() const;
  QString write(const QString& path) const;

 private:
  struct Sheet {
    std::string name, data, state, extra, dimension;
    bool chart = false;
  };
  std::vector<Sheet> sheets_;
  std::vector<std::string> names_;
  std::string sharedStrings_;
  bool hasSharedStrings_ = false;
  bool date1904_ = false;
  std::vector<ZipEntry> overrides_;
  std::vector<std::string> dropped_;
};

// XML-escapes text for a fixture.
std::string xmlEscape(const std::string& text);

}  // namespace korrin::test
