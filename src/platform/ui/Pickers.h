// File and folder pickers behind a service that production shows and tests answer.
#pragma once

#include <QString>

class QWidget;

namespace korrin::ui {

enum class PickKind { OpenFile, SaveFile, Folder };

struct PickRequest {
  PickKind kind = PickKind::OpenFile;
  QString title;
  QString startPath;  // folder, or file to preselect
  QString filter;     // Qt syntax: "Workbooks (*.xls *.xlsx);;All files (*)"
};

class PickerService {
 public:
  virtual ~PickerService() = default;
  // The chosen path; empty when the user cancelled.
  virtual QString pick(QWidget* owner, const PickRequest& request) = 0;
};

QString pickOpenFile(QWidget* owner, const QString& title, const QString& startPath = {},
                     const QString& filter = {});
QString pickSaveFile(QWidget* owner, const QString& title, const QString& startPath = {},
                     const QString& filter = {});
// Only folders can be chosen; the path has no trailing slash except the root "/".
QString pickFolder(QWidget* owner, const QString& title, const QString& startPath = {});

// A filter as the interface texts write it ("Text (*.txt)|*.txt|All files|*.*") in the
// pickers' syntax ("Text (*.txt);;All files (*)").
QString PickerFilter(const QString& pipeFilter);

// Installs a service (nullptr restores Qt's dialogs); returns the previous one. Not owned.
PickerService* setPickerService(PickerService* service);

}  // namespace korrin::ui
