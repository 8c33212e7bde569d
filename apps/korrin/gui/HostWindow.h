// The host program a user works in: its main window over the presentations it opens.
#pragma once

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QApplication;
class QActionGroup;
class QMdiArea;
class QMdiSubWindow;

namespace korrin::addins {
class AddInManager;
}

namespace korrin::office {
class ApplicationEvents;
}

namespace korrin::pptx {
class PptxApplication;
class PptxPresentation;
}  // namespace korrin::pptx

namespace korrin::gui {

class AddInSwitch;
class CommandBarPresenter;
class ManagerSwitch;
class DocumentView;

// Opens the main window with the files named, loads the registered add-ins, and runs until the
// user quits. Returns the exit status.
int RunHost(QApplication& app, const QStringList& files);
// The same, then the first file's show runs full screen (how a kiosk machine starts it).
int RunShow(QApplication& app, const QString& file);

// The main window: one document window per open presentation (a tab each), the menus and
// toolbars of the command bars, and the application events the add-ins receive.
class HostWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit HostWindow(std::shared_ptr<pptx::PptxApplication> app, QWidget* parent = nullptr);
  ~HostWindow() override;

  std::shared_ptr<pptx::PptxApplication> application() const { return app_; }
  CommandBarPresenter& commandBars() const { return *commandBars_; }
  // The add-ins the Add-ins dialog switches (not owned; null: the dialog lists none).
  void setAddIns(AddInSwitch* addIns) { addIns_ = addIns; }

  // File commands. Each reports its own failures to the user and answers null or false.
  DocumentView* newPresentation();
  DocumentView* openFile(const QString& path);
  // Save writes the file through the save event; a presentation without a file (or opened
  // read-only) is saved as. Save As names the new file (asks when path is empty).
  bool save(DocumentView* document);
  bool saveAs(DocumentView* document, const QString& path = {});
  // Asks whether to save changes (unless the application's alerts are off); false when the
  // user cancelled.
  bool closeDocument(DocumentView* document);
  bool closeAll();

  QList<DocumentView*> documents() const;
  DocumentView* activeDocument() const;
  void activateDocument(DocumentView* document);
  // The view of the active document window.
  void setViewType(std::int32_t viewType);

  // The host's own menu for a menu-bar caption ("&File", "&Window"...).
  QMenu* hostMenu(const QString& caption) const { return hostMenus_.value(caption); }
  QMenu* recentMenu() const { return recentMenu_; }
  // The context menu open now, if any.
  QMenu* contextMenu() const { return contextMenu_; }
  void showAddInsDialog();
  // Starts the document's show full screen, from the first slide or from the current one.
  class SlideShowScreen* startShow(DocumentView* document, bool fromCurrent);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMenus();
  void openAsked();
  DocumentView* addDocument(const std::shared_ptr<pptx::PptxPresentation>& presentation);
  void windowOpened(const std::shared_ptr<pptx::PptxPresentation>& presentation);
  void windowClosed(const std::shared_ptr<pptx::PptxPresentation>& presentation);
  // Raises the event by which the add-ins take a document in (open or new) and activates it. Their
  // fill lets the loop run; a close asked for meanwhile waits for the end of the event, when the
  // document is whole and counts as unchanged. Null when the document went during the event.
  DocumentView* introduce(DocumentView* document, bool opened);
  // The closes that waited for the documents being introduced, the main window's among them.
  void closeWaiting();
  // Takes a closed presentation's window out and activates the next.
  void dropDocument(DocumentView* document);
  void introduce(const std::vector<std::shared_ptr<office::ApplicationEvents>>& sinks);
  QMdiSubWindow* subWindowOf(DocumentView* document) const;
  void activated(DocumentView* document);
  // Back from a show: the window and the document it was started from take the keys again.
  void returnFromShow(DocumentView* document);
  bool writeThroughSaveEvent(DocumentView* document, const QString& newPath);
  void updateWindowMenu();
  void updateRecentMenu(const QStringList& files);
  void updateActions();
  void updateBounds();
  void showContextMenu(const QString& barName, const QPoint& globalPos);

  std::shared_ptr<pptx::PptxApplication> app_;
  CommandBarPresenter* commandBars_ = nullptr;
  AddInSwitch* addIns_ = nullptr;
  QMdiArea* mdi_ = nullptr;
  QHash<QString, QMenu*> hostMenus_;
  QMenu* recentMenu_ = nullptr;
  QList<QAction*> documentActions_;
  QList<QAction*> windowMenuActions_;
  QActionGroup* views_ = nullptr;
  QPointer<DocumentView> lastActivated_;
  QPointer<QMenu> contextMenu_;
  bool adding_ = false;
  bool closing_ = false;
  // Documents being introduced to the add-ins now, and the closes waiting for them.
  int introducing_ = 0;
  QList<QPointer<DocumentView>> closesWaiting_;
  bool quitWaiting_ = false;
  // The host itself opens or closes a presentation with a window (it draws that window itself).
  bool ownWindowChange_ = false;
  std::int32_t windowListener_ = 0;
};

// The host as it runs between start and quit: the registered add-ins loaded (a library that does
// not load named in a message), the main window shown, the files named opened. Ending it closes
// the documents (asking about changes as closing does) and shuts the add-ins down. RunHost runs
// one until the user quits; a test drives one and ends it.
class HostSession {
 public:
  // shown false: the main window never comes on screen, for a session that goes straight into a
  // show as `korrin --show` does; the show still takes its presentation from the window. A
  // shown window comes back where the last shown session left it.
  explicit HostSession(const QStringList& files, bool shown = true);
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  std::shared_ptr<pptx::PptxApplication> application() const { return app_; }
  HostWindow& window() const { return *window_; }
  addins::AddInManager& addIns() const { return *manager_; }
  // Opens the file and starts its show full screen, as `korrin --show FILE` does; null when the
  // file did not open. What the opening reports waits for nobody: it goes to the error log.
  class SlideShowScreen* startShow(const QString& file);
  // The same for the program of a kiosk machine, which ends with its show: `ended` runs once the
  // show has ended and the add-ins have had its end, as a show from the window has it (the
  // offer of the error log among it).
  class SlideShowScreen* runShow(const QString& file, std::function<void()> ended);

 private:
  bool shown_ = true;
  std::shared_ptr<pptx::PptxApplication> app_;
  std::unique_ptr<HostWindow> window_;
  std::unique_ptr<addins::AddInManager> manager_;
  std::unique_ptr<ManagerSwitch> switch_;
};

}  // namespace korrin::gui
