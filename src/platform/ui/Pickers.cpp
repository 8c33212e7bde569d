// Qt's file dialogs behind the picker service.
#include "platform/ui/Pickers.h"

#include <QDir>
#include <QFileDialog>

#include <utility>

namespace korrin::ui {
namespace {

class QtPickerService : public PickerService {
 public:
  QString pick(QWidget* owner, const PickRequest& r) override {
    switch (r.kind) {
      case PickKind::OpenFile:
        return QFileDialog::getOpenFileName(owner, r.title, r.startPath, r.filter);
      case PickKind::SaveFile:
        return QFileDialog::getSaveFileName(owner, r.title, r.startPath, r.filter);
      case PickKind::Folder:
        return QFileDialog::getExistingDirectory(owner, r.title, r.startPath,
                                                 QFileDialog::ShowDirsOnly);
    }
    return {};
  }
};

PickerService*& installed() {
  static PickerService* s = nullptr;
  return s;
}

QString run(QWidget* owner, PickRequest request) {
  static QtPickerService qtService;
  PickerService* s = installed();
  return (s ? s : &qtService)->pick(owner, request);
}

}  // namespace

QString pickOpenFile(QWidget* owner, const QString& title, const QString& startPath,
                     const QString& filter) {
  return run(owner, {PickKind::OpenFile, title, startPath, filter});
}

QString pickSaveFile(QWidget* owner, const QString& title, const QString& startPath,
                     const QString& filter) {
  return run(owner, {PickKind::SaveFile, title, startPath, filter});
}

QString pickFolder(QWidget* owner, const QString& title, const QString& startPath) {
  const QString path = run(owner, {PickKind::Folder, title, startPath, {}});
  if (path.isEmpty()) return {};
  return QDir::cleanPath(path);
}

PickerService* setPickerService(PickerService* service) {
  return std::exchange(installed(), service);
}

}  // namespace korrin::ui
