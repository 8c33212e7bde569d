// A one-line text question behind a service that production shows and tests answer.
#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace korrin::ui {

struct InputRequest {
  QString title;
  QString label;
  QString text;  // preset answer
};

class InputService {
 public:
  virtual ~InputService() = default;
  // The text entered, or nothing when the user cancelled.
  virtual std::optional<QString> ask(QWidget* owner, const InputRequest& request) = 0;
};

std::optional<QString> askText(QWidget* owner, const QString& title, const QString& label,
                               const QString& text = {});

// Installs a service (nullptr restores Qt's input dialog); returns the previous one. Not owned.
InputService* setInputService(InputService* service);

}  // namespace korrin::ui
