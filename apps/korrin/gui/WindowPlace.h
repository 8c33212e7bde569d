// Where the main window was and how large, kept in the user's registry hive under the host's own
// key, so that the next start puts it back there.
#pragma once

class QWidget;

namespace korrin::gui {

inline constexpr char kWindowKey[] = "Software\\Korrin\\Host\\Window";

// Puts the window where it was last kept (before it is shown); nothing kept, or nothing that
// fits a screen now: it stays as it is.
void restoreWindowPlace(QWidget& window);
// Keeps the window's place, size and maximized state; a hive that cannot be written is left alone.
void keepWindowPlace(const QWidget& window);

}  // namespace korrin::gui
