// The add-in loader: which registered add-ins it loads at start-up, the messages for those it
// cannot load, and the order of the connection calls when the user switches an add-in off and on
// and when the host shuts down. The add-ins are the small test library's, loaded with dlopen.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include <QDir>

#include <dlfcn.h>
#include <sys/stat.h>

#include "platform/addins/AddInManager.h"
#include "platform/addins/TrustedLibrary.h"
#include "platform/addins/ClassRecords.h"
#include "platform/office/ComAddIn.h"
#include "platform/pptx/PptxApplication.h"
#include "platform/registry/Registry.h"
#include "support/TestEnvironment.h"

namespace korrin::addins {
namespace {

const QString kConnect = QStringLiteral("Test.Connect");
const QString kOther = QStringLiteral("Test.Other");
const QString kTestLibrary = QStringLiteral(KORRIN_TEST_ADDIN);

class AddInLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString folder = test::freshDir(QStringLiteral("addins"));
    qputenv("KORRIN_REGISTRY_DIR", QFile::encodeName(folder + QStringLiteral("/registry")));
    log_ = folder + QStringLiteral("/calls.log");
    qputenv("KORRIN_TEST_ADDIN_LOG", QFile::encodeName(log_));
  }

  // The add-in key as Install writes it.
  static void RegisterAddIn(reg::Root root, const QString& progId, std::uint32_t loadBehavior) {
    const QString key = QLatin1String(kAddinsKey) + QLatin1Char('\\') + progId;
    reg::writeValue(root, key, QStringLiteral("FriendlyName"), reg::Value::string(progId + QStringLiteral(" add-in")));
    reg::writeValue(root, key, QStringLiteral("LoadBehavior"), reg::Value::dword(loadBehavior));
  }

  static void RegisterClass(const QString& progId, const QString& library) {
    WriteClassRecord(reg::Root::CurrentUser, {progId, QStringLiteral("{%1}").arg(progId), library, false});
  }

  // The calls logged; the library's connection count, which lives as long as the process, is
  // counted from the first connection of the log.
  QStringList Calls() const {
    QFile file(log_);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int base = -1;
    for (QString& line : lines) {
      if (!line.contains(QLatin1String(" OnConnection "))) continue;
      const int space = static_cast<int>(line.lastIndexOf(QLatin1Char(' ')));
      const int count = line.mid(space + 1).toInt();
      if (base < 0) base = count - 1;
      line = line.left(space + 1) + QString::number(count - base);
    }
    return lines;
  }

  static const AddInEntry* Find(const std::vector<AddInEntry>& entries, const QString& progId) {
    for (const AddInEntry& e : entries) {
      if (e.progId == progId) return &e;
    }
    return nullptr;
  }

  std::shared_ptr<office::Application> app_ = pptx::PptxApplication::create();
  QString log_;
};

TEST_F(AddInLoaderTest, LoadsAtStartUpExactlyTheAddInsWithLoadBehaviorThree) {
  RegisterAddIn(reg::Root::CurrentUser, kConnect, 3);
  RegisterAddIn(reg::Root::CurrentUser, kOther, 2);
  RegisterClass(kConnect, kTestLibrary);
  RegisterClass(kOther, kTestLibrary);
  AddInManager manager(app_);

  EXPECT_TRUE(manager.LoadAtStartup().isEmpty());

  EXPECT_EQ(Calls(), (QStringList{"Test.Connect OnConnection 1 app 1", "Test.Connect OnStartupComplete"}));
  const auto entries = manager.Entries();
  ASSERT_EQ(entries.size(), 2u);
  const AddInEntry* connect = Find(entries, kConnect);
  ASSERT_TRUE(connect);
  EXPECT_TRUE(connect->loaded);
  EXPECT_EQ(connect->loadBehavior, 3u);
  EXPECT_EQ(connect->friendlyName, QStringLiteral("Test.Connect add-in"));
  EXPECT_EQ(connect->libraryPath, kTestLibrary);
  EXPECT_FALSE(connect->machineWide);
  const AddInEntry* other = Find(entries, kOther);
  ASSERT_TRUE(other);
  EXPECT_FALSE(other->loaded);
}

TEST_F(AddInLoaderTest, TheUsersRegistrationWinsOverTheMachines) {
  RegisterAddIn(reg::Root::LocalMachine, kConnect, 3);
  RegisterAddIn(reg::Root::CurrentUser, kConnect, 2);
  RegisterAddIn(reg::Root::LocalMachine, kOther, 3);
  RegisterClass(kConnect, kTestLibrary);
  RegisterClass(kOther, kTestLibrary);
  AddInManager manager(app_);

  EXPECT_TRUE(manager.LoadAtStartup().isEmpty());

  EXPECT_EQ(Calls(), (QStringList{"Test.Other OnConnection 1 app 1", "Test.Other OnStartupComplete"}));
  const auto entries = manager.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_FALSE(Find(entries, kConnect)->machineWide);
  EXPECT_FALSE(Find(entries, kConnect)->loaded);
  EXPECT_TRUE(Find(entries, kOther)->machineWide);
}

