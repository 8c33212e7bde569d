#include "platform/render/SymbolFonts.h"

#include <algorithm>
#include <iterator>

namespace korrin::render::symbolFonts {
namespace {

struct NearCharacter {
  char32_t character;
  char32_t near;
};

#include "SymbolFontTables.inc"

static_assert(std::is_sorted(std::begin(kNear), std::end(kNear),
                             [](const NearCharacter& a, const NearCharacter& b) { return a.character < b.character; }));

const char32_t* tableOf(Face face) {
  switch (face) {
    case Face::Symbol: return kSymbol;
    case Face::Wingdings: return kWingdings;
    case Face::Wingdings2: return kWingdings2;
    case Face::Wingdings3: return kWingdings3;
    case Face::Webdings: return kWebdings;
    case Face::None: break;
  }
  return nullptr;
}

char32_t drawable(char32_t c) {
  const auto it = std::lower_bound(std::begin(kNear), std::end(kNear), c,
                                   [](const NearCharacter& n, char32_t v) { return n.character < v; });
  return it != std::end(kNear) && it->character == c ? it->near : c;
}

}  // namespace

Face face(const QString& typeface) {
  const QString t = typeface.trimmed().toLower();
  if (t == QLatin1String("symbol")) return Face::Symbol;
  if (t == QLatin1String("wingdings")) return Face::Wingdings;
  if (t == QLatin1String("wingdings 2")) return Face::Wingdings2;
  if (t == QLatin1String("wingdings 3")) return Face::Wingdings3;
  if (t == QLatin1String("webdings")) return Face::Webdings;
  return Face::None;
}

QString shownText(Face face, const QString& text, bool privateOnly) {
  const char32_t* table = tableOf(face);
  if (!table) return text;
  QString out;
  out.reserve(text.size());
  for (const char32_t c : text.toUcs4()) {
    char32_t code = 0;
    if (c >= 0xF020 && c <= 0xF0FF) code = c - 0xF000;
    else if (!privateOnly && c >= 0x20 && c <= 0xFF) code = c;
    const char32_t shown = code ? table[code - 0x20] : 0;
    const char32_t d = shown ? drawable(shown) : c;
    out += QString::fromUcs4(&d, 1);
  }
  return out;
}

const QStringList& standIns() {
  // OpenSymbol has most of the shapes bullets use; DejaVu Sans the arrows and stars it lacks.
  static const QStringList faces{QStringLiteral("OpenSymbol"), QStringLiteral("DejaVu Sans")};
  return faces;
}

}  // namespace korrin::render::symbolFonts
