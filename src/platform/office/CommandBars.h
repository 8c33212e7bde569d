// The host's command bars: toolbars, the menu bar and the context menus, with the controls an
// add-in adds to them. A plain model: the host draws it and reports clicks and list choices back;
// the add-in holds controls and is called through their Click and Change handlers.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QImage;

namespace korrin::office {

class CommandBar;
class CommandBars;
class CommandBarControls;

// A caption as shown where no accelerator applies (tooltips, accessible names): "&Refresh data
// now" -> "Refresh data now"; "&&" stays one "&".
QString WithoutMnemonic(const QString& caption);

inline constexpr std::int32_t msoBarTop = 1;
inline constexpr std::int32_t msoBarPopup = 5;
inline constexpr std::int32_t msoControlButton = 1;
inline constexpr std::int32_t msoControlComboBox = 4;
inline constexpr std::int32_t msoControlPopup = 10;
inline constexpr std::int32_t msoButtonAutomatic = 0;
inline constexpr std::int32_t msoButtonCaption = 2;
inline constexpr std::int32_t msoButtonUp = 0;
inline constexpr std::int32_t msoButtonDown = -1;

// The clipboard formats a button face and its mask travel under (PasteFace reads them).
inline constexpr char kButtonFaceFormat[] = "Toolbar Button Face";
inline constexpr char kButtonMaskFormat[] = "Toolbar Button Mask";

// One button, popup or combo box. Every member raises AppError once the control is deleted.
class CommandBarControl : public std::enable_shared_from_this<CommandBarControl> {
 public:
  // Click(Ctrl, CancelDefault) of a button; Change(Ctrl) of a combo box.
  using ClickHandler = std::function<void(const std::shared_ptr<CommandBarControl>&, bool& CancelDefault)>;
  using ChangeHandler = std::function<void(const std::shared_ptr<CommandBarControl>&)>;

  CommandBarControl(CommandBars& owner, CommandBarControls* parent, std::int32_t type, std::int32_t id,
                    bool temporary, bool builtIn);
  ~CommandBarControl();
  CommandBarControl(const CommandBarControl&) = delete;
  CommandBarControl& operator=(const CommandBarControl&) = delete;

  std::int32_t Type() const { return type_; }
  std::int32_t Id() const { return id_; }
  bool BuiltIn() const { return builtIn_; }
  bool Temporary() const { return temporary_; }

  bool BeginGroup() const;
  void BeginGroup(bool value);
  QString Caption() const;
  void Caption(const QString& value);
  QString TooltipText() const;
  void TooltipText(const QString& value);
  bool Enabled() const;
  void Enabled(bool value);
  bool Visible() const;
  void Visible(bool value);
  std::int32_t HelpContextId() const;
  void HelpContextId(std::int32_t value);
  // 1-based position among the parent's controls.
  std::int32_t Index() const;
  std::int32_t Width() const;
  void Width(std::int32_t value);
  std::int32_t Style() const;
  void Style(std::int32_t value);
  // Buttons: msoButtonUp or msoButtonDown.
  std::int32_t State() const;
  void State(std::int32_t value);
  // A built-in face by number (0: none).
  std::int32_t FaceId() const;
  void FaceId(std::int32_t value);
  // The face: defined with Qt Gui apart from the rest (korrin_office_gui), which runs without
  // it. Takes the face, and the mask when there is one, from the clipboard formats above.
  // Raises when the clipboard holds no face.
  void PasteFace();
  QImage Picture() const;
  void Picture(const QImage& value);
  QImage Mask() const;
  void Mask(const QImage& value);

  // Combo boxes. Index is 1-based; 0 or missing appends.
  void AddItem(const QString& text, std::int32_t index = 0);
  std::int32_t ListCount() const;
  QString List(std::int32_t index) const;
  void Clear();
  // 0 when nothing is chosen. Setting it from code raises no Change.
  std::int32_t ListIndex() const;
  void ListIndex(std::int32_t value);

  // Popups: their own controls.
  std::shared_ptr<CommandBarControls> Controls();

  // Removes the control (and a popup's controls) from its bar.
  void Delete();
  bool Deleted() const { return deleted_; }

  // Handlers (the add-in's bound variables); a token to remove one again.
  std::int32_t AddClickHandler(ClickHandler handler);
  std::int32_t AddChangeHandler(ChangeHandler handler);
  void RemoveHandler(std::int32_t token);

  // The host: a user clicked the button (or chose the menu item). Calls every Click handler in
  // the order they were added; returns CancelDefault as the handlers left it.
  bool Execute();
  // The host: a user chose list entry `index` (1-based); sets ListIndex, then calls every Change
  // handler.
  void Choose(std::int32_t index);

  CommandBars& Owner() const { return owner_; }
  CommandBarControls* Parent() const { return parent_; }

 private:
  friend class CommandBarControls;
  friend class CommandBars;
  void Check(const char* member) const;
  void Changed();
  void MarkDeleted();

