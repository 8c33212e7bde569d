// Parsing and writing package XML: no DOCTYPE, capped size and depth, UTF-8 out.
#pragma once

#include <QString>

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace korrin::pptx {

// Follows element nesting through XML bytes fed in pieces, without building a tree, and
// throws a package error naming the file and part once it passes kMaxXmlDepth: deep nesting
// is refused as nesting before it costs a tree (or looks like a zip bomb while inflating).
class XmlDepthScan {
 public:
  XmlDepthScan(QString file, std::string part) : file_(std::move(file)), part_(std::move(part)) {}
  void feed(std::string_view bytes);

 private:
  enum class State { Text, Open, Markup, Tag, Quoted, Skip, Done };
  QString file_;
  std::string part_;
  State state_ = State::Text;
  bool started_ = false;
  int depth_ = 0;
  char quote_ = 0;
  char last_ = 0;
  // The "<!" markup read so far, or the last bytes of what is skipped (a comment, CDATA, an
  // instruction, an end tag) and the text that ends it.
  std::string markup_;
  std::string_view until_;
};

// Throws a package error naming the file and part for malformed XML, a DOCTYPE
// (entity expansion is never wanted in a package), or nesting deeper than kMaxXmlDepth.
void parseXml(std::string_view bytes, pugi::xml_document& doc, const QString& file,
              const std::string& part);
// The same for bytes a depth scan has already passed, parsed where they are: the tree points
// into them, so they must outlive it, and the parse changes them.
void parseXmlInPlace(char* bytes, std::size_t size, pugi::xml_document& doc, const QString& file,
                     const std::string& part);
// With the standalone declaration the presentation program writes.
std::string serializeXml(const pugi::xml_document& doc);

}  // namespace korrin::pptx
