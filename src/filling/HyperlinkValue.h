// Data values that carry a hyperlink: "HYPERLINK://<display text>#<address>", prefix in any case.
#pragma once

#include <QString>

namespace korrin::modGlobalFunctions {

// True when the value holds the prefix anywhere, in any case.
bool IsHyperlinkValue(const QString& value);

// The display text: what follows the prefix up to the first "#". A value that is no hyperlink
// value comes back unchanged.
QString GetHyperlinkText(const QString& value);

// The address: what follows the first "#" after the prefix up to the next "#"; "" without one.
// A value that is no hyperlink value comes back unchanged.
QString GetHyperlinkAddress(const QString& value);

}  // namespace korrin::modGlobalFunctions
