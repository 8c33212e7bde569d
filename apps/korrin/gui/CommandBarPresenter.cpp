/*
 * Draws the office command-bar model as Qt menus, tool bars and combo boxes in the main window,
 * and sends clicks and choices back to it. A change in the model schedules a sync, which rebuilds
 * the widgets when the set of controls differs from the one last drawn and otherwise just updates
 * their properties. Bindings tie a control's address to its widgets. User actions look the control
 * up in the model again before running it, then schedule another sync, so the model decides what
 * is shown.
 */
#include "CommandBarPresenter.h"

#include "ButtonFace.h"
#include "HostTexts.h"
#include "platform/office/CommandBars.h"

#include <QAction>
#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>
#include <functional>

namespace korrin::gui {

namespace {

using office::CommandBarControl;

// Separators do not count, so a menu holding nothing else is taken as empty.
bool HasVisibleEntries(const QMenu* menu) {
  for (const QAction* a : menu->actions())
    if (a->isVisible() && !a->isSeparator()) return true;
  return false;
}

// A button without an icon falls back to its text, whatever the style, so that it is not left
// blank.
Qt::ToolButtonStyle ButtonStyle(std::int32_t style, bool hasIcon) {
  switch (style) {
    case 1:  // msoButtonIcon
      return hasIcon ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly;
    case office::msoButtonCaption:
      return Qt::ToolButtonTextOnly;
    case 3:  // msoButtonIconAndCaption
      return hasIcon ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextOnly;
    default:
      return hasIcon ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly;
  }
}

// Visits a popup before its entries, to any depth. A deleted popup is skipped together with what
// it holds.
void ForEachControl(const std::vector<std::shared_ptr<CommandBarControl>>& controls,
                    const std::function<void(const std::shared_ptr<CommandBarControl>&)>& visit) {
  for (const auto& c : controls) {
    if (c->Deleted()) continue;
    visit(c);
    if (c->Type() == office::msoControlPopup) ForEachControl(c->Controls()->All(), visit);
  }
}

void ForEachControl(const office::CommandBars& bars,
                    const std::function<void(const std::shared_ptr<CommandBarControl>&)>& visit) {
  for (const auto& bar : bars.All()) ForEachControl(bar->Controls()->All(), visit);
}

std::shared_ptr<office::CommandBar> MenuBarOf(const office::CommandBars& bars) {
  for (const auto& bar : bars.All())
    if (bar->MenuBar() && bar->BuiltIn()) return bar;
  return nullptr;
}

bool IsToolBar(const office::CommandBar& bar) {
  return !bar.BuiltIn() && !bar.MenuBar() && bar.Position() != office::msoBarPopup;
}

}  // namespace

CommandBarPresenter::CommandBarPresenter(QMainWindow& window, std::shared_ptr<office::CommandBars> bars)
    : QObject(&window), window_(window), bars_(std::move(bars)) {
  // The listener captures this object, so the destructor has to remove it: the bars are shared and
  // may live longer.
  listener_ = bars_->AddListener([this] { scheduleSync(); });
}

CommandBarPresenter::~CommandBarPresenter() {
  bars_->RemoveListener(listener_);
  // An entry may be the Qt child of an earlier one and go with it; the loop relies on data() then
  // being null, as a QPointer's is, since deleting null does nothing.
  for (auto& o : owned_) delete o.data();
}

void CommandBarPresenter::setHostMenu(const QString& caption, QMenu* menu) {
  hostMenus_.insert(caption, menu);
  // Forgetting the drawn structure makes the next sync differ from it and so rebuild.
  drawnStructure_.clear();
  scheduleSync();
}

QAction* CommandBarPresenter::addInStart(QMenu* hostMenu) const { return addInStarts_.value(hostMenu); }

// Joins a burst of changes into one sync, run when the event loop is next reached. A sync called
// directly in between clears pending_, and the timer then does nothing.
void CommandBarPresenter::scheduleSync() {
  if (pending_) return;
  pending_ = true;
  QTimer::singleShot(0, this, [this] {
    if (pending_) sync();
  });
}

// A fingerprint of what is drawn, for comparing only; the pointers in it are not followed. A bar B
// with one button c gives B, c, type of c, null, null. The closing nulls tell nesting apart: a
// button inside a popup reads differently from one after it. Captions, visibility and other
// properties are left out, as they need no rebuild.
std::vector<const void*> CommandBarPresenter::structure() const {
  std::vector<const void*> out;
  std::function<void(const std::vector<std::shared_ptr<CommandBarControl>>&)> walk =
      [&](const std::vector<std::shared_ptr<CommandBarControl>>& controls) {
        for (const auto& c : controls) {
          if (c->Deleted()) continue;
          out.push_back(c.get());
          out.push_back(reinterpret_cast<const void*>(static_cast<std::intptr_t>(c->Type())));
          if (c->Type() == office::msoControlPopup) walk(c->Controls()->All());
          out.push_back(nullptr);
        }
      };
  for (const auto& bar : bars_->All()) {
    out.push_back(bar.get());
    walk(bar->Controls()->All());
    out.push_back(nullptr);
  }
  // A host menu that was replaced, or whose guarded pointer has become null, also counts as a
  // change.
  for (auto it = hostMenus_.begin(); it != hostMenus_.end(); ++it) out.push_back(it.value().data());
  return out;
}

void CommandBarPresenter::sync() {
  pending_ = false;
  const auto now = structure();
  // The rebuild applies the properties itself, so nothing is left to do after it.
  if (now != drawnStructure_) {
    rebuild();
    drawnStructure_ = now;
    return;
  }
  applyAll();
  // Tool bar visibility belongs to the bar, not to a control, so applyAll does not cover it.
  for (const auto& drawn : toolBars_) {
    for (const auto& bar : bars_->All())
      if (bar.get() == drawn.bar && drawn.toolBar) drawn.toolBar->setVisible(bar->Visible());
  }
}

void CommandBarPresenter::rebuild() {
  // The old widgets go first, and with them the bindings, which would otherwise point at what was
  // deleted.
  for (auto& o : owned_) delete o.data();
  owned_.clear();
  bindings_.clear();
  toolBars_.clear();
  addInStarts_.clear();

  QMenuBar* menuBar = window_.menuBar();
  menuBar->clear();
  if (const auto bar = MenuBarOf(*bars_)) {
    for (const auto& c : bar->Controls()->All()) {
      // The host's own menu is matched by the caption it was registered under, and just for a
      // built-in control. Without a match the control is drawn from the model like the others.
      QMenu* host = c->BuiltIn() ? hostMenus_.value(c->Caption()).data() : nullptr;
      if (!host) {
        addControls(*menuBar, {c}, false, bindings_, true);
        continue;
      }
      menuBar->addAction(host->menuAction());
      Binding b;
      b.control = c.get();
      b.action = host->menuAction();
      b.menu = host;
      b.builtInMenu = true;
      if (c->Type() == office::msoControlPopup && c->Controls()->Count() > 0) {
        // Marks where the model's entries start within the host's menu; addInStart hands it out.
        // It is owned here, so a rebuild removes it while the host's menu and its own actions
        // stay.
        auto* start = new QAction(host);
        start->setSeparator(true);
        host->addAction(start);
        owned_.push_back(start);
        addInStarts_.insert(host, start);
        addControls(*host, c->Controls()->All(), false, bindings_, true);
      }
      bindings_.push_back(b);
    }
  }

  for (const auto& bar : bars_->All()) {
    if (!IsToolBar(*bar)) continue;
    auto* toolBar = new QToolBar(bar->Name(), &window_);
    toolBar->setObjectName(bar->Name());
    window_.addToolBar(Qt::TopToolBarArea, toolBar);
    owned_.push_back(toolBar);
    toolBars_.push_back({bar.get(), toolBar});
    addControls(*toolBar, bar->Controls()->All(), true, bindings_, true);
    toolBar->setVisible(bar->Visible());
  }

  // With keep set, addControls has only created the widgets; captions, states and icons are filled
  // in here.
  applyAll();
}

void CommandBarPresenter::applyAll() {
  // A popup's entries before the popup: whether a host menu has anything to show depends on them.
  std::vector<std::shared_ptr<CommandBarControl>> controls;
  ForEachControl(*bars_, [&](const std::shared_ptr<CommandBarControl>& c) { controls.push_back(c); });
  // Parents were collected before their entries, so the reverse order gives entries first: popup P
  // with a and b is listed P, a, b and applied b, a, P.
  for (auto it = controls.rbegin(); it != controls.rend(); ++it)
    if (const Binding* b = find(it->get())) apply(*b, **it);
}

// With keep, the new objects are recorded in owned_ and wait for applyAll. Without it, as for a
// context menu, they belong to the container and are filled in at once.
void CommandBarPresenter::addControls(QWidget& container, const std::vector<std::shared_ptr<CommandBarControl>>& controls,
                                      bool onToolBar, std::vector<Binding>& into, bool keep) {
  auto* toolBar = onToolBar ? qobject_cast<QToolBar*>(&container) : nullptr;
  for (const auto& c : controls) {
    if (c->Deleted()) continue;
    const CommandBarControl* key = c.get();
    Binding b;
    b.control = key;
    b.onToolBar = onToolBar;
    // The menu bar draws no group lines.
    if (!qobject_cast<QMenuBar*>(&container)) {
      // Each control gets its own separator, which apply shows or hides, so that a changed group
      // start needs no rebuild.
      auto* separator = new QAction(&container);
      separator->setSeparator(true);
      container.addAction(separator);
      b.separator = separator;
      if (keep) owned_.push_back(separator);
    }
    switch (c->Type()) {
      case office::msoControlPopup: {
        auto* menu = new QMenu(&container);
        if (keep) owned_.push_back(menu);
        container.addAction(menu->menuAction());
        b.menu = menu;
        b.action = menu->menuAction();
        if (toolBar) {
          // The tool bar makes the button when the action is added, so it can be asked for only
          // after that.
          b.button = qobject_cast<QToolButton*>(toolBar->widgetForAction(b.action));
          if (b.button) b.button->setPopupMode(QToolButton::InstantPopup);
        }
        addControls(*menu, c->Controls()->All(), false, into, keep);
        break;
      }
      case office::msoControlComboBox: {
        auto* combo = new QComboBox;
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        auto* holder = new QWidgetAction(&container);
        holder->setDefaultWidget(combo);
        container.addAction(holder);
        if (keep) owned_.push_back(holder);
        // The model counts list entries from 1 and Qt from 0: the first entry, index 0, is passed
        // as 1. The activated signal comes from the user's choice and not from setCurrentIndex.
        connect(combo, &QComboBox::activated, this, [this, key](int index) { choose(key, index + 1); });
        b.combo = combo;
        b.action = holder;
        break;
      }
      default: {
        auto* action = new QAction(&container);
        action->setIconVisibleInMenu(true);
        container.addAction(action);
        if (keep) owned_.push_back(action);
        connect(action, &QAction::triggered, this, [this, key] { execute(key); });
        b.action = action;
        if (toolBar) b.button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action));
        break;
      }
    }
    into.push_back(b);
    // A popup's entries were applied in the nested call, so they are ready before the popup
    // itself.
    if (!keep) apply(b, *c);
  }
}

