// The reversible mapping of characters XML 1.0 cannot hold.
#include "platform/pptx/XmlCharMapping.h"

namespace korrin::pptx {
namespace {
// Swaps characters between their plain and private-use forms, one UTF-16 unit for one, so lengths
// and positions stay the same.
constexpr char16_t kBase = 0xE000;

bool forbidden(char16_t c) {
  return (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || c == 0xFFFE || c == 0xFFFF;
}
}  // namespace

QString toXml(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    if (!forbidden(c)) continue;
    // The copy is made at the first character that needs changing; other strings are returned as
    // they came.
    if (out.isNull()) out = text;
    // U+000B becomes U+E00B; U+FFFE keeps its low byte and becomes U+E0FE.
    out[i] = QChar(static_cast<char16_t>(c < 0x20 ? kBase + c : kBase + (c & 0xFF)));
  }
  return out.isNull() ? text : out;
}

QString fromXml(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    char16_t mapped = 0;
    // U+E009, U+E00A and U+E00D stay as they are, because toXml() does not produce them.
    if (c >= kBase && c < kBase + 0x20 && forbidden(static_cast<char16_t>(c - kBase)))
      mapped = static_cast<char16_t>(c - kBase);
    else if (c == kBase + 0xFE || c == kBase + 0xFF)
      mapped = static_cast<char16_t>(0xFF00 | (c & 0xFF));
    else
      continue;
    if (out.isNull()) out = text;
    out[i] = QChar(mapped);
  }
  return out.isNull() ? text : out;
}

std::string encodeXml(const QString& text) { return toXml(text).toStdString(); }

QString decodeXml(const char* utf8) { return fromXml(QString::fromUtf8(utf8 ? utf8 : "")); }

}  // namespace korrin::pptx
