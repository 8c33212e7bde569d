// Errors about a package: they name the file, the part and what was wrong.
#pragma once

#include <QString>

#include <string>

namespace korrin::pptx {

// "deck.pptx: ppt/slides/slide3.xml: not well-formed XML (...)"; part may be empty.
[[noreturn]] void throwPackageError(const QString& file, const std::string& part,
                                    const QString& what);

}  // namespace korrin::pptx
