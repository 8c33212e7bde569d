#include "platform/office/CommandBars.h"

#include <algorithm>

#include "platform/office/OfficeErrors.h"

namespace korrin::office {

namespace {

QString Source(const char* member) { return QStringLiteral("CommandBarControl.") + QLatin1String(member); }

}  // namespace

QString WithoutMnemonic(const QString& caption) {
  QString out;
  out.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption.at(i) == u'&') {
      if (i + 1 < caption.size() && caption.at(i + 1) == u'&') {
        out += u'&';
        ++i;
      }
      continue;
    }
    out += caption.at(i);
  }
  return out;
}

CommandBarControl::CommandBarControl(CommandBars& owner, CommandBarControls* parent, std::int32_t type,
                                     std::int32_t id, bool temporary, bool builtIn)
    : owner_(owner), parent_(parent), type_(type), id_(id), temporary_(temporary), builtIn_(builtIn) {
  if (type_ == msoControlPopup) controls_ = std::make_shared<CommandBarControls>(owner_, this);
}

CommandBarControl::~CommandBarControl() = default;

void CommandBarControl::Check(const char* member) const {
  if (deleted_) throwObjectGone(Source(member));
}

void CommandBarControl::Changed() { owner_.Changed(); }

#define KORRIN_PROPERTY(Type, Name, field)        \
  Type CommandBarControl::Name() const {          \
    Check(#Name);                                 \
    return field;                                 \
  }                                               \
  void CommandBarControl::Name(Type value) {      \
    Check(#Name);                                 \
    if (field == value) return;                   \
    field = value;                                \
    Changed();                                    \
  }

KORRIN_PROPERTY(bool, BeginGroup, beginGroup_)
KORRIN_PROPERTY(bool, Enabled, enabled_)
KORRIN_PROPERTY(bool, Visible, visible_)
KORRIN_PROPERTY(std::int32_t, HelpContextId, helpContextId_)
KORRIN_PROPERTY(std::int32_t, Width, width_)
KORRIN_PROPERTY(std::int32_t, Style, style_)
KORRIN_PROPERTY(std::int32_t, FaceId, faceId_)

#undef KORRIN_PROPERTY

QString CommandBarControl::Caption() const {
  Check("Caption");
  return caption_;
}

void CommandBarControl::Caption(const QString& value) {
  Check("Caption");
  if (caption_ == value) return;
  caption_ = value;
  Changed();
}

QString CommandBarControl::TooltipText() const {
  Check("TooltipText");
  return tooltip_;
}

void CommandBarControl::TooltipText(const QString& value) {
  Check("TooltipText");
  if (tooltip_ == value) return;
  tooltip_ = value;
  Changed();
}

std::int32_t CommandBarControl::Index() const {
  Check("Index");
  return parent_ ? parent_->IndexOf(this) : 0;
}

std::int32_t CommandBarControl::State() const {
  Check("State");
  if (type_ != msoControlButton) throwInvalidRequest(Source("State"), QStringLiteral("Only a button has a state."));
  return state_;
}

void CommandBarControl::State(std::int32_t value) {
  Check("State");
  if (type_ != msoControlButton) throwInvalidRequest(Source("State"), QStringLiteral("Only a button has a state."));
  if (value != msoButtonUp && value != msoButtonDown && value != 1)
    throwInvalidRequest(Source("State"), QStringLiteral("A button's state is up or down."));
  if (state_ == value) return;
  state_ = value;
  Changed();
}

void CommandBarControl::AddItem(const QString& text, std::int32_t index) {
  Check("AddItem");
  if (type_ != msoControlComboBox) throwInvalidRequest(Source("AddItem"), QStringLiteral("Only a list has items."));
  if (index < 0 || index > ListCount() + 1) throwOutOfRange(Source("AddItem"), index, ListCount() + 1, QStringLiteral("positions"));
  if (index == 0 || index == ListCount() + 1)
    items_.append(text);
  else
    items_.insert(index - 1, text);
  Changed();
}

std::int32_t CommandBarControl::ListCount() const {
  Check("ListCount");
  return static_cast<std::int32_t>(items_.size());
}

QString CommandBarControl::List(std::int32_t index) const {
  Check("List");
  if (index < 1 || index > ListCount()) throwOutOfRange(Source("List"), index, ListCount(), QStringLiteral("items"));
  return items_.at(index - 1);
}

void CommandBarControl::Clear() {
  Check("Clear");
  items_.clear();
  listIndex_ = 0;
  Changed();
}

std::int32_t CommandBarControl::ListIndex() const {
  Check("ListIndex");
  return listIndex_;
}

void CommandBarControl::ListIndex(std::int32_t value) {
  Check("ListIndex");
  if (type_ != msoControlComboBox) throwInvalidRequest(Source("ListIndex"), QStringLiteral("Only a list has an index."));
  if (value < 0 || value > ListCount()) throwOutOfRange(Source("ListIndex"), value, ListCount(), QStringLiteral("items"));
  if (listIndex_ == value) return;
  listIndex_ = value;
  Changed();
}

std::shared_ptr<CommandBarControls> CommandBarControl::Controls() {
  Check("Controls");
  if (!controls_) throwInvalidRequest(Source("Controls"), QStringLiteral("Only a popup has controls."));
  return controls_;
}

void CommandBarControl::MarkDeleted() {
  if (controls_) controls_->DeleteAll();
  deleted_ = true;
  handlers_.clear();
}

void CommandBarControl::Delete() {
  Check("Delete");
  // Keep this object alive while its parent lets go of it.
  const auto self = shared_from_this();
  MarkDeleted();
  if (parent_) parent_->Remove(this);
  Changed();
}

std::int32_t CommandBarControl::AddClickHandler(ClickHandler handler) {
  Check("Click");
  const std::int32_t token = owner_.NextToken();
  handlers_.push_back({token, std::move(handler), nullptr});
  return token;
}

std::int32_t CommandBarControl::AddChangeHandler(ChangeHandler handler) {
  Check("Change");
  const std::int32_t token = owner_.NextToken();
  handlers_.push_back({token, nullptr, std::move(handler)});
  return token;
}

void CommandBarControl::RemoveHandler(std::int32_t token) {
  std::erase_if(handlers_, [token](const Handler& h) { return h.token == token; });
}

bool CommandBarControl::Execute() {
  Check("Execute");
  bool cancelDefault = false;
  const auto self = shared_from_this();
  // A handler may add or remove handlers (or delete the control): run over a copy.
  const auto handlers = handlers_;
  for (const auto& h : handlers) {
    if (deleted_) break;
    if (h.click) h.click(self, cancelDefault);
  }
  return cancelDefault;
}

void CommandBarControl::Choose(std::int32_t index) {
  Check("Choose");
  ListIndex(index);
  const auto self = shared_from_this();
  const auto handlers = handlers_;
  for (const auto& h : handlers) {
    if (deleted_) break;
    if (h.change) h.change(self);
  }
}

std::shared_ptr<CommandBarControl> CommandBarControls::Add(std::int32_t Type, std::int32_t Id,
                                                           const QString& Parameter, std::int32_t Before,
                                                           bool Temporary) {
  const QString source = QStringLiteral("CommandBarControls.Add");
  if (popup_ && popup_->Deleted()) throwObjectGone(source);
  if (Type != msoControlButton && Type != msoControlComboBox && Type != msoControlPopup)
    throwInvalidRequest(source, QStringLiteral("Control type %1 is not supported.").arg(Type));
  if (Before < 0 || Before > Count() + 1) throwOutOfRange(source, Before, Count() + 1, QStringLiteral("positions"));
  auto control = std::make_shared<CommandBarControl>(owner_, this, Type, Id, Temporary, false);
  if (Before == 0 || Before == Count() + 1)
    controls_.push_back(control);
  else
    controls_.insert(controls_.begin() + (Before - 1), control);
  owner_.Changed();
  return control;
}

std::shared_ptr<CommandBarControl> CommandBarControls::Item(std::int32_t index) const {
  if (index < 1 || index > Count())
    throwOutOfRange(QStringLiteral("CommandBarControls.Item"), index, Count(), QStringLiteral("controls"));
  return controls_[static_cast<std::size_t>(index - 1)];
}

std::shared_ptr<CommandBarControl> CommandBarControls::Item(const QString& caption) const {
  for (const auto& control : controls_)
    if (control->caption_ == caption) return control;
  throwInvalidRequest(QStringLiteral("CommandBarControls.Item"), QStringLiteral("No control has the caption \"%1\".").arg(caption));
}

std::int32_t CommandBarControls::IndexOf(const CommandBarControl* control) const {
  for (std::size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i].get() == control) return static_cast<std::int32_t>(i + 1);
  return 0;
}

void CommandBarControls::Remove(const CommandBarControl* control) {
  std::erase_if(controls_, [control](const auto& c) { return c.get() == control; });
}

void CommandBarControls::DeleteAll() {
  for (const auto& control : controls_) control->MarkDeleted();
  controls_.clear();
}

CommandBar::CommandBar(CommandBars& owner, QString name, std::int32_t position, bool menuBar, bool temporary,
                       bool builtIn)
    : owner_(owner),
      name_(std::move(name)),
      position_(position),
      menuBar_(menuBar),
      temporary_(temporary),
      builtIn_(builtIn),
      controls_(std::make_shared<CommandBarControls>(owner, nullptr)) {}

void CommandBar::Check(const char* member) const {
  if (deleted_) throwObjectGone(QStringLiteral("CommandBar.") + QLatin1String(member));
}

bool CommandBar::Visible() const {
  Check("Visible");
  return visible_;
}

void CommandBar::Visible(bool value) {
  Check("Visible");
  if (visible_ == value) return;
  visible_ = value;
  owner_.Changed();
}

std::shared_ptr<CommandBarControls> CommandBar::Controls() {
  Check("Controls");
  return controls_;
}

void CommandBar::Delete() {
  Check("Delete");
  if (builtIn_) throwInvalidRequest(QStringLiteral("CommandBar.Delete"), QStringLiteral("A built-in bar cannot be deleted."));
  controls_->DeleteAll();
  deleted_ = true;
  owner_.Remove(this);
  owner_.Changed();
}

std::shared_ptr<CommandBars> CommandBars::CreateWithBuiltIns() {
  auto bars = std::make_shared<CommandBars>();
  auto menu = bars->AddBuiltIn(QStringLiteral("Menu Bar"), msoBarTop, true);
  menu->visible_ = true;
  // The host's menus, in the order a presentation program has them; the host fills them itself.
  // Each has a letter of its own; O is left to the add-in's popup ("K&orrin").
  const char* menus[] = {"&File", "&Edit", "&View", "&Insert", "Fo&rmat", "&Tools", "Sli&de Show", "&Window", "&Help"};
  std::int32_t id = 30002;
  for (const char* caption : menus) {
    auto control = std::make_shared<CommandBarControl>(*bars, menu->controls_.get(), msoControlPopup, id++, false, true);
    control->caption_ = QString::fromLatin1(caption);
    menu->controls_->controls_.push_back(control);
  }
  for (const char* name : {"Shapes", "Pictures Context Menu", "OLE Object"})
    bars->AddBuiltIn(QString::fromLatin1(name), msoBarPopup, false);
  return bars;
}

std::shared_ptr<CommandBar> CommandBars::Add(const QString& Name, std::int32_t Position, bool MenuBar, bool Temporary) {
  if (Find(Name))
    throwInvalidRequest(QStringLiteral("CommandBars.Add"), QStringLiteral("A command bar named \"%1\" exists already.").arg(Name));
  auto bar = std::make_shared<CommandBar>(*this, Name, Position, MenuBar, Temporary, false);
  bars_.push_back(bar);
  Changed();
  return bar;
}

std::shared_ptr<CommandBar> CommandBars::AddBuiltIn(const QString& Name, std::int32_t Position, bool MenuBar) {
  auto bar = Add(Name, Position, MenuBar, false);
  bar->builtIn_ = true;
  return bar;
}

std::shared_ptr<CommandBar> CommandBars::Item(std::int32_t index) const {
  if (index < 1 || index > Count())
    throwOutOfRange(QStringLiteral("CommandBars.Item"), index, Count(), QStringLiteral("command bars"));
  return bars_[static_cast<std::size_t>(index - 1)];
}

std::shared_ptr<CommandBar> CommandBars::Item(const QString& name) const {
  if (auto bar = Find(name)) return bar;
  throwInvalidRequest(QStringLiteral("CommandBars.Item"), QStringLiteral("There is no command bar named \"%1\".").arg(name));
}

std::shared_ptr<CommandBar> CommandBars::Find(const QString& name) const {
  for (const auto& bar : bars_)
    if (bar->Name() == name) return bar;
  return nullptr;
}

std::int32_t CommandBars::AddListener(std::function<void()> listener) {
  const std::int32_t token = NextToken();
  listeners_.emplace_back(token, std::move(listener));
  return token;
}

void CommandBars::RemoveListener(std::int32_t token) {
  std::erase_if(listeners_, [token](const auto& l) { return l.first == token; });
}

void CommandBars::Changed() {
  ++changes_;
  const auto listeners = listeners_;
  for (const auto& l : listeners) l.second();
}

void CommandBars::Remove(const CommandBar* bar) {
  std::erase_if(bars_, [bar](const auto& b) { return b.get() == bar; });
}

}  // namespace korrin::office
