// An add-in library for the loader's tests. It creates "Test.Connect" and "Test.Other" and
// appends every call it receives, one line each, to the file $KORRIN_TEST_ADDIN_LOG:
// "<ProgID> <call> [<argument>]". The connection count lives in the library, so it shows whether
// the library's state outlives switching an add-in off and on.
#include <QByteArray>
#include <QFile>
#include <QString>

#include "platform/addins/EntryPoints.h"
#include "platform/office/ComAddIn.h"

namespace {

int gConnections = 0;

void Log(const QString& line) {
  QFile file(qEnvironmentVariable("KORRIN_TEST_ADDIN_LOG"));
  if (!file.open(QIODevice::Append | QIODevice::Text)) return;
  file.write((line + QLatin1Char('\n')).toUtf8());
}

class TestAddIn : public korrin::office::ComAddIn {
 public:
  explicit TestAddIn(QString progId) : progId_(std::move(progId)) {}
  ~TestAddIn() override { Log(progId_ + QStringLiteral(" destroyed")); }

  void OnConnection(const std::shared_ptr<korrin::office::Application>& application, std::int32_t mode,
                    const QVariantList&) override {
    ++gConnections;
    Log(progId_ + QStringLiteral(" OnConnection %1 %2 %3")
                      .arg(mode)
                      .arg(application ? QStringLiteral("app") : QStringLiteral("noapp"))
                      .arg(gConnections));
  }
  void OnDisconnection(std::int32_t mode, const QVariantList&) override {
    Log(progId_ + QStringLiteral(" OnDisconnection %1").arg(mode));
  }
  void OnAddInsUpdate(const QVariantList&) override { Log(progId_ + QStringLiteral(" OnAddInsUpdate")); }
  void OnStartupComplete(const QVariantList&) override { Log(progId_ + QStringLiteral(" OnStartupComplete")); }
  void OnBeginShutdown(const QVariantList&) override { Log(progId_ + QStringLiteral(" OnBeginShutdown")); }

 private:
  QString progId_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int DllGetObject(const char* progId, const char* interfaceName,
                                                                     void** object) {
  *object = nullptr;
  const QString name = QString::fromUtf8(progId);
  if (name != QLatin1String("Test.Connect") && name != QLatin1String("Test.Other")) {
    return korrin::addins::kClassNotRegistered;
  }
  if (QByteArray(interfaceName) != korrin::addins::kComAddInInterface) return korrin::addins::kNoInterface;
  *object = static_cast<korrin::office::ComAddIn*>(new TestAddIn(name));
  return korrin::addins::kOk;
}
