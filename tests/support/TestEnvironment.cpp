/*
 * Gives the process a private temporary folder and points its environment variables there.
 * setUpProcessEnvironment() must run first: the other functions read the shared folder pointer,
 * which is null until then. Tests then take numbered subfolders from freshDir().
 */
#include "support/TestEnvironment.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace korrin::test {
namespace {
// A static object, so the folder is removed when statics are destroyed at exit.
std::unique_ptr<QTemporaryDir>& sandbox() {
  static std::unique_ptr<QTemporaryDir> dir;
  return dir;
}
QAtomicInt counter;
}  // namespace

QString sandboxRoot() { return sandbox()->path(); }

QString freshDir(const QString& hint) {
  const QString path =
      sandboxRoot() + "/" + hint + "-" + QString::number(counter.fetchAndAddOrdered(1));
  QDir().mkpath(path);
  return path;
}

void setUpProcessEnvironment() {
  sandbox() = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/korrin-test-XXXXXX");
  const QByteArray root = sandbox()->path().toUtf8();
  QDir().mkpath(sandbox()->path() + "/home/Documents");
  QDir().mkpath(sandbox()->path() + "/registry");
  QDir().mkpath(sandbox()->path() + "/config");
  QDir().mkpath(sandbox()->path() + "/runtime");
  // The XDG rules want the runtime folder open to its owner alone.
  QFile::setPermissions(sandbox()->path() + "/runtime",
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("HOME", root + "/home");
  qputenv("XDG_CONFIG_HOME", root + "/config");
  qputenv("XDG_DOCUMENTS_DIR", root + "/home/Documents");
  qputenv("XDG_RUNTIME_DIR", root + "/runtime");
  qputenv("KORRIN_REGISTRY_DIR", root + "/registry");
  // A platform already chosen by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("LC_ALL", "C.UTF-8");
}

}  // namespace korrin::test
