#include "HostWindow.h"
#include "SlideShow.h"

#include "AddInsDialog.h"
#include "CommandBarPresenter.h"
#include "DocumentView.h"
#include "HostEvents.h"
#include "HostTexts.h"
#include "RecentFiles.h"
#include "WindowPlace.h"
#include "platform/addins/AddInManager.h"
#include "platform/office/ApplicationEvents.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/DocumentWindow.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/pptx/PptxApplication.h"
#include "platform/pptx/PptxPresentation.h"
#include "platform/pptx/PptxWindow.h"
#include "platform/office/SlideShowView.h"
#include "platform/office/SlideShowWindow.h"
#include "platform/office/SlideShowWindows.h"
#include "platform/system/Clock.h"
#include "platform/system/FileNames.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Pickers.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QHash>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QTabBar>

#include <exception>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace korrin::gui {

namespace {

const QString kTitle = QStringLiteral("Korrin");
const char* const kMenus[] = {"&File", "&Edit", "&View", "&Insert", "Fo&rmat", "&Tools", "Sli&de Show", "&Window", "&Help"};

QString Describe(const std::exception& e) { return QString::fromUtf8(e.what()); }

QString PresentationFilter() { return hostText(QStringLiteral("Presentations (*.pptx);;All files (*)")); }

// Whether the user may write the file itself (as the program runs: its effective user).
bool MayWrite(const QString& path) {
  return ::faccessat(AT_FDCWD, sys::encodeFileName(path).constData(), W_OK, AT_EACCESS) == 0;
}

}  // namespace

HostWindow::HostWindow(std::shared_ptr<pptx::PptxApplication> app, QWidget* parent)
    : QMainWindow(parent), app_(std::move(app)) {
  setObjectName(QStringLiteral("HostWindow"));
  setWindowTitle(kTitle);
  mdi_ = new QMdiArea(this);
  mdi_->setObjectName(QStringLiteral("documents"));
  mdi_->setViewMode(QMdiArea::TabbedView);
  mdi_->setDocumentMode(true);
  mdi_->setTabsClosable(true);
  mdi_->setTabsMovable(true);
  setCentralWidget(mdi_);
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
    if (sub && !adding_) activated(qobject_cast<DocumentView*>(sub->widget()));
  });
  commandBars_ = new CommandBarPresenter(*this, app_->CommandBars());
  windowListener_ = app_->addWindowListener([this](const std::shared_ptr<pptx::PptxPresentation>& p, bool opened) {
    if (opened) windowOpened(p);
    else windowClosed(p);
  });
  buildMenus();
  commandBars_->sync();
  resize(1024, 720);
  updateActions();
}

HostWindow::~HostWindow() { app_->removeWindowListener(windowListener_); }

