// Deleting tags by the beginning of their names, as every tag deleter of the add-in does.
#pragma once

#include <QStringList>

#include <memory>

namespace korrin::office {
class Tags;
}

namespace korrin::modGlobalFunctions {

// Deletes every tag whose name begins with one of the prefixes (exact case). Walks from the
// last tag to the first, so that a deletion never moves a tag still to be visited; a failing
// step is skipped. Nothing for no tags.
void DeleteTagsByPrefix(const std::shared_ptr<office::Tags>& tags, const QStringList& prefixes);

}  // namespace korrin::modGlobalFunctions