// Without the add-in key nothing is loaded; with it, but without the class record the library's
// registration writes, the message says so.
TEST_F(AddInLoaderTest, NothingLoadsWithoutTheRegistration) {
  struct Case {
    const char* name;
    bool addInKey;
    bool classRecord;
    const char* message;  // "" for none
  };
  const Case cases[] = {
      {"nothing registered", false, false, ""},
      {"class record only", false, true, ""},
      {"add-in key only", true, false, "The add-in Test.Connect cannot be loaded: it has no class record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.addInKey) RegisterAddIn(reg::Root::CurrentUser, kConnect, 3);
    if (c.classRecord) RegisterClass(kConnect, kTestLibrary);
    AddInManager manager(app_);

    const QStringList messages = manager.LoadAtStartup();

    EXPECT_TRUE(Calls().isEmpty());
    if (*c.message) {
      ASSERT_EQ(messages.size(), 1);
      EXPECT_TRUE(messages.at(0).startsWith(QLatin1String(c.message))) << messages.at(0).toStdString();
      ASSERT_EQ(manager.Entries().size(), 1u);
      EXPECT_FALSE(manager.Entries().at(0).loaded);
      EXPECT_EQ(manager.Entries().at(0).error, messages.at(0));
    } else {
      EXPECT_TRUE(messages.isEmpty());
      EXPECT_TRUE(manager.Entries().empty());
    }
  }
}

// The message names the library and carries the loader's own reason.
TEST_F(AddInLoaderTest, ALibraryThatDoesNotLoadIsNamedInTheMessage) {
  struct Case {
    const char* name;
    QString library;
    QString reason;
  };
  const QString missing = test::freshDir(QStringLiteral("gone")) + QStringLiteral("/libKR11ENT.so");
  // Another user could have put a library in a folder everyone may write.
  const QString open = test::freshDir(QStringLiteral("open"));
  const QString planted = open + QStringLiteral("/libtest.so");
  QFile::copy(kTestLibrary, planted);
  ::chmod(QFile::encodeName(open).constData(), 0777);
  const Case cases[] = {
      {"wrong path", missing, QStringLiteral("it does not exist")},
      {"no creation entry point", QStringLiteral(KORRIN_TEST_NOENTRY), QStringLiteral("DllGetObject")},
      {"a folder others may write", planted,
       QStringLiteral("the folder %1 can be written by other users (mode 0777)").arg(open)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    RegisterAddIn(reg::Root::CurrentUser, kConnect, 3);
    RegisterClass(kConnect, c.library);
    AddInManager manager(app_);

    const QStringList messages = manager.LoadAtStartup();

    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.at(0).contains(c.library)) << messages.at(0).toStdString();
    EXPECT_TRUE(messages.at(0).contains(c.reason)) << messages.at(0).toStdString();
    QString error;
    EXPECT_FALSE(manager.Load(kConnect, &error));
    EXPECT_TRUE(error.contains(c.library)) << error.toStdString();
  }
}

TEST_F(AddInLoaderTest, SwitchingAnAddInOffAndOnDisconnectsAndConnectsItAgain) {
  RegisterAddIn(reg::Root::CurrentUser, kConnect, 3);
  RegisterAddIn(reg::Root::CurrentUser, kOther, 3);
  RegisterClass(kConnect, kTestLibrary);
  RegisterClass(kOther, kTestLibrary);
  AddInManager manager(app_);
  ASSERT_TRUE(manager.LoadAtStartup().isEmpty());

  manager.Unload(kConnect);
  EXPECT_FALSE(Find(manager.Entries(), kConnect)->loaded);
  QString error;
  ASSERT_TRUE(manager.Load(kConnect, &error)) << error.toStdString();
  EXPECT_TRUE(Find(manager.Entries(), kConnect)->loaded);

  // Every add-in of the start is connected before any hears that start-up is complete; one
  // switched on later is connected after start-up and hears nothing of it. The library stays
  // loaded in between: its count goes on.
  EXPECT_EQ(Calls(), (QStringList{
                         "Test.Connect OnConnection 1 app 1",
                         "Test.Other OnConnection 1 app 2",
                         "Test.Connect OnStartupComplete",
                         "Test.Other OnStartupComplete",
                         "Test.Connect OnDisconnection 1",
                         "Test.Connect destroyed",
                         "Test.Other OnAddInsUpdate",
                         "Test.Connect OnConnection 0 app 3",
                         "Test.Other OnAddInsUpdate",
                     }));
}

// What the user switches lasts: switched off, the next start leaves the add-in off; switched on
// again, the next start loads it. Shutting down switches nothing.
TEST_F(AddInLoaderTest, TheUsersSwitchHoldsAtTheNextStart) {
  for (const reg::Root root : {reg::Root::CurrentUser, reg::Root::LocalMachine}) {
    SCOPED_TRACE(reg::rootName(root).toStdString());
    SetUp();
    RegisterAddIn(root, kConnect, 3);
    RegisterClass(kConnect, kTestLibrary);
    const auto loadsAtStart = [&] {
      AddInManager next(app_);
      EXPECT_TRUE(next.LoadAtStartup().isEmpty());
      const AddInEntry* e = Find(next.Entries(), kConnect);
      return e && e->loaded;
    };
    const auto stored = [&] {
      const auto value = reg::readValue(root, QLatin1String(kAddinsKey) + QLatin1Char('\\') + kConnect,
                                        QStringLiteral("LoadBehavior"));
      return value ? value->dwordValue().value_or(0) : 0u;
    };
    {
      AddInManager manager(app_);
      ASSERT_TRUE(manager.LoadAtStartup().isEmpty());
      manager.Unload(kConnect);
    }
    EXPECT_EQ(stored(), 2u);
    EXPECT_FALSE(loadsAtStart());
    {
      AddInManager manager(app_);
      ASSERT_TRUE(manager.LoadAtStartup().isEmpty());
      QString error;
      ASSERT_TRUE(manager.Load(kConnect, &error)) << error.toStdString();
    }
    EXPECT_EQ(stored(), 3u);
    EXPECT_TRUE(loadsAtStart());
    EXPECT_TRUE(loadsAtStart()) << "a shutdown switched it off";
  }
}

TEST_F(AddInLoaderTest, ShutDownWarnsEveryAddInBeforeDisconnectingAny) {
  RegisterAddIn(reg::Root::CurrentUser, kConnect, 3);
  RegisterAddIn(reg::Root::CurrentUser, kOther, 3);
  RegisterClass(kConnect, kTestLibrary);
  RegisterClass(kOther, kTestLibrary);
  const QStringList shutDown = {
      "Test.Connect OnBeginShutdown", "Test.Other OnBeginShutdown", "Test.Connect OnDisconnection 0",
      "Test.Other OnDisconnection 0", "Test.Connect destroyed",     "Test.Other destroyed",
  };
  {
    AddInManager manager(app_);
    ASSERT_TRUE(manager.LoadAtStartup().isEmpty());
    QFile::remove(log_);
    manager.UnloadAll();
    EXPECT_EQ(Calls(), shutDown);
    EXPECT_FALSE(Find(manager.Entries(), kConnect)->loaded);
    QFile::remove(log_);
  }
  EXPECT_TRUE(Calls().isEmpty()) << "a second shut-down at the end";

  // The host that ends without shutting down explicitly does it on the way out.
  {
    AddInManager manager(app_);
    ASSERT_TRUE(manager.LoadAtStartup().isEmpty());
    QFile::remove(log_);
  }
  EXPECT_EQ(Calls(), shutDown);
}

// A load gives its descriptor back, and the linker knows the library by the path it was judged
// at: also after an upgrade renamed a new file over it, and when a later load of another library
// gets the same descriptor number.
TEST(TrustedLibraryLoad, KeepsNoDescriptorAndAnswersThePathItWasJudgedAt) {
  const QString dir = test::freshDir("loads");
  const QString first = dir + "/libfirst.so";
  const QString second = dir + "/libsecond.so";
  ASSERT_TRUE(QFile::copy(QStringLiteral(KORRIN_TEST_NOENTRY), first));
  ASSERT_TRUE(QFile::copy(QStringLiteral(KORRIN_TEST_ADDIN), second));
  const auto descriptors = [] { return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System).size(); };
  QString why;
  const qsizetype before = descriptors();
  for (int i = 0; i < 50; ++i) {
    void* handle = openTrustedLibrary(first, RTLD_NOW | RTLD_LOCAL, &why);
    ASSERT_NE(handle, nullptr) << why.toStdString();
    ::dlclose(handle);
  }
  EXPECT_EQ(descriptors(), before);

  void* loaded = openTrustedLibrary(first, RTLD_NOW | RTLD_LOCAL, &why);
  ASSERT_NE(loaded, nullptr) << why.toStdString();
  ASSERT_TRUE(QFile::copy(QStringLiteral(KORRIN_TEST_NOENTRY), dir + "/upgrade.so"));
  ASSERT_EQ(::rename(QFile::encodeName(dir + "/upgrade.so").constData(), QFile::encodeName(first).constData()), 0);
  Dl_info info{};
  ASSERT_NE(::dladdr(::dlsym(loaded, "NotAnAddIn"), &info), 0);
  EXPECT_STREQ(info.dli_fname, QFile::encodeName(first).constData());

  void* other = openTrustedLibrary(second, RTLD_NOW | RTLD_LOCAL, &why);
  ASSERT_NE(other, nullptr) << why.toStdString();
  EXPECT_NE(other, loaded);
  EXPECT_EQ(::dlsym(other, "NotAnAddIn"), nullptr);
  ::dlclose(other);
  ::dlclose(loaded);
}

}  // namespace
}  // namespace korrin::addins
