// The hive road: a .reg file read as the user's registry root through the registry's own read,
// changed through its own atomic write, and read back: the root on disk must then hold exactly
// what the same changes make of it in memory. The text a hive writes must also read back as
// itself, under either root.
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

struct Change {
  QString key;
  QString name;
  reg::Value value;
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

    // Changes beside what the file holds and inside it: a new key, a value in the first key
    // listed (replacing any value of that name), and a value set and deleted again.
    std::vector<Change> changes{
        {QStringLiteral("Software\\Korrin\\Fuzz"), QStringLiteral("Text"), reg::Value::string(QStringLiteral("a\tb\"c\\d"))},
        {QStringLiteral("Software\\Korrin\\Fuzz"), QString(), reg::Value::dword(0xFFFFFFFFu)},
    };
    const std::vector<QString> top = before->subkeyNames(QString());
    if (!top.empty()) changes.push_back({top.front(), QStringLiteral("Changed"), reg::Value::binary(QByteArray("\0\x01\xFF", 3))});
    reg::Hive expected = *before;
    for (const Change& c : changes) {
      reg::writeValue(reg::Root::CurrentUser, c.key, c.name, c.value);
      expected.setValue(c.key, c.name, c.value);
    }
    reg::writeValue(reg::Root::CurrentUser, QStringLiteral("Software\\Korrin\\Fuzz"), QStringLiteral("Gone"),
                    reg::Value::string(QStringLiteral("x")));
    if (!reg::deleteValue(reg::Root::CurrentUser, QStringLiteral("Software\\Korrin\\Fuzz"), QStringLiteral("Gone"))) {
      outcome.fault = path + ": a value just written cannot be deleted";
      return;
    }

    const auto after = reg::loadHive(reg::Root::CurrentUser);
    if (after->serialize() != expected.serialize()) {
      outcome.fault = path + ": the hive written reads back different from the changes made";
      return;
    }
    outcome.opened = true;
  });
}

}  // namespace korrin::fuzz
