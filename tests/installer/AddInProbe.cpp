// Loads the registered add-ins as the host does at start and shuts them down again, printing on
// standard output one line per add-in loaded ("loaded <ProgID> <library>") and per message
// ("message: <text>").
#include <QApplication>

#include <cstdio>

#include "platform/addins/AddInManager.h"
#include "platform/pptx/PptxApplication.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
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
