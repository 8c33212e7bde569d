// The headless library's exported C entry points: the commands, and the last error of every
// entry point of the add-in. No exception crosses them.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <exception>

#include "addin/HeadlessCommands.h"
#include "addin/ConsoleUi.h"
#include "addin/EntryErrors.h"
#include "platform/AppError.h"
#include "platform/system/FileNames.h"

namespace korrin::addin {

namespace {
thread_local QByteArray gLastError;
}  // namespace

void ClearLastError() { gLastError.clear(); }

int RecordFailure(const std::exception& e, int result) {
  if (const auto* error = dynamic_cast<const AppError*>(&e)) {
    gLastError = error->description().toUtf8();
  } else {
    gLastError = QByteArray(e.what());
  }
  return result;
}

void RecordFailure(const QByteArray& text) { gLastError = text; }

const QByteArray& LastError() { return gLastError; }

}  // namespace korrin::addin

extern "C" {

int KorrinRunCommand(int argc, const char* const* argv) {
  korrin::addin::ClearLastError();
  QStringList args;
  // A file name that is not UTF-8 keeps its bytes.
  for (int i = 0; i < argc; ++i) args << korrin::sys::decodeFileName(argv[i]);
  try {
    return korrin::addin::RunCommand(args);
  } catch (const std::exception& e) {
    korrin::addin::RecordFailure(e, 0);
    korrin::addin::PrintError(QString::fromUtf8(korrin::addin::LastError()));
    return korrin::addin::kExitFailed;
  }
}

const char* KorrinLastError() { return korrin::addin::LastError().constData(); }

}  // extern "C"
