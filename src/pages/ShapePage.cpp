// The frame of the shape property pages.
#include "pages/ShapePage.h"

#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/InterfaceTexts.h"
#include "common/Settings.h"
#include "connections/ConnectionCollection.h"
#include "connections/clsConnection.h"
#include "model/clsPresentation.h"
#include "model/clsshape.h"
#include "pages/PageSupport.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/DocumentWindow.h"
#include "platform/office/Presentation.h"
#include "platform/office/Selection.h"
#include "platform/office/Shape.h"
#include "platform/office/ShapeRange.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>

namespace korrin::pages {

ShapePage::ShapePage(std::int32_t sourceType, bool withPreview, QWidget* parent)
    : QDialog(parent), sourceType_(sourceType), withPreview_(withPreview) {
  cmdClose = makeButton(this, "cmdClose");
  cmdClose->setText(txtOK);
  cmdClose->setDefault(true);
  cmdClose->setAutoDefault(false);
  cmdClose->setEnabled(false);
  cmdCancel = makeButton(this, "cmdCancel");
  cmdCancel->setText(txtCancel);
  cmdCancel->setAutoDefault(false);
  cmdClear = makeButton(this, "cmdClear");
  cmdClear->setText(txtClear);
  cmdClear->setAutoDefault(false);
  connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
  if (withPreview_) {
    chkNoPreview = makeCheck(this, "chkNoPreview");
    chkNoPreview->setText(txtNoPreview);
    frmPreview = makeFrame(this, "frmPreview");
    frmPreview->setTitle(txtPreview2);
    connect(chkNoPreview, &QCheckBox::toggled, this, [this] { chkNoPreview_Click(); });
  }
}

ShapePage::~ShapePage() = default;

void ShapePage::LoadStep() {
  // The bottom row was made before the page's own controls: Tab reaches it after them, left to
  // right as it stands (with whatever the page put into it).
  if (buttonRow_) {
    std::vector<QWidget*> row;
    for (int i = 0; i < buttonRow_->count(); ++i)
      if (QWidget* w = buttonRow_->itemAt(i)->widget()) row.push_back(w);
    QWidget* last = nullptr;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
      if (std::find(row.begin(), row.end(), w) == row.end()) last = w;
    for (QWidget* w : row) {
      if (last) setTabOrder(last, w);
      last = w;
    }
  }
  ui::centreOnScreen(*this);
  if (!withPreview_) return;
  const QSignalBlocker quiet(chkNoPreview);
  chkNoPreview->setChecked(gNoPreview != 0);
  // Run once whether or not the box changed.
  chkNoPreview_Click();
}

QHBoxLayout* ShapePage::ButtonRow() {
  auto* row = new QHBoxLayout;
  buttonRow_ = row;
  if (chkNoPreview) row->addWidget(chkNoPreview);
  row->addStretch(1);
  row->addWidget(cmdClear);
  row->addWidget(cmdClose);
  row->addWidget(cmdCancel);
  return row;
}

bool ShapePage::SetMember(const QString& name, const std::any& value) {
  if (name == QLatin1String("ActivePresentation")) {
    if (const auto* p = std::any_cast<clsPresentation*>(&value)) {
      ActivePresentation(*p);
      return true;
    }
    if (const auto* p = std::any_cast<std::shared_ptr<clsPresentation>>(&value)) {
      ActivePresentation(*p);
      return true;
    }
    return false;
  }
  if (name == QLatin1String("Connections")) {
    if (const auto* c = std::any_cast<std::shared_ptr<ConnectionCollection>>(&value)) {
      Connections(*c);
      return true;
    }
  }
  return false;
}

std::any ShapePage::Member(const QString& name) const { return {}; }

void ShapePage::Terminate() {
  selected_.clear();
  storedTypes_.clear();
  selection_.reset();
  connections_.reset();
  modelHold_.reset();
  model_ = nullptr;
}

void ShapePage::ActivePresentation(const std::shared_ptr<clsPresentation>& model) {
  modelHold_ = model;
  ActivePresentation(model.get());
}

void ShapePage::ActivePresentation(clsPresentation* model) {
  model_ = model;
  selected_.clear();
  storedTypes_.clear();
  selection_.reset();
  if (model_) {
    IgnoringErrors([&] {
      selection_ = model_->ActivePresentation()->Application()->ActiveWindow()->Selection();
    });
  }
  Feed();
}

void ShapePage::Connections(const std::shared_ptr<ConnectionCollection>& connections) { connections_ = connections; }

std::shared_ptr<office::ShapeRange> ShapePage::SelectionShapes() const {
  std::shared_ptr<office::ShapeRange> range;
  if (selection_) IgnoringErrors([&] { range = selection_->ShapeRange(); });
  return range;
}

void ShapePage::WrapSelection(bool skipGroups) {
  const auto range = SelectionShapes();
  if (!range) return;
  std::int32_t count = 0;
  IgnoringErrors([&] { count = range->Count(); });
  for (std::int32_t i = 1; i <= count; ++i) {
    IgnoringErrors([&] {
      const auto shape = range->Item(i);
      if (skipGroups && shape->Type() == office::msoGroup) return;
      auto wrapped = std::make_unique<clsshape>();
      IgnoringErrors([&] { wrapped->ShapeItem(shape); });
      storedTypes_.push_back(wrapped->KorrinEnabled() ? wrapped->SourceType() : clsshape::kNone);
      wrapped->SourceType(sourceType_);
      selected_.push_back(std::move(wrapped));
    });
  }
}

std::shared_ptr<ConnectionCollection> ShapePage::ModelConnections() const {
  return model_ ? model_->Connections() : nullptr;
}

std::shared_ptr<clsConnection> ShapePage::ConnectionByNumber(const QString& number) const {
  return ConnectionByNumber(ModelConnections().get(), number);
}

std::shared_ptr<clsConnection> ShapePage::ConnectionByNumber(const ConnectionCollection* list,
                                                             const QString& number) const {
  if (!list || number.isEmpty()) return nullptr;
  for (const auto& entry : *list) {
    if (entry.item && entry.item->ConnectionTagNumber() == number) return entry.item;
  }
  return nullptr;
}

QString ShapePage::CommonText(const std::function<QString(const clsshape&)>& value) const {
  if (selected_.empty()) return QString();
  const QString first = value(*selected_.front());
  for (const auto& s : selected_) {
    if (value(*s) != first) return QString();
  }
  return first;
}

double ShapePage::CommonNumber(const std::function<double(const clsshape&)>& value) const {
  if (selected_.empty()) return 0;
  const double first = value(*selected_.front());
  for (const auto& s : selected_) {
    if (value(*s) != first) return 0;
  }
  return first;
}

std::int32_t ShapePage::StoredSourceType(const clsshape& shape) const {
  for (std::size_t i = 0; i < selected_.size(); ++i) {
    if (selected_[i].get() == &shape) return storedTypes_[i];
  }
  return clsshape::kNone;
}

void ShapePage::cmdClose_Click() {
  if (withPreview_) gNoPreview = chkNoPreview->isChecked() ? 1 : 0;
  const bool manual = modGlobalFunctions::GetSettingValue(QStringLiteral("ManualUpdateDesign"), QString()) ==
                      QLatin1String("1");
  for (const auto& s : selected_) {
    IgnoringErrors([&] {
      if (!ShouldCommit(*s)) return;
      // Values chosen after Clear would be written without a source type and read back as a
      // broken link: a cleared shape loses all its data tags.
      if (cleared_ && clearRemovesLink_) {
        const QString unchanged = QStringLiteral("-1");
        s->NewConnectionTagNumber(unchanged);
        s->NewColumnName(unchanged);
        s->NewRow(-1);
        s->NewDateFormat(unchanged);
        s->NewObjectFolder(unchanged);
        s->NewObjectExtension(unchanged);
        s->NewFormat(unchanged);
        s->SourceType(clsshape::kNone);
      }
      StageBeforeCommit(*s);
      s->SetShapeTags();
      FillShape(*s, manual);
    });
  }
  IgnoringErrors([&] { AfterCommit(manual); });
  accept();
}

void ShapePage::cmdCancel_Click() { reject(); }

void ShapePage::cmdClear_Click() {
  ClearFields();
  for (const auto& s : selected_) s->SourceType(clsshape::kNone);
  cleared_ = true;
  cmdClose->setEnabled(true);
}

void ShapePage::chkNoPreview_Click() {
  if (!chkNoPreview) return;
  const bool off = chkNoPreview->isChecked();
  frmPreview->setEnabled(!off);
  if (off) {
    PreviewOff();
  } else {
    PreviewOn();
    GetPreview();
  }
}

void ShapePage::keyPressEvent(QKeyEvent* event) {
  if (!ui::escapePressesCancel(event, cmdCancel)) QDialog::keyPressEvent(event);
}

}  // namespace korrin::pages
