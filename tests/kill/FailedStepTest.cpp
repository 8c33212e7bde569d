// The whole-file writers failing at each step of the atomic write (the hook throws there), and
// the next write after a killed one: the target is the old file or the whole new one, and
// nothing is left beside it.
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/office/Tags.h"
#include "platform/pptx/PptxApplication.h"
#include "platform/registry/Registry.h"
#include "platform/system/AtomicFile.h"
#include "support/TestEnvironment.h"
#include "support/builder/PresentationBuilder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <functional>
#include <stdexcept>

#include <unistd.h>

namespace korrin::test {
namespace {

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList filesIn(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

class HookGuard {
 public:
  explicit HookGuard(sys::WriteStep failAt) {
    sys::setWriteStepHook([failAt](sys::WriteStep step, const std::string&, const std::string&) {
      if (step == failAt) throw std::runtime_error(std::string("stopped at ") + sys::writeStepName(step));
    });
  }
  ~HookGuard() { sys::setWriteStepHook({}); }
};

// The test's registry folder for the time of a test.
class RegistryFolder {
 public:
  RegistryFolder() : saved_(qgetenv("KORRIN_REGISTRY_DIR")) {}
  ~RegistryFolder() { qputenv("KORRIN_REGISTRY_DIR", saved_); }
  void use(const QString& dir) { qputenv("KORRIN_REGISTRY_DIR", QFile::encodeName(dir)); }

 private:
  QByteArray saved_;
};

struct Writer {
  const char* what;
  // Writes the first version of its target and returns the target's path; `write` then writes
  // another one.
  std::function<QString(const QString& dir)> first;
  std::function<void()> write;
};

TEST(AtomicWrites, AWriteThatFailsAtAStepLeavesTheOldFileOrTheWholeNewOneAndNothingBeside) {
  RegistryFolder registry;
  std::shared_ptr<office::Presentation> deck;
  std::shared_ptr<office::Application> app;
  int changes = 0;
  const Writer writers[] = {
      {"presentation save",
       [&](const QString& dir) {
         PresentationBuilder b;
         b.addSlide();
         const QString path = dir + QStringLiteral("/deck.pptx");
         b.save(path);
         app = pptx::PptxApplication::create();
         deck = app->Presentations()->Open(path, 0);
         return path;
       },
       [&] {
         deck->Tags()->Add(QStringLiteral("CHANGE"), QString::number(++changes));
         deck->Save();
       }},
      {"hive write",
       [&](const QString& dir) {
         registry.use(dir);
         reg::writeValue(reg::Root::CurrentUser, QStringLiteral("Software\\K"), QStringLiteral("V"),
                         reg::Value::string(QStringLiteral("old")));
         return reg::hivePath(reg::Root::CurrentUser);
       },
       [&] {
         reg::writeValue(reg::Root::CurrentUser, QStringLiteral("Software\\K"), QStringLiteral("V"),
                         reg::Value::string(QStringLiteral("new %1").arg(++changes)));
       }},
  };
  const struct {
    sys::WriteStep step;
    bool replaced;
  } steps[] = {{sys::WriteStep::TempWritten, false},
               {sys::WriteStep::BeforeSync, false},
               {sys::WriteStep::BeforeRename, false},
               {sys::WriteStep::AfterRename, true}};
  for (const Writer& w : writers) {
    for (const auto& s : steps) {
      SCOPED_TRACE(std::string(w.what) + " failing at " + sys::writeStepName(s.step));
      const QString dir = freshDir(QStringLiteral("step"));
      const QString target = w.first(dir);
      const QStringList files = filesIn(dir);
      const QByteArray old = bytesOf(target);
      {
        HookGuard hook(s.step);
        EXPECT_ANY_THROW(w.write());
      }
      EXPECT_EQ(bytesOf(target) != old, s.replaced);
      EXPECT_EQ(filesIn(dir), files);
      // The next write goes through.
      w.write();
      EXPECT_NE(bytesOf(target), old);
      EXPECT_EQ(filesIn(dir), files);
    }
  }
}

// A hive write killed before its rename leaves its temporary file; the next write to that
// hive removes it (a live writer's stays).
TEST(AtomicWrites, TheNextHiveWriteRemovesWhatAKilledOneLeft) {
  const QString dir = freshDir(QStringLiteral("hive-sweep"));
  RegistryFolder registry;
  registry.use(dir);
  reg::writeValue(reg::Root::CurrentUser, QStringLiteral("Software\\K"), QStringLiteral("V"), reg::Value::string("1"));
  QProcess ended;
  ended.start(QStringLiteral("true"));
  ASSERT_TRUE(ended.waitForStarted(10000));
  const qint64 deadPid = ended.processId();
  ASSERT_TRUE(ended.waitForFinished(10000));
  // This process's naming with another process id.
  const auto named = [&](qint64 pid, const char* suffix) {
    QString n = QFileInfo(QFile::decodeName(sys::atomicTempTemplate(QFile::encodeName(dir).toStdString(), "HKCU.reg").c_str()))
                    .fileName();
    n.replace(QStringLiteral("-%1.").arg(::getpid()), QStringLiteral("-%1.").arg(pid));
    return n.replace(QStringLiteral("XXXXXX"), QLatin1String(suffix));
  };
  const QString killed = named(deadPid, "k1Ll3d");
  const QString live = named(::getpid(), "l1V3ly");
  for (const QString& name : {killed, live}) {
    QFile f(dir + QLatin1Char('/') + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\K]\r\n");
  }
  reg::writeValue(reg::Root::CurrentUser, QStringLiteral("Software\\K"), QStringLiteral("V"), reg::Value::string("2"));
  EXPECT_FALSE(QFileInfo::exists(dir + QLatin1Char('/') + killed));
  EXPECT_TRUE(QFileInfo::exists(dir + QLatin1Char('/') + live));
  EXPECT_EQ(reg::readValue(reg::Root::CurrentUser, QStringLiteral("Software\\K"), QStringLiteral("V"))->text(), "2");
}

}  // namespace
}  // namespace korrin::test
