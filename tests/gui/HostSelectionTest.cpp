// Selecting shapes on the canvas as a user does (click, Shift-click, Esc), the Selection and the
// event that follow, the frames drawn; right-clicks opening the context menu of the shape's
// kind with the entries an add-in appended.
#include "gui/WindowFixture.h"

#include "SlideCanvas.h"
#include "gui/StandInAddIn.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/DocumentWindow.h"
#include "platform/office/Selection.h"
#include "platform/office/Shape.h"
#include "platform/office/ShapeRange.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/Table.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/office/Cell.h"
#include "platform/office/Presentation.h"
#include "platform/pptx/PptxApplication.h"
#include "support/builder/PresentationBuilder.h"

#include <QMenu>
#include <QtTest/QTest>

namespace korrin::test {
namespace {

using Shape = ShapeSpec;

// Back (a large box) under Front; a group of two boxes to the right; empty space at the bottom.
QString Overlapping(HostTest& t, const std::function<QString(const PresentationBuilder&, const QString&)>& save) {
  // Kept in the order drawn: a shape added later lies over an earlier one. Back covers x 100 to
  // 400 and y 100 to 300, Front x 250 to 450 and y 150 to 250, so (300, 200) hits both and (120,
  // 120) only Back. The tests' click points depend on these numbers.
  PresentationBuilder b;
  auto& slide = b.addSlide(QStringLiteral("Blank"));
  auto back = Shape::of(Shape::Kind::AutoShape, QStringLiteral("Back")).at(100, 100, 300, 200);
  slide.add(back);
  slide.add(Shape::textBox(QStringLiteral("Front"), QStringLiteral("front")).at(250, 150, 200, 100));
  // The group's box is the union of its members: Left starts at x 500 and Right ends at 600 + 80 =
  // 680, which gives the width 180.
  slide.add(Shape::group(QStringLiteral("Pair"), {Shape::textBox(QStringLiteral("Left"), QStringLiteral("l")).at(500, 100, 80, 60),
                                                  Shape::textBox(QStringLiteral("Right"), QStringLiteral("r")).at(600, 100, 80, 60)})
                .at(500, 100, 180, 60));
  return save(b, QStringLiteral("overlap"));
}

// Each test starts with the overlapping shapes open, nothing clicked yet and an empty event log.
// When the deck does not open, the ASSERT in SetUp keeps the test body from running.
class HostSelection : public HostTest {
 protected:
  gui::DocumentView* document = nullptr;
  void SetUp() override {
    HostTest::SetUp();
    document = open(Overlapping(*this, [this](const PresentationBuilder& b, const QString& n) { return deck(b, n); }));
    ASSERT_TRUE(document);
    // Opening may log events of its own; without this the exact event lists compared below would
    // depend on them.
    sink->events.clear();
  }
};

// Six clicks give five events, because the repeated click on the group is silent. The last number
// of each entry follows the count of selected shapes: 1, 1, 2, 1 and 0.
TEST_F(HostSelection, ClicksSelectTheTopMostShapeShiftAddsAndEmptySpaceClears) {
  click(document, {300, 200});  // where Front lies over Back
  EXPECT_EQ(selectedNames(), QStringList{"Front"});
  click(document, {120, 120});  // Back alone
  EXPECT_EQ(selectedNames(), QStringList{"Back"});
  // The same point that selected Front alone now adds it to Back.
  click(document, {300, 200}, Qt::ShiftModifier);
  EXPECT_EQ(selectedNames(), (QStringList{"Back", "Front"}));
  // The point lies in Right (x 600 to 680, y 100 to 160), yet the selection names the group and
  // holds a single shape.
  click(document, {610, 120});  // a member of the group selects the group
  EXPECT_EQ(selectedNames(), QStringList{"Pair"});
  EXPECT_EQ(app->ActiveWindow()->Selection()->ShapeRange()->Item(1)->Type(), office::msoGroup);
  click(document, {610, 120});  // the same again changes nothing
  click(document, {60, 500});
  EXPECT_EQ(app->ActiveWindow()->Selection()->Type(), office::ppSelectionNone);
  EXPECT_EQ(sink->events, (QStringList{"WindowSelectionChange:2:1", "WindowSelectionChange:2:1", "WindowSelectionChange:2:2",
                                       "WindowSelectionChange:2:1", "WindowSelectionChange:0:0"}));
}

// Only the Esc that changes something may raise an event: the second one finds nothing selected,
// so the log ends with one 0:0 entry.
TEST_F(HostSelection, EscapeClearsTheSelectionOnce) {
  click(document, {300, 200});
  ASSERT_EQ(selectedNames(), QStringList{"Front"});
  QTest::keyClick(document->canvas(), Qt::Key_Escape);
  settle();
  EXPECT_EQ(app->ActiveWindow()->Selection()->Type(), office::ppSelectionNone);
  QTest::keyClick(document->canvas(), Qt::Key_Escape);
  settle();
  EXPECT_EQ(sink->events, (QStringList{"WindowSelectionChange:2:1", "WindowSelectionChange:0:0"}));
}

// The frame is checked twice, as the rectangle the canvas reports in slide coordinates and as
// pixels really painted, before selecting, while selected and after Esc.
TEST_F(HostSelection, TheSelectionIsDrawnWithHandles) {
  // Pixels of the frame's colour around the shape's top-left corner, where a handle sits.
  auto handleInk = [&] {
    const QImage image = document->canvas()->grab().toImage();
    const QPoint corner = canvasPoint(document, {250, 150});
    int ink = 0;
    // Looks at 11 x 11 = 121 pixels centred on the corner. The comparison masks the alpha byte
    // out, so only the colour counts.
    for (int dy = -5; dy <= 5; ++dy)
      for (int dx = -5; dx <= 5; ++dx)
        if ((image.pixel(corner + QPoint(dx, dy)) & 0xffffff) == 0x1f6fd0) ++ink;
    return ink;
  };
  // Shows that the shapes themselves have no pixel of the frame's colour here, so ink counted
  // later comes from the selection.
  EXPECT_EQ(handleInk(), 0);
  click(document, {300, 200});
  ASSERT_EQ(document->canvas()->selectionFrames().size(), 1);
  EXPECT_EQ(document->canvas()->selectionFrames().first(), QRectF(250, 150, 200, 100));
  EXPECT_GT(handleInk(), 8);
  QTest::keyClick(document->canvas(), Qt::Key_Escape);
  settle();
  EXPECT_TRUE(document->canvas()->selectionFrames().isEmpty());
  EXPECT_EQ(handleInk(), 0);
}

// A table's rows grow to hold their text: the frame of the selected table goes round the table
// as drawn, not its stored height.
TEST_F(HostTest, TheFrameOfASelectedTableGoesRoundItsGrownRows) {
  // The stored height is 40, so the stored bottom edge is at 140, while the four lines in the
  // second row need more room than that.
  PresentationBuilder b;
  auto grid = Shape::table(QStringLiteral("Grid"), {{QStringLiteral("a"), QStringLiteral("b")},
                                                    {QStringLiteral("one\vtwo\vthree\vfour"), QStringLiteral("c")}})
                  .at(100, 100, 300, 40);
  // Red cells make the table's drawn extent measurable in the grabbed picture.
  grid.cellProps = "<a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill>";
  b.addSlide(QStringLiteral("Blank")).add(grid);
  gui::DocumentView* d = open(deck(b, QStringLiteral("grid")));
  ASSERT_TRUE(d);
  // The lowest red pixel down the middle of the table as the canvas draws it now.
  auto redBottom = [&] {
    const QImage image = d->canvas()->grab().toImage();
    // The table runs from x 100 to 400, so 250 is its middle. Only the column matters here; the y
    // of the converted point is dropped.
    const int x = canvasPoint(d, {250, 0}).x();
    // Stays -1 when the column has no red pixel, which fails the comparison with the grown height
    // instead of passing by chance.
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
      const QRgb px = image.pixel(x, y);
      if (qRed(px) > 200 && qGreen(px) < 80 && qBlue(px) < 80) bottom = y;
    }
    return bottom;
  };
  const int grown = redBottom();
  // 150 is 10 below the stored bottom of 140. If the rows had not grown, a frame of the stored
  // height would pass too and the test would prove nothing.
  ASSERT_GT(grown, canvasPoint(d, {0, 150}).y()) << "the rows have not grown";
  click(d, {150, 110});
  ASSERT_EQ(selectedNames(), QStringList{"Grid"});
  ASSERT_EQ(d->canvas()->selectionFrames().size(), 1);
  QRectF frame = d->canvas()->selectionFrames().first();
  EXPECT_EQ(frame.topLeft(), QPointF(100, 100));
  EXPECT_DOUBLE_EQ(frame.width(), 300);
  EXPECT_GE(canvasPoint(d, frame.bottomLeft()).y(), grown);

