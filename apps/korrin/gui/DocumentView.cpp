/*
 * Shows one presentation as a slide list beside a stack of canvas, master and sorter, and turns
 * clicks and keys into calls on the model. The state kept here is the ID of the slide shown; view
 * type and shape selection live in the presentation's window and are read back when needed. A
 * click goes through shapeAt and select into the window's Selection, and updateFrames then draws
 * the frames from there. Model changes go through changed, which notes what is stale and schedules
 * one refresh. Slide and shape numbers are 1-based, list rows 0-based.
 */
#include "DocumentView.h"
#include "HostTexts.h"

#include "MasterCanvas.h"
#include "SlideCanvas.h"
#include "platform/office/ChangeNotification.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Master.h"
#include "platform/office/Selection.h"
#include "platform/office/Shape.h"
#include "platform/office/ShapeRange.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/pptx/PptxPresentation.h"
#include "platform/pptx/PptxWindow.h"
#include "platform/render/Metafile.h"
#include "platform/render/SlideRenderer.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace korrin::gui {

namespace {

constexpr int kListThumbWidth = 160;
constexpr int kSorterThumbWidth = 220;
// Around a thumbnail's picture, in the list's pixels: room for the frame that marks it selected.
constexpr int kFrame = 3;

// The size of a thumbnail with its frame, in list pixels. A 960 x 540 slide at width 160 gives 160
// x 90 for the picture and 166 x 96 with 3 pixels on each side. An empty size, as for a deck
// without slides, falls back to 4:3 and also avoids dividing by zero.
QSize ThumbSize(int width, const QSizeF& slide) {
  const double ratio = slide.isEmpty() ? 0.75 : slide.height() / slide.width();
  return QSize(width, std::max(1, static_cast<int>(width * ratio + 0.5))) + QSize(2 * kFrame, 2 * kFrame);
}

// The slide as the list shows it, drawn in the screen's own pixels (ratio: device pixels per
// list pixel), with a thin border that sets it off from the list. Selected, the same picture
// stands in a frame of the highlight: the tint the list would lay over it changes the colours
// of charts. *awaiting: it shows a metafile as its frame until the converter has its picture.
QIcon Thumbnail(const std::shared_ptr<office::Slide>& slide, int width, qreal ratio, const QColor& highlight,
                bool* awaiting) {
  render::SlideRenderer renderer(std::static_pointer_cast<office::ShapeContainer>(slide));
  // Exactly the pixels the list asks for: a picture of any other size is scaled, and blurred.
  const QSize pixels = ThumbSize(width, renderer.slideSize()) * ratio;
  const int frame = std::max(1, qRound(kFrame * ratio));
  const int line = std::max(1, qRound(ratio));
  const QRect picture = QRect(QPoint(0, 0), pixels).adjusted(frame, frame, -frame, -frame);
  const QImage drawn = renderer.image(picture.size());
  *awaiting = *awaiting || renderer.awaitsMetafiles();
  QIcon icon;
  // Both modes get a pixmap of their own, because QIcon would otherwise make the selected one by
  // tinting the normal one.
  for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Selected}) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    if (mode == QIcon::Selected) p.fillRect(image.rect(), highlight);
    else p.fillRect(picture.adjusted(-line, -line, line, line), QColor(0x9a, 0x9a, 0x9a));
    p.drawImage(picture.topLeft(), drawn);
    p.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    // Marks the pixmap as dense: 332 x 192 pixels at ratio 2 take up 166 x 96 in the list, which
    // matches the icon size set in rebuildSlideLists.
    pixmap.setDevicePixelRatio(ratio);
    icon.addPixmap(pixmap, mode);
  }
  return icon;
}

}  // namespace

QString contextBarFor(std::int32_t shapeType) {
  switch (shapeType) {
    case office::msoPicture:
    case office::msoLinkedPicture:
      return QStringLiteral("Pictures Context Menu");
    case office::msoEmbeddedOLEObject:
    case office::msoLinkedOLEObject:
    case office::msoOLEControlObject:
    case office::msoChart:
      return QStringLiteral("OLE Object");
    // Also the answer for the plain AutoShape type that contextAt assumes when a shape's type
    // cannot be read.
    default:
      return QStringLiteral("Shapes");
  }
}