void HostWindow::buildMenus() {
  for (const char* caption : kMenus) {
    const QString key = QString::fromLatin1(caption);
    auto* menu = new QMenu(hostText(key), this);
    QString name = key;
    name.remove(u'&').remove(u' ');
    menu->setObjectName(QStringLiteral("menu") + name);
    hostMenus_.insert(key, menu);
  }
  QMenu* file = hostMenus_.value(QStringLiteral("&File"));
  auto add = [this](QMenu* menu, const char* caption, const QKeySequence& keys, auto slot) {
    QAction* a = menu->addAction(hostText(QString::fromLatin1(caption)));
    a->setShortcut(keys);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  // The keys are named, not taken from the desktop's standard ones: those differ between
  // desktops, and some give Save As none.
  add(file, "&New", QKeySequence(Qt::CTRL | Qt::Key_N), [this] { newPresentation(); });
  add(file, "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O), [this] { openAsked(); });
  documentActions_ << add(file, "&Close", QKeySequence(Qt::CTRL | Qt::Key_W), [this] {
    if (auto* d = activeDocument()) closeDocument(d);
  });
  file->addSeparator();
  documentActions_ << add(file, "&Save", QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
    if (auto* d = activeDocument()) save(d);
  });
  documentActions_ << add(file, "Save &As...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] {
    if (auto* d = activeDocument()) saveAs(d);
  });
  file->addSeparator();
  recentMenu_ = file->addMenu(hostText(QStringLiteral("&Recent Files")));
  recentMenu_->setObjectName(QStringLiteral("menuRecentFiles"));
  file->addSeparator();
  add(file, "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });

  QMenu* view = hostMenus_.value(QStringLiteral("&View"));
  views_ = new QActionGroup(this);
  const std::pair<const char*, std::int32_t> kinds[] = {
      {"&Normal", office::ppViewNormal}, {"Slide &Master", office::ppViewSlideMaster}, {"Slide &Sorter", office::ppViewSlideSorter}};
  for (const auto& [caption, type] : kinds) {
    QAction* a = view->addAction(hostText(QString::fromLatin1(caption)));
    a->setCheckable(true);
    a->setData(type);
    views_->addAction(a);
    documentActions_ << a;
    connect(a, &QAction::triggered, this, [this, t = type] { setViewType(t); });
  }

  QMenu* show = hostMenus_.value(QStringLiteral("Sli&de Show"));
  documentActions_ << add(show, "&From Beginning", QKeySequence(Qt::Key_F5), [this] {
    if (auto* d = activeDocument()) startShow(d, false);
  });
  documentActions_ << add(show, "From &Current Slide", QKeySequence(Qt::SHIFT | Qt::Key_F5), [this] {
    if (auto* d = activeDocument()) startShow(d, true);
  });

  QMenu* tools = hostMenus_.value(QStringLiteral("&Tools"));
  QAction* addIns = tools->addAction(hostText(QStringLiteral("&Add-ins...")));
  addIns->setObjectName(QStringLiteral("actionAddIns"));
  connect(addIns, &QAction::triggered, this, &HostWindow::showAddInsDialog);

  for (auto it = hostMenus_.begin(); it != hostMenus_.end(); ++it) commandBars_->setHostMenu(it.key(), it.value());
  updateRecentMenu(readRecentFiles());
}

QList<DocumentView*> HostWindow::documents() const {
  QList<DocumentView*> out;
  for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder))
    if (auto* d = qobject_cast<DocumentView*>(sub->widget())) out << d;
  return out;
}

DocumentView* HostWindow::activeDocument() const {
  QMdiSubWindow* sub = mdi_->currentSubWindow();
  return sub ? qobject_cast<DocumentView*>(sub->widget()) : nullptr;
}

QMdiSubWindow* HostWindow::subWindowOf(DocumentView* document) const {
  for (QMdiSubWindow* sub : mdi_->subWindowList())
    if (sub->widget() == document) return sub;
  return nullptr;
}

void HostWindow::activateDocument(DocumentView* document) {
  QMdiSubWindow* sub = subWindowOf(document);
  if (!sub) return;
  mdi_->setActiveSubWindow(sub);
  // Without the application being active (no focus yet) the area does not report it.
  activated(document);
}

void HostWindow::activated(DocumentView* document) {
  if (!document) return;
  // The model's active window is the one the user works in: a click into the window shown
  // makes it active there too, whatever else became active meanwhile.
  bool modelActive = false;
  try {
    modelActive = app_->ActiveWindow() == document->window();
  } catch (const std::exception&) {
  }
  if (document == lastActivated_ && modelActive) return;
  lastActivated_ = document;
  const auto presentation = document->presentation();
  app_->activate(presentation);
  updateWindowMenu();
  updateActions();
  std::shared_ptr<office::DocumentWindow> window = document->window();
  raiseEvent(*app_, [&](office::ApplicationEvents& e) { e.WindowActivate(presentation, window); });
}

