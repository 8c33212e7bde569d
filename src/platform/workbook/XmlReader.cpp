// The pull reader behind every XML part of a workbook package.
#include "platform/workbook/XmlReader.h"

#include <QStringDecoder>

namespace korrin::workbook {
namespace {

// Turns a buffer of XML into tokens, one per call to next(); names, attribute values and text are
// views into doc_, not copies. next() handles text, comments, CDATA and end tags itself and hands
// start tags to parseTag(), which fills attrs_ and localName_. stack_ holds the names of the open
// elements and serves both the nesting checks and depth(). References stay undecoded until
// attribute() or text() passes them to appendDecoded(). A later start tag replaces the attributes
// and later text replaces rawText_, so callers fetch what they need before moving on.
constexpr std::size_t kMaxDepth = 256;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// cp must be at most 0x10FFFF and not a surrogate, which appendDecoded() ensures. U+20AC, for
// example, takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Cuts a UTF-8 string to at most maxBytes without leaving half a character.
void cutUtf8(std::string& s, std::size_t maxBytes) {
  if (s.size() <= maxBytes) return;
  // s[n] is the first byte to be dropped. While it is a continuation byte (10xxxxxx) the cut would
  // split a character, so n moves back to the lead byte. With three ASCII letters, a three-byte
  // character and maxBytes 4, n goes from 4 to 3 and the letters remain.
  std::size_t n = maxBytes;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  s.resize(n);
}

}  // namespace

// Keeps what out already holds and counts maxBytes from there. A bad reference sets *ok to false
// and leaves the text decoded so far in out; *ok is never set to true, so the caller initialises
// it. Decoding stops once the limit is passed, and references beyond it are not examined.
void appendDecoded(std::string& out, std::string_view raw, std::size_t maxBytes, bool* ok) {
  const std::size_t start = out.size();
  const std::size_t limit = start + maxBytes;
  std::size_t i = 0;
  while (i < raw.size() && out.size() <= limit) {
    const std::size_t amp = raw.find('&', i);
    const std::size_t plainEnd = amp == std::string_view::npos ? raw.size() : amp;
    // Up to four bytes beyond the limit are let in, so that the size shows an overrun and the
    // final cut can tell whether it falls inside a character.
    const std::size_t room = limit + 4 - out.size();
    out.append(raw.substr(i, std::min(plainEnd - i, room)));
    if (amp == std::string_view::npos) break;
    const std::size_t semi = raw.find(';', amp + 1);
    if (semi == std::string_view::npos || semi - amp > 12) {
      if (ok) *ok = false;
      return;
    }
    const std::string_view ref = raw.substr(amp + 1, semi - amp - 1);
    if (ref == "lt") {
      out += '<';
    } else if (ref == "gt") {
      out += '>';
    } else if (ref == "amp") {
      out += '&';
    } else if (ref == "quot") {
      out += '"';
    } else if (ref == "apos") {
      out += '\'';
    } else if (ref.size() >= 2 && ref[0] == '#') {
      const bool hex = ref[1] == 'x' || ref[1] == 'X';
      std::string_view digits = ref.substr(hex ? 2 : 1);
      char32_t cp = 0;
      bool valid = !digits.empty();
      for (char c : digits) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0) {
          valid = false;
          break;
        }
        cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(d);
        // Testing after each digit keeps cp from overflowing: it is at most 0x10FFFF before the
        // next multiplication, and 16 times that plus 15 still fits in 32 bits.
        if (cp > 0x10FFFF) {
          valid = false;
          break;
        }
      }
      if (!valid) {
        if (ok) *ok = false;
        return;
      }
      // NUL and surrogates become the replacement character instead of failing the whole part.
      if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
      appendUtf8(out, cp);
    } else {
      if (ok) *ok = false;
      return;
    }
    i = semi + 1;
  }
  if (out.size() > limit) {
    std::string tail = out.substr(start);
    cutUtf8(tail, maxBytes);
    out.resize(start);
    out += tail;
  }
}

