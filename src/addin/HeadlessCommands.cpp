// The subcommands of the host program.
#include "addin/HeadlessCommands.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

#include "addin/CommandApplication.h"
#include "addin/ConsoleSplash.h"
#include "addin/ConsoleUi.h"
#include "addin/HeadlessStartup.h"
#include "addin/ClassRegistration.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/NoticeSlide.h"
#include "common/Settings.h"
#include "common/TemporaryLinks.h"
#include "connections/ConnectionCollection.h"
#include "connections/clsConnection.h"
#include "model/SplashFactory.h"
#include "model/clsPresentation.h"
#include "model/clsshape.h"
#include "platform/AppError.h"
#include "platform/addins/Automation.h"
#include "platform/addins/ClassRecords.h"
#include "platform/addins/EntryPoints.h"
#include "platform/addins/TrustedLibrary.h"
#include "platform/system/FileNames.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/CustomLayout.h"
#include "platform/office/CustomLayouts.h"
#include "platform/office/Design.h"
#include "platform/office/Designs.h"
#include "platform/office/GroupItems.h"
#include "platform/office/Master.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/pptx/PptxApplication.h"

namespace korrin::addin {

namespace {

QString Describe(const std::exception& e) {
  if (const auto* app = dynamic_cast<const AppError*>(&e)) return app->description();
  return QString::fromLocal8Bit(e.what());
}

// "1 shape", "2 shapes".
QString Counted(int count, const char* one, const char* many) {
  return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

int ReadConnections(const ConnectionCollection* connections) {
  int read = 0;
  if (!connections) return read;
  for (const auto& entry : *connections) {
    IgnoringErrors([&] {
      if (entry.item && entry.item->ConnectionReady()) ++read;
    });
  }
  return read;
}

// Whether the fill road filled the shape: a clock, or a data shape whose connection was read
// (the road leaves the others as they are).
bool Filled(const std::shared_ptr<office::Shape>& shape, const ConnectionCollection* connections) {
  bool filled = false;
  IgnoringErrors([&] {
    clsshape settings;
    settings.ShapeItem(shape);
    if (!settings.KorrinEnabled()) return;
    const std::int32_t type = settings.SourceType();
    if (type == clsshape::kClock) {
      filled = shape->HasTextFrame() != 0;
      return;
    }
    if (type < clsshape::kTextField || type > clsshape::kTable || !connections) return;
    const QString key = settings.ConnectionTagNumber();
    if (!connections->Contains(key)) return;
    const auto connection = connections->Item(key);
    filled = connection && connection->ConnectionReady();
  });
  return filled;
}

int FilledShapes(const std::shared_ptr<office::Shapes>& shapes, const ConnectionCollection* connections) {
  int filled = 0;
  std::int32_t count = 0;
  IgnoringErrors([&] { count = shapes->Count(); });
  for (std::int32_t i = 1; i <= count; ++i) {
    IgnoringErrors([&] {
      const auto shape = shapes->Item(i);
      if (shape->Type() != office::msoGroup) {
        filled += Filled(shape, connections) ? 1 : 0;
        return;
      }
      const auto items = shape->GroupItems();
      for (std::int32_t j = 1; j <= items->Count(); ++j) filled += Filled(items->Item(j), connections) ? 1 : 0;
    });
  }
  return filled;
}

// The shapes of every slide, slide master and custom layout that the refresh filled.
int FilledShapes(office::Presentation& presentation, const ConnectionCollection* connections) {
  int filled = 0;
  IgnoringErrors([&] {
    const auto designs = presentation.Designs();
    for (std::int32_t d = 1; d <= designs->Count(); ++d) {
      const auto master = designs->Item(d)->SlideMaster();
      filled += FilledShapes(master->Shapes(), connections);
      const auto layouts = master->CustomLayouts();
      for (std::int32_t l = 1; l <= layouts->Count(); ++l) filled += FilledShapes(layouts->Item(l)->Shapes(), connections);
    }
  });
  IgnoringErrors([&] {
    const auto slides = presentation.Slides();
    for (std::int32_t s = 1; s <= slides->Count(); ++s) filled += FilledShapes(slides->Item(s)->Shapes(), connections);
  });
  return filled;
}

}  // namespace

QString UsageText() {
  return QStringLiteral(
      "usage: korrin refresh IN.pptx OUT.pptx\n"
      "       korrin offline DECK.pptx DESTDIR\n"
      "       korrin [DECK.pptx ...]\n"
      "       korrin --show DECK.pptx\n"
      "       korrin --help\n"
      "\n"
      "  refresh   Opens IN, fills every data shape from its connections and writes the\n"
      "            result to OUT, with its data settings kept so that OUT can be refreshed\n"
      "            again. IN is not changed. Errors, one line each, and a closing summary\n"
      "            go to standard error, with a progress line when it is a terminal; the\n"
      "            exit code is 0 on success, 1 when something failed, 2 for wrong arguments.\n"
      "  offline   Fills DECK and writes its off-line copy (values frozen, data settings\n"
      "            removed) into DESTDIR under DECK's file name, then prints the copy's path.\n"
      "\n"
      "Without a command korrin opens its window (this needs a display), with each DECK\n"
      "given; --show opens DECK and runs its slide show, and korrin ends when the show does.\n"
      "\n"
      "The commands run in the add-in's headless library libKR11ENT_headless.so, the one\n"
      "beside the add-in library libKR11ENT.so that Install registered, or, where nothing\n"
      "is registered, the one beside the korrin program.\n");
}

int RunCommand(const QStringList& args) {
  if (args.size() == 1 && (args.at(0) == QLatin1String("--help") || args.at(0) == QLatin1String("-h") ||
                           args.at(0) == QLatin1String("help"))) {
    std::fputs(UsageText().toLocal8Bit().constData(), stdout);
    return kExitOk;
  }
  if (!args.isEmpty() && args.at(0) == QLatin1String("refresh")) {
    if (args.size() == 3 && !args.at(1).isEmpty() && !args.at(2).isEmpty()) return Refresh(args.at(1), args.at(2));
    PrintError(QStringLiteral("refresh needs two arguments: IN.pptx OUT.pptx"));
  } else if (!args.isEmpty() && args.at(0) == QLatin1String("offline")) {
    if (args.size() == 3 && !args.at(1).isEmpty() && !args.at(2).isEmpty()) return Offline(args.at(1), args.at(2));
    PrintError(QStringLiteral("offline needs two arguments: DECK.pptx DESTDIR"));
  } else if (args.isEmpty()) {
    PrintError(QStringLiteral("no command given"));
  } else {
    PrintError(QStringLiteral("unknown command \"%1\"").arg(args.at(0)));
  }
  std::fputs(UsageText().toLocal8Bit().constData(), stderr);
  return kExitUsage;
}

int Refresh(const QString& in, const QString& out) {
  // The road reads and writes files: it draws nothing and measures no text.
  CommandApplication application;
  application.RequireCore();
  // A relative name from a current folder that was removed leads nowhere.
  for (const QString& name : {in, out}) {
    try {
      sys::absoluteFileName(name);
    } catch (const AppError& e) {
      PrintError(QStringLiteral("refresh: %1").arg(e.description()));
      return kExitFailed;
    }
  }
  // By the names' own bytes, which need not be UTF-8.
  const QByteArray inName = sys::encodeFileName(in);
  struct stat inStatus {};
  if (::stat(inName.constData(), &inStatus) != 0) {
    PrintError(QStringLiteral("refresh: cannot open %1: the file does not exist").arg(in));
    return kExitFailed;
  }
  if (!S_ISREG(inStatus.st_mode) || ::access(inName.constData(), R_OK) != 0) {
    PrintError(QStringLiteral("refresh: cannot open %1: not a readable file").arg(in));
    return kExitFailed;
  }
  // Checked here as well as by the copy itself, so that nothing is opened for nothing.
  struct stat outStatus {};
  if (::stat(sys::encodeFileName(out).constData(), &outStatus) == 0 && outStatus.st_dev == inStatus.st_dev &&
      outStatus.st_ino == inStatus.st_ino) {
    PrintError(QStringLiteral("refresh: OUT must differ from IN (%1): IN is never written").arg(out));
    return kExitUsage;
  }

  // Before the first setting is read: a hive that cannot be read is reported through it.
  ConsoleUi console;

  // The open road stands aside when switched off; a refresh that refreshes nothing must not
  // pass for one that did.
  if (modGlobalFunctions::GetSettingValue(QStringLiteral("Disabled"), QString()) == QLatin1String("1")) {
    PrintError(QStringLiteral("refresh: nothing refreshed: Korrin is switched off (the setting \"Disabled\" is \"1\")"));
    return kExitFailed;
  }
  // Defaults stand in only for settings that do not exist, not for ones that cannot be read
  // (they may hold "Disabled").
  if (console.errorCount() > 0) {
    PrintError(QStringLiteral("refresh: nothing refreshed: the settings cannot be read"));
    return kExitFailed;
  }
  const auto app = pptx::PptxApplication::create();
  StartHeadless(app);

  std::shared_ptr<office::Presentation> presentation;
  try {
    presentation = app->Presentations()->Open(sys::absoluteFileName(in), -1, 0, -1);
    app->activate(presentation);
  } catch (const std::exception& e) {
    PrintError(QStringLiteral("refresh: cannot open %1: %2").arg(in, Describe(e)));
    return kExitFailed;
  }
  // Opened as the host opens a presentation: the notice slide a save put first goes before
  // the model reads the deck.
  modGlobalFunctions::RemoveKorrinViewerSlide(presentation);

  // The road's progress window is the console: it prints the errors of loading and filling as
  // they come, and on a terminal the status line and the bar.
  const auto splash = std::make_shared<ConsoleSplash>(StandardErrorIsTerminal());
  SetSplashFactory([splash] { return std::static_pointer_cast<SplashSink>(splash); });
  int connectionsRead = 0;
  int shapesFilled = 0;
  {
    clsPresentation model;
    model.ShowProgressMeter(true);
    // The open road migrates, loads the connections and fills every shape; it reports its
    // errors itself and never raises.
    model.ActivePresentation(presentation);
    const std::shared_ptr<ConnectionCollection> connections = model.Connections();
    connectionsRead = ReadConnections(connections.get());
    shapesFilled = FilledShapes(*presentation, connections.get());
  }
  SetSplashFactory({});

  // The temporary files of BLOB values go when this process ends; their links must not stay.
  modGlobalFunctions::ForgetTemporaryLinks(presentation);
  int status = kExitOk;
  QString target = out;
  try {
    target = sys::absoluteFileName(out);
    presentation->SaveCopyAs(target);
  } catch (const std::exception& e) {
    // A failed save names the file itself.
    const QString why = Describe(e);
    PrintError(why.startsWith(target + QLatin1Char(':'))
                   ? QStringLiteral("refresh: %1").arg(why)
                   : QStringLiteral("refresh: cannot write %1: %2").arg(out, why));
    status = kExitFailed;
  }
  IgnoringErrors([&] {
    presentation->Close();
  });
  gPowerPoint.reset();

  const bool written = status == kExitOk;
  const int failures = console.errorCount() + splash->errorCount() + (written ? 0 : 1);
  QString outcome;
  if (!written) {
    outcome = QStringLiteral("%1 not written").arg(out);
  } else if (failures > 0) {
    outcome = QStringLiteral("%1 holds the values that could be filled").arg(out);
    status = kExitFailed;
  } else {
    outcome = QStringLiteral("written to %1").arg(out);
  }
  // The one line a run ends with; on standard error, so that standard output stays empty.
  PrintError(QStringLiteral("refresh: %1, %2, %3; %4")
                 .arg(Counted(connectionsRead, "connection read", "connections read"),
                      Counted(shapesFilled, "shape filled", "shapes filled"),
                      Counted(failures, "failure", "failures"), outcome));
  return status;
}

int Offline(const QString& deck, const QString& destinationFolder) {
  CommandApplication application;
  // Before the first setting is read: a hive that cannot be read is reported through it.
  ConsoleUi console;
  const QString progId = QString::fromLatin1(kApplicationProgId);
  std::optional<addins::ClassRecord> record;
  try {
    record = addins::FindClassRecord(progId);
  } catch (const std::exception& e) {
    PrintError(QStringLiteral("offline: the class records cannot be read: %1").arg(Describe(e)));
    return kExitFailed;
  }
  if (!record || record->libraryPath.isEmpty()) {
    PrintError(QStringLiteral("offline: the automation class %1 is not registered; run Install (beside the korrin "
                              "program) once to register it")
                   .arg(progId));
    return kExitFailed;
  }
  // The registered library: the add-in beside this headless half when Install registered it.
  // Kept loaded: the object's code lives there.
  QString why;
  void* library = addins::openTrustedLibrary(record->libraryPath, RTLD_NOW | RTLD_LOCAL, &why);
  if (!library) {
    PrintError(QStringLiteral("offline: cannot load %1, registered for %2: %3").arg(record->libraryPath, progId, why));
    return kExitFailed;
  }
  const auto create = reinterpret_cast<addins::CreateFunction>(::dlsym(library, addins::kCreateEntry));
  void* object = nullptr;
  const int created = create ? create(kApplicationProgId, addins::kAutomationInterface, &object) : addins::kNoInterface;
  if (created != addins::kOk || !object) {
    PrintError(QStringLiteral("offline: %1 does not create %2 (result 0x%3)")
                   .arg(record->libraryPath, progId)
                   .arg(static_cast<unsigned>(created), 8, 16, QLatin1Char('0')));
    return kExitFailed;
  }
  const std::unique_ptr<addins::IAutomation> automation(static_cast<addins::IAutomation*>(object));
  // The copy is made by the progress window's driver, a dialog that lays out and draws its texts;
  // the library that made the object installed what makes a widget application.
  if (!application.RequireWidgets()) {
    PrintError(QStringLiteral("offline: the copy needs a widget application, and this process holds another kind"));
    return kExitFailed;
  }
  QString copy;
  try {
    copy = automation->CreateOfflinePresentation(deck, destinationFolder);
  } catch (const std::exception& e) {
    PrintError(QStringLiteral("offline: %1").arg(Describe(e)));
    return kExitFailed;
  }
  // Its own bytes, which need not be UTF-8: a script reads back the name of the file written.
  std::fputs((sys::encodeFileName(copy) + '\n').constData(), stdout);
  std::fflush(stdout);
  return kExitOk;
}

}  // namespace korrin::addin
