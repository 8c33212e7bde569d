// The slide settings dialog.
#include "dialogs/frmSlidePropertyPage.h"
#include "dialogs/DialogTexts.h"
#include "dialogs/TabbedFrame.h"

#include "common/DebugLog.h"
#include "common/ErrorHandling.h"
#include "common/InterfaceTexts.h"
#include "common/modOEM.h"
#include "connections/ConnectionCollection.h"
#include "connections/clsConnection.h"
#include "filling/GraphFill.h"
#include "model/SlideScrollSettings.h"
#include "model/clsPresentation.h"
#include "model/clsshape.h"
#include "platform/format/Conversions.h"
#include "platform/office/Master.h"
#include "platform/office/Presentation.h"
#include "platform/office/Rows.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/Table.h"
#include "platform/office/Tags.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/ListFill.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UpDownBuddy.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace korrin {

namespace {

const QString kObjectName = QStringLiteral("frmSlidePropertyPage");
constexpr int kNumbers = 1000;
// The smallest step time the dialog offers; a record with none is not written at all.
constexpr std::int32_t kMinimumStepTime = 1;

QString prefixOf(const char16_t* prefix) { return QString::fromUtf16(prefix); }

// The text as a whole number; nullopt when it does not convert.
std::optional<std::int32_t> wholeNumber(const QString& text) {
  try {
    return fmt::CLng(fmt::Value(text));
  } catch (...) {
    return std::nullopt;
  }
}

template <class W>
W* named(W* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

}  // namespace

static const ui::DialogRegistration registration(
    "frmSlidePropertyPage", [] { return std::make_unique<frmSlidePropertyPage>(); });

frmSlidePropertyPage::frmSlidePropertyPage(QWidget* parent) : QDialog(parent) {
  setObjectName(kObjectName);
  buildControls();
  assignCaptions();
  ui::resizeTwips(*this, 6600, 5400);
  ui::centreOnScreen(*this);
}

frmSlidePropertyPage::~frmSlidePropertyPage() { Terminate(); }

void frmSlidePropertyPage::buildControls() {
  TabStrip1 = dialogs::makeTabStrip(*this, 2);

  pageGeneral_ = new QWidget(this);
  chkHideWhenNoData = named(new QCheckBox(pageGeneral_), "chkHideWhenNoData");
  chkRefreshLinkedObjects = named(new QCheckBox(pageGeneral_), "chkRefreshLinkedObjects");
  auto* general = new QVBoxLayout(pageGeneral_);
  general->addWidget(chkHideWhenNoData);
  general->addWidget(chkRefreshLinkedObjects);
  general->addStretch(1);

  pageScrolling_ = new QWidget(this);
  ConnectionList = named(new QListWidget(pageScrolling_), "ConnectionList");
  ConnectionList->setSelectionMode(QAbstractItemView::SingleSelection);
  chkScrollingEnabled = named(new QCheckBox(pageScrolling_), "chkScrollingEnabled");
  chkMasterScrolling = named(new QCheckBox(pageScrolling_), "chkMasterScrolling");

  frmScrollStep = named(new QGroupBox(pageScrolling_), "frmScrollStep");
  lblScrollStep = named(new QLabel(frmScrollStep), "lblScrollStep");
  txtScrollStep = named(new QLineEdit(frmScrollStep), "txtScrollStep");
  UpDown1 = named(new ui::UpDownBuddy(frmScrollStep), "UpDown1");
  lblScrollTime = named(new QLabel(frmScrollStep), "lblScrollTime");
  txtScrollTime = named(new QLineEdit(frmScrollStep), "txtScrollTime");
  UpDown2 = named(new ui::UpDownBuddy(frmScrollStep), "UpDown2");
  lblRefreshRateUnits = named(new QLabel(frmScrollStep), "lblRefreshRateUnits");
  lblScrollStep->setBuddy(txtScrollStep);
  lblScrollTime->setBuddy(txtScrollTime);
  auto* stepGrid = new QGridLayout(frmScrollStep);
  stepGrid->addWidget(lblScrollStep, 0, 0);
  stepGrid->addWidget(txtScrollStep, 0, 1);
  stepGrid->addWidget(UpDown1, 0, 2);
  stepGrid->addWidget(lblScrollTime, 1, 0);
  stepGrid->addWidget(txtScrollTime, 1, 1);
  stepGrid->addWidget(UpDown2, 1, 2);
  stepGrid->addWidget(lblRefreshRateUnits, 1, 3);
  stepGrid->setColumnStretch(4, 1);

  frmScrollPages = named(new QGroupBox(pageScrolling_), "frmScrollPages");
  lblScrollPages = named(new QLabel(frmScrollPages), "lblScrollPages");
  txtScrollPages = named(new QLineEdit(frmScrollPages), "txtScrollPages");
  UpDown3 = named(new ui::UpDownBuddy(frmScrollPages), "UpDown3");
  lblScrollPagesUnit = named(new QLabel(frmScrollPages), "lblScrollPagesUnit");
  lblScrollPages->setBuddy(txtScrollPages);
  auto* pagesRow = new QGridLayout(frmScrollPages);
  pagesRow->addWidget(lblScrollPages, 0, 0);
  pagesRow->addWidget(txtScrollPages, 0, 1);
  pagesRow->addWidget(UpDown3, 0, 2);
  pagesRow->addWidget(lblScrollPagesUnit, 0, 3);
  pagesRow->setColumnStretch(4, 1);
  for (QLineEdit* box : {txtScrollStep, txtScrollTime, txtScrollPages}) box->setMaximumWidth(80);

  auto* scrolling = new QVBoxLayout(pageScrolling_);
  scrolling->addWidget(ConnectionList, 1);
  scrolling->addWidget(chkScrollingEnabled);
  scrolling->addWidget(chkMasterScrolling);
  scrolling->addWidget(frmScrollStep);
  scrolling->addWidget(frmScrollPages);

  // The pages share one place, sized for the larger, so switching tabs moves nothing.
  dialogs::layOutTabbedFrame(*this, TabStrip1, pages_, cmdClose, cmdCancel);
  pages_->setFrameShape(QFrame::StyledPanel);
  pages_->addWidget(pageGeneral_);
  pages_->addWidget(pageScrolling_);

  // The states the controls are created with.
  chkScrollingEnabled->setEnabled(false);
  chkMasterScrolling->setEnabled(false);
  for (QWidget* w : std::initializer_list<QWidget*>{
           lblScrollStep, txtScrollStep, UpDown1, lblScrollTime, txtScrollTime, UpDown2,
           lblRefreshRateUnits, lblScrollPages, txtScrollPages, UpDown3, lblScrollPagesUnit})
    w->setEnabled(false);

  connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
  connect(ConnectionList, &QListWidget::currentRowChanged, this, [this] { ConnectionList_Click(); });
  connect(chkHideWhenNoData, &QCheckBox::toggled, this, [this] { chkHideWhenNoData_Click(); });
  connect(chkRefreshLinkedObjects, &QCheckBox::toggled, this, [this] { chkRefreshLinkedObjects_Click(); });
  connect(chkScrollingEnabled, &QCheckBox::toggled, this, [this] { chkScrollingEnabled_Click(); });
  connect(chkMasterScrolling, &QCheckBox::toggled, this, [this] { chkMasterScrolling_Click(); });
  connect(txtScrollStep, &QLineEdit::textChanged, this, [this] { txtScrollStep_Change(); });
  connect(txtScrollTime, &QLineEdit::textChanged, this, [this] { txtScrollTime_Change(); });
  connect(txtScrollPages, &QLineEdit::textChanged, this, [this] { txtScrollPages_Change(); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  chkHideWhenNoData->installEventFilter(this);
  chkScrollingEnabled->installEventFilter(this);
}

void frmSlidePropertyPage::assignCaptions() {
  setWindowTitle(txtSlideProperties3);
  TabStrip1->setTabText(0, txtGeneral);
  TabStrip1->setTabText(1, txtScrolling);
  chkHideWhenNoData->setText(txtHideThisSlideWhenThere);
  chkRefreshLinkedObjects->setText(txtRefreshLinkedObjectsAutomatically);
  chkScrollingEnabled->setText(txtEnabled);
  chkMasterScrolling->setText(txtMasterScrollingConnection);
  frmScrollStep->setTitle(txtScrolling2);
  lblScrollStep->setText(txtStepSize);
  lblScrollTime->setText(txtStepTime);
  lblRefreshRateUnits->setText(txtMilliseconds2);
  frmScrollPages->setTitle(txtPagesOfflinePresentationsOnly);
  lblScrollPages->setText(txtScrollOver);
  lblScrollPagesUnit->setText(txtPages);
  cmdClose->setText(txtOK);
  cmdCancel->setText(txtCancel);
  // The boxes of the two frames line up under each other.
  const int labels = std::max({lblScrollStep->sizeHint().width(), lblScrollTime->sizeHint().width(),
                               lblScrollPages->sizeHint().width()});
  for (QLabel* l : {lblScrollStep, lblScrollTime, lblScrollPages}) l->setMinimumWidth(labels);
}

bool frmSlidePropertyPage::isMaster() const { return std::lround(slideIndex_) == 0; }

void frmSlidePropertyPage::Load() {
  if (loaded_) return;
  loaded_ = true;
  slideProperties_ = clsSlide();

  std::shared_ptr<office::Presentation> presentation;
  IgnoringErrors([&] {
    if (presentation_) presentation = presentation_->ActivePresentation();
  });
  // The tags that hold this slide's records: the slide's own, or the presentation's for the
  // slide master.
  std::shared_ptr<office::Tags> tags;
  std::shared_ptr<office::ShapeContainer> container;
  IgnoringErrors([&] {
    if (!presentation) return;
    if (isMaster()) {
      tags = presentation->Tags();
      container = presentation->SlideMaster();
    } else {
      const auto slide = presentation->Slides()->Item(static_cast<std::int32_t>(std::lround(slideIndex_)));
      container = slide;
      tags = slide->Tags();
    }
  });

  IgnoringErrors([&] {
    const QString prefix = prefixOf(isMaster() ? clsSlide::kMasterRecordTag : clsSlide::kSlideRecordTag);
    for (std::int32_t t = 1; t <= tags->Count(); ++t)
      IgnoringErrors([&] {
        if (tags->Name(t).startsWith(prefix)) slideProperties_.TagString(tags->Value(t));
      });
  });

  if (presentation_ && connections_ && slideIndex_ > -1) {
    allConnections_.clear();
    IgnoringErrors([&] {
      for (const auto& entry : *connections_) allConnections_.push_back(entry.item);
    });
    largestRow_ = 1;

    IgnoringErrors([&] {
      const QString prefix = prefixOf(clsSlide::kScrollRecordPrefix);
      for (std::int32_t t = 1; t <= tags->Count(); ++t)
        IgnoringErrors([&] {
          const QString name = tags->Name(t);
          if (name.startsWith(prefix)) slideProperties_.AddScrollInfo(name.mid(prefix.size()), tags->Value(t));
        });
    });

    std::array<bool, kNumbers> used{};
    IgnoringErrors([&] {
      const auto shapes = container->Shapes();
      const std::int32_t count = shapes->Count();
      clsshape ShapeItem;
      for (std::int32_t i = 1; i <= count; ++i) {
        IgnoringErrors([&] {
          ShapeItem.ShapeItem(shapes->Item(i));
          if (ShapeItem.SourceType() == clsshape::kTextField && ShapeItem.Row() > largestRow_)
            largestRow_ = ShapeItem.Row();
        });
      }
      for (std::int32_t i = 1; i <= count; ++i) {
        IgnoringErrors([&] {
          const auto shape = shapes->Item(i);
          ShapeItem.ShapeItem(shape);
          if (!ShapeItem.KorrinEnabled()) return;
          bool uses = false;
          switch (ShapeItem.SourceType()) {
            case clsshape::kTextField:
            case clsshape::kLinkedObject:
              uses = !ShapeItem.ConnectionTagNumber().isEmpty() && !ShapeItem.columnname().isEmpty() &&
                     ShapeItem.Row() > 0;
              break;
            case clsshape::kGraph:
            case clsshape::kTable:
              uses = !ShapeItem.ConnectionTagNumber().isEmpty();
              break;
            default:
              break;
          }
          if (!uses) return;
          const std::int32_t n = fmt::CLng(fmt::Value(ShapeItem.ConnectionTagNumber()));
          if (n < 0 || n >= kNumbers) return;
          used[static_cast<std::size_t>(n)] = true;
          noteRowsShown(ShapeItem, shape, n);
        });
      }
    });

    for (const auto& connection : allConnections_) {
      IgnoringErrors([&] {
        const std::int32_t n = fmt::CLng(fmt::Value(connection->ConnectionTagNumber()));
        if (n < 0 || n >= kNumbers || !used[static_cast<std::size_t>(n)]) return;
        ui::addListItem(*ConnectionList, connection->ConnectionDescription());
        listedConnections_.push_back(connection);
      });
    }
    if (ConnectionList->count() > 0) ConnectionList->setCurrentRow(0);
  }

  UpDown1->setBuddy(txtScrollStep);
  UpDown1->setMin(1);
  UpDown1->setMax(9999);
  UpDown1->setIncrement(1);
  UpDown2->setBuddy(txtScrollTime);
  UpDown2->setMin(1);
  UpDown2->setMax(60000);
  UpDown2->setIncrement(100);
  UpDown3->setBuddy(txtScrollPages);
  UpDown3->setMin(1);
  UpDown3->setMax(9999);
  UpDown3->setIncrement(1);
  IgnoringErrors([&] {
    const std::int32_t slides = presentation->Slides()->Count();
    UpDown3->setMax(isMaster() ? slides + 1 : slides - static_cast<std::int32_t>(std::lround(slideIndex_)) + 1);
  });

  loadedProperties_ = slideProperties_;
  continuationPage_ = computeContinuationPage();
  ApplyTabState();
}

void frmSlidePropertyPage::showEvent(QShowEvent* event) {
  Load();
  QDialog::showEvent(event);
  if (!activated_) {
    activated_ = true;
    Form_Activate();
  }
}

void frmSlidePropertyPage::Form_Activate() {
  ShowConnectionSettings();
  UpdateScrollControls();
}

QString frmSlidePropertyPage::selectedNumber() const {
  const int row = ConnectionList->currentRow();
  if (row < 0 || row >= static_cast<int>(listedConnections_.size())) return {};
  return listedConnections_[static_cast<std::size_t>(row)]->ConnectionTagNumber();
}

void frmSlidePropertyPage::noteRowsShown(const clsshape& settings, const std::shared_ptr<office::Shape>& shape,
                                         std::int32_t number) {
  std::int32_t shown = 0;
  switch (settings.SourceType()) {
    case clsshape::kTextField:
    case clsshape::kLinkedObject:
      // Fields of rows 1 to the largest show a page of that many rows.
      shown = static_cast<std::int32_t>(std::lround(settings.Row()));
      break;
    case clsshape::kTable: {
      // The rows from the start row down take a page each; a table keeps its rows while it scrolls.
      const std::int32_t rows = shape->Table()->Rows()->Count();
      std::int32_t first = static_cast<std::int32_t>(std::lround(settings.StartFillingRowAt()));
      if (first < 1) first = 1;
      shown = std::max(rows - first + 1, 1);
      break;
    }
    default:
      // A graph shows as many rows as the step.
      return;
  }
  auto& limit = rowsShown_[number];
  if (settings.SourceType() == clsshape::kTable) {
    limit.table = limit.table > 0 ? std::min(limit.table, shown) : shown;
  } else {
    limit.fields = std::max(limit.fields, shown);
  }
}

std::int32_t frmSlidePropertyPage::largestStep(const QString& number) const {
  const auto found = rowsShown_.find(fmt::CLng(fmt::Value(number)));
  if (found == rowsShown_.end()) return 0;
  const RowsShown& limit = found->second;
  if (limit.table > 0 && limit.fields > 0) return std::min(limit.table, limit.fields);
  return limit.table > 0 ? limit.table : limit.fields;
}

bool frmSlidePropertyPage::StepsShowEveryRow() {
  for (std::size_t row = 0; row < listedConnections_.size(); ++row) {
    const auto& connection = listedConnections_[row];
    const QString n = connection->ConnectionTagNumber();
    bool scrolling = false;
    IgnoringErrors([&] { scrolling = slideProperties_.ScrollEnabled(n); });
    if (!scrolling) continue;
    const std::int32_t step = slideProperties_.ScrollStep(n);
    // A step stored before and left as it was is the user's earlier choice.
    bool unchanged = false;
    IgnoringErrors([&] { unchanged = loadedProperties_.ScrollEnabled(n) && loadedProperties_.ScrollStep(n) == step; });
    if (unchanged) continue;
    const std::int32_t largest = largestStep(n);
    if (step >= 1 && (largest == 0 || step <= largest)) continue;
    ui::MsgBox(dialog_texts::ScrollStepLeavesRowsOut(connection->ConnectionDescription(), step, largest),
               ui::vbExclamation, gProductLongName);
    TabStrip1->setCurrentIndex(1);
    ConnectionList->setCurrentRow(static_cast<int>(row));
    txtScrollStep->setFocus();
    txtScrollStep->selectAll();
    return false;
  }
  return true;
}

void frmSlidePropertyPage::ShowConnectionSettings() {
  isLoading_ = true;
  IgnoringErrors([&] {
    const QString n = selectedNumber();
    chkHideWhenNoData->setChecked(slideProperties_.HideWhenNoData() != 0);
    chkRefreshLinkedObjects->setChecked(slideProperties_.RefreshLinkedObjects() != 0);
    bool scrolling = false;
    IgnoringErrors([&] { scrolling = !n.isEmpty() && slideProperties_.ScrollEnabled(n); });
    if (scrolling) {
      chkScrollingEnabled->setChecked(true);
      chkMasterScrolling->setChecked(slideProperties_.MasterScroll(n));
      txtScrollStep->setText(QString::number(slideProperties_.ScrollStep(n)));
      txtScrollTime->setText(QString::number(slideProperties_.ScrollTime(n)));
      const std::int32_t pages = slideProperties_.ScrollOverPages(n);
      txtScrollPages->setText(QString::number(pages > UpDown3->Max() ? UpDown3->Max() : pages));
    } else {
      chkScrollingEnabled->setChecked(false);
      // A page of the rows the slide shows of this connection, so that none is left out.
      const std::int32_t largest = n.isEmpty() ? 0 : largestStep(n);
      txtScrollStep->setText(largest > 0 ? QString::number(largest) : fmt::CStr(fmt::Value(largestRow_)));
      txtScrollTime->setText(QStringLiteral("3000"));
      txtScrollPages->setText(QStringLiteral("1"));
    }
  });
  isLoading_ = false;
}

void frmSlidePropertyPage::StoreSettings() {
  if (isLoading_) return;
  const QString n = selectedNumber();
  slideProperties_.HideWhenNoData(chkHideWhenNoData->isChecked() ? 1 : 0);
  slideProperties_.RefreshLinkedObjects(chkRefreshLinkedObjects->isChecked() ? 1 : 0);
  if (n.isEmpty()) return;
  IgnoringErrors([&] { slideProperties_.SetScrollEnabled(n, chkScrollingEnabled->isChecked()); });
  IgnoringErrors([&] {
    if (const auto step = wholeNumber(txtScrollStep->text())) slideProperties_.SetScrollStep(n, *step);
  });
  IgnoringErrors([&] {
    // A time of 0 would be stored and then drop the whole scroll record when written.
    if (const auto time = wholeNumber(txtScrollTime->text()))
      slideProperties_.SetScrollTime(n, std::max(*time, kMinimumStepTime));
  });
  IgnoringErrors([&] { slideProperties_.SetMasterScroll(n, chkMasterScrolling->isChecked()); });
  IgnoringErrors([&] {
    if (const auto pages = wholeNumber(txtScrollPages->text())) slideProperties_.SetScrollOverPages(n, *pages);
  });
}

void frmSlidePropertyPage::UpdateScrollControls() {
  const bool on = chkScrollingEnabled->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{chkMasterScrolling, frmScrollStep, lblScrollStep,
                                                    txtScrollStep, UpDown1, lblScrollTime, txtScrollTime,
                                                    UpDown2, lblRefreshRateUnits})
    w->setEnabled(on);
  const bool pages = on && !continuationPage_;
  if (!on || pages) {
    for (QWidget* w : std::initializer_list<QWidget*>{frmScrollPages, lblScrollPages, txtScrollPages,
                                                      UpDown3, lblScrollPagesUnit})
      w->setEnabled(pages);
  }
}

void frmSlidePropertyPage::ApplyTabState() {
  const bool general = TabStrip1->currentIndex() == 0;
  pages_->setCurrentWidget(general ? pageGeneral_ : pageScrolling_);
  chkHideWhenNoData->setVisible(general);
  chkRefreshLinkedObjects->setVisible(general);
  for (QWidget* w : std::initializer_list<QWidget*>{chkScrollingEnabled, chkMasterScrolling, ConnectionList,
                                                    frmScrollStep, frmScrollPages})
    w->setVisible(!general);

  bool noConnections = true;
  IgnoringErrors([&] { noConnections = !connections_ || connections_->Count() == 0; });
  if (noConnections || ConnectionList->count() == 0) {
    for (QWidget* w : std::initializer_list<QWidget*>{chkHideWhenNoData, ConnectionList, frmScrollStep,
                                                      frmScrollPages})
      w->setEnabled(false);
  } else {
    for (QWidget* w : std::initializer_list<QWidget*>{chkScrollingEnabled, chkHideWhenNoData,
                                                      ConnectionList, frmScrollStep})
      w->setEnabled(true);
    if (continuationPage_) {
      for (QWidget* w : std::initializer_list<QWidget*>{lblScrollPages, lblScrollPagesUnit, txtScrollPages,
                                                        UpDown3, frmScrollPages})
        w->setEnabled(false);
    } else {
      const bool on = chkScrollingEnabled->isChecked();
      for (QWidget* w : std::initializer_list<QWidget*>{lblScrollPages, frmScrollStep, frmScrollPages,
                                                        lblScrollPagesUnit, txtScrollPages, UpDown3})
        w->setEnabled(on);
    }
  }
  if (isMaster()) chkHideWhenNoData->setEnabled(false);
  chkRefreshLinkedObjects->setEnabled(true);
}

bool frmSlidePropertyPage::IsContinuationPage() const { return continuationPage_; }

bool frmSlidePropertyPage::computeContinuationPage() const {
  if (isMaster()) return true;
  bool covered = false;
  IgnoringErrors([&] {
    const auto slides = presentation_->ActivePresentation()->Slides();
    const std::int32_t j = static_cast<std::int32_t>(std::lround(slideIndex_));
    const QString recordPrefix = prefixOf(clsSlide::kSlideRecordTag);
    const QString scrollPrefix = prefixOf(clsSlide::kScrollRecordPrefix);
    for (std::int32_t i = 1; i < j && !covered; ++i) {
      IgnoringErrors([&] {
        const auto tags = slides->Item(i)->Tags();
        std::optional<QString> record;
        for (std::int32_t t = 1; t <= tags->Count() && !record; ++t)
          if (tags->Name(t).startsWith(recordPrefix)) record = tags->Value(t);
        if (!record) return;
        clsSlide earlier;
        IgnoringErrors([&] { earlier.TagString(*record); });
        for (std::int32_t t = 1; t <= tags->Count(); ++t)
          IgnoringErrors([&] {
            const QString name = tags->Name(t);
            if (name.startsWith(scrollPrefix)) earlier.AddScrollInfo(name.mid(scrollPrefix.size()), tags->Value(t));
          });
        for (int c = 1; c <= 999; ++c) {
          const QString number = QStringLiteral("%1").arg(c, 3, 10, QLatin1Char('0'));
          if (!earlier.ScrollEnabled(number)) continue;
          const std::int32_t pages = earlier.ScrollOverPages(number);
          if (pages >= 1 && j >= i && j <= i + pages - 1) covered = true;
        }
      });
    }
  });
  return covered;
}

void frmSlidePropertyPage::ConnectionList_Click() { ShowConnectionSettings(); }
void frmSlidePropertyPage::TabStrip1_Click() { ApplyTabState(); }

// Stored at once: the default button takes Enter without moving the focus, so waiting for
// the focus to leave would lose the tick.
void frmSlidePropertyPage::chkHideWhenNoData_Click() { StoreSettings(); }
void frmSlidePropertyPage::chkHideWhenNoData_LostFocus() { StoreSettings(); }

void frmSlidePropertyPage::chkRefreshLinkedObjects_Click() {
  StoreSettings();
  UpdateScrollControls();
}

void frmSlidePropertyPage::chkScrollingEnabled_Click() {
  StoreSettings();
  UpdateScrollControls();
}

void frmSlidePropertyPage::chkScrollingEnabled_LostFocus() { UpdateScrollControls(); }
void frmSlidePropertyPage::chkMasterScrolling_Click() { StoreSettings(); }
void frmSlidePropertyPage::txtScrollStep_Change() { StoreSettings(); }
void frmSlidePropertyPage::txtScrollTime_Change() { StoreSettings(); }
void frmSlidePropertyPage::txtScrollPages_Change() { StoreSettings(); }

bool frmSlidePropertyPage::eventFilter(QObject* watched, QEvent* event) {
  if (isVisible() && ui::leavesForAnotherControl(event)) {
    if (watched == chkHideWhenNoData) chkHideWhenNoData_LostFocus();
    if (watched == chkScrollingEnabled) chkScrollingEnabled_LostFocus();
  }
  return QDialog::eventFilter(watched, event);
}

void frmSlidePropertyPage::SaveSlideTags() {
  if (!presentation_) return;
  presentation_->SetSlideTags(slideProperties_, static_cast<std::int16_t>(std::lround(slideIndex_)));
}

void frmSlidePropertyPage::RefillGraphs() {
  if (isMaster() || !presentation_ || !connections_) return;
  IgnoringErrors([&] {
    const auto slide =
        presentation_->ActivePresentation()->Slides()->Item(static_cast<std::int32_t>(std::lround(slideIndex_)));
    const auto shapes = slide->Shapes();
    const std::int32_t count = shapes->Count();
    clsshape ShapeItem;
    for (std::int32_t i = 1; i <= count; ++i) {
      IgnoringErrors([&] {
        const auto shape = shapes->Item(i);
        ShapeItem.ShapeItem(shape);
        if (ShapeItem.SourceType() != clsshape::kGraph) return;
        const QString number = ShapeItem.ConnectionTagNumber();
        if (!connections_->Contains(number)) return;
        const auto connection = connections_->Item(number);
        bool eof = false;
        if (modGlobalFunctions::GetSlideScrollEnabled(slide, number)) {
          modDebug::WriteLog(2, kObjectName, QStringLiteral("FillLinkedGraphWithScroll 2"));
          std::int32_t startRow = 1;
          std::int32_t rowCount = modGlobalFunctions::GetSlideScrollStep(slide, number);
          modGlobalFunctions::FillLinkedGraphWithScroll(shape, *connection, startRow, rowCount,
                                                        ShapeItem.CopyFieldNames(), ShapeItem.ExpandColumns(),
                                                        false, false, eof, false);
        } else {
          modGlobalFunctions::FillLinkedGraph(shape, *connection, ShapeItem.CopyFieldNames(),
                                              ShapeItem.ExpandColumns(), false, false, false, eof, false);
        }
      });
    }
  });
}

void frmSlidePropertyPage::cmdClose_Click() {
  if (!StepsShowEveryRow()) return;
  IgnoringErrors([&] { SaveSlideTags(); });
  RefillGraphs();
  accept();
}

void frmSlidePropertyPage::cmdCancel_Click() { reject(); }

void frmSlidePropertyPage::keyPressEvent(QKeyEvent* event) {
  if (!ui::escapePressesCancel(event, cmdCancel)) QDialog::keyPressEvent(event);
}

void frmSlidePropertyPage::Terminate() {
  allConnections_.clear();
  listedConnections_.clear();
  connections_.reset();
  presentation_ = nullptr;
  slideProperties_ = clsSlide();
  loadedProperties_ = clsSlide();
  rowsShown_.clear();
}

bool frmSlidePropertyPage::SetMember(const QString& name, const std::any& value) {
  if (name == QLatin1String("ActivePresentation") && value.type() == typeid(clsPresentation*)) {
    ActivePresentation(std::any_cast<clsPresentation*>(value));
    return true;
  }
  if (name == QLatin1String("Connections") &&
      value.type() == typeid(std::shared_ptr<ConnectionCollection>)) {
    Connections(std::any_cast<std::shared_ptr<ConnectionCollection>>(value));
    return true;
  }
  if (name == QLatin1String("SlideIndex") && value.type() == typeid(double)) {
    SlideIndex(std::any_cast<double>(value));
    return true;
  }
  return false;
}

std::any frmSlidePropertyPage::Member(const QString& name) const {
  if (name == QLatin1String("SlideIndex")) return slideIndex_;
  return {};
}

}  // namespace korrin
