// Errors of the open and fill roads, printed as they are collected.
#include "ConsoleSplash.h"

#include "ConsoleUi.h"

namespace korrin::host {

void ConsoleSplash::AddError(const QString& value) {
  ++errors_;
  PrintError(QStringLiteral("error: ") + value);
}

void ConsoleSplash::ProgressValue(int value) {
  if (value >= 0 && value <= max_) value_ = value;
}

void ConsoleSplash::ProgressMaxValue(int value) {
  max_ = value;
  value_ = 0;
}

}  // namespace korrin::host
