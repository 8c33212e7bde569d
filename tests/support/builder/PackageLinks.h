// What a saved package points at: every relationship with the part it belongs to, and the parts
// that nothing points at, for checking what a road left behind in a file.
#pragma once

#include <QString>

#include <string>
#include <vector>

namespace korrin::test {

struct PackageLink {
  std::string source;  // the part the relationship belongs to ("" for the package)
  std::string type;    // the last segment ("image", "tags")
  std::string target;  // an internal target resolved to a part name; an external one as written
  bool external = false;
};

std::vector<PackageLink> packageLinks(const QString& path);
// The parts no relationship points at, relationship parts and the content types aside.
std::vector<std::string> unreferencedParts(const QString& path);

}  // namespace korrin::test
