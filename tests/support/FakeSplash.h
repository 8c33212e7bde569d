// A progress window for tests: records what the roads tell it and answers as scripted.
#pragma once

#include "common/SplashSink.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace korrin::test {

class FakeSplash : public SplashSink {
 public:
  void AddError(const QString& value) override {
    if (failOnAddError) throw std::runtime_error("window gone");
    errors.append(value);
  }
  void Message(const QString& value) override {
    messages.append(value);
    if (onMessage) onMessage(*this);
  }
  int ProgressValue() const override { return value; }
  // Like the real bar: a value outside 0..max is refused.
  void ProgressValue(int v) override {
    if (v >= 0 && v <= max) value = v;
  }
  int ProgressMaxValue() const override { return max; }
  void ProgressMaxValue(int v) override {
    max = v;
    value = 0;
  }
  bool IsCancelled() const override { return cancelled || (cancelAt >= 0 && value >= cancelAt); }
  bool HasError() const override { return !errors.isEmpty(); }
  void Show() override {
    visible = true;
    ++shown;
  }
  void Hide() override { visible = false; }
  void ShowModal() override { ++modal; }

  QStringList errors;
  QStringList messages;
  std::function<void(FakeSplash&)> onMessage;
  int value = 0;
  int max = 100;  // the real window's default
  bool cancelled = false;
  int cancelAt = -1;  // cancelled once the bar reaches this value
  bool failOnAddError = false;
  bool visible = false;
  int shown = 0;
  int modal = 0;
};

}  // namespace korrin::test
