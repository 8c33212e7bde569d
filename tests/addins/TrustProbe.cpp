// Answers, as whoever runs it, what the trust checks make of a library, of the user's hive or of
// a place to save to:
//   korrin_trust_probe library PATH   "trusted", or why the loader would not load the library
//   korrin_trust_probe load PATH      "loaded", or why the loader did not load it
//   korrin_trust_probe hive           "read", or why HKCU.reg of KORRIN_REGISTRY_DIR was not
//   korrin_trust_probe save PATH      "saved", or why a new presentation was not saved there
//   korrin_trust_probe temp DIR       the private temporary folder made with TMPDIR=DIR, or why not
#include <cstdio>
#include <cstring>

#include <dlfcn.h>

#include "platform/AppError.h"
#include "platform/addins/TrustedLibrary.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/pptx/PptxApplication.h"
#include "platform/registry/Registry.h"
#include "platform/system/Folders.h"

namespace {

int Answer(const QString& text) {
  std::printf("%s\n", text.toLocal8Bit().constData());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const QString path = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
  if (argc == 3 && std::strcmp(argv[1], "library") == 0) {
    const QString why = korrin::addins::libraryRefusal(path);
    return Answer(why.isEmpty() ? QStringLiteral("trusted") : why);
  }
  if (argc == 3 && std::strcmp(argv[1], "load") == 0) {
    QString why;
    return Answer(korrin::addins::openTrustedLibrary(path, RTLD_NOW | RTLD_LOCAL, &why) ? QStringLiteral("loaded") : why);
  }
  if (argc == 2 && std::strcmp(argv[1], "hive") == 0) {
    try {
      korrin::reg::loadHive(korrin::reg::Root::CurrentUser);
      return Answer(QStringLiteral("read"));
    } catch (const korrin::AppError& e) {
      return Answer(e.description());
    }
  }
  if (argc == 3 && std::strcmp(argv[1], "save") == 0) {
    try {
      auto application = korrin::pptx::PptxApplication::create();
      application->Presentations()->Add(korrin::office::msoFalse)->SaveCopyAs(path);
      return Answer(QStringLiteral("saved"));
    } catch (const korrin::AppError& e) {
      return Answer(e.description());
    }
  }
  if (argc == 3 && std::strcmp(argv[1], "temp") == 0) {
    qputenv("TMPDIR", argv[2]);
    try {
      return Answer(korrin::sys::tempFolder());
    } catch (const korrin::AppError& e) {
      return Answer(e.description());
    }
  }
  return 2;
}
