// Embedded controls driven by member name: the web browser and the media player read and
// write their stored properties; navigation completes at once.
#include "PptxTestSupport.h"

#include "platform/AppError.h"
#include "platform/office/OLEFormat.h"
#include "platform/office/OLEObject.h"
#include "support/builder/ZipTools.h"

namespace {

using namespace korrin;
using namespace korrin::office;
using korrin::test::PresentationBuilder;
using korrin::test::ShapeSpec;

// Drives embedded controls through the object their OLE format returns. controlDeck gives both
// tests the same slide, with a browser, a player and an embedded graph, and each test opens it
// under its own fixture name. Members are reached by name through Get, Set and Call, and the mixed
// spellings in the tests show that letter case does not matter. The browser test follows a new
// address into the saved control part and back through a reopened file.
PresentationBuilder controlDeck() {
  PresentationBuilder b;
  auto& s = b.addSlide();
  auto browser = ShapeSpec::of(ShapeSpec::Kind::Control, "Browser");
  browser.classId = "{8856F961-340A-11D0-A96B-00C04FD705A2}";
  browser.controlProps = {{"ExtentX", "1000"}, {"Location", "http://old.example/"}};
  s.add(browser);
  auto player = ShapeSpec::of(ShapeSpec::Kind::Control, "Player");
  player.classId = "{6BF52A52-394A-11D3-B153-00C04F79FAA6}";
  player.target = "/media/old.mp4";
  s.add(player);
  auto graph = ShapeSpec::of(ShapeSpec::Kind::EmbeddedOle, "Graph");
  graph.progId = "MSGraph.Chart.8";
  s.add(graph);
  return b;
}

TEST(PptxControl, BrowserNavigatesAtOnceAndKeepsTheAddress) {
  auto o = korrin::test::openFixture(controlDeck(), "control-browser");
  auto shape = o.pres->Slides()->Item(1)->Shapes()->Item("Browser");
  // controlDeck gives the browser a class id but no program id, yet ProgID answers with a name.
  EXPECT_EQ(shape->OLEFormat()->ProgID(), "Shell.Explorer.2");
  auto obj = shape->OLEFormat()->Object();
  // The fixture stores this address under Location; the control offers it as LocationURL and as
  // URL.
  EXPECT_EQ(obj->Get("LocationURL").toString(), "http://old.example/");
  // The address contains & and <, which must be escaped in the saved XML and come back unchanged
  // after reopening.
  obj->Call("navigate", {QStringLiteral("https://example.org/?a=1&b=<2>")});
  EXPECT_FALSE(obj->Get("busy").toBool());
  EXPECT_EQ(obj->Get("locationurl").toString(), "https://example.org/?a=1&b=<2>");
  EXPECT_EQ(obj->Get("URL").toString(), "https://example.org/?a=1&b=<2>");
  o.pres->Save();
  const std::string ax = korrin::test::readZip(o.path).at("ppt/activeX/activeX1.xml");
  // ExtentX is not touched here, so saving has to carry it over as it was.
  EXPECT_NE(ax.find("ax:name=\"ExtentX\" ax:value=\"1000\""), std::string::npos);
  // The search text stops before the closing >, which XML allows either raw or escaped in an
  // attribute.
  EXPECT_NE(ax.find("https://example.org/?a=1&amp;b=&lt;2"), std::string::npos);
  auto p = korrin::test::reopen(o);
  EXPECT_EQ(p->Slides()->Item(1)->Shapes()->Item("Browser")->OLEFormat()->Object()->Get("LocationURL").toString(),
            "https://example.org/?a=1&b=<2>");
}

TEST(PptxControl, PlayerUrlIsWrittenAndUnknownMembersRaise) {
  auto o = korrin::test::openFixture(controlDeck(), "control-player");
  auto shapes = o.pres->Slides()->Item(1)->Shapes();
  auto player = shapes->Item("Player")->OLEFormat();
  EXPECT_EQ(player->ProgID(), "WMPlayer.OCX.7");
  auto obj = player->Object();
  // The player has no controlProps in the fixture; its first address comes from the target.
  EXPECT_EQ(obj->Get("url").toString(), "/media/old.mp4");
  obj->Set("url", QStringLiteral("/media/new clip.mp4"));
  EXPECT_EQ(obj->Get("URL").toString(), "/media/new clip.mp4");
  struct Case {
    const char* member;
    int kind;  // 0 Get, 1 Set, 2 Call
  } cases[] = {{"Volume", 0}, {"busy", 1}, {"play", 2}};
  // Each pair asks for a kind of access the player does not offer. For example, busy can be read
  // on the browser, but setting it here raises. The three kinds must give the same error number.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    try {
      if (c.kind == 0) obj->Get(c.member);
      if (c.kind == 1) obj->Set(c.member, 1);
      if (c.kind == 2) obj->Call(c.member, {});
      // Reached only when the call did not raise. ADD_FAILURE records the failure without
      // throwing, so the catch below does not swallow it.
      ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
      EXPECT_EQ(e.number(), kErrNoSuchMember);
    }
  }
  EXPECT_THROW(obj->Call("navigate", {}), AppError);
  // Chart objects of other programs are recognised but cannot be driven.
  auto graph = shapes->Item("Graph")->OLEFormat();
  EXPECT_EQ(graph->ProgID(), "MSGraph.Chart.8");
  EXPECT_THROW(graph->Object(), AppError);
}

}  // namespace
