// The version and product-name tags of data presentations.
#include "common/ProductPresentation.h"

#include "common/ErrorHandling.h"
#include "common/Settings.h"
#include "common/TagDeletion.h"
#include "platform/office/Presentation.h"
#include "platform/office/Tags.h"

#include <QString>
#include <QStringList>

namespace korrin::modGlobalFunctions {
namespace {

// A presentation whose tags cannot be reached has nothing to delete.
void DeletePresentationTags(const std::shared_ptr<office::Presentation>& presentation,
                            const QStringList& prefixes) {
  if (!presentation) return;
  std::shared_ptr<office::Tags> tags;
  IgnoringErrors([&] { tags = presentation->Tags(); });
  DeleteTagsByPrefix(tags, prefixes);
}

}  // namespace

void StampPresentationVersion(const std::shared_ptr<office::Presentation>& presentation) {
  if (!presentation) return;
  RemoveVersionTags(presentation);
  RemoveProductNameTags(presentation);
  IgnoringErrors([&] {
    const bool format2000 =
        GetSettingValue(QStringLiteral("2000FileFormat"), QString()) == QLatin1String("1");
    presentation->Tags()->Add(kVersionTag, format2000 ? QStringLiteral("8") : QStringLiteral("12"));
  });
  IgnoringErrors([&] {
    presentation->Tags()->Add(kProductNameTag, kAddInBaseName);
  });
}

void RemoveVersionTags(const std::shared_ptr<office::Presentation>& presentation) {
  DeletePresentationTags(presentation, {kVersionTag, kProductNameTag});
}

void RemoveProductNameTags(const std::shared_ptr<office::Presentation>& presentation) {
  DeletePresentationTags(presentation, {kProductNameTag});
}

bool IsProductPresentation(const std::shared_ptr<office::Presentation>& presentation) {
  std::shared_ptr<office::Tags> tags;
  std::int32_t count = 0;
  if (!presentation) return false;
  try {
    tags = presentation->Tags();
    count = tags->Count();
  } catch (...) {
    return false;
  }
  for (std::int32_t i = count; i >= 1; --i) {
    try {
      if (tags->Name(i).startsWith(kVersionTag, Qt::CaseSensitive)) return true;
    } catch (...) {
    }
  }
  return false;
}

}  // namespace korrin::modGlobalFunctions
