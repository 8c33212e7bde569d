// A double as a string of decimal digits, rounded the way the formatter rounds (halves away
// from zero on the 15 significant digits the language works with).
#pragma once

#include <string>

namespace korrin::fmt {

class DecimalDigits {
 public:
  // |value| to `significant` digits (1..17); value must be finite.
  static DecimalDigits fromDouble(double value, int significant = 15);

  bool isZero() const { return digits_.empty(); }
  // The value is 0.d1d2d3... x 10^exponent(); meaningless when zero.
  int exponent() const { return exponent_; }
  const std::string& digits() const { return digits_; }

  // Multiplies by 10^powers (percent signs, thousands scaling, exponent notation).
  void shift(int powers);
  // Rounds to `places` digits after the point, halves away from zero.
  void roundToFraction(int places);
  // The digits before the point without leading zeros ("" when the whole part is 0).
  std::string integerDigits() const;
  // Exactly `places` digits after the point (padded with zeros).
  std::string fractionDigits(int places) const;

 private:
  void trim();
  std::string digits_;  // no leading or trailing zeros; empty for zero
  int exponent_ = 0;
};

}  // namespace korrin::fmt
