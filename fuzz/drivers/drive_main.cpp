// korrin_drive READER FILE...: each file judged by its reader's driver, as the fuzz targets and
// the crash-corpus test judge it; prints "opened", "error: ..." or "FAULT: ..." per file and
// exits 1 when any file showed a fault.
#include "ReaderDrivers.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  korrin::fuzz::Reader reader{};
  if (argc < 3 || !korrin::fuzz::ReaderFromName(argv[1], reader)) {
    std::fprintf(stderr, "usage: korrin_drive package|tag_records|workbook|text_file|hive FILE...\n");
    return 2;
  }
  int faults = 0;
  for (int i = 2; i < argc; ++i) {
    QTemporaryDir scratch;
    const auto outcome = korrin::fuzz::Drive(reader, argv[i], scratch.path().toStdString());
    if (!outcome.fault.empty()) {
      ++faults;
      std::printf("%s: FAULT: %s\n", argv[i], outcome.fault.c_str());
    } else if (outcome.opened) {
      std::printf("%s: opened\n", argv[i]);
    } else {
      std::printf("%s: error: %s\n", argv[i], outcome.error.c_str());
    }
  }
  return faults > 0 ? 1 : 0;
}
