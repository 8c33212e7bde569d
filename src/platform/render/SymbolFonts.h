// Symbol typefaces decks name (Symbol, Wingdings, Wingdings 2 and 3, Webdings) are not on the
// machine: their characters, codes 0x20 to 0xFF plain or at U+F020 to U+F0FF, are mapped to the
// Unicode characters they show and drawn with faces that have those.
#pragma once

#include <QString>
#include <QStringList>

namespace korrin::render::symbolFonts {

enum class Face { None, Symbol, Wingdings, Wingdings2, Wingdings3, Webdings };

// The symbol face a typeface names (case as decks spell it varies), None for any other.
Face face(const QString& typeface);

// Text set in that face as the characters it shows. Characters outside the face's codes stay as
// they are; privateOnly maps only U+F020 to U+F0FF (a run's symbol font, beside its own face).
QString shownText(Face face, const QString& text, bool privateOnly = false);

// The faces that draw the shown characters, nearest first.
const QStringList& standIns();

}  // namespace korrin::render::symbolFonts
