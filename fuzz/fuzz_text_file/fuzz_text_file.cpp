// libFuzzer target: any bytes as the file of a text-file connection, under every delimiter,
// line rule and decoding the driver tries.
#include "FuzzInput.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  korrin::fuzz::StartApplication(argc, argv);
  korrin::fuzz::WarmUp("a\tb\r\n1\t\xe9\r\n", QStringLiteral("input.txt"), korrin::fuzz::DriveTextFile);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korrin::fuzz::RunInput(data, size, QStringLiteral("input.txt"), korrin::fuzz::DriveTextFile);
  return 0;
}
