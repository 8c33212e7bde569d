// The progress window of a headless run: errors go to standard error as they are added; while
// the window is shown its status line and bar are one line on a terminal, redrawn in place, and
// nothing at all elsewhere. Nothing waits for a person.
#pragma once

#include "common/SplashSink.h"

namespace korrin::addin {

class ConsoleSplash : public SplashSink {
 public:
  // With drawProgress false (standard error is no terminal) the status and bar are kept only.
  explicit ConsoleSplash(bool drawProgress) : drawProgress_(drawProgress) {}
  ~ConsoleSplash() override;
  ConsoleSplash(const ConsoleSplash&) = delete;
  ConsoleSplash& operator=(const ConsoleSplash&) = delete;

  void AddError(const QString& value) override;
  void Message(const QString& value) override;
  int ProgressValue() const override { return value_; }
  void ProgressValue(int value) override;
  int ProgressMaxValue() const override { return max_; }
  void ProgressMaxValue(int value) override;
  bool IsCancelled() const override { return false; }
  bool HasError() const override { return errors_ > 0; }
  void Show() override;
  void Hide() override;
  // The errors were printed as they came.
  void ShowModal() override {}

  int errorCount() const { return errors_; }

 private:
  void draw();

  bool drawProgress_;
  bool shown_ = false;
  QString message_;
  int value_ = 0;
  int max_ = 0;
  int errors_ = 0;
};

}  // namespace korrin::addin
