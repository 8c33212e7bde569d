// Classifying a selection: data shapes by their source type, plain shapes by what they hold
// only when no data shape is selected, groups never, and anything unreadable as nothing.
#include "model/PresentationFixture.h"

#include "model/CommonShapeType.h"
#include "platform/office/DocumentWindow.h"
#include "platform/office/Selection.h"

namespace korrin::test {
namespace {

using modGlobalFunctions::GetCommonShapeType;
using Kind = ShapeSpec::Kind;

// The shape is an ordinary text box apart from its tag. Without the tag it would classify as 3, so
// a result such as 1 for "1" can only come from the tag value.
ShapeSpec DataShape(const char* sourceType) {
  return ShapeSpec::textBox(QStringLiteral("Data"), QStringLiteral("value"))
      .tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QString::fromUtf8(sourceType));
}

ShapeSpec Clock() { return DataShape("1"); }
ShapeSpec TextField() { return DataShape("2"); }
ShapeSpec TextBox() { return ShapeSpec::textBox(QStringLiteral("Text"), QStringLiteral("t")); }
ShapeSpec Of(Kind kind) { return ShapeSpec::of(kind, QStringLiteral("Shape")); }
// The program id decides the result for an embedded object: "MSGraph.Chart.8" counts as a graph,
// 5, while "Excel.Chart.8" gives 0.
ShapeSpec Ole(const char* progId) {
  ShapeSpec s = Of(Kind::EmbeddedOle);
  s.progId = QString::fromUtf8(progId);
  return s;
}
// A table or chart put into a placeholder: a graphic frame that is a placeholder too.
ShapeSpec InPlaceholder(ShapeSpec s, const char* type) {
  // Only the placeholder element is added and the kind of the shape stays as it was, so the test
  // can require a placeholder table to match a plain one.
  s.extraNvPr = std::string("<p:ph type=\"") + type + "\" idx=\"10\"/>";
  return s;
}
ShapeSpec LinkedPicture() {
  ShapeSpec s = Of(Kind::LinkedPicture);
  s.target = QStringLiteral("file:///srv/pictures/a.png");
  return s;
}
ShapeSpec Media() {
  ShapeSpec s = Of(Kind::Media);
  s.target = QStringLiteral("file:///srv/media/clip.mp4");
  return s;
}
ShapeSpec Table() { return ShapeSpec::table(QStringLiteral("Table"), {{"a", "b"}}); }

class CommonShapeTypeTest : public PresentationFixture {
 protected:
  // Opens one slide with these shapes and selects all of them.
  std::int32_t classify(std::vector<ShapeSpec> shapes) {
    const auto p = openShapes(std::move(shapes));
    std::vector<std::shared_ptr<office::Shape>> all;
    const auto slideShapes = p->Slides()->Item(1)->Shapes();
    // The collection counts from 1, so the loop includes Count() itself.
    for (std::int32_t i = 1; i <= slideShapes->Count(); ++i) all.push_back(slideShapes->Item(i));
    const auto selection = p->Window()->Selection();
    selection->SelectShapes(all);
    return GetCommonShapeType(selection);
  }
};

TEST_F(CommonShapeTypeTest, ClassifiesBySourceTypeThenByWhatPlainShapesHold) {
  struct Case {
    const char* what;
    std::vector<ShapeSpec> shapes;
    std::int32_t kind;
  };
  // Mixed rows show how kinds combine: clock (1) with text field (2) gives 3, but clock with table
  // (6) gives 0 because they share no kind. A clock beside a plain text box stays 1, as the plain
  // shape is ignored. Source type "9" drops out and leaves the text field's 2, whereas the
  // unreadable "clock" makes the result 0.
  const std::vector<Case> cases = {
      {"clocks", {Clock(), Clock()}, 1},
      {"text fields", {TextField()}, 2},
      {"linked objects", {DataShape("3")}, 4},
      {"graphs", {DataShape("4")}, 5},
      {"tables", {DataShape("5")}, 6},
      {"clock and text field", {Clock(), TextField()}, 3},
      {"clock and table", {Clock(), DataShape("5")}, 0},
      {"clock and plain rectangle", {Clock(), TextBox()}, 1},
      {"unknown source type counts as nothing", {DataShape("9"), TextField()}, 2},
      {"a group alone", {ShapeSpec::group(QStringLiteral("G"), {Clock(), Clock()})}, 0},
      {"two text boxes", {TextBox(), TextBox()}, 3},
      {"linked picture and media", {LinkedPicture(), Media()}, 4},
      {"table and table placeholder", {Table(), InPlaceholder(Table(), "tbl")}, 6},
      {"chart and chart placeholder", {Of(Kind::Chart), InPlaceholder(Of(Kind::Chart), "chart")}, 5},
      {"MSGraph object", {Ole("MSGraph.Chart.8")}, 5},
      {"Excel chart object", {Ole("Excel.Chart.8")}, 0},
      {"text box and chart", {TextBox(), Of(Kind::Chart)}, 0},
      {"embedded picture", {Of(Kind::Picture)}, 0},
      {"tags that cannot be read", {DataShape("clock")}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // classify takes the vector by value and moves from its own copy, so the const row stays
    // intact. Each row gets a newly built presentation, and no selection carries over.
    EXPECT_EQ(classify(c.shapes), c.kind);
  }
}

TEST_F(CommonShapeTypeTest, NothingOrSlidesSelectedGiveNone) {
  // The slide holds a clock, which would give 1 if selected, so the zeros below come from the
  // state of the selection and not from an empty slide.
  const auto p = openShapes({Clock()});
  const auto selection = p->Window()->Selection();
  selection->Unselect();
  EXPECT_EQ(GetCommonShapeType(selection), 0);
  // Selecting the slide must not count as selecting the clock on it.
  selection->SelectSlides({p->Slides()->Item(1)});
  EXPECT_EQ(GetCommonShapeType(selection), 0);
  // A null selection is accepted and gives 0, so callers need no check of their own.
  EXPECT_EQ(GetCommonShapeType(nullptr), 0);
}

}  // namespace
}  // namespace korrin::test
