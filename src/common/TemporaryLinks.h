// Links to this process's temporary files (the BLOB values of data pictures and objects) die
// with the process: a file written for readers elsewhere must not keep them.
#pragma once

#include <memory>

namespace korrin::office {
class Presentation;
}

namespace korrin::modGlobalFunctions {

// Every linked shape of the presentation (slides, masters, layouts, group members) whose source
// lies in the temporary folder of this process keeps what it shows and loses the link's target.
// A shape that cannot be read or changed is passed over.
void ForgetTemporaryLinks(const std::shared_ptr<office::Presentation>& presentation);

}  // namespace korrin::modGlobalFunctions
