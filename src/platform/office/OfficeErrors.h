// The failures of the object model, raised with the number and texts the add-in expects.
#pragma once

#include <QString>

#include <cstdint>

namespace korrin::office {

// "Slides.Item" : "Item 7 is out of range (3 slides)."
[[noreturn]] void throwOutOfRange(const QString& source, std::int64_t index, std::int64_t count,
                                  const QString& noun);
// A member that does not apply to this object ("This shape is not a placeholder.").
[[noreturn]] void throwInvalidRequest(const QString& source, const QString& description);
// The object was deleted (a slide after Delete) or its presentation closed.
[[noreturn]] void throwObjectGone(const QString& source);

}  // namespace korrin::office
