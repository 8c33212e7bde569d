// Archives made in memory and a FailFn that records what the reader refused.
#pragma once

#include "platform/zip/ZipReader.h"
#include "support/TestEnvironment.h"
#include "support/builder/ZipTools.h"

#include <string>
#include <utility>
#include <vector>

namespace korrin::test {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;

struct ZipFailure {
  QString file;
  std::string part;
  QString what;
};

inline void throwZipFailure(const QString& file, const std::string& part, const QString& what) {
  throw ZipFailure{file, part, what};
}

inline std::string zipBytes(const ZipEntries& entries, bool store = false) {
  const QString path = freshDir(QStringLiteral("zip")) + QStringLiteral("/x.zip");
  writeZip(path, entries, store);
  return readFile(path);
}

inline void replaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
    s.replace(p, from.size(), to);
}

}  // namespace korrin::test