XmlReader::XmlReader(std::string_view doc, QString partName)
    : doc_(doc), partName_(std::move(partName)) {
  auto b = [&](std::size_t i) { return i < doc.size() ? static_cast<unsigned char>(doc[i]) : 0; };
  if (b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) {
    pos_ = 3;
  } else if ((b(0) == 0xFF && b(1) == 0xFE) || (b(0) == 0xFE && b(1) == 0xFF) ||
             (b(0) == '<' && b(1) == 0) || (b(0) == 0 && b(1) == '<')) {
    // Without a byte order mark, a '<' beside a zero byte gives the byte order away: 3C 00 is
    // little-endian, 00 3C big-endian.
    const bool little = b(0) == 0xFF || b(0) == '<';
    QStringDecoder decoder(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    const QString text = decoder(QByteArrayView(doc.data(), static_cast<qsizetype>(doc.size())));
    converted_ = text.toStdString();
    // From here on doc_ views converted_, which must therefore stay unchanged, and offsets count
    // bytes of the converted UTF-8 text.
    doc_ = converted_;
    if (!converted_.empty() && converted_.rfind("\xEF\xBB\xBF", 0) == 0) pos_ = 3;
  }
}

void XmlReader::fail(const char* what) const {
  throw XmlError{QStringLiteral("%1: malformed XML at byte %2: %3")
                     .arg(partName_)
                     .arg(pos_)
                     .arg(QString::fromLatin1(what))};
}

std::string_view XmlReader::stripPrefix(std::string_view name) {
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

void XmlReader::skipPast(std::string_view terminator, const char* what) {
  const std::size_t end = doc_.find(terminator, pos_);
  if (end == std::string_view::npos) fail(what);
  pos_ = end + terminator.size();
}

// Text broken by a comment or a CDATA section arrives as several Text tokens: a<!--x-->b gives "a"
// and then "b", so a caller wanting the whole text joins them.
XmlReader::Token XmlReader::next() {
  // parseTag() has already pushed the empty element, so its end is delivered without reading any
  // input; localName_ still holds its name.
  if (pendingEnd_) {
    pendingEnd_ = false;
    stack_.pop_back();
    return Token::EndElement;
  }
  for (;;) {
    if (pos_ >= doc_.size()) {
      if (!stack_.empty()) fail("the document ends inside an element (truncated?)");
      if (!rootSeen_) fail("no root element");
      return Token::EndOfDocument;
    }
    if (doc_[pos_] != '<') {
      const std::size_t lt = doc_.find('<', pos_);
      const std::size_t end = lt == std::string_view::npos ? doc_.size() : lt;
      rawText_ = doc_.substr(pos_, end - pos_);
      pos_ = end;
      // Blank text is dropped only outside the root. Inside an element it is returned like other
      // text, and the caller can test it with textIsBlank().
      if (stack_.empty()) {
        if (!textIsBlank()) fail("text outside the root element");
        continue;
      }
      textIsCdata_ = false;
      return Token::Text;
    }
    const std::string_view rest = doc_.substr(pos_);
    if (rest.rfind("<?", 0) == 0) {
      skipPast("?>", "unterminated processing instruction");
      continue;
    }
    if (rest.rfind("<!--", 0) == 0) {
      skipPast("-->", "unterminated comment");
      continue;
    }
    if (rest.rfind("<![CDATA[", 0) == 0) {
      if (stack_.empty()) fail("CDATA outside the root element");
      const std::size_t begin = pos_ + 9;
      const std::size_t end = doc_.find("]]>", begin);
      if (end == std::string_view::npos) fail("unterminated CDATA section");
      rawText_ = doc_.substr(begin, end - begin);
      textIsCdata_ = true;
      pos_ = end + 3;
      return Token::Text;
    }
    // Has to follow the comment and CDATA tests, because both of those also begin with "<!".
    if (rest.rfind("<!", 0) == 0) fail("DOCTYPE and other declarations are not accepted");
    if (rest.rfind("</", 0) == 0) {
      const std::size_t gt = doc_.find('>', pos_);
      if (gt == std::string_view::npos) fail("unterminated end tag");
      std::string_view name = doc_.substr(pos_ + 2, gt - pos_ - 2);
      while (!name.empty() && isSpace(name.back())) name.remove_suffix(1);
      // Names are compared with their prefixes, so <a:b> needs </a:b>. The pop comes before the
      // return, so depth() at an EndElement is one less than at its StartElement.
      if (stack_.empty() || stack_.back() != name) fail("end tag does not match its start tag");
      stack_.pop_back();
      localName_ = stripPrefix(name);
      pos_ = gt + 1;
      return Token::EndElement;
    }
    parseTag();
    return Token::StartElement;
  }
}

// Scans with a local index and moves pos_ only when the tag is complete, so a syntax fault inside
// the tag is reported at the offset of its '<'.
void XmlReader::parseTag() {
  if (rootSeen_ && stack_.empty()) fail("a second root element");
  std::size_t i = pos_ + 1;
  const std::size_t nameStart = i;
  while (i < doc_.size() && !isSpace(doc_[i]) && doc_[i] != '/' && doc_[i] != '>') ++i;
  if (i == nameStart) fail("element without a name");
  const std::string_view name = doc_.substr(nameStart, i - nameStart);
  attrs_.clear();
  bool empty = false;
  for (;;) {
    while (i < doc_.size() && isSpace(doc_[i])) ++i;
    if (i >= doc_.size()) fail("unterminated start tag");
    if (doc_[i] == '>') {
      ++i;
      break;
    }
    if (doc_[i] == '/') {
      if (i + 1 >= doc_.size() || doc_[i + 1] != '>') fail("stray '/' in a start tag");
      empty = true;
      i += 2;
      break;
    }
    const std::size_t attrStart = i;
    while (i < doc_.size() && !isSpace(doc_[i]) && doc_[i] != '=' && doc_[i] != '>' &&
           doc_[i] != '/') {
      ++i;
    }
    const std::string_view attrName = doc_.substr(attrStart, i - attrStart);
    while (i < doc_.size() && isSpace(doc_[i])) ++i;
    if (attrName.empty() || i >= doc_.size() || doc_[i] != '=') fail("attribute without a value");
    ++i;
    while (i < doc_.size() && isSpace(doc_[i])) ++i;
    if (i >= doc_.size() || (doc_[i] != '"' && doc_[i] != '\'')) fail("attribute value not quoted");
    const char quote = doc_[i];
    // The value runs to the matching quote, so a '>' or '/' inside it does not end the tag.
    const std::size_t valueEnd = doc_.find(quote, i + 1);
    if (valueEnd == std::string_view::npos) fail("unterminated attribute value");
    attrs_.push_back({stripPrefix(attrName), doc_.substr(i + 1, valueEnd - i - 1)});
    i = valueEnd + 1;
  }
  pos_ = i;
  // Tested before the push: 256 open elements are accepted and the 257th fails.
  if (stack_.size() >= kMaxDepth) fail("elements nested too deeply");
  stack_.push_back(name);
  rootSeen_ = true;
  localName_ = stripPrefix(name);
  pendingEnd_ = empty;
}

bool XmlReader::hasAttribute(std::string_view localName) const {
  for (const Attr& a : attrs_) {
    if (a.localName == localName) return true;
  }
  return false;
}

// The first match in document order wins, and since prefixes were stripped, a:x and x count as the
// same name.
std::string_view XmlReader::rawAttribute(std::string_view localName) const {
  for (const Attr& a : attrs_) {
    if (a.localName == localName) return a.rawValue;
  }
  return {};
}

std::string XmlReader::attribute(std::string_view localName) const {
  const std::string_view raw = rawAttribute(localName);
  std::string out;
  if (raw.find('&') == std::string_view::npos) {
    out.assign(raw);
    return out;
  }
  bool ok = true;
  // raw.size() is room enough, as no accepted reference decodes to more bytes than it occupies;
  // even &#0; turns four bytes into three.
  appendDecoded(out, raw, raw.size(), &ok);
  if (!ok) fail("bad entity reference in an attribute");
  return out;
}

std::string XmlReader::text(std::size_t maxBytes) const {
  std::string out;
  if (textIsCdata_ || rawText_.find('&') == std::string_view::npos) {
    // CDATA is literal, so an '&' in it stays as it is. The four spare bytes let cutUtf8() notice
    // that the text is too long and look at the byte after the cut.
    out.assign(rawText_.substr(0, std::min(rawText_.size(), maxBytes + 4)));
    cutUtf8(out, maxBytes);
    return out;
  }
  bool ok = true;
  appendDecoded(out, rawText_, maxBytes, &ok);
  if (!ok) fail("bad entity reference in text");
  return out;
}

bool XmlReader::textIsBlank() const {
  for (char c : rawText_) {
    if (!isSpace(c)) return false;
  }
  return true;
}

void XmlReader::skipElement() {
  // Needs an open element, or the subtraction would wrap. For an element at depth 3 the target is
  // 2, reached when its own end is popped; that EndElement is consumed here and the caller does
  // not see it. Children are still parsed, so malformed content inside them throws.
  const std::size_t target = stack_.size() - 1;
  while (stack_.size() > target || pendingEnd_) {
    if (next() == Token::EndOfDocument) return;
  }
}

}  // namespace korrin::workbook
