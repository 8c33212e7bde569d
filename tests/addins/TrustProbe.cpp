// Answers, as whoever runs it, what the trust checks make of a library or of the user's hive:
//   korrin_trust_probe library PATH   "trusted", or why the loader would not load the library
//   korrin_trust_probe hive           "read", or why HKCU.reg of KORRIN_REGISTRY_DIR was not
#include <cstdio>
#include <cstring>

#include "platform/AppError.h"
#include "platform/registry/Registry.h"
#include "platform/addins/TrustedLibrary.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "library") == 0) {
    const QString why = korrin::addins::libraryRefusal(QString::fromLocal8Bit(argv[2]));
    std::printf("%s\n", why.isEmpty() ? "trusted" : why.toLocal8Bit().constData());
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "hive") == 0) {
    try {
      korrin::reg::loadHive(korrin::reg::Root::CurrentUser);
      std::printf("read\n");
    } catch (const korrin::AppError& e) {
      std::printf("%s\n", e.description().toLocal8Bit().constData());
    }
    return 0;
  }
  return 2;
}
