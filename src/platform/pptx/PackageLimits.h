// Caps on what a package may make us allocate or walk: every size a file claims is a claim.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korrin::pptx {

// Entries in one archive. A large deck has a few thousand; more is a crafted file.
inline constexpr std::uint64_t kMaxEntries = 50000;
// Bytes inflated into memory for one part (XML parts, and media only when copied in memory).
inline constexpr std::uint64_t kMaxPartBytes = 256ull * 1024 * 1024;
// XML parts are parsed into a tree about four times their size.
inline constexpr std::uint64_t kMaxXmlPartBytes = 64ull * 1024 * 1024;
// Bytes inflated into memory for one package over its lifetime.
inline constexpr std::uint64_t kMaxTotalBytes = 1024ull * 1024 * 1024;
// Inflate ratio above which an entry is refused, checked once it passes kRatioFloor bytes.
inline constexpr std::uint64_t kMaxInflateRatio = 100;
inline constexpr std::uint64_t kRatioFloor = 1024 * 1024;
// Element nesting in one XML part; real parts stay below 40.
inline constexpr int kMaxXmlDepth = 256;
// Nesting of groups walked when resolving positions.
inline constexpr int kMaxGroupDepth = 64;

}  // namespace korrin::pptx
