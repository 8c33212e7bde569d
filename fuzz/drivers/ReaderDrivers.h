#pragma once
// One driver per reader: it reads an input the way the product does, walks everything the
// reader offers, and where the reader also writes, writes and reads back. The fuzz targets and
// the crash-corpus test share these, so a file the fuzzers found is judged the same way in both.
#include <string>
#include <string_view>

namespace korrin::fuzz {

enum class Reader { Package, TagRecords, Workbook, TextFile, Hive };

// "package", "tag_records", "workbook", "text_file", "hive": the corpus folders' names.
std::string_view ReaderName(Reader reader);
bool ReaderFromName(std::string_view name, Reader& reader);

struct Outcome {
  // The reader accepted the input and every walk and write-back succeeded.
  bool opened = false;
  // When not opened: the error the user would see; it names the file and what was wrong.
  std::string error;
  // A broken promise, whatever the input (a write-back that reads back different, a part the
  // road did not change that changed): a fault in the product, never bad input.
  std::string fault;
};

// Never throws. Files the road writes go below scratchDir, which exists and is the caller's.
Outcome Drive(Reader reader, const std::string& path, const std::string& scratchDir);

}  // namespace korrin::fuzz
