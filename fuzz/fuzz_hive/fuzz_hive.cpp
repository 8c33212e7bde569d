// libFuzzer target: any bytes as the user's registry hive, read, changed, written and read back.
#include "FuzzInput.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  korrin::fuzz::StartApplication(argc, argv);
  korrin::fuzz::WarmUp("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"v\"=\"1\"\r\n", QStringLiteral("input.reg"), korrin::fuzz::DriveHive);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korrin::fuzz::RunInput(data, size, QStringLiteral("input.reg"), korrin::fuzz::DriveHive);
  return 0;
}
