// The files the user opened or saved last, newest first, kept in the user's registry hive under
// the host's own key.
#pragma once

#include <QString>
#include <QStringList>

namespace korrin::gui {

inline constexpr char kRecentFilesKey[] = "Software\\Korrin\\Host\\Recent Files";
inline constexpr int kMaxRecentFiles = 9;

// The list as the hive holds it now ("File1" ... "File9"); empty when it cannot be read.
QStringList readRecentFiles();
// Puts path first (once) and writes the list back; a hive that cannot be written is left alone.
QStringList rememberRecentFile(const QString& path);
// Drops path (a file that is gone) and writes the list back.
QStringList forgetRecentFile(const QString& path);

}  // namespace korrin::gui
