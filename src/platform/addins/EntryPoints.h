// The C entry points an add-in library exports, by name and type: the host's loader, Install and
// the headless commands find them with dlsym. Results follow the COM convention: 0 is success,
// a negative number names the failure.
#pragma once

namespace korrin::addins {

inline constexpr int kOk = 0;
inline constexpr int kClassNotRegistered = static_cast<int>(0x80040154u);  // no such ProgID here
inline constexpr int kNoInterface = static_cast<int>(0x80004002u);
inline constexpr int kInvalidPointer = static_cast<int>(0x80004003u);
inline constexpr int kRegistrationFailed = static_cast<int>(0x80040201u);

// Writes the class records of every class the library creates (ProgID, class id, the library's
// own path): under HKCU, and under HKLM as well when that can be written.
inline constexpr char kRegisterEntry[] = "DllRegisterServer";
using RegisterFunction = int (*)();
// Removes them again, from both hives where it can.
inline constexpr char kUnregisterEntry[] = "DllUnregisterServer";
using UnregisterFunction = int (*)();

// Creates the object of a ProgID and answers it through the interface named; the caller owns it
// and deletes it through that interface before it closes the library. *object is null on failure.
inline constexpr char kCreateEntry[] = "DllGetObject";
using CreateFunction = int (*)(const char* progId, const char* interfaceName, void** object);
// The interface of an add-in's connection class: *object is an office::ComAddIn*.
inline constexpr char kComAddInInterface[] = "ComAddIn";

// Runs a headless command; the arguments are those after the program's name, in the locale's
// encoding. Answers the process's exit status.
inline constexpr char kRunCommandEntry[] = "KorrinRunCommand";
using RunCommandFunction = int (*)(int argc, const char* const* argv);

// What the last failing entry point of this thread found wrong, as UTF-8; "" when nothing failed.
inline constexpr char kLastErrorEntry[] = "KorrinLastError";
using LastErrorFunction = const char* (*)();

}  // namespace korrin::addins