DocumentView* HostWindow::addDocument(const std::shared_ptr<pptx::PptxPresentation>& presentation) {
  auto* document = new DocumentView(presentation);
  connect(document, &DocumentView::selectionChanged, this, [this, document] {
    const auto window = document->window();
    if (!window) return;
    const auto selection = window->Selection();
    raiseEvent(*app_, [&](office::ApplicationEvents& e) { e.WindowSelectionChange(selection); });
  });
  connect(document, &DocumentView::contextMenuWanted, this, &HostWindow::showContextMenu);
  adding_ = true;
  QMdiSubWindow* sub = mdi_->addSubWindow(document);
  // The tabs have no window menu to open; its keys (Ctrl+W for its Close among them) would make
  // the File menu's keys ambiguous, and then neither works.
  if (QMenu* system = sub->systemMenu())
    for (QAction* a : system->actions()) a->setShortcuts({});
  sub->setWindowTitle(document->title());
  sub->setAttribute(Qt::WA_DeleteOnClose, false);
  sub->installEventFilter(this);
  sub->showMaximized();
  mdi_->setActiveSubWindow(sub);
  adding_ = false;
  updateWindowMenu();
  updateActions();
  return document;
}

void HostWindow::windowOpened(const std::shared_ptr<pptx::PptxPresentation>& presentation) {
  // The host's own New and Open draw their windows themselves.
  if (ownWindowChange_ || !presentation) return;
  // A presentation the add-in opened with a window (an off-line copy) is the user's like one
  // opened from the File menu: its window, its event, and it is the active one.
  DocumentView* document = addDocument(presentation);
  introduce(document, !presentation->document()->path.isEmpty());
}

DocumentView* HostWindow::introduce(DocumentView* document, bool opened) {
  const QPointer<DocumentView> kept(document);
  const auto presentation = document->presentation();
  ++introducing_;
  if (opened)
    raiseEvent(*app_, [&](office::ApplicationEvents& e) { e.PresentationOpen(presentation); });
  else
    raiseEvent(*app_, [&](office::ApplicationEvents& e) { e.NewPresentation(presentation); });
  // Closed by an add-in meanwhile: its window went with it. Its activation lets the loop run too.
  const bool there = kept && subWindowOf(kept);
  if (there) activated(kept);
  --introducing_;
  if (introducing_ == 0 && (!closesWaiting_.isEmpty() || quitWaiting_)) {
    // From the loop: the caller gets the document it asked for, whole, before it goes.
    sys::post([self = QPointer<HostWindow>(this)] {
      if (self) self->closeWaiting();
    });
  }
  return there ? kept.data() : nullptr;
}

void HostWindow::closeWaiting() {
  // Another document is being introduced: its end runs them.
  if (introducing_ > 0) return;
  const QList<QPointer<DocumentView>> documents = std::exchange(closesWaiting_, {});
  // Quitting closes them all, as it does.
  if (std::exchange(quitWaiting_, false)) {
    close();
    return;
  }
  for (const QPointer<DocumentView>& document : documents)
    if (document && subWindowOf(document) && !closeDocument(document)) return;
}

void HostWindow::windowClosed(const std::shared_ptr<pptx::PptxPresentation>& presentation) {
  // The host's own Close takes its window away itself.
  if (ownWindowChange_) return;
  // Closed by the add-in: the window goes, as it went with the presentation in the model.
  for (DocumentView* document : documents())
    if (document->presentation() == presentation) dropDocument(document);
}

DocumentView* HostWindow::newPresentation() {
  std::shared_ptr<pptx::PptxPresentation> presentation;
  try {
    const QScopedValueRollback<bool> own(ownWindowChange_, true);
    presentation = app_->add(true);
  } catch (const std::exception& e) {
    ui::MsgBox(hostText(QStringLiteral("A new presentation cannot be created.\n\n%1")).arg(Describe(e)),
               ui::vbExclamation, kTitle);
    return nullptr;
  }
  return introduce(addDocument(presentation), false);
}