  CommandBars& owner_;
  CommandBarControls* parent_;
  std::int32_t type_;
  std::int32_t id_;
  bool temporary_;
  bool builtIn_;
  bool deleted_ = false;
  bool beginGroup_ = false;
  QString caption_;
  QString tooltip_;
  bool enabled_ = true;
  bool visible_ = true;
  std::int32_t helpContextId_ = 0;
  std::int32_t width_ = 0;
  std::int32_t style_ = msoButtonAutomatic;
  std::int32_t state_ = msoButtonUp;
  std::int32_t faceId_ = 0;
  // Null for none. Held through a pointer so that making and ending controls needs no Qt Gui.
  std::shared_ptr<const QImage> picture_;
  std::shared_ptr<const QImage> mask_;
  QStringList items_;
  std::int32_t listIndex_ = 0;
  std::shared_ptr<CommandBarControls> controls_;
  struct Handler {
    std::int32_t token;
    ClickHandler click;
    ChangeHandler change;
  };
  std::vector<Handler> handlers_;
};

// The controls of a bar or a popup, in order.
class CommandBarControls {
 public:
  CommandBarControls(CommandBars& owner, CommandBarControl* popup) : owner_(owner), popup_(popup) {}
  // Before: the 1-based position to insert at (0: at the end). Raises for an unknown type or a
  // position past the end.
  std::shared_ptr<CommandBarControl> Add(std::int32_t Type = msoControlButton, std::int32_t Id = 1,
                                         const QString& Parameter = QString(), std::int32_t Before = 0,
                                         bool Temporary = false);
  std::int32_t Count() const { return static_cast<std::int32_t>(controls_.size()); }
  // By 1-based position.
  std::shared_ptr<CommandBarControl> Item(std::int32_t index) const;
  // By caption, compared exactly; raises when none has it.
  std::shared_ptr<CommandBarControl> Item(const QString& caption) const;
  std::int32_t IndexOf(const CommandBarControl* control) const;
  const std::vector<std::shared_ptr<CommandBarControl>>& All() const { return controls_; }

 private:
  friend class CommandBarControl;
  friend class CommandBar;
  friend class CommandBars;
  void Remove(const CommandBarControl* control);
  void DeleteAll();

  CommandBars& owner_;
  CommandBarControl* popup_;
  std::vector<std::shared_ptr<CommandBarControl>> controls_;
};

// A toolbar, the menu bar or a context menu.
class CommandBar {
 public:
  CommandBar(CommandBars& owner, QString name, std::int32_t position, bool menuBar, bool temporary,
             bool builtIn);
  QString Name() const { return name_; }
  std::int32_t Position() const { return position_; }
  bool MenuBar() const { return menuBar_; }
  bool Temporary() const { return temporary_; }
  bool BuiltIn() const { return builtIn_; }
  bool Visible() const;
  void Visible(bool value);
  std::shared_ptr<CommandBarControls> Controls();
  // Removes a bar an add-in added; a built-in bar cannot be deleted.
  void Delete();
  bool Deleted() const { return deleted_; }

 private:
  friend class CommandBars;
  void Check(const char* member) const;

  CommandBars& owner_;
  QString name_;
  std::int32_t position_;
  bool menuBar_;
  bool temporary_;
  bool builtIn_;
  bool visible_ = false;
  bool deleted_ = false;
  std::shared_ptr<CommandBarControls> controls_;
};

class CommandBars {
 public:
  // The host's own bars: "Menu Bar" with its menus, and the context menus "Shapes", "Pictures
  // Context Menu" and "OLE Object", all built in.
  static std::shared_ptr<CommandBars> CreateWithBuiltIns();
  // No bars at all.
  CommandBars() = default;
  CommandBars(const CommandBars&) = delete;
  CommandBars& operator=(const CommandBars&) = delete;

  // Raises when a bar of that name exists.
  std::shared_ptr<CommandBar> Add(const QString& Name, std::int32_t Position = msoBarTop, bool MenuBar = false,
                                  bool Temporary = false);
  // A built-in bar of the host.
  std::shared_ptr<CommandBar> AddBuiltIn(const QString& Name, std::int32_t Position, bool MenuBar);
  std::int32_t Count() const { return static_cast<std::int32_t>(bars_.size()); }
  std::shared_ptr<CommandBar> Item(std::int32_t index) const;
  // By name, exactly; raises when there is none.
  std::shared_ptr<CommandBar> Item(const QString& name) const;
  // Null when there is none.
  std::shared_ptr<CommandBar> Find(const QString& name) const;
  const std::vector<std::shared_ptr<CommandBar>>& All() const { return bars_; }

  // The host redraws when the bars change: the listener runs after every change of a bar, a
  // control or a list. Returns a token for RemoveListener.
  std::int32_t AddListener(std::function<void()> listener);
  void RemoveListener(std::int32_t token);
  // Counts every change; a host compares it to skip redraws.
  std::uint64_t ChangeCount() const { return changes_; }

 private:
  friend class CommandBar;
  friend class CommandBarControl;
  friend class CommandBarControls;
  void Changed();
  void Remove(const CommandBar* bar);
  std::int32_t NextToken() { return ++tokens_; }

  std::vector<std::shared_ptr<CommandBar>> bars_;
  std::vector<std::pair<std::int32_t, std::function<void()>>> listeners_;
  std::uint64_t changes_ = 0;
  std::int32_t tokens_ = 0;
};

}  // namespace korrin::office
