// A process of its own for the private temporary folder, so that its removal at exit runs:
//   korrin_temp_probe temp DIR          the folder made with TMPDIR=DIR, or why not
//   korrin_temp_probe swap DIR VICTIM   makes the folder with a file in it, then, as someone who
//                                       may rename in DIR would, renames it aside and puts a link
//                                       to VICTIM in its place; prints the folder and ends
#include "platform/AppError.h"
#include "platform/system/FileNames.h"
#include "platform/system/Folders.h"
#include "platform/system/TempFiles.h"

#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {
int Answer(const QString& text) {
  std::fputs(korrin::sys::encodeFileName(text).constData(), stdout);
  std::fputc('\n', stdout);
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  qputenv("TMPDIR", argv[2]);
  try {
    if (std::strcmp(argv[1], "temp") == 0) return Answer(korrin::sys::tempFolder());
    if (std::strcmp(argv[1], "swap") == 0 && argc == 4) {
      const QString folder = korrin::sys::tempFolder();
      korrin::sys::createTempFile(QStringLiteral("x"), QStringLiteral(".tmp"));
      const QByteArray name = korrin::sys::encodeFileName(folder);
      if (::rename(name.constData(), (name + ".aside").constData()) != 0 || ::symlink(argv[3], name.constData()) != 0)
        return Answer(QStringLiteral("cannot swap"));
      return Answer(folder);
    }
  } catch (const korrin::AppError& e) {
    return Answer(e.description());
  }
  return 2;
}
