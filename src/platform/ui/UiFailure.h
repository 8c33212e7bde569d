// Where the ui layer reports a request nobody was prepared for (a message box, a picker or a
// dialog that a test did not script). Test processes route it to a test failure.
#pragma once

#include <QString>

#include <functional>

namespace korrin::ui {

using FailureHandler = std::function<void(const QString& what)>;

// Reports through the installed handler (a warning on the log when none is installed).
void reportUnexpected(const QString& what);

// Installs a handler; an empty one restores the warning. Returns the previous one.
FailureHandler setFailureHandler(FailureHandler handler);

}  // namespace korrin::ui
