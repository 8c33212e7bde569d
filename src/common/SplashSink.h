// The progress window as the open, fill and show-start roads see it (gSplash): the status
// line, the bar, the Cancel flag and the list that collects their errors. frmSplash implements it.
#pragma once

#include <QString>

namespace korrin {

class SplashSink {
 public:
  virtual ~SplashSink() = default;

  // Appends one error text to the window's error list and records that an error was added.
  // The window looks the same until the bar is full or HasError is asked.
  virtual void AddError(const QString& value) = 0;

  // Sets the status line and repaints it at once, also while the caller keeps the thread busy.
  virtual void Message(const QString& value) = 0;

  // The bar. Setting a value below 0 or above the maximum leaves the bar as it was; every
  // setting that leaves the bar at its maximum completes it (Cancel goes, a short pause, the
  // error view when errors were added).
  virtual int ProgressValue() const = 0;
  virtual void ProgressValue(int value) = 0;
  // Setting the maximum first puts the value back to 0, so a lower maximum never fails.
  virtual int ProgressMaxValue() const = 0;
  virtual void ProgressMaxValue(int value) = 0;

  // Whether Cancel was pressed; the work polls it between its steps.
  virtual bool IsCancelled() const = 0;
  // Whether errors were added; when they were, the window also turns into its error view.
  virtual bool HasError() const = 0;

  // Makes the window visible without taking the focus and without keeping it above others.
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Shows the window modally; returns when the user has closed it (OK).
  virtual void ShowModal() = 0;
};

}  // namespace korrin
