// The progress window of a headless run: errors go to standard error as they are added, the
// bar and the status line are kept but not shown, and nothing waits for a person.
#pragma once

#include "common/SplashSink.h"

namespace korrin::host {

class ConsoleSplash : public SplashSink {
 public:
  void AddError(const QString& value) override;
  void Message(const QString& value) override { message_ = value; }
  int ProgressValue() const override { return value_; }
  void ProgressValue(int value) override;
  int ProgressMaxValue() const override { return max_; }
  void ProgressMaxValue(int value) override;
  bool IsCancelled() const override { return false; }
  bool HasError() const override { return errors_ > 0; }
  void Show() override {}
  void Hide() override {}
  // The errors were printed as they came.
  void ShowModal() override {}

  int errorCount() const { return errors_; }

 private:
  QString message_;
  int value_ = 0;
  int max_ = 0;
  int errors_ = 0;
};

}  // namespace korrin::host