DocumentView::DocumentView(std::shared_ptr<pptx::PptxPresentation> presentation, QWidget* parent)
    : QWidget(parent), presentation_(std::move(presentation)) {
  setObjectName(QStringLiteral("documentView"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  splitter_ = new QSplitter(Qt::Horizontal, this);
  layout->addWidget(splitter_);

  slideList_ = new QListWidget(splitter_);
  slideList_->setObjectName(QStringLiteral("slideList"));
  slideList_->setViewMode(QListView::ListMode);
  slideList_->setMovement(QListView::Static);
  slideList_->setSelectionMode(QAbstractItemView::SingleSelection);
  slideList_->setSpacing(4);

  stack_ = new QStackedWidget(splitter_);
  // A slide scaled to fit would otherwise touch the window's edge and look cut off there.
  stack_->setContentsMargins(12, 12, 12, 12);
  canvas_ = new SlideCanvas(stack_);
  master_ = new MasterCanvas(stack_);
  sorter_ = new QListWidget(stack_);
  sorter_->setObjectName(QStringLiteral("slideSorter"));
  sorter_->setViewMode(QListView::IconMode);
  sorter_->setMovement(QListView::Static);
  sorter_->setResizeMode(QListView::Adjust);
  sorter_->setWrapping(true);
  sorter_->setSpacing(12);
  stack_->addWidget(canvas_);
  stack_->addWidget(master_);
  stack_->addWidget(sorter_);
  // Extra width goes to the stack (index 1) when the window grows, and the list keeps its own.
  splitter_->setStretchFactor(1, 1);
  // Room for the thumbnails, their numbers and a vertical scroll bar, so that a long deck
  // never makes the list scroll sideways too.
  splitter_->setSizes({kListThumbWidth + 2 * kFrame + 40 + slideList_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, slideList_), 800});

  // The list's keys turn the slide from the slide too, and Page Down and Page Up turn one slide
  // from the list, not a screen of it.
  slideList_->installEventFilter(this);
  canvas_->installEventFilter(this);
  // Rows count from 0 and slides from 1. Row -1 means that the list has no current item and must
  // not blank the canvas.
  connect(slideList_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) showSlide(row + 1);
  });
  // A click between thumbnails, where no slide is, leaves the slide shown marked.
  for (QListWidget* list : {slideList_, sorter_})
    connect(list, &QListWidget::itemSelectionChanged, this, [list] {
      // Selecting the item raises this signal once more, but the selection is then no longer
      // empty, so it ends there.
      if (list->selectedItems().isEmpty() && list->currentItem()) list->currentItem()->setSelected(true);
    });
  connect(sorter_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { showSlide(sorter_->row(item) + 1); });
  connect(sorter_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    showSlide(sorter_->row(item) + 1);
    setViewType(office::ppViewNormal);
  });
  // Both surfaces feed the same two handlers. These ask shownContainer what is on view, so they
  // need not know which surface the click came from.
  for (QWidget* surface : {static_cast<QWidget*>(canvas_), static_cast<QWidget*>(master_)}) {
    auto pressed = [this](QPointF at, Qt::KeyboardModifiers modifiers) {
      selectAt(at, modifiers.testFlag(Qt::ShiftModifier));
    };
    auto context = [this](QPointF at, QPoint global) { contextAt(at, global); };
    if (auto* c = qobject_cast<SlideCanvas*>(surface)) {
      connect(c, &SlideCanvas::pressed, this, pressed);
      connect(c, &SlideCanvas::contextRequested, this, context);
    } else if (auto* m = qobject_cast<MasterCanvas*>(surface)) {
      connect(m, &MasterCanvas::pressed, this, pressed);
      connect(m, &MasterCanvas::contextRequested, this, context);
    }
  }

  // The listener holds a guarded pointer, not this: should its removal in the destructor fail, a
  // later change finds null and does nothing.
  QPointer<DocumentView> self(this);
  listener_ = presentation_->AddChangeListener([self](const office::ShapeChange& change) {
    if (self) self->changed(change);
  });
  try {
    master_->setMaster(presentation_->SlideMaster());
  } catch (const std::exception&) {
  }
  // The lists must have their rows before showSlide can mark one, and showView comes last to bring
  // up the page for the view type the window already has.
  rebuildSlideLists();
  showSlide(1);
  showView();
}

// The removal may throw, and an exception that leaves a destructor ends the program, so it is
// caught here.
DocumentView::~DocumentView() {
  try {
    presentation_->RemoveChangeListener(listener_);
  } catch (const std::exception&) {
  }
}

