// The values of a loaded result, row-major, kept in fixed blocks: appending never moves the
// values already stored, so loading a large result costs one write per value.
#pragma once

#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

namespace korrin::data {

class CellStore {
 public:
  std::int64_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  QVariant& operator[](std::int64_t i) { return blocks_[static_cast<std::size_t>(i >> kShift)][i & kMask]; }
  const QVariant& operator[](std::int64_t i) const {
    return blocks_[static_cast<std::size_t>(i >> kShift)][i & kMask];
  }

  void push_back(QVariant&& value);
  // Appends n null values.
  void appendNulls(std::int64_t n);
  // Removes count values from first on; later values move down.
  void erase(std::int64_t first, std::int64_t count);
  void clear();

 private:
  static constexpr int kShift = 14;  // 16384 values (512 KiB) per block
  static constexpr std::int64_t kBlock = std::int64_t(1) << kShift;
  static constexpr std::int64_t kMask = kBlock - 1;

  std::vector<std::unique_ptr<QVariant[]>> blocks_;
  std::int64_t size_ = 0;
};

}  // namespace korrin::data