  // Filled with more lines while selected, it grows further: the frame follows before the canvas
  // has drawn it again.
  const auto cell = app->ActivePresentation()->Slides()->Item(1)->Shapes()->Item(1)->Table()->Cell(2, 2);
  // Seven paragraphs in the second column outgrow the four lines beside them, so this cell now
  // sets the height of the row.
  cell->Shape()->TextFrame()->TextRange()->SetText(QStringLiteral("1\r2\r3\r4\r5\r6\r7"));
  d->refresh();
  ASSERT_EQ(d->canvas()->selectionFrames().size(), 1);
  // Read before redBottom() runs, since its grab() paints the canvas; the other way round, a frame
  // that only catches up on painting would go unnoticed.
  frame = d->canvas()->selectionFrames().first();
  const int further = redBottom();
  EXPECT_GT(further, grown) << "the fill did not grow the table";
  EXPECT_GE(canvasPoint(d, frame.bottomLeft()).y(), further);

  // A click finds the table where it is drawn, grown rows and all, and not on the empty slide
  // below it.
  click(d, {250, frame.bottom() + 30});
  EXPECT_TRUE(selectedNames().isEmpty());
  // Under the stored bottom of 140 but inside the grown rows: a hit test on the stored height
  // would miss the table.
  click(d, {250, 150});
  EXPECT_EQ(selectedNames(), QStringList{"Grid"});
}

// One kind of shape to right-click: how the builder makes it, the type the loaded shape must
// report, and the object name of the menu expected to open. The name labels the test and its deck.
struct ContextCase {
  const char* name;
  ShapeSpec::Kind kind;
  std::int32_t type;
  const char* bar;
};

// GoogleTest finds this overload through the argument's namespace and prints the name in its
// messages; otherwise it would dump the struct's bytes.
void PrintTo(const ContextCase& c, std::ostream* os) { *os << c.name; }

class HostContextMenu : public HostTest, public ::testing::WithParamInterface<ContextCase> {};

TEST_P(HostContextMenu, RightClickOpensTheMenuOfTheShapesKindWithTheAddInsEntries) {
  const ContextCase& c = GetParam();
  StandInAddIn addIn;
  // Connected before the click, as this call is what appends the popup to the context menus.
  addIn.OnConnection(app, office::ext_cm_AfterStartup, {});
  PresentationBuilder b;
  ShapeSpec spec = ShapeSpec::of(c.kind, QStringLiteral("Target")).at(100, 100, 240, 160);
  // The kinds tested here and below need more than a name and a place; the others use the spec as
  // it stands.
  if (c.kind == ShapeSpec::Kind::Chart) spec.cells = {{"", "Sales"}, {"North", "4"}, {"South", "7"}};
  if (c.kind == ShapeSpec::Kind::LinkedPicture || c.kind == ShapeSpec::Kind::LinkedOle)
    spec.target = QStringLiteral("file:///tmp/missing-source");
  if (c.kind == ShapeSpec::Kind::EmbeddedOle || c.kind == ShapeSpec::Kind::LinkedOle)
    spec.progId = QStringLiteral("Excel.Sheet.12");
  if (c.kind == ShapeSpec::Kind::Control) spec.classId = QStringLiteral("{8856F961-340A-11D0-A96B-00C04FD705A2}");
  b.addSlide(QStringLiteral("Blank")).add(spec);
  gui::DocumentView* d = open(deck(b, QString::fromLatin1(c.name)));
  ASSERT_TRUE(d);
  const auto shape = app->ActivePresentation()->Slides()->Item(1)->Shapes()->Item(1);
  // Stops the test if the deck was loaded as another kind, since the menu would then be checked
  // against the wrong case.
  ASSERT_EQ(shape->Type(), c.type);
  sink->events.clear();

  // The centre of the shape: 100 + 240 / 2 = 220 and 100 + 160 / 2 = 180. Nothing is selected
  // before, so the right-click must select the shape as well, with one event.
  click(d, {220, 180}, {}, Qt::RightButton);
  EXPECT_EQ(selectedNames(), QStringList{"Target"});
  EXPECT_EQ(sink->events, QStringList{"WindowSelectionChange:2:1"});
  QMenu* menu = host->contextMenu();
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->objectName(), QString::fromLatin1(c.bar));
  QMenu* popup = nullptr;
  for (QAction* a : menu->actions())
    if (a->menu() && a->text() == QLatin1String("K&orrin")) popup = a->menu();
  ASSERT_TRUE(popup) << "the add-in's entry is missing";
  QAction* clock = nullptr;
  for (QAction* a : popup->actions())
    if (a->text() == QLatin1String("&Clock shape properties")) clock = a;
  ASSERT_TRUE(clock);
  // Runs the handler the add-in attached, which records the caption with its ampersand.
  clock->trigger();
  settle();
  EXPECT_EQ(addIn.clicked, QStringList{"&Clock shape properties"});
  menu->close();
  settle();
  // Takes the controls out while addIn still exists, because their handlers hold its address.
  addIn.OnDisconnection(office::ext_dm_HostShutdown, {});
}