void HostWindow::openAsked() {
  QString start;
  if (auto* d = activeDocument()) start = d->presentation()->Path();
  const QString path = ui::pickOpenFile(this, hostText(QStringLiteral("Open")), start, PresentationFilter());
  if (!path.isEmpty()) openFile(path);
}

DocumentView* HostWindow::openFile(const QString& path) {
  QString full;
  try {
    full = sys::absoluteFileName(path);
  } catch (const std::exception& e) {
    ui::MsgBox(hostText(QStringLiteral("%1 cannot be opened.\n\n%2")).arg(path, Describe(e)), ui::vbExclamation, kTitle);
    return nullptr;
  }
  // One file is one document, by whatever path it was reached: two would each save over the other.
  const QString real = sys::reachedFileName(full);
  for (DocumentView* d : documents()) {
    if (!d->presentation()->Path().isEmpty() && sys::reachedFileName(d->presentation()->FullName()) == real) {
      activateDocument(d);
      return d;
    }
  }
  std::shared_ptr<pptx::PptxPresentation> presentation;
  try {
    const QScopedValueRollback<bool> own(ownWindowChange_, true);
    // A file the user may not write opens read-only, and its Save is a Save As.
    presentation = app_->open(full, !MayWrite(full), false, true);
  } catch (const std::exception& e) {
    ui::MsgBox(hostText(QStringLiteral("%1 cannot be opened.\n\n%2")).arg(full, Describe(e)), ui::vbExclamation,
               kTitle);
    return nullptr;
  }
  updateRecentMenu(rememberRecentFile(full));
  return introduce(addDocument(presentation), true);
}

bool HostWindow::save(DocumentView* document) {
  if (!document) return false;
  const auto presentation = document->presentation();
  if (presentation->Path().isEmpty() || presentation->ReadOnly() != office::msoFalse) return saveAs(document);
  return writeThroughSaveEvent(document, QString());
}

bool HostWindow::saveAs(DocumentView* document, const QString& path) {
  if (!document) return false;
  QString target = path;
  if (target.isEmpty()) {
    const auto presentation = document->presentation();
    const QString start = presentation->Path().isEmpty() ? presentation->Name() : presentation->FullName();
    target = ui::pickSaveFile(this, hostText(QStringLiteral("Save As")), start, PresentationFilter());
    if (target.isEmpty()) return false;
    const QString name = target.section(QLatin1Char('/'), -1);
    if (name.lastIndexOf(QLatin1Char('.')) < 0 || name.endsWith(QLatin1Char('.'))) target += QStringLiteral(".pptx");
  }
  QString full;
  try {
    full = sys::absoluteFileName(target);
  } catch (const std::exception& e) {
    ui::MsgBox(hostText(QStringLiteral("%1 could not be saved.\n\n%2")).arg(target, Describe(e)), ui::vbExclamation, kTitle);
    return false;
  }
  return writeThroughSaveEvent(document, full);
}

