// What a reader of one kind of package accepts: caps on what an archive may make us allocate,
// and how strictly entry names are taken. Every size an archive claims is only a claim.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korrin::zip {

// Length of an entry name.
inline constexpr std::size_t kMaxNameLength = 1024;

struct ReadPolicy {
  std::uint64_t maxEntries = 50000;
  // Bytes one entry may unpack to (read() may lower it per call).
  std::uint64_t maxEntryBytes = 256ull << 20;
  // Bytes all reads together may unpack to (see ZipReader::setBytesRead).
  std::uint64_t maxTotalBytes = 1ull << 30;
  // Unpacked / packed bytes of an entry, once it passes ratioGrace bytes.
  std::uint64_t maxInflateRatio = 100;
  std::uint64_t ratioGrace = 1ull << 20;
  // Strict: unsafe names (.., absolute, backslash, drive letter, control characters, invalid
  // UTF-8) and names that repeat without regard to case refuse the whole archive.
  // Lenient: names are taken as libzip decodes them, a leading "/" is dropped and the first
  // of repeated names wins; for readers that only look parts up by name.
  bool strictNames = true;
  // Refuses archives whose central directory disagrees with the local headers or the end
  // record.
  bool checkConsistency = true;
};

}  // namespace korrin::zip
