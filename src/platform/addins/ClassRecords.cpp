// Class records in the registry stand-in.
#include "platform/addins/ClassRecords.h"

#include "platform/registry/Registry.h"

namespace korrin::addins {

namespace {

QString ProgIdKey(const QString& progId) {
  return QLatin1String(kClassesKey) + QLatin1Char('\\') + progId + QStringLiteral("\\CLSID");
}

QString ClassKey(const QString& classId) {
  return QLatin1String(kClassesKey) + QStringLiteral("\\CLSID\\") + classId;
}

QString ServerKey(const QString& classId) { return ClassKey(classId) + QStringLiteral("\\InprocServer32"); }

// The default value of a key when it holds text.
std::optional<QString> DefaultText(reg::Root root, const QString& key) {
  const auto value = reg::readValue(root, key, QString());
  if (!value || (value->type() != reg::REG_SZ && value->type() != reg::REG_EXPAND_SZ)) return std::nullopt;
  const QString text = value->text();
  if (text.isEmpty()) return std::nullopt;
  return text;
}

}  // namespace

void WriteClassRecord(reg::Root root, const ClassRecord& record) {
  reg::writeValue(root, ProgIdKey(record.progId), QString(), reg::Value::string(record.classId));
  reg::writeValue(root, ClassKey(record.classId), QString(), reg::Value::string(record.progId));
  reg::writeValue(root, ClassKey(record.classId) + QStringLiteral("\\ProgID"), QString(),
                  reg::Value::string(record.progId));
  reg::writeValue(root, ServerKey(record.classId), QString(), reg::Value::string(record.libraryPath));
  reg::writeValue(root, ServerKey(record.classId), QStringLiteral("ThreadingModel"),
                  reg::Value::string(QStringLiteral("Apartment")));
}

void RemoveClassRecord(reg::Root root, const QString& progId, const QString& classId) {
  reg::deleteValue(root, ProgIdKey(progId), QString());
  reg::deleteValue(root, ClassKey(classId), QString());
  reg::deleteValue(root, ClassKey(classId) + QStringLiteral("\\ProgID"), QString());
  reg::deleteValue(root, ServerKey(classId), QString());
  reg::deleteValue(root, ServerKey(classId), QStringLiteral("ThreadingModel"));
}

std::optional<ClassRecord> FindClassRecord(const QString& progId) {
  constexpr reg::Root kOrder[] = {reg::Root::CurrentUser, reg::Root::LocalMachine};
  ClassRecord record;
  record.progId = progId;
  for (const reg::Root root : kOrder) {
    if (const auto classId = DefaultText(root, ProgIdKey(progId))) {
      record.classId = *classId;
      break;
    }
  }
  if (record.classId.isEmpty()) return std::nullopt;
  for (const reg::Root root : kOrder) {
    if (const auto path = DefaultText(root, ServerKey(record.classId))) {
      record.libraryPath = *path;
      record.machineWide = root == reg::Root::LocalMachine;
      break;
    }
  }
  return record;
}

}  // namespace korrin::addins
