// libFuzzer target: the first byte picks a record kind (connection, slide and scroll, format
// spec, column format, display schedule, shape records with migration, linked source), the rest
// is the record. A message box asked for on the way is answered with Cancel, never waited for.
#include "FuzzInput.h"

#include "platform/ui/ScriptedUi.h"
#include "platform/ui/UiFailure.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  korrin::fuzz::StartApplication(argc, argv);
  korrin::fuzz::WarmUp(std::string_view("\x05" "2\0" "007\0" "A\0" "1", 10), QStringLiteral("input.tag"), korrin::fuzz::DriveTagRecords);
  static korrin::ui::ScriptedUi noPerson;
  korrin::ui::setFailureHandler([](const QString&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korrin::fuzz::RunInput(data, size, QStringLiteral("input.tag"), korrin::fuzz::DriveTagRecords);
  return 0;
}
