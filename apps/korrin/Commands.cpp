// The subcommands of the host program.
#include "Commands.h"

#include <QFileInfo>

#include <cstdio>
#include <exception>

#include "ConsoleSplash.h"
#include "ConsoleUi.h"
#include "HeadlessStartup.h"
#include "common/Globals.h"
#include "common/Settings.h"
#include "model/SplashFactory.h"
#include "model/clsPresentation.h"
#include "platform/AppError.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/pptx/PptxApplication.h"

namespace korrin::host {

namespace {

QString Describe(const std::exception& e) {
  if (const auto* app = dynamic_cast<const AppError*>(&e)) return app->description();
  return QString::fromLocal8Bit(e.what());
}

}  // namespace

QString UsageText() {
  return QStringLiteral(
      "usage: korrin refresh IN.pptx OUT.pptx\n"
      "       korrin --help\n"
      "\n"
      "  refresh   Opens IN, fills every data shape from its connections and writes the\n"
      "            result to OUT, with its data settings kept so that OUT can be refreshed\n"
      "            again. IN is not changed. Errors go to standard error; the exit code is\n"
      "            0 on success, 1 when something failed, 2 for wrong arguments.\n");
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
  } else if (args.isEmpty()) {
    PrintError(QStringLiteral("no command given"));
  } else {
    PrintError(QStringLiteral("unknown command \"%1\"").arg(args.at(0)));
  }
  std::fputs(UsageText().toLocal8Bit().constData(), stderr);
  return kExitUsage;
}

int Refresh(const QString& in, const QString& out) {
  const QFileInfo input(in);
  if (!input.exists()) {
    PrintError(QStringLiteral("refresh: cannot open %1: the file does not exist").arg(in));
    return kExitFailed;
  }
  if (!input.isFile() || !input.isReadable()) {
    PrintError(QStringLiteral("refresh: cannot open %1: not a readable file").arg(in));
    return kExitFailed;
  }
  // Checked here as well as by the copy itself, so that nothing is opened for nothing.
  const QFileInfo output(out);
  if (output.exists() && output.canonicalFilePath() == input.canonicalFilePath()) {
    PrintError(QStringLiteral("refresh: OUT must differ from IN (%1): IN is never written").arg(out));
    return kExitUsage;
  }

  // The open road stands aside when switched off; a refresh that refreshes nothing must not
  // pass for one that did.
  if (modGlobalFunctions::GetSettingValue(QStringLiteral("Disabled"), QString()) == QLatin1String("1")) {
    PrintError(QStringLiteral("refresh: nothing refreshed: Korrin is switched off (the setting \"Disabled\" is \"1\")"));
    return kExitFailed;
  }

  ConsoleUi console;
  const auto app = pptx::PptxApplication::create();
  StartHeadless(app);

  std::shared_ptr<office::Presentation> presentation;
  try {
    presentation = app->Presentations()->Open(input.absoluteFilePath(), -1, 0, -1);
    app->activate(presentation);
  } catch (const std::exception& e) {
    PrintError(QStringLiteral("refresh: cannot open %1: %2").arg(in, Describe(e)));
    return kExitFailed;
  }

  // The road's progress window is the console: it collects the errors of loading and filling
  // and prints them as they come, and shows nothing.
  const auto splash = std::make_shared<ConsoleSplash>();
  SetSplashFactory([splash] { return std::static_pointer_cast<SplashSink>(splash); });
  {
    clsPresentation model;
    model.ShowProgressMeter(true);
    // The open road migrates, loads the connections and fills every shape; it reports its
    // errors itself and never raises.
    model.ActivePresentation(presentation);
  }
  SetSplashFactory({});

  int status = kExitOk;
  try {
    presentation->SaveCopyAs(output.absoluteFilePath());
  } catch (const std::exception& e) {
    PrintError(QStringLiteral("refresh: cannot write %1: %2").arg(out, Describe(e)));
    status = kExitFailed;
  }
  try {
    presentation->Close();
  } catch (...) {
  }
  gPowerPoint.reset();

  const int errors = console.errorCount() + splash->errorCount();
  if (errors > 0 && status == kExitOk) {
    PrintError(QStringLiteral("refresh: %1 error(s) while refreshing %2; %3 holds the values that could be filled")
                   .arg(errors)
                   .arg(in, out));
    status = kExitFailed;
  }
  return status;
}

}  // namespace korrin::host