// Null when the presentation's window cannot be had or is of another class, so callers must check
// before they use it.
std::shared_ptr<pptx::PptxDocumentWindow> DocumentView::window() const {
  try {
    return std::dynamic_pointer_cast<pptx::PptxDocumentWindow>(presentation_->Window());
  } catch (const std::exception&) {
    return nullptr;
  }
}

QString DocumentView::title() const {
  try {
    // A deck the user may not write says so: its Save asks for another name.
    if (presentation_->ReadOnly() != office::msoFalse)
      return hostText(QStringLiteral("%1 [Read-Only]")).arg(presentation_->Name());
    return presentation_->Name();
  } catch (const std::exception&) {
    return {};
  }
}

// Looks the position up by the slide's ID on each call, so it stays right when slides move: if the
// slide shown goes from place 3 to place 1, this returns 1 without any update here.
int DocumentView::currentSlide() const {
  if (currentSlideId_ == 0) return 0;
  try {
    return presentation_->Slides()->FindBySlideID(currentSlideId_)->SlideIndex();
  } catch (const std::exception&) {
    return 0;
  }
}

// Shows the slide at this 1-based position and marks it in both lists. An index outside 1 to Count
// leaves slide null and the ID 0, which empties the canvas.
void DocumentView::showSlide(int index) {
  std::shared_ptr<office::Slide> slide;
  try {
    const auto slides = presentation_->Slides();
    if (index >= 1 && index <= slides->Count()) slide = slides->Item(index);
  } catch (const std::exception&) {
  }
  const std::int32_t id = slide ? slide->SlideID() : 0;
  // Calling this again for the slide already shown keeps the selection and just marks the rows.
  // The second test catches a canvas that has a renderer without a slide, or a slide without a
  // renderer.
  if (id != currentSlideId_ || !canvas_->renderer() != !slide) {
    // In the master view the selection belongs to the master and outlives the change of slide.
    // Otherwise it is cleared while currentSlideId_ still names the old slide.
    if (viewType() != office::ppViewSlideMaster) clearSelection();
    currentSlideId_ = id;
    canvas_->setSlide(slide);
    if (auto w = window()) w->setViewSlideId(id);
  }
  // Without the blockers, setCurrentRow would raise currentRowChanged and call back into
  // showSlide.
  const QSignalBlocker quietList(slideList_);
  const QSignalBlocker quietSorter(sorter_);
  slideList_->setCurrentRow(index - 1);
  sorter_->setCurrentRow(index - 1);
}

std::int32_t DocumentView::viewType() const {
  const auto w = window();
  return w ? w->ViewType() : office::ppViewNormal;
}

void DocumentView::setViewType(std::int32_t viewType) {
  if (viewType == this->viewType()) return;
  // Must come before SetViewType: select and updateFrames ask for the current view, and the
  // selection still belongs to the old one.
  clearSelection();
  if (auto w = window()) w->SetViewType(viewType);
  showView();
}

void DocumentView::showView() {
  const std::int32_t view = viewType();
  if (view == office::ppViewSlideMaster) stack_->setCurrentWidget(master_);
  else if (view == office::ppViewSlideSorter) stack_->setCurrentWidget(sorter_);
  else stack_->setCurrentWidget(canvas_);
  slideList_->setVisible(view != office::ppViewSlideMaster && view != office::ppViewSlideSorter);
  updateFrames();
}

// What the shape numbers refer to at the moment: the master or the current slide. Null in the
// sorter, without a slide, or when the model fails.
std::shared_ptr<office::ShapeContainer> DocumentView::shownContainer() {
  try {
    const std::int32_t view = viewType();
    if (view == office::ppViewSlideMaster) return master_->master();
    if (view == office::ppViewSlideSorter || currentSlideId_ == 0) return nullptr;
    return presentation_->Slides()->FindBySlideID(currentSlideId_);
  } catch (const std::exception&) {
    return nullptr;
  }
}

// In the sorter this still gives the canvas's renderer. Its callers rule that view out first,
// shapeAt through the null container and updateFrames by its own test.
render::SlideRenderer* DocumentView::shownRenderer() const {
  return viewType() == office::ppViewSlideMaster ? master_->renderer() : canvas_->renderer();
}

