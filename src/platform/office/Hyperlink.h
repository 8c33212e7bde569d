// The hyperlink of a text range.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class Hyperlink {
 public:
  virtual ~Hyperlink() = default;
  virtual QString Address() = 0;
  // Creates the link when there is none; "" removes it.
  virtual void SetAddress(const QString& address) = 0;
  virtual QString TextToDisplay() = 0;
  // Replaces the text of the range, keeping the link on it.
  virtual void SetTextToDisplay(const QString& text) = 0;
};

}  // namespace korrin::office
