// Defensive XML reading for package parts.
#include "platform/pptx/SafeXml.h"

#include "platform/pptx/PackageError.h"
#include "platform/pptx/PackageLimits.h"

#include <cstring>

namespace korrin::pptx {

void XmlDepthScan::feed(std::string_view bytes) {
  if (!started_ && !bytes.empty()) {
    started_ = true;
    // Only an ASCII-compatible encoding can be scanned byte by byte; the tree walk after
    // parsing guards the others (UTF-16 and UTF-32 parts are rare).
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    if (b0 == 0xFE || b0 == 0xFF || b0 == 0 || (bytes.size() > 1 && bytes[1] == 0)) {
      state_ = State::Done;
      return;
    }
  }
  const char* data = bytes.data();
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  auto skipUntil = [this](std::string_view end) {
    until_ = end;
    markup_.clear();
    state_ = State::Skip;
  };
  while (i < n) {
    switch (state_) {
      case State::Done:
        return;
      case State::Text: {
        const void* lt = std::memchr(data + i, '<', n - i);
        if (!lt) return;
        i = static_cast<std::size_t>(static_cast<const char*>(lt) - data) + 1;
        state_ = State::Open;
        break;
      }
      case State::Open: {
        const char c = data[i++];
        if (c == '/') {
          --depth_;
          skipUntil(">");
        } else if (c == '?') {
          skipUntil("?>");
        } else if (c == '!') {
          markup_.clear();
          state_ = State::Markup;
        } else {
          last_ = c;
          state_ = State::Tag;
        }
        break;
      }
      case State::Markup: {
        markup_ += data[i++];
        constexpr std::string_view comment = "--", cdata = "[CDATA[";
        if (markup_ == comment) {
          skipUntil("-->");
        } else if (markup_ == cdata) {
          skipUntil("]]>");
        } else if (comment.substr(0, markup_.size()) != markup_ && cdata.substr(0, markup_.size()) != markup_) {
          // A declaration (DOCTYPE): the parser refuses it.
          state_ = State::Done;
        }
        break;
      }
      case State::Tag: {
        // Names and blanks go by in a tight loop: only a quote and the end of the tag matter.
        char c = 0;
        while (i < n) {
          c = data[i++];
          if (c == '"' || c == '\'' || c == '>') break;
          last_ = c;
          c = 0;
        }
        if (c == '"' || c == '\'') {
          quote_ = c;
          state_ = State::Quoted;
        } else if (c == '>') {
          if (last_ != '/' && ++depth_ > kMaxXmlDepth)
            throwPackageError(file_, part_, QStringLiteral("XML nested deeper than %1 levels").arg(kMaxXmlDepth));
          state_ = State::Text;
        } else {
          break;  // the chunk ended inside the tag
        }
        last_ = c;
        break;
      }
      case State::Quoted: {
        const void* q = std::memchr(data + i, quote_, n - i);
        if (!q) return;
        i = static_cast<std::size_t>(static_cast<const char*>(q) - data) + 1;
        last_ = quote_;
        state_ = State::Tag;
        break;
      }
      case State::Skip: {
        // Up to the terminator's last character, then a look at what came before it (in this
        // chunk, or at the end of the one before).
        const char* hit = static_cast<const char*>(std::memchr(data + i, until_.back(), n - i));
        const std::size_t end = hit ? static_cast<std::size_t>(hit - data) + 1 : n;
        const std::size_t from = end - i > until_.size() ? end - until_.size() : i;
        markup_.append(data + from, end - from);
        if (markup_.size() > until_.size()) markup_.erase(0, markup_.size() - until_.size());
        i = end;
        if (hit && markup_ == until_) state_ = State::Text;
        break;
      }
    }
  }
}

namespace {

// Whitespace-only text is kept: a run holding a single blank is text.
constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_doctype;

// What every parse is judged by once pugixml has read the bytes.
void checkParsed(const pugi::xml_parse_result& r, pugi::xml_document& doc, const QString& file,
                 const std::string& part) {
  if (!r)
    throwPackageError(file, part,
                      QStringLiteral("not well-formed XML (%1 at offset %2)")
                          .arg(QString::fromUtf8(r.description()))
                          .arg(r.offset));
  pugi::xml_node root;
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_doctype)
      throwPackageError(file, part, QStringLiteral("XML with a DOCTYPE is refused"));
    if (n.type() == pugi::node_element) root = n;
  }
  if (!root) throwPackageError(file, part, QStringLiteral("XML part has no root element"));
  // Iterative walk: nothing in this layer may recurse as deep as a crafted file nests.
  int depth = 0;
  pugi::xml_node n = root;
  while (n) {
    if (n.first_child()) {
      n = n.first_child();
      if (++depth > kMaxXmlDepth)
        throwPackageError(file, part,
                          QStringLiteral("XML nested deeper than %1 levels").arg(kMaxXmlDepth));
      continue;
    }
    while (n && !n.next_sibling()) {
      n = n.parent();
      --depth;
      if (n == root || depth < 0) {
        n = pugi::xml_node();
        break;
      }
    }
    if (n) n = n.next_sibling();
  }
}

}  // namespace

void parseXml(std::string_view bytes, pugi::xml_document& doc, const QString& file,
              const std::string& part) {
  if (bytes.size() > kMaxXmlPartBytes)
    throwPackageError(file, part, QStringLiteral("XML part too large (%1 bytes)").arg(bytes.size()));
  XmlDepthScan(file, part).feed(bytes);
  checkParsed(doc.load_buffer(bytes.data(), bytes.size(), kParseFlags, pugi::encoding_auto), doc, file, part);
}

void parseXmlInPlace(char* bytes, std::size_t size, pugi::xml_document& doc, const QString& file,
                     const std::string& part) {
  if (size > kMaxXmlPartBytes)
    throwPackageError(file, part, QStringLiteral("XML part too large (%1 bytes)").arg(size));
  checkParsed(doc.load_buffer_inplace(bytes, size, kParseFlags, pugi::encoding_auto), doc, file, part);
}

std::string serializeXml(const pugi::xml_document& doc) {
  // Appended to a string: a stream adds its own buffering and locale work for every chunk.
  struct Appender : pugi::xml_writer {
    std::string out;
    void write(const void* data, std::size_t size) override { out.append(static_cast<const char*>(data), size); }
  } w;
  w.out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
  doc.save(w, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return std::move(w.out);
}

}  // namespace korrin::pptx