int DocumentView::shapeAt(const QPointF& at) {
  const auto container = shownContainer();
  if (!container) return 0;
  render::SlideRenderer* renderer = shownRenderer();
  try {
    const auto shapes = container->Shapes();
    // Runs from the last shape down, since later shapes are drawn over earlier ones and the first
    // hit must be the top-most.
    for (std::int32_t i = shapes->Count(); i >= 1; --i) {
      const auto shape = shapes->Item(i);
      if (shape->Visible() == office::msoFalse) continue;
      QRectF frame = QRectF(shape->Left(), shape->Top(), shape->Width(), shape->Height()).normalized();
      // A line has no area: give it a few points to be hit.
      if (frame.width() < 4) frame.adjust(-2, 0, 2, 0);
      // A horizontal line at y 200 with no height gets a frame from 198 to 202, so a click at 201
      // still hits it.
      if (frame.height() < 4) frame.adjust(0, -2, 0, 2);
      if (renderer) {
        // A table's ink may reach down to the slide's foot, where its rows could grow; a click
        // finds it where it is drawn.
        const QRectF ink = shape->HasTable() == office::msoTrue ? renderer->tableBounds(i) : renderer->shapeBounds(i);
        // The frame grows to take in what is drawn outside it. An empty rectangle is left out
        // because uniting with it could stretch the frame to its position.
        if (!ink.isEmpty()) frame |= ink;
      }
      if (frame.contains(at)) return i;
    }
  } catch (const std::exception&) {
  }
  return 0;
}

// The selection as z-order positions, the same numbers that shapeAt returns and select takes. A
// text selection counts as its shape being selected, and a position that occurs twice is listed
// once.
std::vector<int> DocumentView::selectedShapes() {
  std::vector<int> out;
  const auto w = window();
  if (!w) return out;
  try {
    const auto selection = w->Selection();
    if (selection->Type() != office::ppSelectionShapes && selection->Type() != office::ppSelectionText) return out;
    const auto range = selection->ShapeRange();
    for (std::int32_t i = 1; i <= range->Count(); ++i) {
      const int position = range->Item(i)->ZOrderPosition();
      if (std::find(out.begin(), out.end(), position) == out.end()) out.push_back(position);
    }
  } catch (const std::exception&) {
  }
  return out;
}

// Replaces the window's selection with these shapes; an empty list clears it. The positions are
// read before and after, so selectionChanged goes out when the result differs, not for a click on
// the one shape already selected.
void DocumentView::select(const std::vector<int>& shapes) {
  const auto w = window();
  if (!w) return;
  const std::vector<int> before = selectedShapes();
  const auto container = shownContainer();
  std::vector<std::shared_ptr<office::Shape>> chosen;
  try {
    if (container) {
      const auto all = container->Shapes();
      for (int i : shapes) chosen.push_back(all->Item(i));
    }
  } catch (const std::exception&) {
    // One number that cannot be resolved drops the whole choice, so a half-made selection never
    // reaches the window: the call then clears instead.
    chosen.clear();
  }
  const auto selection = w->Selection();
  if (chosen.empty()) {
    if (selection->Type() == office::ppSelectionNone) return;
    selection->Unselect();
  } else {
    selection->SelectShapes(chosen);
  }
  updateFrames();
  const std::vector<int> after = selectedShapes();
  if (after != before) Q_EMIT selectionChanged();
}

// With shape 2 selected, Shift and a click on 5 gives {2, 5}; Shift and a click on 2 leaves {2},
// as Shift adds and does not toggle. A plain click on 5 gives {5}.
void DocumentView::selectAt(const QPointF& at, bool add) {
  const int hit = shapeAt(at);
  std::vector<int> shapes = add ? selectedShapes() : std::vector<int>{};
  if (hit > 0 && std::find(shapes.begin(), shapes.end(), hit) == shapes.end()) shapes.push_back(hit);
  // Shift and a click beside the shapes changes nothing, while a plain click there goes on with an
  // empty list and clears.
  if (add && hit == 0) return;
  select(shapes);
}

void DocumentView::clearSelection() { select({}); }

void DocumentView::contextAt(const QPointF& at, const QPoint& globalPos) {
  const int hit = shapeAt(at);
  if (hit == 0) return;
  const std::vector<int> selected = selectedShapes();
  // A right-click on one of several selected shapes keeps them all, so the menu can act on the
  // whole selection.
  if (std::find(selected.begin(), selected.end(), hit) == selected.end()) select({hit});
  std::int32_t type = office::msoAutoShape;
  try {
    type = shownContainer()->Shapes()->Item(hit)->Type();
  } catch (const std::exception&) {
  }
  Q_EMIT contextMenuWanted(contextBarFor(type), globalPos);
}