bool HostWindow::writeThroughSaveEvent(DocumentView* document, const QString& newPath) {
  const auto presentation = document->presentation();
  const auto& doc = presentation->document();
  const QString oldPath = doc->path;
  const bool oldReadOnly = doc->readOnly;
  const bool renaming = !newPath.isEmpty() && newPath != oldPath;
  if (!renaming && presentation->fileChangedSince()) {
    // Their version as it is now: a save that lands while the question is open is not covered.
    const sys::FileStamp theirs = sys::fileStamp(presentation->FullName());
    const QString question =
        hostText(QStringLiteral("%1 was saved by someone else after you opened it.\n\nReplace their version with yours?"));
    if (ui::MsgBox(question.arg(presentation->FullName()), ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2,
                   kTitle) != ui::vbYes)
      return false;
    presentation->setFileStamp(theirs);
  }
  const sys::FileStamp oldStamp = presentation->fileStamp();
  // The handler's Save must write the new file: the name comes first.
  if (renaming) presentation->setFileName(newPath, false);
  const QString target = presentation->FullName();
  // A save that writes the file (beside, then renamed over it) changes its stamp.
  const sys::FileStamp before = sys::fileSystemStamp(target);
  try {
    raiseEventOrThrow(*app_, [&](office::ApplicationEvents& e) { e.PresentationSave(presentation); });
    // A handler that saved has written the file once; it is not written again.
    if (sys::fileSystemStamp(target) == before) presentation->Save();
  } catch (const std::exception& e) {
    if (renaming) {
      presentation->setFileName(oldPath, oldReadOnly);
      presentation->setFileStamp(oldStamp);
    }
    ui::MsgBox(hostText(QStringLiteral("%1 could not be saved.\n\n%2")).arg(target, Describe(e)), ui::vbExclamation,
               kTitle);
    return false;
  }
  updateRecentMenu(rememberRecentFile(target));
  if (QMdiSubWindow* sub = subWindowOf(document)) sub->setWindowTitle(document->title());
  updateWindowMenu();
  return true;
}

bool HostWindow::closeDocument(DocumentView* document) {
  if (!document) return true;
  // A document half filled would ask about changes nobody made, and its fill would go on in a
  // closed presentation: the close waits for the fill's end.
  if (introducing_ > 0) {
    if (!closesWaiting_.contains(document)) closesWaiting_ << document;
    return false;
  }
  const auto presentation = document->presentation();
  try {
    if (presentation->Saved() == office::msoFalse && app_->DisplayAlerts() != office::ppAlertsNone) {
      const QString question = hostText(QStringLiteral("Do you want to save the changes you made to %1?"));
      const std::int32_t answer =
          ui::MsgBox(question.arg(presentation->Name()), ui::vbYesNoCancel | ui::vbExclamation, kTitle);
      if (answer == ui::vbCancel) return false;
      if (answer == ui::vbYes && !save(document)) return false;
    }
  } catch (const std::exception&) {
  }
  // The selection goes with the window: nothing of it stays enabled or named on the toolbar.
  document->clearSelection();
  raiseEvent(*app_, [&](office::ApplicationEvents& e) { e.PresentationClose(presentation); });
  try {
    const QScopedValueRollback<bool> own(ownWindowChange_, true);
    presentation->Close();
  } catch (const std::exception&) {
  }
  dropDocument(document);
  return true;
}

void HostWindow::dropDocument(DocumentView* document) {
  if (lastActivated_ == document) lastActivated_ = nullptr;
  if (QMdiSubWindow* sub = subWindowOf(document)) {
    closing_ = true;
    mdi_->removeSubWindow(sub);
    closing_ = false;
    sub->deleteLater();
    document->hide();
    document->deleteLater();
    // The area lets the next window come up in its normal size when the active one is taken
    // out; every document window fills the area, as one opened does.
    for (QMdiSubWindow* other : mdi_->subWindowList())
      if (!other->isMaximized()) other->showMaximized();
  }
  if (DocumentView* next = activeDocument()) {
    activated(next);
  } else if (!documents().isEmpty()) {
    activateDocument(documents().constLast());
  }
  updateWindowMenu();
  updateActions();
}

bool HostWindow::closeAll() {
  while (true) {
    QList<DocumentView*> open = documents();
    open.removeIf([](DocumentView* d) { return d->presentation()->document()->closed; });
    if (open.isEmpty()) return true;
    DocumentView* first = activeDocument() && open.contains(activeDocument()) ? activeDocument() : open.first();
    if (!closeDocument(first)) return false;
  }
}

void HostWindow::setViewType(std::int32_t viewType) {
  if (DocumentView* d = activeDocument()) d->setViewType(viewType);
  updateActions();
}

