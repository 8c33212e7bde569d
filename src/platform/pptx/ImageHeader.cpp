// Image headers: PNG IHDR, JPEG SOFn, GIF logical screen, BMP info header.
#include "platform/pptx/ImageHeader.h"

#include <cstdlib>

namespace korrin::pptx::image {
namespace {

// Tells an image's kind and pixel size from its leading bytes. sniff matches a signature, takes
// the size from fixed offsets or, for JPEG, from a walk over the segments, then puts every result
// through one size check. The byte readers check no bounds, so callers compare b.size() first.
std::uint32_t be16(std::string_view b, std::size_t at) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 8) |
         static_cast<unsigned char>(b[at + 1]);
}
std::uint32_t be32(std::string_view b, std::size_t at) { return (be16(b, at) << 16) | be16(b, at + 2); }
std::uint32_t le16(std::string_view b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8);
}
// Signed, as a BMP height may be negative; sniff widens it to 64 bits before std::abs, so even the
// lowest value has a positive counterpart.
std::int32_t le32(std::string_view b, std::size_t at) {
  return static_cast<std::int32_t>(le16(b, at) | (le16(b, at + 2) << 16));
}

std::optional<ImageInfo> jpeg(std::string_view b) {
  std::size_t i = 2;
  while (i + 4 <= b.size()) {
    if (static_cast<unsigned char>(b[i]) != 0xFF) return std::nullopt;
    const unsigned char marker = static_cast<unsigned char>(b[i + 1]);
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    // These markers carry no length field; the bytes after them would be misread as one.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;
      continue;
    }
    const std::uint32_t len = be16(b, i + 2);
    if (len < 2) return std::nullopt;
    // C4, C8 and CC lie in the range but start no frame.
    const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      // The loop vouches for four bytes only; the width ends at i + 8.
      if (i + 9 > b.size()) return std::nullopt;
      return ImageInfo{"jpeg", "image/jpeg", be16(b, i + 7), be16(b, i + 5)};
    }
    // The length counts its own two bytes but not the marker: 16 moves i by 18.
    i += 2 + len;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ImageInfo> sniff(std::string_view b) {
  std::optional<ImageInfo> info;
  if (b.size() >= 24 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8) && b.substr(12, 4) == "IHDR")
    info = ImageInfo{"png", "image/png", be32(b, 16), be32(b, 20)};
  else if (b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8)
    info = jpeg(b);
  else if (b.size() >= 10 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a"))
    info = ImageInfo{"gif", "image/gif", le16(b, 6), le16(b, 8)};
  else if (b.size() >= 26 && b.substr(0, 2) == "BM")
    info = ImageInfo{"bmp", "image/bmp", le32(b, 18), std::abs(static_cast<std::int64_t>(le32(b, 22)))};
  // Sides are checked before the product: 20000 x 6000 passes them but exceeds kMaxPixels.
  if (!info || info->width <= 0 || info->height <= 0 || info->width > kMaxSide || info->height > kMaxSide ||
      info->width * info->height > kMaxPixels)
    return std::nullopt;
  return info;
}

}  // namespace korrin::pptx::image