void CommandBarPresenter::apply(const Binding& b, CommandBarControl& c) const {
  if (!b.action) return;
  const bool visible = c.Visible();
  // The first control of a bar or popup gets no line above it, even when it begins a group.
  if (b.separator) b.separator->setVisible(visible && c.BeginGroup() && c.Index() > 1);
  b.action->setVisible(visible);
  // Captions of the host's own menus go through hostText; the others are shown as the model has
  // them.
  const QString caption = b.builtInMenu ? hostText(c.Caption()) : c.Caption();
  const QString tip = c.TooltipText().isEmpty() ? office::WithoutMnemonic(caption) : c.TooltipText();
  switch (c.Type()) {
    case office::msoControlPopup:
      if (b.menu) b.menu->setTitle(caption);
      b.action->setToolTip(tip);
      // A host menu is also disabled while it has no visible entry; for other popups the model's
      // flag decides alone.
      b.action->setEnabled(c.Enabled() && (!b.builtInMenu || (b.menu && HasVisibleEntries(b.menu))));
      break;
    case office::msoControlComboBox: {
      if (!b.combo) break;
      QStringList items;
      for (std::int32_t i = 1; i <= c.ListCount(); ++i) items << c.List(i);
      // Refilling the box must not send signals as though the user had changed it.
      const QSignalBlocker quiet(b.combo);
      QStringList shown;
      for (int i = 0; i < b.combo->count(); ++i) shown << b.combo->itemText(i);
      if (shown != items) {
        b.combo->clear();
        b.combo->addItems(items);
      }
      // ListIndex 0 becomes -1, which Qt shows as no selection.
      b.combo->setCurrentIndex(c.ListIndex() - 1);
      b.combo->setToolTip(tip);
      b.combo->setAccessibleName(office::WithoutMnemonic(c.Caption()));
      // The width asked for, but never narrower than the longest entry needs in this font
      // and language ("Connection - Column").
      if (c.Width() > 0) b.combo->setFixedWidth(std::max(c.Width(), b.combo->sizeHint().width()));
      b.action->setEnabled(c.Enabled());
      b.combo->setEnabled(c.Enabled());
      break;
    }
    default: {
      b.action->setText(caption);
      b.action->setToolTip(tip);
      b.action->setEnabled(c.Enabled());
      const QIcon icon = buttonIcon(c.Picture(), c.Mask(), c.FaceId());
      b.action->setIcon(icon);
      const bool down = c.State() != office::msoButtonUp;
      // A button is checkable only while it is down, so an ordinary one does not toggle or show a
      // check mark.
      b.action->setCheckable(down);
      b.action->setChecked(down);
      if (b.button) b.button->setToolButtonStyle(ButtonStyle(c.Style(), !icon.isNull()));
      break;
    }
  }
}

