// The save's temporary files are those of the platform's atomic writes.
#include "platform/pptx/SaveTemps.h"

#include "platform/system/AtomicFile.h"

namespace korrin::pptx {

std::string saveTempTemplate(const std::string& dir, const std::string& fileName) {
  return sys::atomicTempTemplate(dir, fileName);
}

void sweepStaleSaveTemps(const std::string& dir, const std::string& fileName) {
  sys::sweepStaleTemps(dir, fileName);
}

}  // namespace korrin::pptx
