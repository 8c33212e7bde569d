// The document window of one presentation: the slide list with thumbnails and the canvas
// (normal view), the slide master, or the slide sorter; and the shape selection a user makes
// with the mouse, kept in the window's Selection.
#pragma once

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QListWidget;
class QStackedWidget;
class QSplitter;

namespace korrin::office {
class DocumentWindow;
class ShapeContainer;
class Shape;
struct ShapeChange;
}  // namespace korrin::office

namespace korrin::pptx {
class PptxPresentation;
class PptxDocumentWindow;
}  // namespace korrin::pptx

namespace korrin::render {
class SlideRenderer;
}

namespace korrin::gui {

class SlideCanvas;
class MasterCanvas;

// The context menu for a shape of this Type: "Pictures Context Menu" for pictures, "OLE Object"
// for OLE objects, controls and charts, "Shapes" for every other shape.
QString contextBarFor(std::int32_t shapeType);

class DocumentView : public QWidget {
  Q_OBJECT

 public:
  explicit DocumentView(std::shared_ptr<pptx::PptxPresentation> presentation, QWidget* parent = nullptr);
  ~DocumentView() override;

  std::shared_ptr<pptx::PptxPresentation> presentation() const { return presentation_; }
  std::shared_ptr<pptx::PptxDocumentWindow> window() const;
  // The caption of the document window: the presentation's name.
  QString title() const;

  // 1-based; 0 when the presentation has no slides.
  int currentSlide() const;
  void showSlide(int index);
  // ppViewNormal, ppViewSlideMaster or ppViewSlideSorter (others show as normal).
  std::int32_t viewType() const;
  void setViewType(std::int32_t viewType);

  QListWidget* slideList() const { return slideList_; }
  QListWidget* sorter() const { return sorter_; }
  SlideCanvas* canvas() const { return canvas_; }
  MasterCanvas* masterCanvas() const { return master_; }

  // The top-level shape (1-based) at a point of the slide or master shown, in slide points;
  // the top-most wins; 0 for none.
  int shapeAt(const QPointF& slidePoint);
  // A click: selects the shape there (add: Shift, keeps the others); nothing there clears.
  void selectAt(const QPointF& slidePoint, bool add);
  void clearSelection();
  // A right-click: selects the shape there unless it is selected already, then asks for the
  // context menu of its kind.
  void contextAt(const QPointF& slidePoint, const QPoint& globalPos);
  // Thumbnails and frames brought up to the model now (changes arrive batched).
  void refresh();

 Q_SIGNALS:
  void selectionChanged();
  void contextMenuWanted(const QString& barName, const QPoint& globalPos);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::shared_ptr<office::ShapeContainer> shownContainer();
  render::SlideRenderer* shownRenderer() const;
  std::vector<int> selectedShapes();
  void select(const std::vector<int>& shapes);
  void updateFrames();
  void rebuildSlideLists();
  void renderThumbnail(int index);
  void changed(const office::ShapeChange& change);
  void showView();
  // onSlide: the key was pressed on the canvas, where the list's own keys turn the slide too.
  bool turnPage(QKeyEvent* event, bool onSlide);

  std::shared_ptr<pptx::PptxPresentation> presentation_;
  std::int32_t listener_ = 0;
  QSplitter* splitter_ = nullptr;
  QListWidget* slideList_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  SlideCanvas* canvas_ = nullptr;
  MasterCanvas* master_ = nullptr;
  QListWidget* sorter_ = nullptr;
  std::int32_t currentSlideId_ = 0;
  // Device pixels per pixel of the thumbnails drawn.
  qreal thumbRatio_ = 1;
  bool refreshPending_ = false;
  bool allStale_ = false;
  QSet<int> staleSlides_;
};

}  // namespace korrin::gui