const CommandBarPresenter::Binding* CommandBarPresenter::find(const CommandBarControl* control) const {
  for (const auto& b : bindings_)
    if (b.control == control) return &b;
  return nullptr;
}

// Compares addresses without following the given pointer, which may belong to a control no longer
// in the model; null is returned then. The shared pointer keeps the control alive while its
// command runs, even if the command removes it.
std::shared_ptr<CommandBarControl> CommandBarPresenter::live(const CommandBarControl* control) const {
  std::shared_ptr<CommandBarControl> found;
  ForEachControl(*bars_, [&](const std::shared_ptr<CommandBarControl>& c) {
    if (c.get() == control) found = c;
  });
  return found;
}

void CommandBarPresenter::execute(const CommandBarControl* control) {
  if (const auto c = live(control)) {
    try {
      c->Execute();
    } catch (const std::exception& e) {
      qWarning("korrin: a command failed: %s", e.what());
    }
  }
  // The action may have toggled itself; the model says what it shows.
  scheduleSync();
}

void CommandBarPresenter::choose(const CommandBarControl* control, int index) {
  if (const auto c = live(control)) {
    try {
      c->Choose(index);
    } catch (const std::exception& e) {
      qWarning("korrin: a list choice failed: %s", e.what());
    }
  }
  // The box already shows the user's choice; the sync sets it back to what the model holds, also
  // after a failure.
  scheduleSync();
}