// Rebuilds the selection frames from the window's Selection, in slide points. It has to run after
// a change of selection, view or shape geometry, as the surfaces keep the list they were last
// given.
void DocumentView::updateFrames() {
  QList<QRectF> frames;
  const auto w = window();
  if (w && viewType() != office::ppViewSlideSorter) {
    try {
      const auto selection = w->Selection();
      if (selection->Type() == office::ppSelectionShapes || selection->Type() == office::ppSelectionText) {
        render::SlideRenderer* renderer = shownRenderer();
        const auto range = selection->ShapeRange();
        for (std::int32_t i = 1; i <= range->Count(); ++i) {
          const auto shape = range->Item(i);
          QRectF frame = QRectF(shape->Left(), shape->Top(), shape->Width(), shape->Height()).normalized();
          // A table's rows grow to hold their text: the frame goes round the table as drawn.
          if (renderer && shape->HasTable() == office::msoTrue) frame |= renderer->tableBounds(shape->ZOrderPosition());
          frames << frame;
        }
      }
    } catch (const std::exception&) {
      // A failure halfway shows no frames rather than some of them.
      frames.clear();
    }
  }
  const bool master = viewType() == office::ppViewSlideMaster;
  // The surface not on view gets an empty list, so no old frames are left when it comes back.
  canvas_->setSelectionFrames(master ? QList<QRectF>{} : frames);
  master_->setSelectionFrames(master ? frames : QList<QRectF>{});
}

void DocumentView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    clearSelection();
    event->accept();
    return;
  }
  // Passing false leaves arrows, Home and End alone here, so just Page Up and Page Down turn the
  // slide.
  if (turnPage(event, false)) return;
  QWidget::keyPressEvent(event);
}

// The ratio is compared once, before the loop. This matters because renderThumbnail stores the new
// ratio at its first call, and the remaining thumbnails must still be drawn.
bool DocumentView::event(QEvent* event) {
  // On a screen of another pixel density the thumbnails are drawn again in its pixels.
  if ((event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show) &&
      slideList_->devicePixelRatioF() != thumbRatio_)
    for (int i = 1; i <= slideList_->count(); ++i) renderThumbnail(i);
  return QWidget::event(event);
}

// Returning true keeps the key from the list or canvas. Otherwise the list would also scroll by
// its own Page Down after the slide was turned.
bool DocumentView::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == slideList_ || watched == canvas_) && event->type() == QEvent::KeyPress &&
      turnPage(static_cast<QKeyEvent*>(event), watched == canvas_))
    return true;
  return QWidget::eventFilter(watched, event);
}

// Returns true when the key was used up. On slide 5 of 5, Page Down asks for 6 and is clamped to
// 5; Home asks for 1 and End for the count.
bool DocumentView::turnPage(QKeyEvent* event, bool onSlide) {
  if (event->modifiers() != Qt::NoModifier) return false;
  const int key = event->key();
  const bool page = key == Qt::Key_PageDown || key == Qt::Key_PageUp;
  // The list moves with these keys itself; on the slide they do the same, unless a shape is
  // selected there: turning the slide would drop the selection under the user's hands.
  const bool line = onSlide && (key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_Home || key == Qt::Key_End);
  if (!page && !(line && selectedShapes().empty())) return false;
  const std::int32_t view = viewType();
  // In these views the key is passed on, so that it does not change the slide unseen.
  if (view == office::ppViewSlideSorter || view == office::ppViewSlideMaster) return false;
  const int count = slideList_->count();
  const int to = key == Qt::Key_Home ? 1
                 : key == Qt::Key_End ? count
                 : currentSlide() + (key == Qt::Key_PageDown || key == Qt::Key_Down ? 1 : -1);
  // The test for slides also guards the clamp, whose upper bound must not be below 1. The key
  // counts as used even in an empty deck.
  if (count > 0) showSlide(std::clamp(to, 1, count));
  event->accept();
  return true;
}