// Eight kinds share three menus; charts and controls open the same one as OLE objects. The names
// become part of the test names, where GoogleTest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HostContextMenu,
    ::testing::Values(ContextCase{"picture", ShapeSpec::Kind::Picture, office::msoPicture, "Pictures Context Menu"},
                      ContextCase{"linked_picture", ShapeSpec::Kind::LinkedPicture, office::msoLinkedPicture,
                                  "Pictures Context Menu"},
                      ContextCase{"embedded_ole", ShapeSpec::Kind::EmbeddedOle, office::msoEmbeddedOLEObject, "OLE Object"},
                      ContextCase{"linked_ole", ShapeSpec::Kind::LinkedOle, office::msoLinkedOLEObject, "OLE Object"},
                      ContextCase{"control", ShapeSpec::Kind::Control, office::msoOLEControlObject, "OLE Object"},
                      ContextCase{"chart", ShapeSpec::Kind::Chart, office::msoChart, "OLE Object"},
                      ContextCase{"text_box", ShapeSpec::Kind::TextBox, office::msoTextBox, "Shapes"},
                      ContextCase{"auto_shape", ShapeSpec::Kind::AutoShape, office::msoAutoShape, "Shapes"}),
    [](const ::testing::TestParamInfo<ContextCase>& info) { return std::string(info.param.name); });

// Unlike a left click, a right-click on empty space leaves the selection alone, and one on a
// selected shape does not reduce the selection to that shape.
TEST_F(HostSelection, RightClickOnEmptySpaceOpensNoMenuAndKeepsTheSelection) {
  StandInAddIn addIn;
  addIn.OnConnection(app, office::ext_cm_AfterStartup, {});
  click(document, {300, 200});
  click(document, {60, 500}, {}, Qt::RightButton);
  EXPECT_FALSE(host->contextMenu());
  EXPECT_EQ(selectedNames(), QStringList{"Front"});
  // A right-click on a selected shape keeps a multiple selection.
  click(document, {120, 120}, Qt::ShiftModifier);
  click(document, {300, 200}, {}, Qt::RightButton);
  // The names come in the order of selecting, Front first, although Back lies lower and was added
  // to the slide first.
  EXPECT_EQ(selectedNames(), (QStringList{"Front", "Back"}));
  ASSERT_TRUE(host->contextMenu());
  host->contextMenu()->close();
  settle();
  addIn.OnDisconnection(office::ext_dm_HostShutdown, {});
}

}  // namespace
}  // namespace korrin::test
