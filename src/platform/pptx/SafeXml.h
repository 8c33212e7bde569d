// Parsing and writing package XML: no DOCTYPE, capped size and depth, UTF-8 out.
#pragma once

#include <QString>

#include <pugixml.hpp>

#include <string>

namespace korrin::pptx {

// Throws a package error naming the file and part for malformed XML, a DOCTYPE
// (entity expansion is never wanted in a package), or nesting deeper than kMaxXmlDepth.
void parseXml(const std::string& bytes, pugi::xml_document& doc, const QString& file,
              const std::string& part);
// With the standalone declaration the presentation program writes.
std::string serializeXml(const pugi::xml_document& doc);

}  // namespace korrin::pptx