namespace {

// Forwards to the host's switch and notes the event sinks each add-in switched on adds.
class SinkNoting : public AddInSwitch {
 public:
  SinkNoting(AddInSwitch& inner, office::Application& app) : inner_(inner), app_(app) {}
  std::vector<addins::AddInEntry> entries() override { return inner_.entries(); }
  void unload(const QString& progId) override { inner_.unload(progId); }
  bool load(const QString& progId, QString* error) override {
    // A sink is added at the end and stays while its add-in is connected.
    const std::size_t before = app_.EventSinks().size();
    const bool loaded = inner_.load(progId, error);
    const auto sinks = app_.EventSinks();
    for (std::size_t i = before; i < sinks.size(); ++i) added.push_back(sinks[i]);
    return loaded;
  }
  std::vector<std::shared_ptr<office::ApplicationEvents>> added;

 private:
  AddInSwitch& inner_;
  office::Application& app_;
};

}  // namespace

void HostWindow::showAddInsDialog() {
  if (!addIns_) {
    ui::MsgBox(hostText(QStringLiteral("No add-ins are registered.")), ui::vbInformation, kTitle);
    return;
  }
  SinkNoting noting(*addIns_, *app_);
  runAddInsDialog(noting, this);
  commandBars_->sync();
  if (!noting.added.empty()) introduce(noting.added);
}

void HostWindow::introduce(const std::vector<std::shared_ptr<office::ApplicationEvents>>& sinks) {
  // An add-in switched on meets the open presentations as one loaded at start meets the files
  // opened after it: each opened (or new, untitled), then the active window. Filling them does
  // not count as a change the user made, nor does it hide one.
  for (DocumentView* document : documents()) {
    const auto presentation = document->presentation();
    if (presentation->document()->closed) continue;
    std::int32_t saved = office::msoTrue;
    try {
      saved = presentation->Saved();
    } catch (const std::exception&) {
    }
    if (presentation->document()->path.isEmpty())
      raiseEventOn(sinks, [&](office::ApplicationEvents& e) { e.NewPresentation(presentation); });
    else
      raiseEventOn(sinks, [&](office::ApplicationEvents& e) { e.PresentationOpen(presentation); });
    if (saved == office::msoFalse) {
      try {
        presentation->SetSaved(office::msoFalse);
      } catch (const std::exception&) {
      }
    }
  }
  if (DocumentView* active = activeDocument()) {
    const auto presentation = active->presentation();
    const std::shared_ptr<office::DocumentWindow> window = active->window();
    raiseEventOn(sinks, [&](office::ApplicationEvents& e) { e.WindowActivate(presentation, window); });
  }
}

void HostWindow::showContextMenu(const QString& barName, const QPoint& globalPos) {
  if (contextMenu_) contextMenu_->close();
  QMenu* menu = commandBars_->contextMenu(barName, this);
  if (!menu) return;
  contextMenu_ = menu;
  menu->popup(globalPos);
}

void HostWindow::updateWindowMenu() {
  QMenu* menu = hostMenus_.value(QStringLiteral("&Window"));
  qDeleteAll(windowMenuActions_);
  windowMenuActions_.clear();
  QAction* before = commandBars_->addInStart(menu);
  int n = 0;
  DocumentView* active = activeDocument();
  // Two open decks of one name are told apart by their folders.
  QHash<QString, int> named;
  for (DocumentView* d : documents())
    if (!d->presentation()->document()->closed) ++named[d->presentation()->Name()];
  const auto titleOf = [&](DocumentView* d) {
    const auto presentation = d->presentation();
    if (named.value(presentation->Name()) < 2 || presentation->Path().isEmpty()) return d->title();
    return QStringLiteral("%1 (%2)").arg(d->title(), presentation->Path());
  };
  for (DocumentView* d : documents()) {
    if (d->presentation()->document()->closed) continue;
    ++n;
    if (QMdiSubWindow* sub = subWindowOf(d)) sub->setWindowTitle(titleOf(d));
    auto* a = new QAction(n <= 9 ? QStringLiteral("&%1 %2").arg(n).arg(titleOf(d)) : titleOf(d), menu);
    a->setCheckable(true);
    a->setChecked(d == active);
    connect(a, &QAction::triggered, this, [this, doc = QPointer<DocumentView>(d)] {
      if (doc) activateDocument(doc);
    });
    menu->insertAction(before, a);
    windowMenuActions_ << a;
  }
  setWindowTitle(active ? QStringLiteral("%1 - %2").arg(titleOf(active), kTitle) : kTitle);
  commandBars_->scheduleSync();
}

