// The values of a loaded result, row-major, kept in blocks that grow with the result: the
// first holds 16 values, each next one doubles the room, and past 64 Ki values the blocks
// stay at 64 Ki (2 MiB). Appending never moves the values already stored, a small result
// holds little memory, and a large one never waits for one huge allocation.
#pragma once

#include <QVariant>

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

namespace korrin::data {

class CellStore {
 public:
  std::int64_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  QVariant& operator[](std::int64_t i) { return at(static_cast<std::uint64_t>(i)); }
  const QVariant& operator[](std::int64_t i) const {
    return const_cast<CellStore*>(this)->at(static_cast<std::uint64_t>(i));
  }

  void push_back(QVariant&& value);
  // Appends n null values.
  void appendNulls(std::int64_t n);
  // Removes count values from first on; later values move down.
  void erase(std::int64_t first, std::int64_t count);
  void clear();

  // The room the blocks give, in values (what the store holds in memory).
  std::int64_t capacity() const { return blockStart(blocks_.size()); }

 private:
  static constexpr int kFirstShift = 4;  // 16 values in the first block
  static constexpr int kLastShift = 16;  // blocks stop growing at 64 Ki values
  // Blocks before the fixed-size ones: 0 holds [0, 16), b holds [2^(b+3), 2^(b+4)).
  static constexpr std::size_t kGrowing = kLastShift - kFirstShift + 1;

  // Where block b starts, in values.
  static std::int64_t blockStart(std::size_t b) {
    if (b == 0) return 0;
    if (b < kGrowing) return std::int64_t(1) << (b + kFirstShift - 1);
    return static_cast<std::int64_t>(b - kGrowing + 1) << kLastShift;
  }
  static std::size_t blockSize(std::size_t b) { return static_cast<std::size_t>(blockStart(b + 1) - blockStart(b)); }

  QVariant& at(std::uint64_t i) {
    if (i >> kLastShift) return blocks_[kGrowing - 1 + (i >> kLastShift)][i & ((1u << kLastShift) - 1)];
    if (i >> kFirstShift == 0) return blocks_[0][i];
    const int top = std::bit_width(i) - 1;  // i lies in [2^top, 2^(top+1))
    return blocks_[static_cast<std::size_t>(top - kFirstShift + 1)][i - (std::uint64_t(1) << top)];
  }

  std::vector<std::unique_ptr<QVariant[]>> blocks_;
  std::int64_t size_ = 0;
};

}  // namespace korrin::data