// Builds a new menu for each call, which deletes itself when closed. Its bindings are local, so
// later syncs do not touch it; it shows the model as it was at the call. An unknown bar, or one
// with nothing visible, gives null.
QMenu* CommandBarPresenter::contextMenu(const QString& barName, QWidget* parent) {
  const auto bar = bars_->Find(barName);
  if (!bar) return nullptr;
  auto* menu = new QMenu(parent);
  menu->setObjectName(barName);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  std::vector<Binding> shown;
  addControls(*menu, bar->Controls()->All(), false, shown, false);
  if (!HasVisibleEntries(menu)) {
    delete menu;
    return nullptr;
  }
  return menu;
}

QAction* CommandBarPresenter::action(const CommandBarControl* control) const {
  const Binding* b = find(control);
  return b ? b->action.data() : nullptr;
}

QComboBox* CommandBarPresenter::comboBox(const CommandBarControl* control) const {
  const Binding* b = find(control);
  return b ? b->combo.data() : nullptr;
}

// Null for a control that is not drawn, and for one drawn in a menu, where there is no button.
QToolButton* CommandBarPresenter::toolButton(const CommandBarControl* control) const {
  const Binding* b = find(control);
  return b ? b->button.data() : nullptr;
}

QMenu* CommandBarPresenter::popupMenu(const CommandBarControl* control) const {
  const Binding* b = find(control);
  return b ? b->menu.data() : nullptr;
}

// Found by the object name, which rebuild sets to the bar's name; a bar that is drawn but hidden
// is found too.
QToolBar* CommandBarPresenter::toolBar(const QString& name) const {
  for (const auto& drawn : toolBars_)
    if (drawn.toolBar && drawn.toolBar->objectName() == name) return drawn.toolBar;
  return nullptr;
}

}  // namespace korrin::gui
