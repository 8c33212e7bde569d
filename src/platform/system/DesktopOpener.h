// Opens a file or an address with the desktop's handler for it. Never through a shell
// command line. Tests install their own opener to record instead of opening.
#pragma once

#include <QUrl>

#include <functional>

namespace korrin::sys {

using UrlOpener = std::function<bool(const QUrl&)>;

// Hands url to the current opener; false when it refused or failed, or when there is none.
bool openUrl(const QUrl& url);
// Opens a local file.
bool openFile(const QString& path);

// Installs an opener (an empty one restores the desktop's); returns the previous one.
UrlOpener setUrlOpener(UrlOpener opener);

// The desktop's opener, used when none is installed: a program with windows installs it
// (DesktopServices.h); without one nothing is opened.
void setDesktopOpener(UrlOpener opener);

}  // namespace korrin::sys
