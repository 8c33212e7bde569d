// Growing an entry buffer with realloc, so that no byte is written twice.
#include "platform/zip/Bytes.h"

#include <cstdlib>
#include <utility>

namespace korrin::zip {

// Owns one malloc block per buffer: reserve grows it, the destructor frees it, and a move hands it
// over, leaving the source null with zero size and capacity.
Bytes::~Bytes() { std::free(data_); }

Bytes::Bytes(Bytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

Bytes& Bytes::operator=(Bytes&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

bool Bytes::reserve(std::size_t capacity) {
  if (capacity <= capacity_) return true;
  void* grown = std::realloc(data_, capacity);
  // A failed realloc keeps the old block, so data_ still owns it and nothing leaks.
  if (!grown) return false;
  data_ = static_cast<char*>(grown);
  capacity_ = capacity;
  return true;
}

}  // namespace korrin::zip