void HostWindow::updateRecentMenu(const QStringList& files) {
  recentMenu_->clear();
  int n = 0;
  for (const QString& path : files) {
    QAction* a = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(++n).arg(path));
    a->setData(path);
    connect(a, &QAction::triggered, this, [this, path] {
      if (!sys::fileSystemStamp(path).exists()) {
        ui::MsgBox(hostText(QStringLiteral("%1 is no longer there.")).arg(path), ui::vbExclamation, kTitle);
        updateRecentMenu(forgetRecentFile(path));
        return;
      }
      openFile(path);
    });
  }
  recentMenu_->setEnabled(!files.isEmpty());
}

void HostWindow::updateActions() {
  DocumentView* active = activeDocument();
  for (QAction* a : std::as_const(documentActions_)) a->setEnabled(active != nullptr);
  if (!active) return;
  const std::int32_t view = active->viewType();
  for (QAction* a : views_->actions()) {
    const std::int32_t type = a->data().toInt();
    a->setChecked(type == view || (type == office::ppViewNormal && view != office::ppViewSlideMaster &&
                                   view != office::ppViewSlideSorter));
  }
}

void HostWindow::updateBounds() {
  const QRect g = frameGeometry();
  const double toPoints = 72.0 / std::max(1, logicalDpiX());
  app_->SetBounds(g.x() * toPoints, g.y() * toPoints, g.width() * toPoints, g.height() * toPoints);
}

void HostWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  updateBounds();
}

void HostWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  updateBounds();
}

void HostWindow::closeEvent(QCloseEvent* event) {
  // Quitting while a document is being introduced waits for its end, as closing it does.
  if (introducing_ > 0) {
    quitWaiting_ = true;
    event->ignore();
    return;
  }
  // What a show changes is no change of the user's: the shows end first, and their end, which
  // puts back what they changed, reaches the add-ins before anything asks to save.
  try {
    const auto shows = app_->SlideShowWindows();
    if (shows->Count() > 0) {
      for (std::int32_t i = shows->Count(); i >= 1; --i) shows->Item(i)->View()->Exit();
      sys::yield();
    }
  } catch (const std::exception&) {
  }
  if (closeAll()) event->accept();
  else event->ignore();
}

