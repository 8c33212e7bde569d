// Block storage of result values.
#include "platform/data/CellStore.h"

#include <utility>

namespace korrin::data {

void CellStore::push_back(QVariant&& value) {
  if (size_ == capacity()) blocks_.push_back(std::make_unique<QVariant[]>(blockSize(blocks_.size())));
  (*this)[size_] = std::move(value);
  ++size_;
}

void CellStore::appendNulls(std::int64_t n) {
  for (std::int64_t i = 0; i < n; ++i) push_back(QVariant());
}

void CellStore::erase(std::int64_t first, std::int64_t count) {
  if (count <= 0) return;
  for (std::int64_t i = first; i + count < size_; ++i) (*this)[i] = std::move((*this)[i + count]);
  for (std::int64_t i = size_ - count; i < size_; ++i) (*this)[i] = QVariant();
  size_ -= count;
  // Blocks past the end are given back.
  while (!blocks_.empty() && blockStart(blocks_.size() - 1) >= size_) blocks_.pop_back();
}

void CellStore::clear() {
  blocks_.clear();
  size_ = 0;
}

}  // namespace korrin::data
