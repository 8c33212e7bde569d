// A buffer for one entry's inflated bytes that is never zero-filled first (a part can unpack
// to hundreds of megabytes).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korrin::zip {

class Bytes {
 public:
  Bytes() = default;
  ~Bytes();
  Bytes(Bytes&& other) noexcept;
  Bytes& operator=(Bytes&& other) noexcept;
  Bytes(const Bytes&) = delete;
  Bytes& operator=(const Bytes&) = delete;

  std::string_view view() const { return {data_, size_}; }
  // For a reader that parses the bytes where they are.
  char* data() { return data_; }
  std::size_t size() const { return size_; }
  std::string toString() const { return std::string(view()); }

 private:
  friend class ZipReader;
  // Makes room for capacity bytes, keeping the first size_; false when memory runs out.
  bool reserve(std::size_t capacity);

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace korrin::zip
