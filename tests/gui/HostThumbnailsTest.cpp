// The thumbnails of the slide list and the sorter as the list paints them: in the screen's own
// pixels (CMakeLists runs these cases again at twice the pixels), and the selected slide's picture
// as it is, its selection marked around it.
#include "gui/WindowFixture.h"

#include "platform/office/OfficeConstants.h"

#include <QListWidget>

#include <cstring>
#include <optional>

namespace korrin::test {
namespace {

class HostThumbnails : public HostTest {
 protected:
  struct List {
    const char* name;
    std::int32_t viewType;
    QListWidget* (gui::DocumentView::*list)() const;
  };
  static constexpr List kLists[] = {{"slide list", office::ppViewNormal, &gui::DocumentView::slideList},
                                    {"sorter", office::ppViewSlideSorter, &gui::DocumentView::sorter}};

  // What the list paints for its item, in device pixels.
  static QImage painted(QListWidget* list, int row) {
    return list->viewport()->grab(list->visualItemRect(list->item(row))).toImage().convertToFormat(QImage::Format_RGB32);
  }
  // The middle of the thumbnail's own picture (away from any frame), in device pixels.
  static QImage middle(const QPixmap& thumbnail) {
    const QImage image = thumbnail.toImage().convertToFormat(QImage::Format_RGB32);
    return image.copy(image.rect().adjusted(image.width() / 5, image.height() / 5, -image.width() / 5, -image.height() / 5));
  }
  // Where `part` stands in `whole` pixel for pixel; none when it was scaled or tinted.
  static std::optional<QPoint> find(const QImage& whole, const QImage& part) {
    const qsizetype row = part.width() * 4;
    for (int y = 0; y + part.height() <= whole.height(); ++y)
      for (int x = 0; x + part.width() <= whole.width(); ++x) {
        int k = 0;
        while (k < part.height() && std::memcmp(whole.constScanLine(y + k) + x * 4, part.constScanLine(k), row) == 0) ++k;
        if (k == part.height()) return QPoint(x, y);
      }
    return std::nullopt;
  }
};

TEST_F(HostThumbnails, AreDrawnInTheScreensPixelsAndPaintedWithoutScaling) {
  gui::DocumentView* d = open(salesExample());
  ASSERT_TRUE(d);
  for (const List& l : kLists) {
    SCOPED_TRACE(l.name);
    d->setViewType(l.viewType);
    settle();
    QListWidget* list = (d->*l.list)();
    const qreal ratio = list->devicePixelRatioF();
    const QPixmap thumbnail = list->item(2)->icon().pixmap(list->iconSize(), ratio);
    EXPECT_EQ(thumbnail.devicePixelRatio(), ratio);
    EXPECT_EQ(thumbnail.size(), list->iconSize() * ratio);
    EXPECT_TRUE(find(painted(list, 2), middle(thumbnail))) << "painted scaled, at " << ratio << " device pixels a pixel";
  }
}

// A chart's colours stay as they are on the selected slide: the list shows its picture unchanged
// and marks the selection around it, in the sorter as beside the slide.
TEST_F(HostThumbnails, TheSelectedSlidesPictureIsUnchangedAndItsSelectionShowsAroundIt) {
  gui::DocumentView* d = open(salesExample());
  ASSERT_TRUE(d);
  for (const List& l : kLists) {
    SCOPED_TRACE(l.name);
    d->setViewType(l.viewType);
    QListWidget* list = (d->*l.list)();
    d->showSlide(1);
    settle();
    const QImage plain = painted(list, 1);
    d->showSlide(2);
    settle();
    ASSERT_TRUE(list->item(1)->isSelected());
    const QImage selected = painted(list, 1);

    const qreal ratio = list->devicePixelRatioF();
    const QPixmap thumbnail = list->item(1)->icon().pixmap(list->iconSize(), ratio);
    const QImage picture = middle(thumbnail);
    const std::optional<QPoint> at = find(plain, picture);
    ASSERT_TRUE(at) << "the picture is not painted as drawn";
    EXPECT_TRUE(selected.copy(QRect(*at, picture.size())) == picture) << "the selected picture is tinted";

    // Around the picture, within the thumbnail's bounds, the selection shows.
    const QRect bounds(*at - QPoint(thumbnail.width() / 5, thumbnail.height() / 5), thumbnail.size());
    const QRect inner(*at, picture.size());
    int marked = 0;
    for (int y = bounds.top(); y <= bounds.bottom(); ++y)
      for (int x = bounds.left(); x <= bounds.right(); ++x)
        if (!inner.contains(x, y) && selected.pixel(x, y) != plain.pixel(x, y)) ++marked;
    EXPECT_GT(marked, 2 * (thumbnail.width() + thumbnail.height())) << "the selection is not marked round the picture";
  }
}

}  // namespace
}  // namespace korrin::test
