// The hive road: a .reg file read as the user's registry root through the registry's own read,
// changed, written as the registry writes a hive and read back: it must read back exactly as
// written. The text a hive writes must also read back as itself, under either root.
#include "DriverParts_p.h"

#include "platform/registry/Hive.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace korrin::fuzz {

namespace {

// The registry folder is named by the environment at every access; the road points it at the
// scratch folder and puts back what was there.
class RegistryFolder {
 public:
  explicit RegistryFolder(const QString& folder) : old_(qgetenv("KORRIN_REGISTRY_DIR")), had_(qEnvironmentVariableIsSet("KORRIN_REGISTRY_DIR")) {
    qputenv("KORRIN_REGISTRY_DIR", QFile::encodeName(folder));
  }
  ~RegistryFolder() {
    if (had_) qputenv("KORRIN_REGISTRY_DIR", old_);
    else qunsetenv("KORRIN_REGISTRY_DIR");
  }
  RegistryFolder(const RegistryFolder&) = delete;
  RegistryFolder& operator=(const RegistryFolder&) = delete;

 private:
  QByteArray old_;
  bool had_;
};

}  // namespace

Outcome DriveHive(const std::string& path, const std::string& scratchDir) {
  return Guarded(path, [&](Outcome& outcome) {
    QByteArray bytes;
    if (!ReadInput(path, reg::kMaxHiveBytes, bytes, outcome.error)) return;
    const QString file = QString::fromStdString(path);

    // What the hive's own text reads back as, under either root.
    for (reg::Root root : {reg::Root::CurrentUser, reg::Root::LocalMachine}) {
      const QByteArray text = reg::Hive::parse(root, bytes).serialize();
      if (reg::Hive::parse(root, text).serialize() != text) {
        outcome.fault = path + ": the text a hive writes reads back different";
        return;
      }
    }

    const QString folder = QDir(QString::fromStdString(scratchDir)).filePath(QStringLiteral("registry"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const RegistryFolder registryFolder(folder);
    const QString hivePath = reg::hivePath(reg::Root::CurrentUser);
    QFile::remove(hivePath);
    if (!QFile::copy(file, hivePath)) {
      outcome.error = path + ": cannot be copied to " + hivePath.toStdString();
      return;
    }

    const auto before = reg::loadHive(reg::Root::CurrentUser);
    if (before->keysOverLimit() > 0) {
      outcome.error = QStringLiteral("The registry hive %1 holds a key deeper than %2 levels or with a name longer "
                                     "than %3 characters (line %4); that key and its values are not read.")
                          .arg(file)
                          .arg(reg::kMaxKeyDepth)
                          .arg(reg::kMaxKeyNameLength)
                          .arg(before->firstKeyOverLimitLine())
                          .toStdString();
      return;
    }

    // Changes beside what the file holds and inside it: a value in a new key, one in the first
    // key listed (replacing any value of that name), one set and removed again, a key removed.
    // The hive is then written as the registry writes it (its text, whole) and read back through
    // the registry's read. The registry's atomic write adds only the file handling, which the
    // kill tests prove; its syncs would make this road too slow to fuzz.
    reg::Hive expected = *before;
    // The root lists its keys only when the file names it; most hives start below Software.
    std::vector<QString> top = expected.subkeyNames(QString());
    if (top.empty()) {
      top = expected.subkeyNames(QStringLiteral("Software"));
      for (QString& name : top) name.prepend(QStringLiteral("Software\\"));
    }
    expected.setValue(QStringLiteral("Software\\Korrin\\Fuzz"), QStringLiteral("Text"),
                      reg::Value::string(QStringLiteral("a\tb\"c\\d")));
    expected.setValue(QStringLiteral("Software\\Korrin\\Fuzz"), QStringLiteral("Gone"), reg::Value::dword(7));
    if (!top.empty())
      expected.setValue(top.front(), QStringLiteral("Changed"), reg::Value::binary(QByteArray("\0\x01\xFF", 3)));
    if (!expected.removeValue(QStringLiteral("Software\\Korrin\\Fuzz"), QStringLiteral("Gone"))) {
      outcome.fault = path + ": a value just set cannot be removed";
      return;
    }
    if (top.size() > 1) expected.removeKey(top.back());
    const QByteArray written = expected.serialize();
    {
      QFile out(hivePath);
      if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(written) != written.size()) {
        outcome.error = path + ": the changed hive cannot be written to " + hivePath.toStdString();
        return;
      }
    }

    const auto after = reg::loadHive(reg::Root::CurrentUser);
    if (after->serialize() != written) {
      outcome.fault = path + ": the hive written reads back different from the changes made";
      return;
    }
    outcome.opened = true;
  });
}

}  // namespace korrin::fuzz
