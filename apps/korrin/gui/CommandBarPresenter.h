// Draws the command-bar model: the menu bar (the host's own menus at their places among the
// popups an add-in inserts), the toolbars an add-in adds, and the context menus when they are
// asked for; clicks and list choices go back to the controls.
#pragma once

#include <QHash>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QMainWindow;

class QToolBar;
class QToolButton;
class QWidget;

namespace korrin::office {
class CommandBar;
class CommandBarControl;
class CommandBars;
}  // namespace korrin::office

namespace korrin::gui {

class CommandBarPresenter : public QObject {
  Q_OBJECT

 public:
  CommandBarPresenter(QMainWindow& window, std::shared_ptr<office::CommandBars> bars);
  ~CommandBarPresenter() override;

  // The host's own menu for the built-in menu-bar control of this caption ("&File"). The
  // controls an add-in puts into that menu follow the host's entries.
  void setHostMenu(const QString& caption, QMenu* menu);
  // Where the host inserts entries of its own into one of its menus so that they stay before
  // the add-in's (null: at the end).
  QAction* addInStart(QMenu* hostMenu) const;

  // Brings what is drawn up to the model now. Changes of the model arrive batched: the model's
  // listener only schedules this on the event loop (a click handler may delete the control
  // whose action is running).
  void sync();
  void scheduleSync();

  // A fresh menu of a context bar ("Shapes") for one showing, deleted when it closes; null when
  // the bar is missing or has nothing visible.
  QMenu* contextMenu(const QString& barName, QWidget* parent);

  // What a control is drawn as (null when it is not drawn).
  QAction* action(const office::CommandBarControl* control) const;
  QComboBox* comboBox(const office::CommandBarControl* control) const;
  QToolButton* toolButton(const office::CommandBarControl* control) const;
  QMenu* popupMenu(const office::CommandBarControl* control) const;
  QToolBar* toolBar(const QString& name) const;

 private:
  // Controls are named by address only and looked up in the model again when used: the host
  // never keeps an add-in's object alive (its library may be unloaded after it let go).
  struct Binding {
    const office::CommandBarControl* control = nullptr;
    QPointer<QAction> action;
    QPointer<QAction> separator;
    QPointer<QComboBox> combo;
    QPointer<QMenu> menu;
    QPointer<QToolButton> button;
    bool builtInMenu = false;
    bool onToolBar = false;
  };
  struct DrawnBar {
    const office::CommandBar* bar = nullptr;
    QPointer<QToolBar> toolBar;
  };

  void rebuild();
  void applyAll();
  void addControls(QWidget& container, const std::vector<std::shared_ptr<office::CommandBarControl>>& controls,
                   bool onToolBar, std::vector<Binding>& into, bool keep);
  void apply(const Binding& binding, office::CommandBarControl& control) const;
  std::vector<const void*> structure() const;
  const Binding* find(const office::CommandBarControl* control) const;
  std::shared_ptr<office::CommandBarControl> live(const office::CommandBarControl* control) const;
  void execute(const office::CommandBarControl* control);
  void choose(const office::CommandBarControl* control, int index);

  QMainWindow& window_;
  std::shared_ptr<office::CommandBars> bars_;
  std::int32_t listener_ = 0;
  bool pending_ = false;
  QHash<QString, QPointer<QMenu>> hostMenus_;
  std::vector<Binding> bindings_;
  std::vector<DrawnBar> toolBars_;
  std::vector<QPointer<QObject>> owned_;
  QHash<QMenu*, QPointer<QAction>> addInStarts_;
  std::vector<const void*> drawnStructure_;
};

}  // namespace korrin::gui
