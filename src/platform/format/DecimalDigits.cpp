// Decimal digits of a double for the formatter.
#include "platform/format/DecimalDigits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace korrin::fmt {

namespace {
// Far beyond any double; keeps shifted exponents in int range whatever a pattern asks.
constexpr int kExponentLimit = 1 << 24;
}  // namespace

// The text from to_chars holds one digit before the point and `significant` - 1 after it, so the
// cut to the wanted digits happens there. 1234.5 gives "1.23450000000000e+03", which becomes
// digits "12345" with exponent 4, that is 0.12345 x 10^4. Infinities and NaN come out as zero, so
// callers must sort them out first.
DecimalDigits DecimalDigits::fromDouble(double value, int significant) {
  DecimalDigits d;
  significant = std::clamp(significant, 1, 17);
  value = std::fabs(value);
  if (value == 0.0 || !std::isfinite(value)) return d;
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific,
                           significant - 1);
  std::string text(buf, res.ptr);
  const auto e = text.find('e');
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] >= '0' && text[i] <= '9') d.digits_.push_back(text[i]);
  }
  // One more than the printed exponent, because the class puts the point before the first digit,
  // not after it.
  d.exponent_ = std::atoi(text.c_str() + e + 1) + 1;
  d.trim();
  return d;
}

void DecimalDigits::trim() {
  while (!digits_.empty() && digits_.back() == '0') digits_.pop_back();
  std::size_t lead = 0;
  while (lead < digits_.size() && digits_[lead] == '0') ++lead;
  if (lead > 0) {
    digits_.erase(0, lead);
    // Each leading zero dropped moves the point one place, so the value stays the same.
    exponent_ -= static_cast<int>(lead);
  }
  if (digits_.empty()) exponent_ = 0;
}

void DecimalDigits::shift(int powers) {
  if (isZero()) return;
  // Added in 64 bits, so that the sum cannot overflow before it is clamped.
  const long long e = static_cast<long long>(exponent_) + powers;
  exponent_ = static_cast<int>(std::clamp<long long>(e, -kExponentLimit, kExponentLimit));
}

void DecimalDigits::roundToFraction(int places) {
  if (isZero()) return;
  // How many digits survive: 1.005 is "1005" with exponent 1, so two places keep three, and the
  // dropped '5' lifts "100" to "101".
  const long long keep = static_cast<long long>(exponent_) + places;
  if (keep >= static_cast<long long>(digits_.size())) return;
  // The value is below a tenth of the last kept place, so it cannot round up.
  if (keep < 0) {
    digits_.clear();
    exponent_ = 0;
    return;
  }
  const bool up = digits_[static_cast<std::size_t>(keep)] >= '5';
  digits_.resize(static_cast<std::size_t>(keep));
  if (up) {
    std::size_t i = digits_.size();
    while (i > 0 && digits_[i - 1] == '9') {
      digits_[i - 1] = '0';
      --i;
    }
    // Nothing but nines, or no digit kept: 9.99 to one place turns "99" into "100" and exponent 1
    // into 2.
    if (i == 0) {
      digits_.insert(digits_.begin(), '1');
      ++exponent_;
    } else {
      ++digits_[i - 1];
    }
  }
  trim();
}

std::string DecimalDigits::integerDigits() const {
  if (isZero() || exponent_ <= 0) return {};
  const auto whole = static_cast<std::size_t>(exponent_);
  std::string out = digits_.substr(0, std::min(whole, digits_.size()));
  if (whole > out.size()) out.append(whole - out.size(), '0');
  return out;
}

std::string DecimalDigits::fractionDigits(int places) const {
  std::string out;
  if (places <= 0) return out;
  out.reserve(static_cast<std::size_t>(places));
  for (int i = 0; i < places; ++i) {
    // Negative while the place lies before the first digit: 0.05 has exponent -1, so its first
    // place is '0' and its second is '5'.
    const long long idx = static_cast<long long>(exponent_) + i;
    if (!isZero() && idx >= 0 && idx < static_cast<long long>(digits_.size())) {
      out.push_back(digits_[static_cast<std::size_t>(idx)]);
    } else {
      out.push_back('0');
    }
  }
  return out;
}

}  // namespace korrin::fmt
