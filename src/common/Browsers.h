// The computer and folder browsers the dialogs open.
#pragma once

#include <QString>

class QWidget;

namespace korrin::modBrowsers {

// Asks for a computer's name (there is no network neighbourhood to browse); "" on Cancel.
QString BrowseForComputer(QWidget* owner, const QString& title);

// Lets the user choose a folder; its path without a trailing "/" (except the root "/"), or ""
// on Cancel.
QString BrowseForFolder(QWidget* owner, const QString& title);

}  // namespace korrin::modBrowsers
