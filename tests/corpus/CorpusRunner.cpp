// Child program of the corpus test: drives one file through its reader and writes the outcome
// to a file, so a crash, a time-out or a memory blow-up stays in this process.
// corpus_runner READER FILE SCRATCH_DIR OUTCOME_FILE
#include "ReaderDrivers.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// "opened 0|1\nerror <length>\n<bytes>\nfault <length>\n<bytes>\n": lengths keep any bytes intact.
bool writeOutcome(const char* path, const korrin::fuzz::Outcome& outcome) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  std::fprintf(f, "opened %d\nerror %zu\n", outcome.opened ? 1 : 0, outcome.error.size());
  std::fwrite(outcome.error.data(), 1, outcome.error.size(), f);
  std::fprintf(f, "\nfault %zu\n", outcome.fault.size());
  std::fwrite(outcome.fault.data(), 1, outcome.fault.size(), f);
  std::fputc('\n', f);
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: corpus_runner READER FILE SCRATCH_DIR OUTCOME_FILE\n");
    return 2;
  }
  korrin::fuzz::Reader reader;
  if (!korrin::fuzz::ReaderFromName(argv[1], reader)) {
    std::fprintf(stderr, "corpus_runner: no reader named %s\n", argv[1]);
    return 2;
  }
  // Readers that draw (charts are graphics widgets) need an application, never a screen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  const korrin::fuzz::Outcome outcome = korrin::fuzz::Drive(reader, argv[2], argv[3]);
  return writeOutcome(argv[4], outcome) ? 0 : 3;
}
