// Qt's file dialogs behind the picker service, and filters in their syntax.
#include "platform/ui/Pickers.h"

#include <QFileDialog>
#include <QRegularExpression>
#include <QStringList>

#include <utility>

namespace korrin::ui {
namespace {

// Puts one request type in front of Qt's file dialogs and lets a replacement service answer
// instead. The pick functions fill a PickRequest and pass it to run, which looks up the installed
// pointer at the moment of the call, so a swapped service takes effect with the next pick. The
// filter is handed on as given, so a caller holding a pipe-separated one converts it with
// PickerFilter first.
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

// A reference to the pointer itself, so that setPickerService can exchange it in one step. As a
// function-local static it is also ready for a caller that runs during static initialisation.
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

QString PickerFilter(const QString& pipeFilter) {
  const QStringList parts = pipeFilter.split(u'|');
  QStringList filters;
  // Labels and patterns alternate, and i + 1 must exist: "A|*.a|B" has three parts, so the loop
  // runs for i = 0 only and the lone "B" is dropped. An empty filter is one part and gives an
  // empty result.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString label = parts[i].trimmed();
    // A label that already names its patterns ("Excel (*.xls*)") would show them twice.
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    label.remove(trailingPatterns);
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
      const QString pattern = p.trimmed();
      // "*.*" would miss files without an extension here.
      if (!pattern.isEmpty()) patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    }
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    // "Data|*.txt;*.csv" becomes "Data (*.txt *.csv)". Both values go into one arg call, so a "%2"
    // inside a label is not taken for a placeholder.
    filters << QStringLiteral("%1 (%2)").arg(label, patterns.join(u' '));
  }
  return filters.join(QStringLiteral(";;"));
}

QString pickOpenFile(QWidget* owner, const QString& title, const QString& startPath,
                     const QString& filter) {
  return run(owner, {PickKind::OpenFile, title, startPath, filter});
}

QString pickSaveFile(QWidget* owner, const QString& title, const QString& startPath,
                     const QString& filter) {
  return run(owner, {PickKind::SaveFile, title, startPath, filter});
}

QString pickFolder(QWidget* owner, const QString& title, const QString& startPath) {
  // The size test keeps the root: "/data//" becomes "/data", while "/" stays. A cancelled pick is
  // empty and passes through unchanged.
  QString path = run(owner, {PickKind::Folder, title, startPath, {}});
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

PickerService* setPickerService(PickerService* service) {
  return std::exchange(installed(), service);
}

}  // namespace korrin::ui
