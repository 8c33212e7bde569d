// The program the kill tests kill: it runs one write road, named by its argument, on the files
// in $KORRIN_KILL_DIR, and tells on standard output where it is, one line at a time:
//   ready            set up; nothing is being written
//   start N          write N begins
//   written N        the temporary file of write N is complete (and journalled)
//   done N           write N returned
//   at POINT 2       stopped at that point of write 2, until killed
//   error TEXT       the write failed, or write 2 ended without reaching its point
// After "done 1" it reads one line, "go POINT", and stops write 2 at POINT: "start" (before
// anything of it), a step of the write hook ("temp-written", "before-sync", "before-rename",
// "after-rename"), or "bytes K" (the temporary file holds K bytes: a file-size limit of K and
// a stop on SIGXFSZ). Without a line it ends after write 1. At "temp-written" it copies the
// temporary file to $KORRIN_KILL_DIR/journal/vN, so that the test knows the bytes of the
// version being written. $KORRIN_KILL_FSIZE: one write under that file-size limit, its error
// told. Only this program reads these variables; the rest of the environment (the sandbox of
// settings and folders) is the test's.
#include "addin/Objects.h"
#include "addin/HeadlessCommands.h"
#include "addin/ClassRegistration.h"
#include "common/Globals.h"
#include "common/Settings.h"
#include "engine/FrmRuntimeTimer.h"
#include "engine/ShowEngineAdapter.h"
#include "host/AutomationApplication.h"
#include "host/Connect.h"
#include "model/SplashFactory.h"
#include "platform/addins/EntryPoints.h"
#include "platform/office/ApplicationEvents.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/office/Slides.h"
#include "platform/office/Tags.h"
#include "platform/pptx/PptxApplication.h"
#include "platform/registry/Registry.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/VirtualClock.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/UiFailure.h"
#include "runtime/clsRuntime.h"
#include "support/BenchDeck.h"
#include "support/FakeSplash.h"

#include "engine/ShowHarness.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

using namespace korrin;

