// Drives the add-in library as the host does, printing what it saw on standard output.
//   korrin_addin_probe            loads the registered add-ins as the host does at start and shuts
//                                 them down again: "loaded <ProgID> <library>" per add-in loaded,
//                                 "message: <text>" per message.
//   korrin_addin_probe LIBRARY    calls the library's creation entry point for a few ProgIDs and
//                                 interfaces ("<ProgID> <interface> <result> object|null"), then its
//                                 unregistration ("unregister <result>").
#include <QApplication>

#include <dlfcn.h>

#include <cstdio>

#include "platform/addins/AddInManager.h"
#include "platform/addins/EntryPoints.h"
#include "platform/office/ComAddIn.h"
#include "platform/pptx/PptxApplication.h"

namespace {

int LoadRegistered() {
  korrin::addins::AddInManager manager(korrin::pptx::PptxApplication::create());
  for (const QString& message : manager.LoadAtStartup()) {
    std::printf("message: %s\n", message.toLocal8Bit().constData());
  }
  for (const korrin::addins::AddInEntry& entry : manager.Entries()) {
    if (entry.loaded) std::printf("loaded %s %s\n", qPrintable(entry.progId), qPrintable(entry.libraryPath));
  }
  manager.UnloadAll();
  return 0;
}

int CallEntryPoints(const char* path) {
  void* library = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::printf("cannot load: %s\n", ::dlerror());
    return 1;
  }
  const auto create = reinterpret_cast<korrin::addins::CreateFunction>(::dlsym(library, korrin::addins::kCreateEntry));
  const auto unregister =
      reinterpret_cast<korrin::addins::UnregisterFunction>(::dlsym(library, korrin::addins::kUnregisterEntry));
  if (!create || !unregister) return 1;
  const char* calls[][2] = {{"KR11ENT.Connect", korrin::addins::kComAddInInterface},
                            {"KR11ENT.Connect", "Automation"},
                            {"KR11ENT.Nothing", korrin::addins::kComAddInInterface}};
  for (const auto& call : calls) {
    void* object = nullptr;
    const int result = create(call[0], call[1], &object);
    std::printf("%s %s %08x %s\n", call[0], call[1], static_cast<unsigned>(result), object ? "object" : "null");
    delete static_cast<korrin::office::ComAddIn*>(object);
  }
  std::printf("unregister %08x\n", static_cast<unsigned>(unregister()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  return argc > 1 ? CallEntryPoints(argv[1]) : LoadRegistered();
}
