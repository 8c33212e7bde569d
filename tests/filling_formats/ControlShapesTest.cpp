// Recognising the web browser and media player controls on shapes of a real presentation.
#include <gtest/gtest.h>

#include "filling/ControlShapes.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/pptx/PptxApplication.h"
#include "support/TestEnvironment.h"
#include "support/builder/PresentationBuilder.h"

namespace korrin::test {
namespace {

using namespace modGlobalFunctions;
using Kind = ShapeSpec::Kind;

// Builds a deck with controls, embedded objects and plain shapes, saves it, opens it again and
// asks of each shape whether it is a web browser or a media player. The two helpers differ in what
// identifies the shape: control sets a class identifier, ole a program identifier. Because the
// questions are put to shapes read back from the file, the identifiers have to survive saving and
// loading as well.
ShapeSpec control(const char* name, const char* classId) {
  ShapeSpec s = ShapeSpec::of(Kind::Control, QString::fromUtf8(name));
  s.classId = QString::fromUtf8(classId);
  s.target = QStringLiteral("https://example.org/");
  return s;
}

ShapeSpec ole(const char* name, const char* progId) {
  ShapeSpec s = ShapeSpec::of(Kind::EmbeddedOle, QString::fromUtf8(name));
  s.progId = QString::fromUtf8(progId);
  return s;
}

TEST(ControlShapes, ByProgramIdentifier) {
  PresentationBuilder builder;
  SlideSpec& slide = builder.addSlide(QStringLiteral("Blank"));
  slide.add(control("Browser", "{8856F961-340A-11D0-A96B-00C04FD705A2}"));
  slide.add(control("Player", "{6BF52A52-394A-11D3-B153-00C04F79FAA6}"));
  slide.add(control("Other", "{D27CDB6E-AE6D-11CF-96B8-444553540000}"));
  slide.add(ShapeSpec::of(Kind::Picture, QStringLiteral("Pic")));
  slide.add(ShapeSpec::textBox(QStringLiteral("Text"), QStringLiteral("hello")));
  slide.add(ole("OleBrowser", "Shell.Explorer.1"));
  slide.add(ole("OlePlayer", "WMPlayer.OCX.7"));
  // Program identifiers are matched with their case, so the two lower-case names are recognised as
  // neither control.
  slide.add(ole("LowerBrowser", "shell.explorer.2"));
  slide.add(ole("LowerPlayer", "wmplayer.ocx.7"));
  // The name without a dot and version after it is not enough: Shell.Explorer.1 is a browser,
  // Shell.Explorer is not.
  slide.add(ole("NoDot", "Shell.Explorer"));
  slide.add(ole("Sheet", "Excel.Sheet.12"));
  const QString path = freshDir(QStringLiteral("controls")) + QStringLiteral("/c.pptx");
  builder.save(path);

  auto app = pptx::PptxApplication::create();
  auto presentation = app->Presentations()->Open(path);
  auto shapes = presentation->Slides()->Item(1)->Shapes();
  // Both answers are given for every shape, so a browser mistaken for a player fails as well as
  // one that is missed.
  struct Case {
    const char* name;
    bool browser, player;
  } cases[] = {
      {"Browser", true, false},      {"Player", false, true},       {"Other", false, false},
      {"Pic", false, false},         {"Text", false, false},        {"OleBrowser", true, false},
      {"OlePlayer", false, true},    {"LowerBrowser", false, false}, {"LowerPlayer", false, false},
      {"NoDot", false, false},       {"Sheet", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto shape = shapes->Item(QString::fromUtf8(c.name));
    // A null shape answers no to both questions, so without this stop a shape missing from the
    // file would pass in every row that expects two times false.
    ASSERT_TRUE(shape);
    EXPECT_EQ(IsWebBrowserShape(shape), c.browser);
    EXPECT_EQ(IsMediaPlayerShape(shape), c.player);
  }
  EXPECT_FALSE(IsWebBrowserShape(nullptr));
  EXPECT_FALSE(IsMediaPlayerShape(nullptr));

  // A shape whose presentation is closed cannot be asked: no, rather than an error.
  const auto browser = shapes->Item(QStringLiteral("Browser"));
  presentation->Close();
  // The same shape answered yes in the table above, so the no comes from closing the presentation.
  EXPECT_FALSE(IsWebBrowserShape(browser));
}

}  // namespace
}  // namespace korrin::test