bool HostWindow::eventFilter(QObject* watched, QEvent* event) {
  // A document tab's close button: the host's close, which may ask and may be cancelled.
  if (event->type() == QEvent::Close && !closing_) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(watched)) {
      event->ignore();
      if (auto* d = qobject_cast<DocumentView*>(sub->widget())) closeDocument(d);
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

HostSession::HostSession(const QStringList& files, bool shown)
    : shown_(shown),
      app_(pptx::PptxApplication::create()),
      window_(std::make_unique<HostWindow>(app_)),
      manager_(std::make_unique<addins::AddInManager>(app_)),
      switch_(std::make_unique<ManagerSwitch>(*manager_)) {
  window_->setAddIns(switch_.get());
  // The add-ins come first: the files on the command line open with them connected.
  const QStringList failures = manager_->LoadAtStartup();
  window_->commandBars().sync();
  if (shown) {
    restoreWindowPlace(*window_);
    window_->show();
  }
  if (!failures.isEmpty()) ui::MsgBox(failures.join(QStringLiteral("\n\n")), ui::vbExclamation, kTitle);
  for (const QString& file : files) window_->openFile(file);
}

HostSession::~HostSession() {
  // A kiosk's window never came on screen: its place is not the user's.
  if (shown_) keepWindowPlace(*window_);
  window_->closeAll();
  manager_->UnloadAll();
}

int RunHost(QApplication& qapp, const QStringList& files) {
  installQtTranslations(QLocale());
  HostSession session(files);
  // Quit before the loop ran (while the files opened): the loop would wait for nothing.
  if (!session.window().isVisible()) return 0;
  return qapp.exec();
}

SlideShowScreen* HostWindow::startShow(DocumentView* document, bool fromCurrent) {
  if (!document) return nullptr;
  // Without a slide there is nothing to show: a black screen would only wait for Esc.
  std::int32_t slides = 0;
  try {
    slides = document->presentation()->Slides()->Count();
  } catch (const std::exception&) {
  }
  if (slides < 1) return nullptr;
  const int from = fromCurrent ? std::max(document->currentSlide(), 1) : 1;
  auto show = SlideShow::start(app_, document->presentation(), from);
  auto* screen = new SlideShowScreen(show, this->screen());
  // However the show ends, the user comes back to the slide it ended on, if that is still there.
  connect(screen, &QObject::destroyed, document, [document, show] {
    try {
      document->showSlide(document->presentation()->Slides()->FindBySlideID(show->shownSlideId())->SlideIndex());
    } catch (const std::exception&) {
    }
  });
  // The show took the keys. Nothing hands them back when its window closes (no window manager
  // does, nor the offscreen screen), and the window's shortcuts would wait for a click into it.
  connect(screen, &QObject::destroyed, this, [this, back = QPointer<DocumentView>(document)] { returnFromShow(back); });
  screen->showFullScreen();
  screen->activateWindow();
  screen->setFocus();
  return screen;
}

void HostWindow::returnFromShow(DocumentView* document) {
  // A kiosk session's window never comes on screen.
  if (!isVisible()) return;
  raise();
  activateWindow();
  if (!document || !subWindowOf(document)) return;
  activateDocument(document);
  // Where the keys were in the document before the show (the thumbnails, the slide), they go
  // again; otherwise to the document.
  QWidget* last = focusWidget();
  if (last && document->isAncestorOf(last) && last->isVisible()) {
    last->setFocus(Qt::ActiveWindowFocusReason);
  } else {
    document->setFocus(Qt::ActiveWindowFocusReason);
  }
}

SlideShowScreen* HostSession::startShow(const QString& file) {
  DocumentView* document = nullptr;
  {
    // Nobody stands at a kiosk to click OK: with alerts off, what the opening reports goes to
    // the error log, which the show's end offers, and the show starts.
    const std::int32_t alerts = app_->DisplayAlerts();
    app_->SetDisplayAlerts(office::ppAlertsNone);
    document = window_->openFile(file);
    app_->SetDisplayAlerts(alerts);
  }
  if (!document) return nullptr;
  SlideShowScreen* screen = window_->startShow(document, false);
  // The kiosk's program would otherwise end at once without a word.
  if (!screen) ui::MsgBox(hostText(QStringLiteral("%1 has no slide to show.")).arg(file), ui::vbExclamation, kTitle);
  return screen;
}

SlideShowScreen* HostSession::runShow(const QString& file, std::function<void()> ended) {
  SlideShowScreen* screen = startShow(file);
  if (screen) screen->show()->setOnEnded(std::move(ended));
  return screen;
}

int RunShow(QApplication& qapp, const QString& file) {
  installQtTranslations(QLocale());
  // The show's window closes before its end reaches the add-ins; what they show then keeps the
  // program running until it is answered.
  qapp.setQuitOnLastWindowClosed(false);
  // Straight to the show: the editing window would flash up before it.
  HostSession session({}, false);
  if (!session.runShow(file, [] { QCoreApplication::quit(); })) return 1;
  return qapp.exec();
}

}  // namespace korrin::gui
