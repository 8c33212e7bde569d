// The presentation tags that mark a data presentation and record the format it was saved in.
#pragma once

#include <QLatin1String>

#include <memory>

namespace korrin::office {
class Presentation;
}

namespace korrin::modGlobalFunctions {

inline constexpr QLatin1String kVersionTag("MUNDARIX VERSION");
inline constexpr QLatin1String kProductNameTag("MUNDARIX PRODUCTNAME");
// The base name of the add-in's own file, written as the product name.
inline constexpr QLatin1String kAddInBaseName("KR11ENT");

// Leaves exactly one version tag ("8" when "2000FileFormat" is "1", else "12") and one product
// name tag. Reports nothing; a failing step is skipped.
void StampPresentationVersion(const std::shared_ptr<office::Presentation>& presentation);

// Deletes every presentation tag whose name begins with "MUNDARIX VERSION" or
// "MUNDARIX PRODUCTNAME".
void RemoveVersionTags(const std::shared_ptr<office::Presentation>& presentation);

// Deletes every presentation tag whose name begins with "MUNDARIX PRODUCTNAME".
void RemoveProductNameTags(const std::shared_ptr<office::Presentation>& presentation);

// True when a presentation tag's name begins with "MUNDARIX VERSION". Never raises.
bool IsProductPresentation(const std::shared_ptr<office::Presentation>& presentation);

}  // namespace korrin::modGlobalFunctions
