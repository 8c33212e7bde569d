/*
 * Keeps a short list of paths in numbered registry values. Remembering and forgetting both read
 * the stored list, change it in memory and hand it to Write, which cuts it to the limit and
 * rewrites every slot. Registry exceptions stop here, so a caller gets the changed list even when
 * storing it failed.
 */
#include "RecentFiles.h"
#include "platform/system/FileNames.h"

#include "platform/registry/Registry.h"


#include <exception>

namespace korrin::gui {

namespace {

QString ValueName(int i) { return QStringLiteral("File%1").arg(i + 1); }

QStringList Write(QStringList files) {
  while (files.size() > kMaxRecentFiles) files.removeLast();
  try {
    const QString key = QString::fromLatin1(kRecentFilesKey);
    // Goes through all slots, not just the filled ones: with three files, File4 to File9 are
    // deleted so that no old entries reappear.
    for (int i = 0; i < kMaxRecentFiles; ++i) {
      if (i < files.size())
        reg::writeValue(reg::Root::CurrentUser, key, ValueName(i), reg::Value::string(files.at(i)));
      else
        reg::deleteValue(reg::Root::CurrentUser, key, ValueName(i));
    }
  } catch (const std::exception&) {
    // A list that cannot be kept is no reason to stop the user's work.
  }
  return files;
}

}  // namespace

QStringList readRecentFiles() {
  QStringList files;
  try {
    for (int i = 0; i < kMaxRecentFiles; ++i) {
      const auto value = reg::readValue(reg::Root::CurrentUser, QString::fromLatin1(kRecentFilesKey), ValueName(i));
      // Missing or non-string values are skipped and the list closes up: File1 and File3 alone
      // give two entries.
      if (!value || (value->type() != reg::REG_SZ && value->type() != reg::REG_EXPAND_SZ)) continue;
      const QString path = value->text();
      if (!path.isEmpty() && !files.contains(path)) files << path;
    }
  } catch (const std::exception&) {
    return {};
  }
  return files;
}

QStringList rememberRecentFile(const QString& path) {
  const QString full = sys::absoluteFileName(path);
  QStringList files = readRecentFiles();
  files.removeAll(full);
  files.prepend(full);
  return Write(files);
}

QStringList forgetRecentFile(const QString& path) {
  QStringList files = readRecentFiles();
  // Compared as given, so path must match the stored absolute text exactly.
  files.removeAll(path);
  return Write(files);
}

}  // namespace korrin::gui
