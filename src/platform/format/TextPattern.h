// One text section of a pattern: "@" (character or blank), "&" (character or nothing),
// "<" lower case, ">" upper case, "!" fill from the left.
#pragma once

#include <QString>

namespace korrin::fmt {

QString renderTextSection(const QString& text, const QString& section);

}  // namespace korrin::fmt
