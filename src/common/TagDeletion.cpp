// Deleting tags by the beginning of their names.
#include "common/TagDeletion.h"

#include "common/ErrorHandling.h"
#include "platform/office/Tags.h"

namespace korrin::modGlobalFunctions {

// Reads the count once, then visits the 1-based tags from the end and deletes by name at the first
// prefix that matches. An empty prefix matches every name.
void DeleteTagsByPrefix(const std::shared_ptr<office::Tags>& tags, const QStringList& prefixes) {
  if (!tags) return;
  std::int32_t count = 0;
  // If this fails, count stays 0 and nothing is deleted.
  IgnoringErrors([&] { count = tags->Count(); });
  for (std::int32_t i = count; i >= 1; --i) {
    IgnoringErrors([&] {
      const QString name = tags->Name(i);
      for (const QString& prefix : prefixes) {
        if (name.startsWith(prefix, Qt::CaseSensitive)) {
          tags->Delete(name);
          break;
        }
      }
    });
  }
}

}  // namespace korrin::modGlobalFunctions
