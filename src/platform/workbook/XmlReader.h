// A small pull reader for the XML parts of a workbook package. It streams over a buffer
// (no tree, so a sheet of a million cells costs no more than its text), caps nesting, refuses
// DOCTYPE declarations (no entity can expand) and reports the part and offset of a fault.
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korrin::workbook {

class XmlReader {
 public:
  enum class Token { StartElement, EndElement, Text, EndOfDocument };

  // doc must outlive the reader. UTF-16 documents are converted to UTF-8 into own storage.
  XmlReader(std::string_view doc, QString partName);

  // The next token; throws XmlError on malformed input. An empty element <a/> gives a
  // StartElement and then an EndElement.
  Token next();

  // Of the current StartElement or EndElement: the name without its prefix.
  std::string_view localName() const { return localName_; }
  // Nesting depth of the current element (the root is 1).
  int depth() const { return static_cast<int>(stack_.size()); }

  // Attribute of the current StartElement by local name (prefix ignored), decoded; empty
  // when missing. has() tells them apart.
  bool hasAttribute(std::string_view localName) const;
  std::string attribute(std::string_view localName) const;
  // The raw text of an attribute without entity decoding (for fast numeric attributes).
  std::string_view rawAttribute(std::string_view localName) const;

  // Of the current Text token: decoded character data (CDATA included). When the decoded
  // text would exceed maxChars bytes it is cut there (at a UTF-8 boundary).
  std::string text(std::size_t maxBytes) const;
  // Whether the current Text token holds only XML white space.
  bool textIsBlank() const;

  // Skips the rest of the current element (after its StartElement), children included.
  void skipElement();

  const QString& partName() const { return partName_; }
  std::size_t offset() const { return pos_; }

 private:
  struct Attr {
    std::string_view localName;
    std::string_view rawValue;
  };
  [[noreturn]] void fail(const char* what) const;
  void parseTag();
  void skipPast(std::string_view terminator, const char* what);
  static std::string_view stripPrefix(std::string_view name);

  std::string converted_;
  std::string_view doc_;
  QString partName_;
  std::size_t pos_ = 0;
  std::vector<std::string_view> stack_;
  std::vector<Attr> attrs_;
  std::string_view localName_;
  std::string_view rawText_;
  bool textIsCdata_ = false;
  bool pendingEnd_ = false;
  bool rootSeen_ = false;
};

// Malformed XML: the message names the part and the byte offset.
struct XmlError {
  QString message;
};

// Decodes entity and character references of raw XML text into UTF-8, at most maxBytes.
void appendDecoded(std::string& out, std::string_view raw, std::size_t maxBytes, bool* ok);

}  // namespace korrin::workbook
