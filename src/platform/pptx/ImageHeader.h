// Recognising an image by its first bytes: kind and pixel size, without decoding it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korrin::pptx {

struct ImageInfo {
  std::string extension;    // "png", "jpeg", "gif", "bmp"
  std::string contentType;  // "image/png"...
  std::int64_t width = 0;   // pixels
  std::int64_t height = 0;
};

namespace image {

// Files above this are not copied into a presentation.
inline constexpr std::int64_t kMaxBytes = 64LL * 1024 * 1024;
// Sizes a header may claim; beyond them decoding the image would exhaust memory.
inline constexpr std::int64_t kMaxSide = 30000;
inline constexpr std::int64_t kMaxPixels = 100LL * 1000 * 1000;

// nullopt when the bytes are no PNG, JPEG, GIF or BMP image with a sane size.
std::optional<ImageInfo> sniff(std::string_view bytes);

}  // namespace image
}  // namespace korrin::pptx