namespace {

QString workDir;
std::string watched;  // the target whose writes are journalled and stopped
int writeNo = 0;
int committed = 0;
std::string stopAt;  // the step of write 2 to stop at; empty: none

void say(const std::string& line) {
  const std::string text = line + "\n";
  // Straight to the pipe: the test reads it even when the process is killed the next moment.
  if (::write(STDOUT_FILENO, text.data(), text.size()) < 0) std::_Exit(4);
}

[[noreturn]] void quit(const std::string& why) {
  say("error " + why);
  std::_Exit(3);
}

void copyTo(const std::string& from, const QString& to) {
  QFile::remove(to + ".part");
  if (!QFile::copy(QFile::decodeName(from.c_str()), to + ".part") || !QFile::rename(to + ".part", to))
    quit("cannot journal " + from);
}

[[noreturn]] void stopHere(const std::string& point) {
  say("at " + point + " " + std::to_string(writeNo));
  for (;;) ::pause();
}

void installHook(bool journal) {
  QDir().mkpath(workDir + "/journal");
  sys::setWriteStepHook([journal](sys::WriteStep step, const std::string& target, const std::string& temp) {
    if (target != watched) return;
    if (step == sys::WriteStep::TempWritten && journal) {
      copyTo(temp, workDir + QStringLiteral("/journal/v%1").arg(writeNo));
      say("written " + std::to_string(writeNo));
    }
    if (step == sys::WriteStep::AfterRename) ++committed;
    if (stopAt == sys::writeStepName(step)) stopHere(stopAt);
  });
}

// A stop once a file reaches K bytes: the kernel writes up to the limit, then refuses the
// next byte with SIGXFSZ; the handler tells it (with write(2) only) and waits to be killed.
char bytesLine[64];
std::size_t bytesLineSize = 0;

void stopOnSizeLimit(int) {
  if (::write(STDOUT_FILENO, bytesLine, bytesLineSize) < 0) std::_Exit(4);
  for (;;) ::pause();
}

void armSizeLimit(unsigned long long k) {
  bytesLineSize = static_cast<std::size_t>(
      std::snprintf(bytesLine, sizeof bytesLine, "at bytes %llu %d\n", k, writeNo));
  struct sigaction a {};
  a.sa_handler = stopOnSizeLimit;
  ::sigemptyset(&a.sa_mask);
  if (::sigaction(SIGXFSZ, &a, nullptr) != 0) quit("no SIGXFSZ handler");
  rlimit r{};
  ::getrlimit(RLIMIT_FSIZE, &r);
  r.rlim_cur = k;
  if (::setrlimit(RLIMIT_FSIZE, &r) != 0) quit("cannot limit file sizes to " + std::to_string(k));
}

// Names a write apart from every other, in this run and in the runs before it.
QString versionName(int n) { return QStringLiteral("%1-%2 ").arg(::getpid()).arg(n); }

// One road: what it writes, set up once; per write a change to the data it reads (files
// written before the write begins), then the write.
struct Road {
  QString target;
  std::function<void(int)> write;
  std::function<void(int)> change = [](int) {};
};

std::shared_ptr<office::Presentation> openForEditing(const std::shared_ptr<pptx::PptxApplication>& app,
                                                     const QString& path) {
  return app->Presentations()->Open(path, office::msoFalse);
}

Road hiveRoad() {
  qputenv("KORRIN_REGISTRY_DIR", QFile::encodeName(workDir + "/registry"));
  const QString key = QStringLiteral("Software\\Kill");
  if (!QFileInfo::exists(reg::hivePath(reg::Root::CurrentUser)))
    for (int i = 0; i < 100; ++i)
      reg::writeValue(reg::Root::CurrentUser, key + QStringLiteral("\\Values"), QStringLiteral("V%1").arg(i),
                      reg::Value::string(QString(40, QLatin1Char('a' + i % 26))));
  return {reg::hivePath(reg::Root::CurrentUser), [key](int n) {
            // The size changes from write to write, as a hive's does.
            reg::writeValue(reg::Root::CurrentUser, key, QStringLiteral("Round"),
                            reg::Value::string(versionName(n) + QString((n % 7) * 300, QLatin1Char('x'))));
          }};
}

QString sourceDeck(int slides) {
  const QString folder = workDir + "/source";
  const QString deck = folder + "/deck.pptx";
  if (!QFileInfo::exists(deck)) test::writeBenchDeck(folder, slides, 5, 5);
  return deck;
}

Road refreshRoad() {
  const QString in = sourceDeck(8);
  const QString out = workDir + "/out/deck.pptx";
  QDir().mkpath(workDir + "/out");
  return {out,
          [in, out](int n) {
            if (addin::Refresh(in, out) != addin::kExitOk) quit("refresh " + std::to_string(n) + " failed");
          },
          [](int) { test::bumpBenchData(workDir + "/source", 1); }};
}

Road offlineRoad() {
  const QString deck = sourceDeck(8);
  const QString dest = workDir + "/out";
  QDir().mkpath(dest);
  int result = 0;
  auto* object = static_cast<host::IAutomation*>(addin::CreateObject(
      QString::fromLatin1(addin::kApplicationProgId), QString::fromLatin1(host::kAutomationInterface), &result));
  if (result != addins::kOk || !object) quit("no automation object");
  std::shared_ptr<host::IAutomation> automation(object);
  return {dest + "/deck.pptx", [automation, deck, dest](int) { automation->CreateOfflinePresentation(deck, dest); },
          [](int) { test::bumpBenchData(workDir + "/source", 1); }};
}

// The host's save road: the add-in connected as the host connects it, the deck opened (the
// open road fills it), then per write a change, PresentationSave raised, and the host's own
// write when no handler saved.
Road saveRoad() {
  const QString deck = workDir + "/deck/deck.pptx";
  if (!QFileInfo::exists(deck)) test::writeBenchDeck(workDir + "/deck", 200, 5, 5);
  qputenv("KORRIN_ADDIN_DIR", KORRIN_RESOURCES_DIR);
  SetSplashFactory([] { return std::shared_ptr<SplashSink>(std::make_shared<test::FakeSplash>()); });
  static auto app = pptx::PptxApplication::create();
  static auto connect = std::make_unique<host::Connect>();
  connect->OnConnection(app, office::ext_cm_Startup, {});
  static auto p = openForEditing(app, deck);
  for (const auto& sink : app->EventSinks()) sink->PresentationOpen(p);
  return {deck, [](int n) {
            p->Tags()->Add(QStringLiteral("KILL ROUND"), versionName(n));
            p->SetSaved(office::msoFalse);
            for (const auto& sink : app->EventSinks()) sink->PresentationSave(p);
            if (p->Saved() != office::msoTrue) p->Save();
          }};
}

// An automatic save during a show on the virtual clock: the engine saves through the add-in's
// save road once a minute while the show runs.
Road autoSaveRoad() {
  const QString deck = workDir + "/deck/deck.pptx";
  if (!QFileInfo::exists(deck)) test::writeBenchDeck(workDir + "/deck", 8, 5, 5);
  static auto clock = std::make_unique<sys::VirtualClock>();
  static auto base = pptx::PptxApplication::create();
  static auto showApp = std::make_shared<test::ShowApplication>(base);
  gPowerPoint = showApp;
  SetSplashFactory([] { return std::shared_ptr<SplashSink>(std::make_shared<test::FakeSplash>()); });
  reg::writeValue(reg::Root::LocalMachine, modGlobalFunctions::SettingsKeyPath(), QStringLiteral("AutoSave"),
                  reg::Value::string(QStringLiteral("1")));
  // The add-in connected, so that the engine's save goes through its save road.
  qputenv("KORRIN_ADDIN_DIR", KORRIN_RESOURCES_DIR);
  static auto connect = std::make_unique<host::Connect>();
  connect->OnConnection(showApp, office::ext_cm_Startup, {});
  static auto p = openForEditing(base, deck);
  for (const auto& sink : showApp->EventSinks()) sink->PresentationOpen(p);
  static auto runtime = std::make_unique<clsRuntime>();
  runtime->ActivePresentation(p);
  static auto window = std::make_shared<test::FakeShowWindow>(p);
  showApp->windows->window = window;
  // The deck was saved when its show began, so the engine saves automatically.
  runtime->SavedAtShowStart = -1;
  static ShowEngineAdapter adapter;
  runtime->HandOver(adapter, window);
  FrmRuntimeTimer& e = *adapter.engine();
  e.Load();
  e.CurrentSlide(1);
  e.RefreshRange(1, p->Slides()->Count());
  e.Ready = true;
  gSlideShowRunning = true;
  return {deck, [](int n) {
            p->Tags()->Add(QStringLiteral("KILL ROUND"), versionName(n));
            const int before = committed;
            for (int minute = 0; minute < 10 && committed == before; ++minute) clock->advance(61 * 1000);
            if (committed == before) quit("no automatic save within ten minutes of the show");
          }};
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication qapp(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: kill_writer hive|refresh|offline|save|autosave\n");
    return 2;
  }
  workDir = QString::fromLocal8Bit(qgetenv("KORRIN_KILL_DIR"));
  if (workDir.isEmpty()) quit("KORRIN_KILL_DIR is not set");
  // Nothing may wait for a person: a box is a failure of the road.
  ui::ScriptedUi script;
  ui::setFailureHandler([](const QString& what) { quit("unexpected " + what.toStdString()); });

  const std::string which = argv[1];
  Road road;
  try {
    if (which == "hive") road = hiveRoad();
    else if (which == "refresh") road = refreshRoad();
    else if (which == "offline") road = offlineRoad();
    else if (which == "save") road = saveRoad();
    else if (which == "autosave") road = autoSaveRoad();
    else quit("no road " + which);
  } catch (const std::exception& e) {
    quit(std::string("set-up: ") + e.what());
  }
  watched = QFile::encodeName(QFileInfo(road.target).absoluteFilePath()).toStdString();
  const QByteArray limit = qgetenv("KORRIN_KILL_FSIZE");
  installHook(limit.isEmpty());
  say("ready");

  if (!limit.isEmpty()) {
    road.change(1);
    const rlimit r{limit.toULongLong(), limit.toULongLong()};
    ::setrlimit(RLIMIT_FSIZE, &r);
    writeNo = 1;
    try {
      road.write(1);
    } catch (const AppError& e) {
      say("error " + e.description().toStdString());
      return 0;
    } catch (const std::exception& e) {
      say(std::string("error ") + e.what());
      return 0;
    }
    say("no error");
    return 1;
  }

  const auto write = [&road](int n) {
    try {
      road.write(n);
    } catch (const AppError& e) {
      quit("write " + std::to_string(n) + ": " + e.description().toStdString());
    } catch (const std::exception& e) {
      quit("write " + std::to_string(n) + ": " + e.what());
    }
  };
  writeNo = 1;
  road.change(1);
  say("start 1");
  write(1);
  say("done 1");

  std::string go;
  if (!std::getline(std::cin, go)) return 0;
  if (go.rfind("go ", 0) != 0) quit("no go: " + go);
  const std::string point = go.substr(3);
  writeNo = 2;
  road.change(2);
  if (point.rfind("bytes ", 0) == 0) {
    armSizeLimit(std::stoull(point.substr(6)));
  } else if (point != "start") {
    bool step = false;
    for (const auto s : {sys::WriteStep::TempWritten, sys::WriteStep::BeforeSync, sys::WriteStep::BeforeRename,
                         sys::WriteStep::AfterRename})
      step = step || point == sys::writeStepName(s);
    if (!step) quit("no point " + point);
    stopAt = point;
  }
  say("start 2");
  if (point == "start") stopHere(point);
  write(2);
  quit("write 2 ended before " + point);
}