// Fills both lists anew, one item per slide in slide order, so that row i - 1 is slide i in each.
// The current row is lost, and the caller has to mark it again.
void DocumentView::rebuildSlideLists() {
  const QSignalBlocker quietList(slideList_);
  const QSignalBlocker quietSorter(sorter_);
  slideList_->clear();
  sorter_->clear();
  int count = 0;
  QSizeF slideSize;
  try {
    const auto slides = presentation_->Slides();
    count = slides->Count();
    // The first slide's size sets the icon size for all of them. Without slides it stays empty and
    // ThumbSize uses its fallback.
    if (count > 0) slideSize = render::SlideRenderer(std::static_pointer_cast<office::ShapeContainer>(slides->Item(1))).slideSize();
  } catch (const std::exception&) {
  }
  slideList_->setIconSize(ThumbSize(kListThumbWidth, slideSize));
  sorter_->setIconSize(ThumbSize(kSorterThumbWidth, slideSize));
  for (int i = 1; i <= count; ++i) {
    slideList_->addItem(new QListWidgetItem(QString::number(i)));
    sorter_->addItem(new QListWidgetItem(QString::number(i)));
    // Needs the item in both lists already, since it sets the icon on each.
    renderThumbnail(i);
  }
}

void DocumentView::renderThumbnail(int index) {
  // The index may be out of date: a converted metafile or a noted change can call this after
  // slides were removed.
  if (index < 1 || index > slideList_->count()) return;
  try {
    const auto slide = presentation_->Slides()->Item(index);
    bool awaiting = false;
    thumbRatio_ = slideList_->devicePixelRatioF();
    for (QListWidget* list : {slideList_, sorter_})
      list->item(index - 1)->setIcon(Thumbnail(slide, list == sorter_ ? kSorterThumbWidth : kListThumbWidth, thumbRatio_,
                                                list->palette().color(QPalette::Active, QPalette::Highlight), &awaiting));
    // Draws the thumbnail again once the converter is done. If that drawing still waits for a
    // picture, it asks again in the same way.
    if (awaiting) render::metafile::whenConverted(this, [this, index] { renderThumbnail(index); });
  } catch (const std::exception&) {
  }
}

// Collects changes until the event loop runs again. A handler that changes shapes on slides 2 and
// 4 leaves {2, 4} in staleSlides_ and causes one refresh, not one per change.
void DocumentView::changed(const office::ShapeChange& change) {
  if (change.kind == office::ChangeKind::Tags) return;
  // A change outside a slide, such as on the master, can show on many slides, so it marks the
  // whole deck stale.
  if (change.kind == office::ChangeKind::Slides || change.container != office::ContainerKind::Slide)
    allStale_ = true;
  else
    staleSlides_.insert(change.containerIndex);
  if (refreshPending_) return;
  refreshPending_ = true;
  QTimer::singleShot(0, this, [this] {
    // A direct call of refresh clears the flag, and the timer still queued then has nothing to do.
    if (refreshPending_) refresh();
  });
}

void DocumentView::refresh() {
  refreshPending_ = false;
  int count = 0;
  try {
    count = presentation_->Slides()->Count();
  } catch (const std::exception&) {
    // The stale marks stay set, so the refresh after the next change makes up for this one.
    return;
  }
  // A slide count that differs from the list's also forces a rebuild, because the noted numbers
  // would no longer match the rows.
  if (allStale_ || count != slideList_->count()) {
    rebuildSlideLists();
    master_->invalidate();
    // The slide shown may have moved or gone: show it again by its number in the file.
    int index = currentSlide();
    // With no slides left the count of 0 wins, and showSlide(0) below empties the canvas.
    if (index == 0) index = std::min(std::max(slideList_->currentRow() + 1, 1), count);
    const std::int32_t keep = currentSlideId_;
    // A value unlike the ID of the slide to be shown, so that showSlide sees a difference and sets
    // the canvas again.
    currentSlideId_ = -1;
    // The same slide is still there: it is put back without showSlide, which would drop the user's
    // selection.
    if (keep != 0 && index > 0 && presentation_->Slides()->Item(index)->SlideID() == keep) {
      currentSlideId_ = keep;
      canvas_->setSlide(presentation_->Slides()->Item(index));
      const QSignalBlocker quietList(slideList_);
      const QSignalBlocker quietSorter(sorter_);
      slideList_->setCurrentRow(index - 1);
      sorter_->setCurrentRow(index - 1);
    } else {
      showSlide(index);
    }
  } else {
    for (int index : std::as_const(staleSlides_)) renderThumbnail(index);
  }
  allStale_ = false;
  staleSlides_.clear();
  // Shapes may have moved or changed size without any change of selection, so the frames are read
  // again in either case.
  updateFrames();
}

}  // namespace korrin::gui
