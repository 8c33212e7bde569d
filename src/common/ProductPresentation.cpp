// The version and product-name tags of data presentations.
#include "common/ProductPresentation.h"

#include "common/Settings.h"
#include "platform/office/Presentation.h"
#include "platform/office/Tags.h"

#include <QString>
#include <QStringList>

namespace korrin::modGlobalFunctions {
namespace {

// Walks downwards so that a deletion never moves a tag still to be visited; a failing step
// is skipped.
void DeleteTagsByPrefix(const std::shared_ptr<office::Presentation>& presentation,
                        const QStringList& prefixes) {
  std::shared_ptr<office::Tags> tags;
  std::int32_t count = 0;
  if (!presentation) return;
  try {
    tags = presentation->Tags();
    count = tags->Count();
  } catch (...) {
    return;
  }
  for (std::int32_t i = count; i >= 1; --i) {
    try {
      const QString name = tags->Name(i);
      for (const QString& prefix : prefixes) {
        if (name.startsWith(prefix, Qt::CaseSensitive)) {
          tags->Delete(name);
          break;
        }
      }
    } catch (...) {
    }
  }
}

}  // namespace

void StampPresentationVersion(const std::shared_ptr<office::Presentation>& presentation) {
  if (!presentation) return;
  RemoveVersionTags(presentation);
  RemoveProductNameTags(presentation);
  try {
    const bool format2000 =
        GetSettingValue(QStringLiteral("2000FileFormat"), QString()) == QLatin1String("1");
    presentation->Tags()->Add(kVersionTag, format2000 ? QStringLiteral("8") : QStringLiteral("12"));
  } catch (...) {
  }
  try {
    presentation->Tags()->Add(kProductNameTag, kAddInBaseName);
  } catch (...) {
  }
}

void RemoveVersionTags(const std::shared_ptr<office::Presentation>& presentation) {
  DeleteTagsByPrefix(presentation, {kVersionTag, kProductNameTag});
}

void RemoveProductNameTags(const std::shared_ptr<office::Presentation>& presentation) {
  DeleteTagsByPrefix(presentation, {kProductNameTag});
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
