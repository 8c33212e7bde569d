#pragma once
// The drivers' own entry points, one per reader, and what they share. A fuzz target calls its
// reader's entry directly, so it links that reader's layers only; Drive() dispatches to them.
#include "ReaderDrivers.h"

#include "platform/AppError.h"

#include <QByteArray>
#include <QString>

#include <exception>

namespace korrin::fuzz {

Outcome DrivePackage(const std::string& path, const std::string& scratchDir);
Outcome DriveTagRecords(const std::string& path, const std::string& scratchDir);
Outcome DriveWorkbook(const std::string& path, const std::string& scratchDir);
Outcome DriveTextFile(const std::string& path, const std::string& scratchDir);
Outcome DriveHive(const std::string& path, const std::string& scratchDir);

// The error as the user sees it, prefixed with the file when the product's text does not name
// it already.
std::string ErrorNamingFile(const std::string& path, const QString& description);

// The file's bytes, at most maxBytes + 1 of them (so a caller can tell "too large"); false with
// the reason in error when it cannot be read.
bool ReadInput(const std::string& path, qint64 maxBytes, QByteArray& bytes, std::string& error);

// Runs a driver's body: the product's own error ends the road as the user's error; any other
// exception escaping it is a fault.
template <class Body>
Outcome Guarded(const std::string& path, Body body) {
  Outcome outcome;
  try {
    body(outcome);
  } catch (const AppError& e) {
    outcome.opened = false;
    outcome.error = ErrorNamingFile(path, e.description());
  } catch (const std::exception& e) {
    outcome.opened = false;
    outcome.fault = path + ": unexpected exception: " + e.what();
  }
  return outcome;
}

}  // namespace korrin::fuzz
