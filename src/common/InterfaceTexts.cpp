// The interface text variables themselves; the language loaders assign them.
#include "common/InterfaceTexts.h"

namespace korrin {

#define KORRIN_DEFINE_TEXT(name) QString name;
KORRIN_INTERFACE_TEXTS(KORRIN_DEFINE_TEXT)
#undef KORRIN_DEFINE_TEXT

const std::vector<InterfaceText>& AllInterfaceTexts() {
#define KORRIN_TEXT_ENTRY(name) InterfaceText{#name, &name},
  static const std::vector<InterfaceText> all{KORRIN_INTERFACE_TEXTS(KORRIN_TEXT_ENTRY)};
#undef KORRIN_TEXT_ENTRY
  return all;
}

}  // namespace korrin
