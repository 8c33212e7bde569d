// The Qt application object of a headless command. The host program makes none for a command,
// so that each road starts only what it uses: reading and writing files needs a core
// application, which loads no GUI platform and no fonts; building widgets (the off-line copy's
// progress window lays out and draws its texts) needs a widget application. Qt holds one
// application object per process and a core one cannot become a widget one: a road asks for
// widgets before anything in the process has asked for a core one.
#pragma once

#include <QByteArray>

#include <memory>
#include <vector>

class QCoreApplication;

namespace korrin::addin {

class CommandApplication {
 public:
  // Makes a widget application. This library links no widgets: the add-in library that makes
  // the off-line copy's progress window installs it (WidgetApplication.h).
  using WidgetMaker = std::unique_ptr<QCoreApplication> (*)(int& argc, char** argv);
  static void SetWidgetMaker(WidgetMaker maker);

  CommandApplication();
  // Ends the application object this one started, if any.
  ~CommandApplication();
  CommandApplication(const CommandApplication&) = delete;
  CommandApplication& operator=(const CommandApplication&) = delete;

  // An application object of any kind: the process's own, or a core one started here.
  void RequireCore();
  // One that can build widgets: the process's own, or one started here on the offscreen platform
  // (a headless command shows no window, whatever display there is). False when the process
  // already holds a core one, or when no widget maker is installed.
  bool RequireWidgets();

 private:
  void Start(bool widgets);

  std::vector<QByteArray> arguments_;
  std::vector<char*> argv_;
  int argc_ = 0;
  std::unique_ptr<QCoreApplication> application_;
};

}  // namespace korrin::addin
