#pragma once
// What every fuzz target does with an input: it becomes a file in the process's own scratch
// folder and goes down its reader's road through the driver; a broken promise aborts, so
// libFuzzer keeps the input as a crash.
#include "DriverParts_p.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace korrin::fuzz {

using DriverEntry = Outcome (*)(const std::string& path, const std::string& scratchDir);

inline QTemporaryDir& scratchRoot() {
  static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/korrin-fuzz-XXXXXX"));
  return dir;
}

// An offscreen application (the model measures text, the renderer draws charts), with settings
// read from an empty registry of this process, never the user's.
inline void StartApplication(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(*argc, *argv);
  const QString registry = scratchRoot().filePath(QStringLiteral("settings"));
  QDir().mkpath(registry);
  qputenv("KORRIN_REGISTRY_DIR", QFile::encodeName(registry));
}

inline void RunInput(std::string_view bytes, const QString& fileName, DriverEntry drive) {
  const QString path = scratchRoot().filePath(fileName);
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
      std::fprintf(stderr, "cannot write the input to %s\n", qPrintable(path));
      std::abort();
    }
  }
  const QString scratch = scratchRoot().filePath(QStringLiteral("road"));
  QDir(scratch).removeRecursively();
  QDir().mkpath(scratch);
  const Outcome outcome = drive(path.toStdString(), scratch.toStdString());
  if (!outcome.fault.empty()) {
    std::fprintf(stderr, "FAULT: %s\n", outcome.fault.c_str());
    std::abort();
  }
}

inline void RunInput(const std::uint8_t* data, std::size_t size, const QString& fileName, DriverEntry drive) {
  RunInput(std::string_view(reinterpret_cast<const char*>(data), size), fileName, drive);
}

// Once before the clock runs: what a road loads on first use (codecs, fonts, the locale's
// data) must not count against the first input's time.
inline void WarmUp(std::string_view sample, const QString& fileName, DriverEntry drive) {
  RunInput(sample, fileName, drive);
}

}  // namespace korrin::fuzz
