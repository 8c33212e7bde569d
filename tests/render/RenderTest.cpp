// Small slides built in code, drawn at one pixel per point and checked at known points: a
// fill's colour inside its shape, no ink outside, text ink inside its box and on the expected
// number of lines, table cell fills, chart bar heights. No whole-picture snapshots.
#include "platform/office/OfficeApplication.h"
#include "platform/office/GroupItems.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/pptx/PackageLimits.h"
#include "platform/pptx/PptxApplication.h"
#include "platform/render/ChartPainter.h"
#include "platform/render/Metafile.h"
#include "platform/render/SlideRenderer.h"
#include "platform/render/Theme.h"
#include "platform/render/SlideView.h"
#include "support/TestEnvironment.h"
#include "support/builder/PresentationBuilder.h"
#include "support/builder/ZipTools.h"
#include "platform/system/TempFiles.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QFile>
#include <QStandardPaths>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace korrin::test {
namespace {

const std::string kSpStart = "<p:sp><p:nvSpPr><p:cNvPr id=\"";

// A shape with the given spPr content (geometry and fills) and optional text body.
std::string sp(int id, const std::string& spPrInner, const std::string& txBody = {}, const std::string& style = {}) {
  return kSpStart + std::to_string(id) + "\" name=\"S" + std::to_string(id) +
         "\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr>" + spPrInner + "</p:spPr>" + style + txBody + "</p:sp>";
}

std::string xfrm(double x, double y, double w, double h, const std::string& attrs = {}) {
  auto e = [](double pt) { return std::to_string(std::llround(pt * 12700)); };
  return "<a:xfrm" + attrs + "><a:off x=\"" + e(x) + "\" y=\"" + e(y) + "\"/><a:ext cx=\"" + e(w) + "\" cy=\"" + e(h) +
         "\"/></a:xfrm>";
}

std::string geom(const std::string& prst) { return "<a:prstGeom prst=\"" + prst + "\"><a:avLst/></a:prstGeom>"; }
std::string solid(const std::string& hex) { return "<a:solidFill><a:srgbClr val=\"" + hex + "\"/></a:solidFill>"; }
std::string text(const std::string& t, const std::string& bodyPr = "<a:bodyPr/>", int sz = 1800) {
  return "<p:txBody>" + bodyPr + "<a:lstStyle/><a:p><a:r><a:rPr lang=\"en-US\" sz=\"" + std::to_string(sz) +
         "\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill></a:rPr><a:t>" + t + "</a:t></a:r></a:p></p:txBody>";
}

std::string pngOf(const QColor& c, int w = 4, int h = 4) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes.toStdString();
}

struct Deck {
  PresentationBuilder builder;
  std::string shapes;       // XML placed at the end of slide 1's shape tree
  std::string background;   // a p:bg element for slide 1
  // rId -> picture bytes, as ppt/media/<rId>.png (an rId ending in "emf" or "wmf": that extension)
  std::vector<std::pair<std::string, std::string>> media;
  struct Edit {
    std::string part, before, text;  // text put in front of the first `before` in part
  };
  std::vector<Edit> edits;
  std::vector<std::pair<std::string, std::string>> added;  // parts put in or in place of the built ones
  std::shared_ptr<pptx::PptxApplication> app;
  std::shared_ptr<office::Presentation> pres;

  Deck() { builder.addSlide(QStringLiteral("Blank")); }

  static std::string extension(const std::string& id) {
    for (const char* e : {"emf", "wmf"})
      if (id.ends_with(e)) return std::string(".") + e;
    return ".png";
  }

  std::shared_ptr<office::Slide> open() {
    auto parts = builder.parts();
    for (auto& [name, bytes] : parts) {
      if (name == "ppt/slides/slide1.xml") {
        bytes.insert(bytes.rfind("</p:spTree>"), shapes);
        if (!background.empty()) bytes.insert(bytes.find("<p:spTree>"), background);
      }
      if (name == "ppt/slides/_rels/slide1.xml.rels")
        for (const auto& [id, png] : media)
          bytes.insert(bytes.rfind("</Relationships>"),
                       "<Relationship Id=\"" + id +
                           "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
                           "Target=\"../media/" + id + extension(id) + "\"/>");
    }
    for (const Edit& e : edits)
      for (auto& [name, bytes] : parts)
        if (name == e.part && bytes.find(e.before) != std::string::npos) bytes.insert(bytes.find(e.before), e.text);
    for (const auto& [id, png] : media) parts.emplace_back("ppt/media/" + id + extension(id), png);
    for (const auto& [name, bytes] : added) {
      auto same = std::find_if(parts.begin(), parts.end(), [&name](const auto& p) { return p.first == name; });
      if (same != parts.end()) same->second = bytes;
      else parts.emplace_back(name, bytes);
    }
    const QString path = freshDir(QStringLiteral("render")) + QStringLiteral("/deck.pptx");
    writeZip(path, parts);
    app = pptx::PptxApplication::create();
    pres = app->Presentations()->Open(path);
    return pres->Slides()->Item(1);
  }
};

// 720 x 540 pixels for the 720 x 540 point slide: one pixel per point.
QImage draw(const std::shared_ptr<office::Slide>& slide) {
  render::SlideRenderer r(slide);
  return r.image(QSize(720, 540));
}

bool near(QColor a, QColor b, int tolerance = 24) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

bool inkIn(const QImage& img, QRect r, QColor paper = Qt::white) {
  r &= img.rect();
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (!near(img.pixelColor(x, y), paper, 40)) return true;
  return false;
}

struct Probe {
  int x, y;
  QColor expected;  // white: no ink
};

struct Case {
  const char* name;
  std::string shapes;
  std::vector<Probe> probes;
  std::string background = {};
};

const QColor kRed(0xFF, 0, 0), kBlue(0, 0, 0xFF), kGreen(0, 0x80, 0), kWhite(Qt::white);

TEST(SlideRendererTest, ShapesFillsAndTransformsLandWhereTheFileSays) {
  const std::vector<Case> cases = {
      {"solid rectangle", sp(2, xfrm(100, 100, 200, 100) + geom("rect") + solid("FF0000")),
       {{200, 150, kRed}, {105, 105, kRed}, {95, 150, kWhite}, {305, 150, kWhite}, {200, 205, kWhite}}},
      {"theme colour through the colour map",
       sp(2, xfrm(100, 100, 100, 100) + geom("rect") + "<a:solidFill><a:schemeClr val=\"accent2\"/></a:solidFill>"),
       {{150, 150, QColor(0xC0, 0x50, 0x4D)}}},
      {"lumMod darkens in HSL",
       sp(2, xfrm(100, 100, 100, 100) + geom("rect") +
                 "<a:solidFill><a:srgbClr val=\"FF0000\"><a:lumMod val=\"50000\"/></a:srgbClr></a:solidFill>"),
       {{150, 150, QColor(0x80, 0, 0)}}},
      {"ellipse leaves its corners", sp(2, xfrm(100, 100, 200, 200) + geom("ellipse") + solid("0000FF")),
       {{200, 200, kBlue}, {104, 104, kWhite}, {296, 296, kWhite}}},
      {"rotation turns about the centre", sp(2, xfrm(100, 200, 200, 50, " rot=\"5400000\"") + geom("rect") + solid("FF0000")),
       {{200, 225, kRed}, {200, 140, kRed}, {120, 225, kWhite}, {280, 225, kWhite}}},
      {"flipV puts a triangle's apex at the bottom",
       sp(2, xfrm(100, 100, 200, 200, " flipV=\"1\"") + geom("triangle") + solid("0000FF")),
       {{105, 105, kBlue}, {200, 290, kBlue}, {105, 295, kWhite}}},
      {"right arrow: head at the right, notch free",
       sp(2, xfrm(100, 100, 300, 100) + geom("rightArrow") + solid("008000")),
       {{150, 150, kGreen}, {380, 150, kGreen}, {150, 105, kWhite}, {395, 105, kWhite}}},
      {"chevron's notch is empty", sp(2, xfrm(100, 100, 200, 100) + geom("chevron") + solid("008000")),
       {{110, 150, kWhite}, {200, 150, kGreen}}},
      {"group maps its child space",
       "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"9\" name=\"G\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr>"
       "<a:xfrm><a:off x=\"1270000\" y=\"1270000\"/><a:ext cx=\"2540000\" cy=\"2540000\"/><a:chOff x=\"0\" y=\"0\"/>"
       "<a:chExt cx=\"1270000\" cy=\"1270000\"/></a:xfrm></p:grpSpPr>" +
           sp(10, xfrm(50, 50, 50, 50) + geom("rect") + solid("FF0000")) + "</p:grpSp>",
       {{250, 250, kRed}, {150, 150, kWhite}, {305, 250, kWhite}}},
      {"linear gradient runs left to right",
       sp(2, xfrm(100, 100, 400, 100) + geom("rect") +
                 "<a:gradFill><a:gsLst><a:gs pos=\"0\"><a:srgbClr val=\"FF0000\"/></a:gs><a:gs pos=\"100000\">"
                 "<a:srgbClr val=\"0000FF\"/></a:gs></a:gsLst><a:lin ang=\"0\"/></a:gradFill>"),
       {{105, 150, kRed}, {495, 150, kBlue}}},
      {"no fill, a thick line",
       sp(2, xfrm(100, 100, 200, 100) + geom("rect") + "<a:noFill/><a:ln w=\"127000\">" + solid("0000FF") + "</a:ln>"),
       {{200, 150, kWhite}, {200, 100, kBlue}, {100, 150, kBlue}}},
      {"connector with an arrowhead",
       "<p:cxnSp><p:nvCxnSpPr><p:cNvPr id=\"3\" name=\"C\"/><p:cNvCxnSpPr/><p:nvPr/></p:nvCxnSpPr><p:spPr>" +
           xfrm(100, 300, 400, 0) + geom("straightConnector1") + "<a:ln w=\"25400\">" + solid("FF0000") +
           "<a:tailEnd type=\"triangle\" w=\"lg\" len=\"lg\"/></a:ln></p:spPr></p:cxnSp>",
       {{300, 300, kRed}, {488, 300, kRed}, {300, 312, kWhite}}},
      {"style reference fills with its own colour",
       sp(2, xfrm(100, 100, 100, 100) + geom("rect"), {},
          "<p:style><a:lnRef idx=\"0\"><a:schemeClr val=\"accent1\"/></a:lnRef><a:fillRef idx=\"1\"><a:srgbClr "
          "val=\"00FF00\"/></a:fillRef><a:effectRef idx=\"0\"><a:schemeClr val=\"accent1\"/></a:effectRef><a:fontRef "
          "idx=\"minor\"><a:schemeClr val=\"lt1\"/></a:fontRef></p:style>"),
       {{150, 150, QColor(0, 0xFF, 0)}}},
      {"slide background", "",
       {{5, 5, kGreen}, {715, 535, kGreen}},
       "<p:bg><p:bgPr>" + solid("008000") + "<a:effectLst/></p:bgPr></p:bg>"},
      {"hidden shapes are not drawn",
       "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"H\" hidden=\"1\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr>" +
           xfrm(100, 100, 100, 100) + geom("rect") + solid("FF0000") + "</p:spPr></p:sp>",
       {{150, 150, kWhite}}},
      {"custom geometry path",
       sp(2, xfrm(100, 100, 200, 200) +
                 "<a:custGeom><a:avLst/><a:gdLst/><a:rect l=\"0\" t=\"0\" r=\"r\" b=\"b\"/><a:pathLst><a:path w=\"2\" h=\"2\">"
                 "<a:moveTo><a:pt x=\"0\" y=\"0\"/></a:moveTo><a:lnTo><a:pt x=\"2\" y=\"0\"/></a:lnTo><a:lnTo><a:pt x=\"0\" y=\"2\"/>"
                 "</a:lnTo><a:close/></a:path></a:pathLst></a:custGeom>" + solid("0000FF")),
       {{120, 120, kBlue}, {280, 280, kWhite}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Deck deck;
    deck.shapes = c.shapes;
    deck.background = c.background;
    const QImage img = draw(deck.open());
    for (const auto& p : c.probes) {
      const QColor got = img.pixelColor(p.x, p.y);
      EXPECT_TRUE(near(got, p.expected)) << "at " << p.x << "," << p.y << " got " << got.name().toStdString()
                                         << " expected " << p.expected.name().toStdString();
    }
  }
}

// A preset pattern is a hatch of hairlines in the foreground over the background, so many points
// apart at its angles, not the mix of its two colours; a name the format lacks takes the mix.
TEST(SlideRendererTest, PatternFillsHatchTheirShapeAsThePresetSays) {
  struct PatternCase {
    const char* prst;
    int linesDown, linesAcross;  // dark runs down a column and along a row of 120 points
    int slant;                   // how a line moves right a pixel lower: -1 up to the right, 1 down, 0 neither
  } cases[] = {
      {"horz", 43, 0, 0},         // 2.81 pt apart
      {"vert", 0, 43, 0},
      {"dashHorz", 28, 0, 0},     // 4.31 pt
      {"cross", 43, 43, 0},
      {"upDiag", 30, 30, -1},     // 2.81 pt apart along the slant, 3.97 pt along either axis
      {"dnDiag", 30, 30, 1},
      {"dotGrid", 11, 11, 0},     // 11.31 pt
      {"noSuchPattern", 0, 0, 0}, // the mix: no lines
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prst);
    Deck deck;
    deck.shapes = sp(2, xfrm(100, 100, 120, 120) + geom("rect") + "<a:pattFill prst=\"" + std::string(c.prst) +
                            "\"><a:fgClr><a:srgbClr val=\"000000\"/></a:fgClr><a:bgClr><a:srgbClr val=\"FFFFFF\"/></a:bgClr></a:pattFill>");
    render::SlideRenderer r(deck.open());
    const QImage img = r.image(QSize(960, 720));  // 96 dpi
    const double px = 96.0 / 72;
    auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 96; };
    auto runs = [&](bool down) {
      int n = 0;
      bool was = false;
      for (int i = static_cast<int>(100 * px) + 1; i < static_cast<int>(220 * px) - 1; ++i) {
        const bool is = down ? dark(static_cast<int>(160 * px), i) : dark(i, static_cast<int>(160 * px));
        n += is && !was;
        was = is;
      }
      return n;
    };
    EXPECT_NEAR(runs(true), c.linesDown, c.linesDown / 20 + 1);
    EXPECT_NEAR(runs(false), c.linesAcross, c.linesAcross / 20 + 1);
    if (c.prst == std::string("noSuchPattern")) {
      EXPECT_TRUE(near(img.pixelColor(static_cast<int>(160 * px), static_cast<int>(160 * px)), QColor(0x80, 0x80, 0x80)));
    }
    if (c.slant != 0) {
      // A row a pixel lower matches this one moved a pixel left where the lines run up to the
      // right, a pixel right where they run down.
      const int y = static_cast<int>(160 * px);
      auto differs = [&](int shift) {
        int sum = 0;
        for (int x = static_cast<int>(120 * px); x < static_cast<int>(200 * px); ++x)
          sum += std::abs(qGray(img.pixel(x, y + 1)) - qGray(img.pixel(x - shift, y)));
        return sum;
      };
      EXPECT_EQ(differs(-1) < differs(1) ? -1 : 1, c.slant);
    }
  }
}

// An 8 x 8 pixel picture at 72 dpi (8 x 8 points), its left half red and its right half blue.
std::string redBlueTile() {
  QImage img(8, 8, QImage::Format_RGB32);
  img.fill(Qt::red);
  for (int y = 0; y < 8; ++y)
    for (int x = 4; x < 8; ++x) img.setPixelColor(x, y, Qt::blue);
  img.setDotsPerMeterX(2835), img.setDotsPerMeterY(2835);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes.toStdString();
}

// A tiled picture repeats at its own size times the tile's scale, from where its alignment and
// offset put the first tile, every other one mirrored where it flips; in a shape and as the
// slide's background alike. The shape spans 100 to 304 points across, 25.5 tiles.
TEST(SlideRendererTest, TiledPictureFillsRepeatAsTheirTileSays) {
  struct TileCase {
    const char* name;
    std::string tile;
    std::vector<std::pair<int, QColor>> across;  // colour at x, on the row through the middle
    bool background = false;
  } cases[] = {
      {"own size", "<a:tile/>", {{102, kRed}, {106, kBlue}, {110, kRed}, {114, kBlue}, {294, kRed}, {298, kBlue}}},
      {"twice as wide", "<a:tile sx=\"200000\" sy=\"100000\"/>", {{102, kRed}, {110, kBlue}, {118, kRed}, {126, kBlue}}},
      {"moved 2 points right", "<a:tile tx=\"25400\"/>", {{101, kBlue}, {104, kRed}, {108, kBlue}, {112, kRed}}},
      {"every other mirrored", "<a:tile flip=\"x\"/>", {{102, kRed}, {106, kBlue}, {110, kBlue}, {114, kRed}, {118, kRed}}},
      {"from the centre", "<a:tile algn=\"ctr\"/>", {{196, kBlue}, {200, kRed}, {204, kBlue}, {208, kRed}}},
      {"from the right", "<a:tile algn=\"r\"/>", {{302, kBlue}, {298, kRed}, {294, kBlue}}},
      {"the slide's background", "<a:tile/>", {{2, kRed}, {6, kBlue}, {10, kRed}, {714, kRed}, {718, kBlue}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Deck deck;
    deck.media = {{"rIdTile", redBlueTile()}};
    const std::string fill = "<a:blipFill><a:blip r:embed=\"rIdTile\"/>" + c.tile + "</a:blipFill>";
    if (c.background) deck.background = "<p:bg><p:bgPr>" + fill + "<a:effectLst/></p:bgPr></p:bg>";
    else deck.shapes = sp(2, xfrm(100, 100, 204, 100) + geom("rect") + fill);
    const QImage img = draw(deck.open());
    for (const auto& [x, colour] : c.across) EXPECT_TRUE(near(img.pixelColor(x, 150), colour, 40)) << x;
    if (!c.background) {
      EXPECT_TRUE(near(img.pixelColor(98, 150), kWhite)) << "ink outside the shape";
    }
  }
}

TEST(SlideRendererTest, TextInksItsBoxOnTheExpectedLines) {
  struct TextCase {
    const char* name;
    std::string bodyPr;
    double width;
    int lines;
  };
  const std::vector<TextCase> cases = {
      {"fits on one line", "<a:bodyPr/>", 400, 1},
      {"wraps in a narrow box", "<a:bodyPr/>", 120, 3},
      {"no wrap keeps one line", "<a:bodyPr wrap=\"none\"/>", 120, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Deck deck;
    deck.shapes = sp(2, xfrm(100, 100, c.width, 150) + geom("rect") + "<a:noFill/>", text("Quarterly figures arrive", c.bodyPr));
    auto slide = deck.open();
    render::SlideRenderer r(slide);
    const QImage img = r.image(QSize(720, 540));
    EXPECT_EQ(r.textLines(1), c.lines);
    EXPECT_TRUE(inkIn(img, QRect(100, 100, static_cast<int>(c.width), 150)));
    EXPECT_FALSE(inkIn(img, QRect(0, 0, 720, 95)));
    EXPECT_FALSE(inkIn(img, QRect(0, 300, 720, 240)));
  }
}

TEST(SlideRendererTest, SubscriptsAndSuperscriptsMoveByTheFilesShift) {
  // Plain letters, then the same letters shifted, on one line: where the ink of each reaches.
  auto inkRows = [](const QImage& img, int left, int right) {
    int top = 10000, bottom = -1;
    for (int y = 0; y < img.height(); ++y)
      for (int x = left; x < right; ++x)
        if (!near(img.pixelColor(x, y), Qt::white, 100)) top = std::min(top, y), bottom = std::max(bottom, y);
    return std::pair{top, bottom};
  };
  auto line = [](const std::string& baseline) {
    const std::string rPr = "<a:rPr lang=\"en-US\" sz=\"4000\"";
    const std::string fill = "><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill></a:rPr>";
    return "<p:txBody><a:bodyPr lIns=\"0\" tIns=\"0\" wrap=\"none\"/><a:lstStyle/><a:p><a:r>" + rPr + fill + "<a:t>xxx</a:t></a:r><a:r>" +
           rPr + " baseline=\"" + baseline + "\"" + fill + "<a:t>xxx</a:t></a:r></a:p></p:txBody>";
  };
  Deck deck;
  deck.shapes = sp(2, xfrm(100, 100, 300, 100) + geom("rect") + "<a:noFill/>", line("30000")) +
                sp(3, xfrm(100, 300, 300, 100) + geom("rect") + "<a:noFill/>", line("-40000"));
  const QImage img = draw(deck.open());
  for (const auto& [y, raised] : {std::pair{100, true}, std::pair{300, false}}) {
    SCOPED_TRACE(raised ? "superscript" : "subscript");
    // The plain letters end near x = 168 (40 pt "xxx"), the shifted ones follow.
    const auto [top, bottom] = inkRows(img.copy(0, y, 720, 100), 100, 150);
    const auto [shiftedTop, shiftedBottom] = inkRows(img.copy(0, y, 720, 100), 175, 300);
    ASSERT_GT(bottom, top);
    ASSERT_GT(shiftedBottom, shiftedTop);
    // At 40 pt a shift of 30 % is some 12 points, of 40 % some 16.
    if (raised) EXPECT_LT(shiftedBottom, bottom - 6);
    else EXPECT_GT(shiftedBottom, bottom + 6);
    EXPECT_LT(shiftedBottom - shiftedTop, bottom - top);  // and smaller
  }
}

TEST(SlideRendererTest, TextAnchorsAtTopMiddleOrBottom) {
  for (const auto& [anchor, top, bottom] : std::vector<std::tuple<std::string, int, int>>{
           {"t", 100, 150}, {"ctr", 175, 225}, {"b", 250, 300}}) {
    SCOPED_TRACE(anchor);
    Deck deck;
    deck.shapes = sp(2, xfrm(100, 100, 400, 200) + geom("rect") + "<a:noFill/>",
                     text("Anchored", "<a:bodyPr anchor=\"" + anchor + "\"/>", 2000));
    const QImage img = draw(deck.open());
    EXPECT_TRUE(inkIn(img, QRect(100, top, 400, bottom - top)));
    for (const auto& [a, t, b] : std::vector<std::tuple<std::string, int, int>>{{"t", 100, 150}, {"ctr", 175, 225}, {"b", 250, 300}})
      if (a != anchor) {
        EXPECT_FALSE(inkIn(img, QRect(100, t + 5, 400, b - t - 10))) << a;
      }
  }
}

TEST(SlideRendererTest, PlaceholderTakesItsBoxFromTheMasterAndMasterShapesShowOrHide) {
  for (bool hideMaster : {false, true}) {
    SCOPED_TRACE(hideMaster);
    Deck deck;
    deck.builder.master().shapes.push_back(ShapeSpec::of(ShapeSpec::Kind::TextBox, QStringLiteral("Mark")).at(600, 480, 100, 40));
    deck.builder.master().shapes.back().paras = {Para{QStringLiteral("MARK"), 0, 0, {}}};
    ShapeSpec title = ShapeSpec::placeholder(QStringLiteral("title"), -1, QStringLiteral("Title text"));
    title.noXfrm = true;
    deck.builder.slide(0).layout = QStringLiteral("Title and Content");
    deck.builder.slide(0).add(title);
    if (hideMaster) deck.builder.slide(0).extraXml = "";
    auto slide = deck.open();
    if (hideMaster) {
      // showMasterSp="0" on the slide.
      auto parts = deck.builder.parts();
      for (auto& [name, bytes] : parts)
        if (name == "ppt/slides/slide1.xml") bytes.replace(bytes.find("<p:sld "), 7, "<p:sld showMasterSp=\"0\" ");
      const QString path = freshDir(QStringLiteral("render-hide")) + QStringLiteral("/deck.pptx");
      writeZip(path, parts);
      deck.pres = deck.app->Presentations()->Open(path);
      slide = deck.pres->Slides()->Item(1);
    }
    render::SlideRenderer r(slide);
    const QImage img = r.image(QSize(720, 540));
    auto t = slide->Shapes()->Item(1);
    const QRect box(static_cast<int>(t->Left()), static_cast<int>(t->Top()), static_cast<int>(t->Width()), static_cast<int>(t->Height()));
    ASSERT_GT(box.width(), 10);
    EXPECT_TRUE(inkIn(img, box));
    EXPECT_GE(r.textLines(1), 1);
    EXPECT_EQ(inkIn(img, QRect(600, 480, 100, 40)), !hideMaster);
  }
}

TEST(SlideRendererTest, TableCellsTakeTheirFillsAndText) {
  Deck deck;
  ShapeSpec t = ShapeSpec::table(QStringLiteral("T"), {{QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("1"), QStringLiteral("2")}});
  t.at(100, 100, 400, 100);
  t.cellProps = "<a:solidFill><a:srgbClr val=\"0000FF\"/></a:solidFill>";
  deck.builder.slide(0).add(t);
  const QImage img = draw(deck.open());
  // Each cell is blue, with ink of its text somewhere near its left.
  EXPECT_TRUE(near(img.pixelColor(490, 190), kBlue));
  EXPECT_TRUE(near(img.pixelColor(110, 110), kBlue));
  EXPECT_TRUE(near(img.pixelColor(95, 150), kWhite));
  EXPECT_TRUE(inkIn(img, QRect(100, 100, 200, 50), kBlue));
}

// A table declaring a grid of 1,000 columns and 10,000 rows that holds two cells: drawing it
// costs what the cells cost, not what the declared grid would (before, over a gigabyte).
TEST(SlideRendererTest, ATableGridDeclaredWithoutCellsCostsNothing) {
  Deck deck;
  ShapeSpec t = ShapeSpec::table(QStringLiteral("T"), {{QStringLiteral("A")}, {QStringLiteral("B")}});
  t.at(100, 100, 400, 100);
  t.cellProps = "<a:solidFill><a:srgbClr val=\"0000FF\"/></a:solidFill>";
  deck.builder.slide(0).add(t);
  std::string columns, rows = "</a:tr>";
  for (int i = 1; i < 1000; ++i) columns += "<a:gridCol w=\"0\"/>";
  for (int i = 2; i < 9999; ++i) rows += "<a:tr h=\"0\"/>";
  rows += "<a:tr h=\"0\">";
  deck.edits = {{"ppt/slides/slide1.xml", "</a:tblGrid>", columns}, {"ppt/slides/slide1.xml", "</a:tr><a:tr", rows}};
  render::SlideRenderer r(deck.open());
  QStringList reports;
  r.setReporter([&](const QString& s) { reports << s; });
  const QImage img = r.image(QSize(720, 540));
  EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();
  // Both cells blue, the first row over the empty ones and the last under them.
  EXPECT_TRUE(near(img.pixelColor(490, 110), kBlue));
  EXPECT_TRUE(near(img.pixelColor(490, 190), kBlue));
  EXPECT_TRUE(near(img.pixelColor(300, 210), kWhite));
  const QRectF bounds = r.tableBounds(1);
  EXPECT_NEAR(bounds.height(), 100, 1);
  EXPECT_NEAR(bounds.width(), 400, 1);
}

TEST(SlideRendererTest, PicturesAreDrawnCroppedAndBadOnesLeaveAFrame) {
  Deck deck;
  QImage two(20, 10, QImage::Format_RGB32);
  two.fill(Qt::red);
  for (int y = 0; y < 10; ++y)
    for (int x = 10; x < 20; ++x) two.setPixelColor(x, y, Qt::blue);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  two.save(&buf, "PNG");
  deck.media = {{"rIdP1", bytes.toStdString()}, {"rIdP2", "\x89PNG\r\n\x1a\nbroken"}};
  auto pic = [](int id, const std::string& rid, double x, const std::string& crop) {
    return "<p:pic><p:nvPicPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"P" + std::to_string(id) +
           "\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed=\"" + rid + "\"/>" + crop +
           "<a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr>" + xfrm(x, 100, 100, 100) + geom("rect") + "</p:spPr></p:pic>";
  };
  deck.shapes = pic(2, "rIdP1", 50, "") + pic(3, "rIdP1", 250, "<a:srcRect l=\"50000\"/>") + pic(4, "rIdP2", 450, "") +
                pic(5, "rIdP1", 600, "<a:srcRect r=\"-100000\"/>");
  const QImage img = draw(deck.open());
  EXPECT_TRUE(near(img.pixelColor(60, 150), kRed));
  EXPECT_TRUE(near(img.pixelColor(140, 150), kBlue));
  // Cropped to its right half: blue all over.
  EXPECT_TRUE(near(img.pixelColor(260, 150), kBlue));
  EXPECT_TRUE(near(img.pixelColor(340, 150), kBlue));
  // A crop past the right edge: the picture fills the frame's left half, room follows.
  EXPECT_TRUE(near(img.pixelColor(610, 150), kRed));
  EXPECT_TRUE(near(img.pixelColor(640, 150), kBlue));
  EXPECT_TRUE(near(img.pixelColor(680, 150), kWhite));
  // The unreadable one: a frame.
  EXPECT_TRUE(inkIn(img, QRect(449, 99, 3, 102)));
}

// A red left half and a blue right half, as a file of the given format.
std::string halves(const char* format) {
  QImage two(40, 20, QImage::Format_RGB32);
  two.fill(Qt::red);
  for (int y = 0; y < 20; ++y)
    for (int x = 20; x < 40; ++x) two.setPixelColor(x, y, Qt::blue);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  EXPECT_TRUE(two.save(&buf, format)) << format;
  return bytes.toStdString();
}

std::string fileBytes(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll().toStdString();
}

// The frame drawn for what cannot be drawn is grey.
bool grey(const QColor& c) { return c.red() == c.green() && c.green() == c.blue() && c.red() < 230; }

// A picture shape; `nvPr` and `blip` fill its non-visual properties and its blip.
std::string picShape(int id, const std::string& name, double x, const std::string& nvPr, const std::string& blip) {
  return "<p:pic><p:nvPicPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"" + name + "\"/><p:cNvPicPr/><p:nvPr>" + nvPr +
         "</p:nvPr></p:nvPicPr><p:blipFill>" + blip + "<a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr>" +
         xfrm(x, 100, 120, 60) + geom("rect") + "</p:spPr></p:pic>";
}

TEST(SlideRendererTest, EveryRasterKindDraws) {
  for (const char* format : {"TIFF", "BMP", "JPEG", "PNG"}) {
    SCOPED_TRACE(format);
    Deck deck;
    deck.media = {{"rIdK", halves(format)}};
    deck.shapes = picShape(2, "Picture", 100, "", "<a:blip r:embed=\"rIdK\"/>");
    const QImage img = draw(deck.open());
    EXPECT_TRUE(near(img.pixelColor(120, 130), kRed, 40));
    EXPECT_TRUE(near(img.pixelColor(200, 130), kBlue, 40));
  }
}

TEST(SlideRendererTest, MetafilePreviewsAreConvertedOnceElseDrawnAsTheirFrame) {
  const bool converter = !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
  Deck deck;
  deck.media = {{"rIdEmf", fileBytes(QStringLiteral(KORRIN_SOURCE_DIR "/tests/render/files/box.emf"))},
                {"rIdWmf", fileBytes(QStringLiteral(KORRIN_SOURCE_DIR "/tests/render/files/box.wmf"))}};
  deck.shapes = picShape(2, "Enhanced", 100, "", "<a:blip r:embed=\"rIdEmf\"/>") +
                picShape(3, "Windows", 300, "", "<a:blip r:embed=\"rIdWmf\"/>");
  auto slide = deck.open();
  // Off, then on, then off again: what was converted once stays converted.
  struct Round {
    bool conversion, drawn;
  } rounds[] = {{false, false}, {true, converter}, {false, converter}};
  for (const Round& round : rounds) {
    SCOPED_TRACE(round.conversion);
    render::metafile::setConversionEnabled(round.conversion);
    draw(slide);
    render::metafile::waitUntilConverted();
    const QImage img = draw(slide);
    for (int x : {100, 300}) {
      SCOPED_TRACE(x);
      EXPECT_EQ(near(img.pixelColor(x + 20, 130), kRed, 40), round.drawn);
      EXPECT_EQ(near(img.pixelColor(x + 100, 130), kBlue, 40), round.drawn);
      // Not drawn: the grey frame, with the object's name inside it.
      EXPECT_EQ(grey(img.pixelColor(x, 130)), !round.drawn);
      EXPECT_TRUE(inkIn(img, QRect(x + 10, 110, 100, 40)));
    }
  }
  render::metafile::setConversionEnabled(true);
}

// A stand-in for the converter, first on the PATH while it lives: a shell script that finds the
// output folder among its arguments and the metafiles' names, and then does as `body` says.
class FakeConverter {
 public:
  explicit FakeConverter(const std::string& body) : folder_(freshDir(QStringLiteral("fake-converter"))) {
    QFile script(folder_ + QStringLiteral("/soffice"));
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(("#!/bin/sh\n"
                  "out=; prev=; n=0\n"
                  "for a in \"$@\"; do [ \"$prev\" = --outdir ] && out=$a; prev=$a\n"
                  "  case $a in *.emf|*.wmf) n=$((n+1));; esac; done\n" +
                  body)
                     .c_str());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("PATH", folder_.toLocal8Bit() + ":" + path_);
  }
  ~FakeConverter() { qputenv("PATH", path_); }
  QString file(const char* name) const { return folder_ + QLatin1Char('/') + QLatin1String(name); }

 private:
  QString folder_;
  QByteArray path_ = qgetenv("PATH");
};

// Seventy metafiles on a slide: the view shows their frames at once while the converter runs
// on its own, in two starts (64 and 6), and shows the pictures when it is done.
TEST(SlideRendererTest, MetafilesAreConvertedInRunsOffTheDrawingThreadAndShownWhenReady) {
  FakeConverter converter(
      "echo $n >> \"$(dirname \"$0\")/starts\"\n"
      "while [ ! -e \"$(dirname \"$0\")/go\" ]; do sleep 0.05; done\n"
      "for a in \"$@\"; do case $a in *.emf|*.wmf) b=${a##*/}; cp \"$(dirname \"$0\")/red.png\" \"$out/${b%.*}.png\";; esac; done\n");
  QImage red(40, 20, QImage::Format_RGB32);
  red.fill(kRed);
  ASSERT_TRUE(red.save(converter.file("red.png")));
  const std::string emf = fileBytes(QStringLiteral(KORRIN_SOURCE_DIR "/tests/render/files/box.emf"));
  Deck deck;
  for (int i = 0; i < 70; ++i) {
    const std::string id = "rIdM" + std::to_string(i) + "emf";
    deck.media.emplace_back(id, emf + "distinct " + std::to_string(i));
    const double x = i == 0 ? 100 : i == 69 ? 300 : 500;
    deck.shapes += picShape(2 + i, "Metafile " + std::to_string(i), x, "", "<a:blip r:embed=\"" + id + "\"/>");
  }
  auto slide = deck.open();
  render::SlideView view;
  view.resize(720, 540);
  view.setSlide(slide);

  const QImage waiting = view.grabSlide();

  for (int x : {100, 300}) {
    EXPECT_TRUE(grey(waiting.pixelColor(x, 130))) << x;
    EXPECT_FALSE(near(waiting.pixelColor(x + 20, 130), kRed, 40)) << x;
  }
  QFile go(converter.file("go"));
  ASSERT_TRUE(go.open(QIODevice::WriteOnly));
  go.close();
  render::metafile::waitUntilConverted();
  QFile starts(converter.file("starts"));
  ASSERT_TRUE(starts.open(QIODevice::ReadOnly));
  EXPECT_EQ(starts.readAll(), QByteArray("64\n6\n"));
  QCoreApplication::processEvents();  // the view hears that the pictures are ready
  const QImage ready = view.grabSlide();
  for (int x : {100, 300}) EXPECT_TRUE(near(ready.pixelColor(x + 20, 130), kRed, 40)) << x;
}

// The converter belongs to the process that started it: killed, the process takes it along,
// and the folder its files were in is one the next run sweeps.
TEST(SlideRendererTest, AConverterEndsWithTheProcessThatStartedIt) {
  const QString started = freshDir(QStringLiteral("converter-started")) + QStringLiteral("/fifo");
  ASSERT_EQ(::mkfifo(QFile::encodeName(started).constData(), 0600), 0);
  FakeConverter converter("echo \"$$ $out\" > \"" + started.toStdString() + "\"\nexec sleep 100000\n");
  Deck deck;
  deck.media = {{"rIdHeldemf", fileBytes(QStringLiteral(KORRIN_SOURCE_DIR "/tests/render/files/box.emf")) + "held"}};
  deck.shapes = picShape(2, "Held", 100, "", "<a:blip r:embed=\"rIdHeldemf\"/>");
  deck.open();
  QProcess probe;
  probe.start(QStringLiteral(KORRIN_METAFILE_PROBE), {deck.pres->FullName()});
  ASSERT_TRUE(probe.waitForStarted());
  QFile fifo(started);
  ASSERT_TRUE(fifo.open(QIODevice::ReadOnly));  // until the converter has started
  const QStringList said = QString::fromLocal8Bit(fifo.readLine()).trimmed().split(u' ');
  ASSERT_EQ(said.size(), 2);
  const pid_t pid = said.at(0).toInt();
  const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  ASSERT_GE(process, 0);

  const qint64 probePid = probe.processId();
  ::kill(static_cast<pid_t>(probePid), SIGKILL);
  ASSERT_TRUE(probe.waitForFinished());

  pollfd ended{process, POLLIN, 0};
  EXPECT_EQ(::poll(&ended, 1, 120'000), 1) << "the converter outlived the process that started it";
  ::close(process);
  const QString outdir = said.at(1);
  const QString privateFolder = outdir.section(u'/', 0, QDir::tempPath().count(u'/') + 1);
  EXPECT_TRUE(privateFolder.startsWith(QDir::tempPath() + QStringLiteral("/korrin-"))) << outdir.toStdString();
  EXPECT_TRUE(privateFolder.contains(QStringLiteral("-%1-").arg(probePid))) << outdir.toStdString();
  sys::removeStalePrivateFolders(QDir::tempPath());
  EXPECT_FALSE(QFileInfo::exists(privateFolder));
}

TEST(SlideRendererTest, MediaAndControlsShowTheirPosterElseTheirFrame) {
  Deck deck;
  deck.media = {{"rIdPoster", halves("PNG")}};
  const std::string video = "<a:videoFile r:link=\"rIdNone\"/>";
  const std::string poster = "<a:blip r:embed=\"rIdPoster\"/>";
  deck.shapes = picShape(2, "Clip", 50, video, poster) + picShape(3, "Silent", 250, video, "<a:blip/>");
  // A control with its own picture of itself, after the tree as the file keeps controls.
  deck.edits = {{"ppt/slides/slide1.xml", "</p:cSld>",
                 "<p:controls><p:control name=\"Player\" r:id=\"rIdX\" imgW=\"100\" imgH=\"50\" spid=\"_x0000_s1\">"
                 "<p:pic><p:nvPicPr><p:cNvPr id=\"4\" name=\"Player\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill>" + poster +
                 "<a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr>" + xfrm(450, 100, 120, 60) + geom("rect") +
                 "</p:spPr></p:pic></p:control><p:control name=\"Legacy\" r:id=\"rIdY\" imgW=\"100\" imgH=\"50\" spid=\"_x0000_s2\"/>"
                 "</p:controls>"}};
  render::SlideRenderer renderer(deck.open());
  QStringList reports;
  renderer.setReporter([&](const QString& s) { reports << s; });
  const QImage img = renderer.image(QSize(720, 540));
  // An older control without a picture of itself is named in the report, not guessed at.
  EXPECT_EQ(reports.filter(QStringLiteral("\"Legacy\"")).size(), 1) << reports.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(near(img.pixelColor(70, 130), kRed, 40));
  EXPECT_TRUE(near(img.pixelColor(150, 130), kBlue, 40));
  EXPECT_TRUE(grey(img.pixelColor(250, 130)));  // the frame of the one without a poster
  EXPECT_TRUE(near(img.pixelColor(470, 130), kRed, 40));
  EXPECT_TRUE(near(img.pixelColor(550, 130), kBlue, 40));
}

// An object of another program, in a frame at 100, 100, 240 x 120 points, its oleObj as given.
std::string oleFrame(const std::string& objects) {
  return "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"2\" name=\"Object 2\"/><p:cNvGraphicFramePr/><p:nvPr/>"
         "</p:nvGraphicFramePr><p:xfrm><a:off x=\"1270000\" y=\"1270000\"/><a:ext cx=\"3048000\" cy=\"1524000\"/></p:xfrm>"
         "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/presentationml/2006/ole\">" + objects +
         "</a:graphicData></a:graphic></p:graphicFrame>";
}

// An object is drawn as the picture of itself it carries, as a presentation program draws it
// when the object's program is absent: its own p:pic (cropped as that says), the one in
// another branch of a choice, or in older files the picture that the slide's drawing of legacy
// shapes gives its shape id. Without any, its frame.
TEST(SlideRendererTest, AnObjectOfAnotherProgramShowsThePictureItCarries) {
  const std::string embed = "<p:embed/>";
  auto object = [&](const std::string& attrs, const std::string& inside) {
    return "<p:oleObj name=\"Worksheet\" r:id=\"rIdNone\" imgW=\"914400\" imgH=\"457200\" progId=\"Excel.Sheet.8\"" + attrs + ">" +
           embed + inside + "</p:oleObj>";
  };
  auto pic = [](const std::string& crop) {
    return "<p:pic><p:nvPicPr><p:cNvPr id=\"0\" name=\"\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed=\"rIdOle\"/>" +
           crop + "<a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr><a:xfrm><a:off x=\"1270000\" y=\"1270000\"/>"
           "<a:ext cx=\"3048000\" cy=\"1524000\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr></p:pic>";
  };
  auto choice = [&](const std::string& chosen, const std::string& fallback) {
    return "<mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
           "<mc:Choice xmlns:p14=\"http://schemas.microsoft.com/office/powerpoint/2010/main\" Requires=\"p14\">" + chosen +
           "</mc:Choice><mc:Fallback>" + fallback + "</mc:Fallback></mc:AlternateContent>";
  };
  const std::string spid = " spid=\"_x0000_s1026\"";
  auto vml = [](const std::string& shapeAttrs) {
    return "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\">"
           "<v:shapetype id=\"_x0000_t75\" coordsize=\"21600,21600\"><v:imagedata o:relid=\"rIdWrong\"/></v:shapetype>"
           "<v:shape id=\"_x0000_s1025\" type=\"#_x0000_t75\"><v:imagedata o:relid=\"rIdWrong\" o:title=\"\"/></v:shape>"
           "<v:shape " + shapeAttrs + " type=\"#_x0000_t75\" style=\"position:absolute;left:100pt;top:100pt;width:240pt;height:120pt\">"
           "<v:imagedata o:relid=\"rIdImg\" o:title=\"\"/></v:shape></xml>";
  };
  enum class Shows { Halves, RightHalf, Frame };
  struct OleCase {
    const char* name;
    std::string objects;
    std::string vml;  // the slide's drawing of legacy shapes; none when empty
    Shows shows;
  } cases[] = {
      {"its own picture", object("", pic("")), "", Shows::Halves},
      {"its own picture, cropped to the right half", object("", pic("<a:srcRect l=\"50000\"/>")), "", Shows::RightHalf},
      {"the picture in the branch not chosen", choice(object(spid, ""), object("", pic(""))), "", Shows::Halves},
      {"older file: the legacy drawing's shape of that id", object(spid, ""), vml("id=\"_x0000_s1026\""), Shows::Halves},
      {"older file: the shape naming the id as o:spid", object(spid, ""), vml("id=\"Object 2\" o:spid=\"_x0000_s1026\""), Shows::Halves},
      {"older file, no shape of that id", object(" spid=\"_x0000_s1099\"", ""), vml("id=\"_x0000_s1026\""), Shows::Frame},
      {"no picture at all", object("", ""), "", Shows::Frame},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Deck deck;
    deck.media = {{"rIdOle", halves("PNG")}};
    deck.shapes = oleFrame(c.objects);
    if (!c.vml.empty()) {
      deck.edits = {{"ppt/slides/_rels/slide1.xml.rels", "</Relationships>",
                     "<Relationship Id=\"rIdVml\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                     "vmlDrawing\" Target=\"../drawings/vmlDrawing1.vml\"/>"}};
      deck.added = {{"ppt/drawings/vmlDrawing1.vml", c.vml},
                    {"ppt/drawings/_rels/vmlDrawing1.vml.rels",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rIdImg\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
                     "Target=\"../media/legacy.png\"/><Relationship Id=\"rIdWrong\" "
                     "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" Target=\"../media/wrong.png\"/>"
                     "</Relationships>"},
                    {"ppt/media/legacy.png", halves("PNG")},
                    {"ppt/media/wrong.png", pngOf(kGreen)}};
    }
    const QImage img = draw(deck.open());
    const QColor left = img.pixelColor(130, 160), right = img.pixelColor(310, 160);
    switch (c.shows) {
      case Shows::Halves:
        EXPECT_TRUE(near(left, kRed, 40) && near(right, kBlue, 40)) << left.name().toStdString() << " " << right.name().toStdString();
        break;
      case Shows::RightHalf:
        EXPECT_TRUE(near(left, kBlue, 40) && near(right, kBlue, 40)) << left.name().toStdString() << " " << right.name().toStdString();
        break;
      case Shows::Frame:
        EXPECT_TRUE(grey(img.pixelColor(100, 160)));
        EXPECT_TRUE(near(left, kWhite) && near(right, kWhite));
        break;
    }
  }
}

// A bar chart at 50, 50, 600 x 400 points: one series, 1 and 3.
void addBarChart(Deck& deck) {
  ShapeSpec c = ShapeSpec::of(ShapeSpec::Kind::Chart, QStringLiteral("Chart"));
  c.at(50, 50, 600, 400);
  c.cells = {{QString(), QStringLiteral("S1")}, {QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("3")}};
  deck.builder.slide(0).add(c);
}

TEST(SlideRendererTest, ChartBarsStandInProportionToTheirValues) {
  Deck deck;
  addBarChart(deck);
  const QImage img = draw(deck.open());
  // The bars carry the first series colour (4472C4); measure each one's height.
  const QColor bar(0x44, 0x72, 0xC4);
  std::vector<int> heights;
  int run = 0;
  for (int x = 50; x < 650; ++x) {
    int h = 0;
    for (int y = 50; y < 450; ++y) h += near(img.pixelColor(x, y), bar, 30) ? 1 : 0;
    if (h > 20) {  // not the legend's marker
      if (run == 0) heights.push_back(h);
      heights.back() = std::max(heights.back(), h);
      ++run;
    } else {
      run = 0;
    }
  }
  ASSERT_EQ(heights.size(), 2u);
  EXPECT_NEAR(static_cast<double>(heights[1]) / heights[0], 3.0, 0.25);
}

// A chart or plot area filled with a picture shows it, stretched or tiled as a shape's fill
// would be: the chart area green, the plot area a tiled picture of red and blue stripes.
TEST(SlideRendererTest, PictureFillsOfTheChartAndPlotAreasAreDrawn) {
  Deck deck;
  addBarChart(deck);
  const std::string image = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
  deck.edits = {
      {"ppt/charts/chart1.xml", "<c:externalData",
       "<c:spPr><a:blipFill><a:blip r:embed=\"rIdArea\"/><a:stretch><a:fillRect/></a:stretch></a:blipFill></c:spPr>"},
      {"ppt/charts/chart1.xml", "</c:plotArea>", "<c:spPr><a:blipFill><a:blip r:embed=\"rIdPlot\"/><a:tile/></a:blipFill></c:spPr>"},
      {"ppt/charts/_rels/chart1.xml.rels", "</Relationships>",
       "<Relationship Id=\"rIdArea\" Type=\"" + image + "\" Target=\"../media/area.png\"/><Relationship Id=\"rIdPlot\" Type=\"" +
           image + "\" Target=\"../media/plot.png\"/>"}};
  deck.added = {{"ppt/media/area.png", pngOf(kGreen)}, {"ppt/media/plot.png", redBlueTile()}};
  const QImage img = draw(deck.open());
  // Inside the chart's frame, outside the plot area.
  EXPECT_TRUE(near(img.pixelColor(55, 55), kGreen, 40)) << img.pixelColor(55, 55).name().toStdString();
  EXPECT_TRUE(near(img.pixelColor(645, 445), kGreen, 40));
  // Across the plot's upper part, above the bars: red and blue by turns, a tile each 8 points.
  int turns = 0;
  QColor was;
  for (int x = 50; x < 650; ++x) {
    const QColor now = img.pixelColor(x, 120);
    const QColor kind = near(now, kRed, 40) ? kRed : near(now, kBlue, 40) ? kBlue : QColor();
    if (kind.isValid() && was.isValid() && kind != was) ++turns;
    if (kind.isValid()) was = kind;
  }
  EXPECT_GT(turns, 80);
}

// A chart part the package will not parse draws nothing but its frame, and the report says why, not
// that the chart is of a kind not drawn: one past the size an XML part may hold is too large,
// and the report names the limit. Padding deflates to a few kilobytes.
TEST(SlideRendererTest, AChartPartNotParsedSaysWhy) {
  const std::string open = "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\">";
  struct Case {
    const char* name;
    std::string chart;
    std::vector<const char*> said;
  } cases[] = {
      {"past the limit", open + std::string(pptx::kMaxXmlPartBytes, ' ') + "</c:chartSpace>", {"too large", "64 MiB"}},
      {"not XML", open + "<c:chart>", {"could not be read"}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Deck deck;
    ShapeSpec spec = ShapeSpec::of(ShapeSpec::Kind::Chart, QStringLiteral("Chart"));
    spec.at(50, 50, 600, 400);
    spec.cells = {{QString(), QStringLiteral("S1")}, {QStringLiteral("a"), QStringLiteral("1")}};
    deck.builder.slide(0).add(spec);
    deck.added = {{"ppt/charts/chart1.xml", std::move(c.chart)}};
    render::SlideRenderer renderer(deck.open());
    QStringList reports;
    renderer.setReporter([&](const QString& s) { reports << s; });
    renderer.image(QSize(720, 540));
    const QStringList charts = reports.filter(QStringLiteral("chart ppt/charts/chart1.xml: "));
    ASSERT_EQ(charts.size(), 1) << reports.join(QLatin1Char('\n')).toStdString();
    for (const char* words : c.said) EXPECT_TRUE(charts.front().contains(QLatin1String(words))) << charts.front().toStdString();
    EXPECT_FALSE(charts.front().contains(QStringLiteral("chart type"))) << charts.front().toStdString();
  }
}

// The bars of the first series' colour (4472C4) of a chart at 50, 50, 600 x 400, left to right:
// their columns, tops and bottoms.
struct Bar {
  int left = 0, right = 0, top = 1000, bottom = 0;
};
std::vector<Bar> barsIn(const QImage& img) {
  const QColor bar(0x44, 0x72, 0xC4);
  std::vector<Bar> bars;
  bool inBar = false;
  for (int x = 50; x < 650; ++x) {
    int top = 1000, bottom = 0;
    for (int y = 50; y < 450; ++y)
      if (near(img.pixelColor(x, y), bar, 30)) top = std::min(top, y), bottom = std::max(bottom, y);
    const bool tall = bottom - top > 20;
    if (tall && !inBar) bars.push_back({x, x, top, bottom});
    if (tall) bars.back().right = x, bars.back().top = std::min(bars.back().top, top), bars.back().bottom = std::max(bars.back().bottom, bottom);
    inBar = tall;
  }
  return bars;
}

// A chart's frame may say it is flipped; its chart is drawn as it is, never mirrored.
TEST(SlideRendererTest, AFlippedChartFrameDrawsItsChartUnmirrored) {
  for (const char* flip : {"", " flipH=\"1\"", " flipV=\"1\"", " flipH=\"1\" flipV=\"1\""}) {
    SCOPED_TRACE(flip);
    Deck deck;
    ShapeSpec c = ShapeSpec::of(ShapeSpec::Kind::Chart, QStringLiteral("Chart"));
    c.at(50, 50, 600, 400);
    c.cells = {{QString(), QStringLiteral("S1")}, {QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("3")}};
    deck.builder.slide(0).add(c);
    deck.edits = {{"ppt/slides/slide1.xml", "><a:off x=\"635000\"", flip}};
    const std::vector<Bar> bars = barsIn(draw(deck.open()));
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_LT(bars[1].top, bars[0].top - 50);  // the taller one on the right
    for (const Bar& b : bars) EXPECT_GT(b.bottom, 300);  // standing on the plot's floor
  }
}

// Dark pixels (labels and titles; bars, gridlines and the white page are lighter) in r.
int darkIn(const QImage& img, QRect r) {
  int n = 0;
  r &= img.rect();
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor c = img.pixelColor(x, y);
      n += c.red() < 128 && c.green() < 128 && c.blue() < 128 ? 1 : 0;
    }
  return n;
}

// Shapes drawn on a chart ride in the chart's drawing part, placed by shares of the chart's
// frame or by a corner and a size, with relationships of their own.
TEST(SlideRendererTest, ShapesDrawnOnAChartStandWhereTheirAnchorsSay) {
  const std::string cdr = "xmlns:cdr=\"http://schemas.openxmlformats.org/drawingml/2006/chartDrawing\" "
                          "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
  auto box = [](int id, const char* fill, const char* text) {
    return std::string("<cdr:sp><cdr:nvSpPr><cdr:cNvPr id=\"") + std::to_string(id) +
           "\" name=\"Box\"/><cdr:cNvSpPr/></cdr:nvSpPr><cdr:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1\" cy=\"1\"/></a:xfrm>"
           "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val=\"" + fill +
           "\"/></a:solidFill></cdr:spPr>" +
           (*text ? std::string("<cdr:txBody><a:bodyPr/><a:p><a:r><a:rPr sz=\"2800\"/><a:t>") + text + "</a:t></a:r></a:p></cdr:txBody>" : "") +
           "</cdr:sp>";
  };
  const std::string drawing =
      "<c:userShapes xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" " + cdr + ">"
      // Shares of the frame: a red box over the chart's upper right.
      "<cdr:relSizeAnchor><cdr:from><cdr:x>0.5</cdr:x><cdr:y>0.1</cdr:y></cdr:from><cdr:to><cdr:x>0.9</cdr:x><cdr:y>0.3</cdr:y></cdr:to>" +
      box(2, "FF0000", "") +
      "</cdr:relSizeAnchor>"
      // A corner and a size: 100 x 50 points of green holding dark text.
      "<cdr:absSizeAnchor><cdr:from><cdr:x>0.1</cdr:x><cdr:y>0.6</cdr:y></cdr:from><cdr:ext cx=\"1270000\" cy=\"635000\"/>" +
      box(3, "00FF00", "Note") +
      "</cdr:absSizeAnchor>"
      // A picture from the drawing's own relationships.
      "<cdr:relSizeAnchor><cdr:from><cdr:x>0.05</cdr:x><cdr:y>0.05</cdr:y></cdr:from><cdr:to><cdr:x>0.2</cdr:x><cdr:y>0.2</cdr:y></cdr:to>"
      "<cdr:pic><cdr:nvPicPr><cdr:cNvPr id=\"4\" name=\"Picture\"/><cdr:cNvPicPr/></cdr:nvPicPr><cdr:blipFill><a:blip r:embed=\"rId1\"/>"
      "<a:stretch><a:fillRect/></a:stretch></cdr:blipFill><cdr:spPr><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></cdr:spPr></cdr:pic>"
      "</cdr:relSizeAnchor>"
      // The chart itself, small, in its own drawing: drawn once more, without its drawing.
      "<cdr:relSizeAnchor><cdr:from><cdr:x>0.7</cdr:x><cdr:y>0.7</cdr:y></cdr:from><cdr:to><cdr:x>0.8</cdr:x><cdr:y>0.8</cdr:y></cdr:to>"
      "<cdr:graphicFrame><cdr:nvGraphicFramePr><cdr:cNvPr id=\"6\" name=\"Again\"/><cdr:cNvGraphicFramePr/></cdr:nvGraphicFramePr>"
      "<cdr:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1\" cy=\"1\"/></cdr:xfrm><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\">"
      "<c:chart r:id=\"rId2\"/></a:graphicData></a:graphic></cdr:graphicFrame></cdr:relSizeAnchor>"
      // Shares out of range and unreadable stay on the frame.
      "<cdr:relSizeAnchor><cdr:from><cdr:x>nan</cdr:x><cdr:y>-3</cdr:y></cdr:from><cdr:to><cdr:x>1e300</cdr:x><cdr:y>0.02</cdr:y></cdr:to>" +
      box(5, "FF00FF", "") + "</cdr:relSizeAnchor></c:userShapes>";
  const std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                           "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartUserShapes\" "
                           "Target=\"../drawings/drawing1.xml\"/></Relationships>";
  const std::string drawingRels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                  "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
                                  "Target=\"../media/blue.png\"/><Relationship Id=\"rId2\" "
                                  "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart\" Target=\"../charts/chart1.xml\"/>"
                                  "</Relationships>";
  for (const bool drawn : {false, true}) {
    SCOPED_TRACE(drawn ? "with shapes" : "without");
    Deck deck;
    ShapeSpec spec = ShapeSpec::of(ShapeSpec::Kind::Chart, QStringLiteral("Chart"));
    spec.at(50, 50, 600, 400);
    spec.cells = {{QString(), QStringLiteral("S1")}, {QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("3")}};
    deck.builder.slide(0).add(spec);
    if (drawn) {
      deck.edits = {{"ppt/charts/chart1.xml", "</c:chartSpace>",
                     "<c:userShapes xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" r:id=\"rId9\"/>"}};
      deck.added = {{"ppt/charts/_rels/chart1.xml.rels", rels},
                    {"ppt/drawings/drawing1.xml", drawing},
                    {"ppt/drawings/_rels/drawing1.xml.rels", drawingRels},
                    {"ppt/media/blue.png", pngOf(QColor(0, 0, 255))}};
    }
    const QImage img = draw(deck.open());
    const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), magenta(255, 0, 255);
    EXPECT_EQ(near(img.pixelColor(470, 130), red), drawn);             // the middle of the red box
    for (QPoint outside : {QPoint(340, 130), QPoint(600, 130), QPoint(470, 80), QPoint(470, 180)})
      EXPECT_FALSE(near(img.pixelColor(outside), red)) << outside.x() << "," << outside.y();
    EXPECT_EQ(near(img.pixelColor(112, 293), green), drawn);           // inside the green box's corner
    EXPECT_FALSE(near(img.pixelColor(215, 315), green));               // beyond its 100 points
    EXPECT_EQ(darkIn(img, QRect(112, 292, 96, 46)) > 20, drawn);       // its text
    EXPECT_EQ(near(img.pixelColor(92, 92), blue, 40), drawn);          // the picture
    EXPECT_EQ(near(img.pixelColor(350, 53), magenta), drawn);          // the frame's top edge, full width
  }
}

// A diagram is drawn from the drawing its program stored beside it: ordinary shapes placed in
// the diagram's frame, found through the data part's note of it or as the slide's only one.
// Without that drawing the frame stays.
TEST(SlideRendererTest, ADiagramDrawsTheShapesOfItsStoredDrawingElseItsFrame) {
  const std::string dgm = "http://schemas.openxmlformats.org/drawingml/2006/diagram";
  const std::string dsp = "http://schemas.microsoft.com/office/drawing/2008/diagram";
  const std::string a = "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"";
  // At 100, 100, 400 x 200 points.
  const std::string frame =
      "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"10\" name=\"Diagram\"/><p:cNvGraphicFramePr/><p:nvPr/>"
      "</p:nvGraphicFramePr><p:xfrm><a:off x=\"1270000\" y=\"1270000\"/><a:ext cx=\"5080000\" cy=\"2540000\"/></p:xfrm>"
      "<a:graphic><a:graphicData uri=\"" + dgm + "\"><dgm:relIds xmlns:dgm=\"" + dgm +
      "\" r:dm=\"rId20\" r:lo=\"rId21\" r:qs=\"rId22\" r:cs=\"rId23\"/></a:graphicData></a:graphic></p:graphicFrame>";
  auto box = [](const char* x, const char* fill, const char* text) {
    return std::string("<dsp:sp modelId=\"{1}\"><dsp:nvSpPr><dsp:cNvPr id=\"0\" name=\"\"/><dsp:cNvSpPr/></dsp:nvSpPr><dsp:spPr>"
                       "<a:xfrm><a:off x=\"") + x + "\" y=\"0\"/><a:ext cx=\"1270000\" cy=\"1270000\"/></a:xfrm>"
           "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val=\"" + fill +
           "\"/></a:solidFill></dsp:spPr><dsp:txBody><a:bodyPr/><a:p><a:r><a:rPr sz=\"2800\"><a:solidFill><a:srgbClr val=\"000000\"/>"
           "</a:solidFill></a:rPr><a:t>" + text + "</a:t></a:r></a:p></dsp:txBody></dsp:sp>";
  };
  // A red box at the frame's corner, a green one 200 points along, each with dark text.
  const std::string drawing = "<dsp:drawing xmlns:dsp=\"" + dsp + "\" " + a + "><dsp:spTree><dsp:nvGrpSpPr><dsp:cNvPr id=\"0\" name=\"\"/>"
                              "<dsp:cNvGrpSpPr/></dsp:nvGrpSpPr><dsp:grpSpPr/>" +
                              box("0", "FF0000", "One") + box("2540000", "00FF00", "Two") + "</dsp:spTree></dsp:drawing>";
  auto data = [&](bool namesDrawing) {
    return "<dgm:dataModel xmlns:dgm=\"" + dgm + "\" " + a + "><dgm:ptLst/><dgm:cxnLst/><dgm:bg/><dgm:whole/>" +
           (namesDrawing ? "<dgm:extLst><a:ext uri=\"http://schemas.microsoft.com/office/drawing/2008/diagram\"><dsp:dataModelExt xmlns:dsp=\"" +
                               dsp + "\" relId=\"rId24\" minVer=\"" + dgm + "\"/></a:ext></dgm:extLst>"
                         : std::string()) +
           "</dgm:dataModel>";
  };
  const std::string rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  const std::string dataRel = "<Relationship Id=\"rId20\" Type=\"" + rels + "diagramData\" Target=\"../diagrams/data1.xml\"/>";
  // The drawing's own id is one the data part alone knows to look for.
  const std::string drawingRel = "<Relationship Id=\"rId24\" Type=\"http://schemas.microsoft.com/office/2007/relationships/diagramDrawing\" "
                                 "Target=\"../diagrams/drawing1.xml\"/>";
  struct Variant {
    const char* name;
    bool namesDrawing, related, drawn;
  };
  for (const Variant& v : {Variant{"named by the data part", true, true, true}, Variant{"the slide's only drawing", false, true, true},
                           Variant{"no drawing stored", true, false, false}}) {
    SCOPED_TRACE(v.name);
    Deck deck;
    deck.shapes = frame;
    deck.edits = {{"ppt/slides/_rels/slide1.xml.rels", "</Relationships>", dataRel + (v.related ? drawingRel : std::string())}};
    deck.added = {{"ppt/diagrams/data1.xml", data(v.namesDrawing)}};
    if (v.related) deck.added.emplace_back("ppt/diagrams/drawing1.xml", drawing);
    render::SlideRenderer r(deck.open());
    QStringList reports;
    r.setReporter([&](const QString& s) { reports << s; });
    const QImage img = r.image(QSize(720, 540));
    const QColor red(255, 0, 0), green(0, 255, 0);
    EXPECT_EQ(near(img.pixelColor(190, 190), red), v.drawn);     // the red box, placed in the frame
    EXPECT_EQ(near(img.pixelColor(390, 190), green), v.drawn);   // the green one beside it
    EXPECT_EQ(darkIn(img, QRect(100, 100, 100, 100)) > 20, v.drawn);  // the red box's text
    EXPECT_FALSE(near(img.pixelColor(90, 150), red));            // nothing left of the frame
    EXPECT_FALSE(near(img.pixelColor(250, 190), red) || near(img.pixelColor(250, 190), green));  // between the boxes
    // The frame is drawn, and reported, only when no drawing was stored.
    EXPECT_EQ(grey(img.pixelColor(100, 250)), !v.drawn);
    EXPECT_EQ(!reports.filter(QStringLiteral("drawn as its frame")).isEmpty(), !v.drawn) << reports.join(QLatin1Char('\n')).toStdString();
  }
}

TEST(SlideRendererTest, ChartDataLabelsAndAxisTitlesComeFromThePart) {
  const std::string chart = "ppt/charts/chart1.xml";
  const std::string showVal = "<c:dLbls><c:showLegendKey val=\"0\"/><c:showVal val=\"1\"/><c:showCatName val=\"0\"/>"
                              "<c:showSerName val=\"0\"/><c:showPercent val=\"0\"/></c:dLbls>";
  auto title = [](const char* t) {
    return std::string("<c:title><c:tx><c:rich><a:bodyPr/><a:p><a:r><a:t>") + t + "</a:t></a:r></a:p></c:rich></c:tx></c:title>";
  };
  struct ChartCase {
    const char* name;
    std::vector<Deck::Edit> edits;
    bool labels, categoryTitle, valueTitle;
  } cases[] = {
      {"plain", {}, false, false, false},
      {"labels of the chart type", {{chart, "<c:gapWidth", showVal}}, true, false, false},
      {"the series deletes them",
       {{chart, "<c:gapWidth", showVal}, {chart, "<c:invertIfNegative", "<c:dLbls><c:delete val=\"1\"/></c:dLbls>"}},
       false, false, false},
      {"the series shows them", {{chart, "<c:invertIfNegative", showVal}}, true, false, false},
      {"category axis title", {{chart, "<c:numFmt formatCode=\"General\"", title("Regions")}}, false, true, false},
      {"value axis title", {{chart, "<c:tickLblPos val=\"nextTo\"/><c:crossAx val=\"1001\"/>", title("Amount")}}, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Deck deck;
    ShapeSpec spec = ShapeSpec::of(ShapeSpec::Kind::Chart, QStringLiteral("Chart"));
    spec.at(50, 50, 600, 400);
    spec.cells = {{QString(), QStringLiteral("S1")}, {QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("3")}};
    deck.builder.slide(0).add(spec);
    deck.edits = c.edits;
    const QImage img = draw(deck.open());
    const std::vector<Bar> bars = barsIn(img);
    ASSERT_EQ(bars.size(), 2u);
    for (const Bar& b : bars)
      EXPECT_EQ(darkIn(img, QRect(b.left, b.top - 20, b.right - b.left, 40)) > 0, c.labels) << "at the top of the bar at " << b.left;
    // Between the two categories' labels, under the axis: only a title puts ink there.
    const int between = (bars[0].right + bars[1].left) / 2;
    EXPECT_EQ(darkIn(img, QRect(between - 25, bars[0].bottom + 4, 50, 450 - bars[0].bottom - 4)) > 0, c.categoryTitle);
    // At the chart's left edge, halfway between the two gridlines (rows of value labels)
    // around the plot's middle: only a title.
    std::vector<int> grid;
    for (int y = 50; y < bars[0].bottom; ++y)
      if (const QColor g = img.pixelColor(bars[0].left - 3, y);
          g.red() < 235 && g.red() > 128 && g.red() == g.green() && g.green() == g.blue() && (grid.empty() || grid.back() < y - 1))
        grid.push_back(y);
    ASSERT_FALSE(grid.empty());
    const int middle = (grid.front() + bars[0].bottom) / 2;  // a title stands in the plot's middle
    auto above = std::find_if(grid.rbegin(), grid.rend(), [&](int y) { return y <= middle; });
    auto below = std::find_if(grid.begin(), grid.end(), [&](int y) { return y > middle; });
    ASSERT_TRUE(above != grid.rend() && below != grid.end());
    const int half = (*above + *below) / 2, room = (*below - *above) / 2 - 8;
    ASSERT_GT(room, 4) << *above << " " << *below;
    EXPECT_EQ(darkIn(img, QRect(50, half - room, 30, 2 * room)) > 0, c.valueTitle);
  }
}

// A bar chart part with one series of the given values: the values' cache carries
// cacheFormat, and valAx holds what goes inside c:valAx after its id.
std::string barChart(const std::vector<double>& values, const std::string& cacheFormat, const std::string& valAx,
                     const std::string& grouping = "clustered", const std::string& dLbls = {}) {
  std::string pts;
  for (std::size_t i = 0; i < values.size(); ++i)
    pts += "<c:pt idx=\"" + std::to_string(i) + "\"><c:v>" + QString::number(values[i], 'g', 15).toStdString() + "</c:v></c:pt>";
  return "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
         "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><c:chart><c:plotArea><c:barChart>"
         "<c:barDir val=\"col\"/><c:grouping val=\"" + grouping + "\"/><c:ser><c:idx val=\"0\"/><c:val><c:numRef><c:f>S!B2</c:f>"
         "<c:numCache><c:formatCode>" + cacheFormat + "</c:formatCode><c:ptCount val=\"" + std::to_string(values.size()) +
         "\"/>" + pts + "</c:numCache></c:numRef></c:val></c:ser>" + dLbls + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>"
         "<c:catAx><c:axId val=\"1\"/><c:crossAx val=\"2\"/></c:catAx><c:valAx><c:axId val=\"2\"/>" + valAx +
         "<c:crossAx val=\"1\"/></c:valAx></c:plotArea></c:chart></c:chartSpace>";
}

TEST(ChartPictureTest, ValueAxisLabelsFollowTheNumberFormatOfThePartOrItsCache) {
  const std::vector<double> revenue = {41200, 38900, 45300, 51200};
  struct AxisCase {
    const char* name;
    std::string xml;
    QStringList labels;
  } cases[] = {
      {"linked to the cache's thousands format", barChart(revenue, "#,##0", "<c:numFmt formatCode=\"General\" sourceLinked=\"1\"/>"),
       {"0", "10,000", "20,000", "30,000", "40,000", "50,000", "60,000"}},
      {"the axis's own format when not linked", barChart(revenue, "#,##0", "<c:numFmt formatCode=\"0.0\" sourceLinked=\"0\"/>"),
       {"0.0", "10000.0", "20000.0", "30000.0", "40000.0", "50000.0", "60000.0"}},
      {"General shows plain numbers", barChart({0.2, 0.9}, "General", "<c:numFmt formatCode=\"General\" sourceLinked=\"0\"/>"),
       {"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"}},
      {"percent", barChart({0.25, 0.5}, "General", "<c:numFmt formatCode=\"0%\" sourceLinked=\"0\"/>"),
       {"0%", "10%", "20%", "30%", "40%", "50%", "60%"}},
      {"colour, locale tag and padding are dropped",
       barChart({500, 1000}, "General", "<c:numFmt formatCode=\"[$-409]_(&quot;$&quot;#,##0_);[Red](&quot;$&quot;#,##0)\" sourceLinked=\"0\"/>"),
       {" $0 ", " $200 ", " $400 ", " $600 ", " $800 ", " $1,000 ", " $1,200 "}},
      {"the part's own limits and unit",
       barChart({130, 170}, "General", "<c:scaling><c:orientation val=\"minMax\"/><c:max val=\"200\"/><c:min val=\"100\"/></c:scaling>"
                                       "<c:numFmt formatCode=\"0\" sourceLinked=\"0\"/><c:majorUnit val=\"25\"/>"),
       {"100", "125", "150", "175", "200"}},
      {"data far from zero keep their own lower end", barChart({1000, 1010, 1020}, "0", ""),
       {"990", "995", "1000", "1005", "1010", "1015", "1020", "1025"}},
      {"a stacked-to-100 chart counts in per cent", barChart({3, 1}, "General", "", "percentStacked"),
       {"0%", "10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%", "100%"}},
      {"values all zero, whole numbers: one step", barChart({0, 0, 0}, "#,##0", ""), {"0", "1"}},
      {"values all zero in General: tenths", barChart({0, 0}, "General", ""),
       {"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(c.xml.c_str()));
    render::Theme theme;
    render::ChartPicture chart;
    ASSERT_TRUE(chart.build(doc.first_child(), theme, nullptr));
    QImage img(600, 400, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    // Units: a twentieth of a point; 600 x 400 points.
    p.scale(1.0 / 20, 1.0 / 20);
    ASSERT_TRUE(chart.paint(p, QRectF(0, 0, 600 * 20, 400 * 20)));
    p.end();
    QStringList got = chart.valueAxisLabels();
    for (QString& l : got) l.remove(QChar(0x200B));
    EXPECT_EQ(got, c.labels) << got.join(QLatin1Char('|')).toStdString();
  }
}

TEST(ChartPictureTest, DataLabelsShowTheValuesInTheirNumberFormat) {
  auto shown = [](const std::string& numFmt) {
    return "<c:dLbls>" + numFmt + "<c:showLegendKey val=\"0\"/><c:showVal val=\"1\"/><c:showCatName val=\"0\"/>"
           "<c:showSerName val=\"0\"/><c:showPercent val=\"0\"/></c:dLbls>";
  };
  struct LabelCase {
    const char* name;
    std::string xml;
    QStringList labels;
  } cases[] = {
      {"the cache's format", barChart({41200, 3850.5}, "#,##0", "", "clustered", shown("")), {"41,200", "3,851"}},
      {"their own format", barChart({41200, 3850.5}, "#,##0", "", "clustered", shown("<c:numFmt formatCode=\"0.0\" sourceLinked=\"0\"/>")),
       {"41200.0", "3850.5"}},
      {"linked: the cache's", barChart({0.25, 0.5}, "0%", "", "clustered", shown("<c:numFmt formatCode=\"0.0\" sourceLinked=\"1\"/>")),
       {"25%", "50%"}},
      {"a stacked-to-100 chart labels its values, not shares", barChart({30, 10}, "General", "", "percentStacked", shown("")),
       {"30", "10"}},
      {"none asked", barChart({30, 10}, "General", ""), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(c.xml.c_str()));
    render::Theme theme;
    render::ChartPicture chart;
    ASSERT_TRUE(chart.build(doc.first_child(), theme, nullptr));
    QImage img(600, 400, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.scale(1.0 / 20, 1.0 / 20);
    ASSERT_TRUE(chart.paint(p, QRectF(0, 0, 600 * 20, 400 * 20)));
    p.end();
    EXPECT_EQ(chart.dataLabels(), c.labels) << chart.dataLabels().join(QLatin1Char('|')).toStdString();
  }
}

TEST(SlideRendererTest, CrackedInputsDrawWithoutHangingOrCrashing) {
  Deck deck;
  std::string nested;
  for (int i = 0; i < 100; ++i)
    nested += "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"" + std::to_string(100 + i) +
              "\" name=\"g\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>";
  nested += sp(999, xfrm(0, 0, 10, 10) + geom("rect") + solid("FF0000"));
  for (int i = 0; i < 100; ++i) nested += "</p:grpSp>";
  std::string path = "<a:custGeom><a:pathLst><a:path w=\"100\" h=\"100\"><a:moveTo><a:pt x=\"0\" y=\"0\"/></a:moveTo>";
  // Past the cap on path commands, below the archive's inflate-ratio floor.
  for (int i = 0; i < 12000; ++i) path += "<a:lnTo><a:pt x=\"" + std::to_string(i % 100) + "\" y=\"50\"/></a:lnTo>";
  path += "</a:path></a:pathLst></a:custGeom>";
  // A PNG header that claims 60000 x 60000 pixels.
  std::string huge = pngOf(Qt::red, 1, 1);
  huge[16] = 0, huge[17] = 0, huge[18] = static_cast<char>(0xEA), huge[19] = 0x60;
  huge[20] = 0, huge[21] = 0, huge[22] = static_cast<char>(0xEA), huge[23] = 0x60;
  deck.media = {{"rIdH", huge}};
  deck.shapes = nested + sp(2, xfrm(100, 100, 100, 100) + path + solid("0000FF")) +
                sp(3, xfrm(1e9, 1e9, 1e9, 1e9) + geom("unknownShape") + solid("FF0000")) +
                sp(4, xfrm(300, 100, 100, 100) + geom("rect") +
                          "<a:blipFill><a:blip r:embed=\"rIdH\"/><a:stretch><a:fillRect/></a:stretch></a:blipFill>") +
                sp(5, xfrm(500, 100, 100, 100) + geom("noSuchPreset") + solid("00FF00"));
  auto slide = deck.open();
  render::SlideRenderer r(slide);
  QStringList reports;
  r.setReporter([&](const QString& s) { reports << s; });
  const QImage img = r.image(QSize(720, 540));
  // The unknown preset is its frame, filled, reported once even when drawn twice.
  EXPECT_TRUE(near(img.pixelColor(550, 150), QColor(0, 0xFF, 0)));
  r.image(QSize(72, 54));
  EXPECT_EQ(reports.filter(QStringLiteral("noSuchPreset")).size(), 1);
  EXPECT_FALSE(reports.filter(QStringLiteral("nested")).isEmpty());
  EXPECT_FALSE(reports.filter(QStringLiteral("frame")).isEmpty());
  // The path past its cap is drawn as its frame: filled blue.
  EXPECT_TRUE(near(img.pixelColor(190, 190), kBlue));
}

TEST(SlideViewTest, AChangedTextRepaintsItsShape) {
  Deck deck;
  deck.shapes = sp(2, xfrm(100, 100, 300, 100) + geom("rect") + "<a:noFill/>", text("Before", "<a:bodyPr/>", 2400)) +
                sp(3, xfrm(100, 300, 300, 100) + geom("rect") + solid("0000FF"));
  auto slide = deck.open();
  render::SlideView view;
  view.resize(720, 540);
  view.setSlide(slide);
  const QImage before = view.grabSlide();
  slide->Shapes()->Item(1)->TextFrame()->TextRange()->SetText(QStringLiteral("After and a much longer text"));
  const QImage after = view.grabSlide();
  const QRectF page = view.slideRect();
  const double k = page.width() / 720.0;
  auto region = [&](double x, double y, double w, double h) {
    return QRect(static_cast<int>(page.x() + x * k), static_cast<int>(page.y() + y * k), static_cast<int>(w * k), static_cast<int>(h * k));
  };
  EXPECT_NE(before.copy(region(100, 100, 300, 100)), after.copy(region(100, 100, 300, 100)));
  EXPECT_EQ(before.copy(region(100, 300, 300, 100)), after.copy(region(100, 300, 300, 100)));
  // What the view holds after the partial repaint is what a full draw makes.
  render::SlideRenderer fresh(slide);
  QImage full(view.size(), QImage::Format_ARGB32_Premultiplied);
  full.fill(view.palette().window().color());
  QPainter p(&full);
  fresh.paint(p, page);
  p.end();
  EXPECT_TRUE(inkIn(after, region(300, 100, 100, 100)) == inkIn(full, region(300, 100, 100, 100)));
}

// Pixels where the view differs from a fresh draw of the same slide at the same place, by more
// than tolerance in a channel.
int differsFromFreshDraw(render::SlideView& view, const std::shared_ptr<office::Slide>& slide, int tolerance = 0) {
  const QImage shown = view.grabSlide();
  render::SlideRenderer fresh(slide);
  QImage full(view.size(), QImage::Format_ARGB32_Premultiplied);
  full.fill(view.palette().window().color());
  QPainter p(&full);
  fresh.paint(p, view.slideRect());
  p.end();
  int differ = 0;
  for (int y = 0; y < full.height(); ++y)
    for (int x = 0; x < full.width(); ++x)
      if (tolerance == 0 ? shown.pixel(x, y) != full.pixel(x, y)
                         : !near(shown.pixelColor(x, y), full.pixelColor(x, y), tolerance))
        ++differ;
  return differ;
}

TEST(SlideViewTest, RepaintsOverKeptPicturesMatchAFullDraw) {
  // The changed text lies over one shape and under another; each change repaints only it.
  Deck deck;
  deck.shapes = sp(2, xfrm(100, 100, 300, 120) + geom("rect") + solid("FF0000")) +
                sp(3, xfrm(120, 110, 260, 80) + geom("rect") + "<a:noFill/>", text("First", "<a:bodyPr/>", 2400)) +
                sp(4, xfrm(300, 120, 150, 60) + geom("ellipse") + solid("0000FF"));
  auto slide = deck.open();
  render::SlideView view;
  view.resize(720, 540);
  view.setSlide(slide);
  view.grabSlide();
  for (const char* value : {"A much longer second value", "3", "Fourth value here"}) {
    slide->Shapes()->Item(2)->TextFrame()->TextRange()->SetText(QString::fromLatin1(value));
    view.grabSlide();
  }
  EXPECT_EQ(differsFromFreshDraw(view, slide, 6), 0);
}

TEST(SlideViewTest, AViewFollowingChangesHoldsWhatAFreshDrawMakes) {
  // Overlapping shapes, a line, a rotated text, a group; the view is not a whole number of
  // pixels per point, so repainted areas end inside pixels.
  Deck deck;
  deck.shapes = sp(2, xfrm(100, 100, 300, 120) + geom("rect") + solid("FF0000")) +
                sp(3, xfrm(120, 110, 260, 80) + geom("rect") + "<a:noFill/>", text("First", "<a:bodyPr/>", 2400)) +
                sp(4, xfrm(300, 120, 150, 60) + geom("ellipse") + solid("0000FF")) +
                sp(5, xfrm(100, 300, 200, 60) + geom("rect") + solid("FFFF00") + "<a:ln w=\"38100\">" + solid("008000") + "</a:ln>",
                   text("Second")) +
                sp(6, xfrm(420, 300, 200, 60) + geom("rect") + "<a:noFill/>", text("Third")) +
                sp(7, xfrm(480, 420, 180, 50, " rot=\"1800000\"") + geom("rect") + solid("00FFFF"), text("Turned")) +
                "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"8\" name=\"G\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr>" +
                "<a:xfrm><a:off x=\"1270000\" y=\"5334000\"/><a:ext cx=\"2540000\" cy=\"762000\"/>" +
                "<a:chOff x=\"1270000\" y=\"5334000\"/><a:chExt cx=\"2540000\" cy=\"762000\"/></a:xfrm></p:grpSpPr>" +
                sp(9, xfrm(100, 420, 200, 60) + geom("rect") + "<a:noFill/>", text("Member")) + "</p:grpSp>";
  auto slide = deck.open();
  const QString picture = freshDir(QStringLiteral("render-view")) + QStringLiteral("/green.png");
  {
    QFile f(picture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(pngOf(QColor(0, 0xC0, 0), 8, 6)));
  }
  auto shape = [&](int i) { return slide->Shapes()->Item(i); };
  auto say = [&](int i, const char* t) { shape(i)->TextFrame()->TextRange()->SetText(QString::fromUtf8(t)); };
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  const std::vector<Step> steps = {
      {"a change before the first paint", [&] { say(2, "Early"); }},
      {"text grows past its box", [&] { say(2, "A much longer second value that runs over the edge"); }},
      {"text shrinks", [&] { say(2, "3"); }},
      {"the same text changes twice", [&] { say(5, "Fifth"); say(5, "Fifth again"); }},
      {"a shape moves", [&] { shape(4)->SetLeft(450); shape(4)->SetTop(380); }},
      {"a shape is hidden", [&] { shape(3)->SetVisible(0); }},
      {"a shape is shown again", [&] { shape(3)->SetVisible(1); }},
      {"a rotated text changes", [&] { say(6, "Turned and longer"); }},
      {"a group member's text changes", [&] { shape(7)->GroupItems()->Item(1)->TextFrame()->TextRange()->SetText(QStringLiteral("Other")); }},
      {"several shapes change at once", [&] { say(2, "Many"); say(5, "At once"); say(6, "Too"); shape(4)->SetTop(200); }},
      {"a shape is deleted", [&] { shape(4)->Delete(); }},
      // What was known of the deleted shape's place is not taken for the one now in its place.
      {"the shape that took its place moves", [&] { shape(4)->SetTop(100); shape(4)->SetLeft(40); }},
      {"the first shape is deleted", [&] { shape(1)->Delete(); }},
      {"the shape now first changes", [&] { say(1, "Renumbered"); }},
      {"a picture is added", [&] { slide->Shapes()->AddPicture(picture, 0, -1, 500, 40, 120, 90); }},
      {"the added picture moves", [&] { shape(slide->Shapes()->Count())->SetTop(150); }},
  };
  render::SlideView view;
  view.resize(1000, 600);
  view.setSlide(slide);
  for (const Step& step : steps) {
    step.change();
    EXPECT_EQ(differsFromFreshDraw(view, slide), 0) << step.name;
  }
}

TEST(SlideRendererTest, ShapeBoundsHoldTheLineAndTheTextThatSpillsOut) {
  Deck deck;
  // A plain rectangle; a thick line; text overflowing a short box downwards.
  std::string lines;
  for (int i = 0; i < 6; ++i) lines += "<a:p><a:r><a:rPr lang=\"en-US\" sz=\"2400\"/><a:t>Line</a:t></a:r></a:p>";
  deck.shapes = sp(2, xfrm(100, 100, 200, 50) + geom("rect") + solid("FF0000")) +
                sp(3, xfrm(100, 200, 200, 50) + geom("rect") + solid("FF0000") +
                          "<a:ln w=\"127000\">" + solid("000000") + "</a:ln>") +
                sp(4, xfrm(400, 100, 200, 40) + geom("rect") + "<a:noFill/>",
                   "<p:txBody><a:bodyPr/><a:lstStyle/>" + lines + "</p:txBody>");
  auto slide = deck.open();
  render::SlideRenderer r(slide);
  const QRectF plain = r.shapeBounds(1), thick = r.shapeBounds(2), spill = r.shapeBounds(3);
  EXPECT_TRUE(plain.contains(QRectF(100, 100, 200, 50)));
  EXPECT_LT(plain.width(), 210);
  EXPECT_TRUE(thick.contains(QRectF(95, 195, 210, 60)));
  EXPECT_GT(spill.bottom(), 100 + 6 * 24);  // six lines of 24 pt below the box's top
  // What the drawing puts there is inside the bounds.
  const QImage img = r.image(QSize(720, 540));
  EXPECT_TRUE(inkIn(img, QRect(400, 200, 200, 40)));
  EXPECT_FALSE(inkIn(img, QRect(400, static_cast<int>(spill.bottom()) + 1, 200, 20)));
}


// Pixels of a and b that tell apart: a channel off by more than 60.
int differing(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += near(a.pixelColor(x, y), b.pixelColor(x, y), 60) ? 0 : 1;
  return n;
}

// A chart in a scaled group is laid out anew at the size the group shows it, its text at the
// sizes the file gives, not drawn at its own size and shrunk whole; a table keeps the size its
// grid gives. Either draws as the same thing framed there alone, the groups' turn kept.
TEST(SlideRendererTest, AChartOrTableInAScaledGroupDrawsAsItWouldAloneWhereTheGroupShowsIt) {
  using K = ShapeSpec::Kind;
  const std::vector<std::vector<QString>> series = {
      {QString(), QStringLiteral("S1"), QStringLiteral("S2")}, {QStringLiteral("North"), QStringLiteral("1"), QStringLiteral("2")},
      {QStringLiteral("South"), QStringLiteral("3"), QStringLiteral("2.5")}};
  const std::vector<std::vector<QString>> rows = {{QStringLiteral("Region"), QStringLiteral("Sales")},
                                                  {QStringLiteral("North"), QStringLiteral("1200")}};
  auto object = [&](K kind, double x, double y, double w, double h) {
    ShapeSpec s = kind == K::Table ? ShapeSpec::table(QStringLiteral("Table"), rows) : ShapeSpec::of(K::Chart, QStringLiteral("Chart"));
    if (kind == K::Chart) s.cells = series;
    s.at(x, y, w, h);
    return s;
  };
  // A group at 60, 60 whose child space 0, 0, 600 x 400 it shows at w x h.
  auto group = [](double w, double h, std::vector<ShapeSpec> members) {
    ShapeSpec g = ShapeSpec::group(QStringLiteral("Group"), std::move(members));
    g.at(60, 60, w, h);
    g.chX = g.chY = 0, g.chW = 600, g.chH = 400;
    return g;
  };
  const std::string turn = " rot=\"5400000\"", at60 = "><a:off x=\"762000\"";
  struct GroupCase {
    const char* name;
    ShapeSpec grouped, alone;
    std::string rot;  // put on the group and on the lone frame
  };
  ShapeSpec inner = group(600, 400, {object(K::Chart, 0, 0, 300, 200)});
  inner.at(0, 0, 600, 400);
  inner.chW = 300, inner.chH = 200;
  const std::vector<GroupCase> cases = {
      {"chart, half", group(300, 200, {object(K::Chart, 0, 0, 600, 400)}), object(K::Chart, 60, 60, 300, 200), ""},
      {"chart, half across only", group(300, 400, {object(K::Chart, 0, 0, 600, 400)}), object(K::Chart, 60, 60, 300, 400), ""},
      {"chart, half and turned", group(300, 200, {object(K::Chart, 0, 0, 600, 400)}), object(K::Chart, 60, 60, 300, 200), turn},
      // A flipped group mirrors its chart no more than a flipped frame does.
      {"chart, half and flipped", group(300, 200, {object(K::Chart, 0, 0, 600, 400)}), object(K::Chart, 60, 60, 300, 200), " flipH=\"1\""},
      // A group at half holding one at double: the chart shows at its own size.
      {"chart, nested", group(300, 200, {inner}), object(K::Chart, 60, 60, 300, 200), ""},
      {"table, half", group(300, 200, {object(K::Table, 0, 0, 400, 100)}), object(K::Table, 60, 60, 400, 100), ""},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto drawn = [&](const ShapeSpec& s) {
      Deck deck;
      deck.builder.slide(0).add(s);
      if (!c.rot.empty()) deck.edits = {{"ppt/slides/slide1.xml", at60, c.rot}};
      return draw(deck.open());
    };
    const QImage alone = drawn(c.alone), grouped = drawn(c.grouped);
    const int dark = darkIn(alone, alone.rect());
    EXPECT_GT(dark, 300);  // labels and text to compare
    // Shrunk whole, its text would ink a quarter as much and stand elsewhere.
    EXPECT_NEAR(darkIn(grouped, grouped.rect()), dark, dark / 10);
    EXPECT_LT(differing(grouped, alone), dark / 10);
  }
}

// A group's members at the child size chW x chH, shown at x, y, w x h.
std::string scaledGroup(int id, double x, double y, double w, double h, double chW, double chH, const std::string& members,
                        const std::string& attrs = {}) {
  auto e = [](double pt) { return std::to_string(std::llround(pt * 12700)); };
  return "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"G" + std::to_string(id) +
         "\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr><a:xfrm" + attrs + "><a:off x=\"" + e(x) + "\" y=\"" + e(y) +
         "\"/><a:ext cx=\"" + e(w) + "\" cy=\"" + e(h) + "\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"" + e(chW) + "\" cy=\"" +
         e(chH) + "\"/></a:xfrm></p:grpSpPr>" + members + "</p:grpSp>";
}

// Text in a scaled group keeps its own size: it wraps and anchors in the box as the group shows
// it, turned with the group and, like a flipped shape's, never mirrored; autofit's scale still
// applies. Each grouped box draws as the same box alone where the group shows it.
TEST(SlideRendererTest, TextInAScaledGroupKeepsItsSizeInTheBoxTheGroupShows) {
  const std::string words = "Quarterly figures arrive on the first working day";
  auto box = [&](int id, double w, double h, const std::string& attrs = {}, const std::string& bodyPr = "<a:bodyPr/>") {
    return sp(id, xfrm(0, 0, w, h, attrs) + geom("rect") + "<a:noFill/>", text(words, bodyPr));
  };
  // Alone: the box shown at 100, 100, 180 x 120.
  auto alone = [&](const std::string& attrs = {}, const std::string& bodyPr = "<a:bodyPr/>") {
    return sp(2, xfrm(100, 100, 180, 120, attrs) + geom("rect") + "<a:noFill/>", text(words, bodyPr));
  };
  const std::string fit = "<a:bodyPr><a:normAutofit fontScale=\"50000\"/></a:bodyPr>", bottom = "<a:bodyPr anchor=\"b\"/>";
  const std::string flipH = " flipH=\"1\"", flipV = " flipV=\"1\"", turn = " rot=\"1800000\"";
  struct GroupCase {
    const char* name;
    std::string grouped, alone;
  };
  const std::vector<GroupCase> cases = {
      {"half", scaledGroup(9, 100, 100, 180, 120, 360, 240, box(10, 360, 240)), alone()},
      {"double, anchored at the bottom", scaledGroup(9, 100, 100, 180, 120, 90, 60, box(10, 90, 60, {}, bottom)), alone({}, bottom)},
      // Scaled across only: the text wraps at the width shown, not at twice it.
      {"half across only", scaledGroup(9, 100, 100, 180, 120, 360, 120, box(10, 360, 120)), alone()},
      {"a half inside a half", scaledGroup(9, 100, 100, 180, 120, 360, 240, scaledGroup(11, 0, 0, 360, 240, 720, 480, box(10, 720, 480))),
       alone()},
      {"half, flipped across", scaledGroup(9, 100, 100, 180, 120, 360, 240, box(10, 360, 240), flipH), alone(flipH)},
      {"half, flipped down", scaledGroup(9, 100, 100, 180, 120, 360, 240, box(10, 360, 240), flipV), alone(flipV)},
      {"half, turned", scaledGroup(9, 100, 100, 180, 120, 360, 240, box(10, 360, 240), turn), alone(turn)},
      {"half, autofit at half", scaledGroup(9, 100, 100, 180, 120, 360, 240, box(10, 360, 240, {}, fit)), alone({}, fit)},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto drawn = [](const std::string& shapes, int* lines) {
      Deck deck;
      deck.shapes = shapes;
      render::SlideRenderer r(deck.open());
      const QImage img = r.image(QSize(720, 540));
      *lines = r.textLines(1);
      return img;
    };
    int lonely = 0, grouped = 0;
    const QImage one = drawn(c.alone, &lonely), member = drawn(c.grouped, &grouped);
    EXPECT_EQ(grouped, lonely);
    const int dark = darkIn(one, one.rect());
    EXPECT_GT(dark, 150);
    // Scaled with the group, its ink would be a quarter (or four times) as much, elsewhere.
    EXPECT_NEAR(darkIn(member, member.rect()), dark, dark / 10);
    EXPECT_LT(differing(member, one), dark / 10);
  }
  // At 18 pt the words wrap on three lines in the box as shown; shrunk with a half group, on two.
  Deck deck;
  deck.shapes = alone();
  render::SlideRenderer r(deck.open());
  r.image(QSize(720, 540));
  EXPECT_EQ(r.textLines(1), 3);
}

// A member's text that keeps its size may reach far past its group's frame; a change to it
// repaints all it covered.
TEST(SlideViewTest, AChangedTextInAShrunkGroupRepaintsAllItCovered) {
  std::string lines;
  for (int i = 0; i < 6; ++i) lines += "<a:p><a:r><a:rPr lang=\"en-US\" sz=\"2400\"/><a:t>Line</a:t></a:r></a:p>";
  Deck deck;
  const std::string body = "<p:txBody><a:bodyPr/><a:lstStyle/>" + lines + "</p:txBody>";
  deck.shapes = scaledGroup(9, 100, 100, 200, 30, 400, 60, sp(10, xfrm(0, 0, 400, 60) + geom("rect") + "<a:noFill/>", body));
  auto slide = deck.open();
  render::SlideView view;
  view.resize(720, 540);
  view.setSlide(slide);
  view.grabSlide();
  slide->Shapes()->Item(1)->GroupItems()->Item(1)->TextFrame()->TextRange()->SetText(QStringLiteral("One"));
  EXPECT_EQ(differsFromFreshDraw(view, slide), 0);
}

// How wide a black line drawn across the given pixels is, in pixels: its ink summed.
double inkWidth(const QImage& img, const std::vector<QPoint>& across) {
  double w = 0;
  for (const QPoint& at : across) w += (255 - qGray(img.pixel(at))) / 255.0;
  return w;
}

// An outline keeps its own width in a scaled group, however the group is scaled or nested; only
// its path follows the group. A connector's dashes and arrowhead and a picture's outline go by
// that width as a lone shape's do: each grouped scene draws as the same shapes alone.
TEST(SlideRendererTest, AnOutlineInAScaledGroupKeepsItsWidth) {
  const std::string line6 = "<a:ln w=\"76200\">" + solid("000000") + "</a:ln>";
  const std::string arrow6 =
      "<a:ln w=\"76200\">" + solid("C00000") + "<a:prstDash val=\"dash\"/><a:tailEnd type=\"triangle\"/></a:ln>";
  // The scene as shown, inside a frame at 60, 60, 600 x 400; k: the group's scale.
  auto scene = [&](double ox, double oy, double kx, double ky) {
    auto at = [&](double x, double y, double w, double h) { return xfrm(ox + x / kx, oy + y / ky, w / kx, h / ky); };
    return sp(10, at(40, 40, 200, 100) + geom("rect") + "<a:noFill/>" + line6) +
           "<p:cxnSp><p:nvCxnSpPr><p:cNvPr id=\"11\" name=\"C\"/><p:cNvCxnSpPr/><p:nvPr/></p:nvCxnSpPr><p:spPr>" +
           at(300, 40, 240, 100) + geom("line") + arrow6 + "</p:spPr></p:cxnSp>" +
           "<p:pic><p:nvPicPr><p:cNvPr id=\"12\" name=\"P\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed=\"rIdL\"/>"
           "<a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr>" +
           at(40, 200, 200, 120) + geom("rect") + "<a:ln w=\"76200\">" + solid("00B050") + "</a:ln></p:spPr></p:pic>";
  };
  auto group = [&](double kx, double ky, const std::string& attrs = {}) {
    return scaledGroup(9, 60, 60, 600, 400, 600 / kx, 400 / ky, scene(0, 0, kx, ky), attrs);
  };
  const std::string turn = " rot=\"1800000\"";
  struct GroupCase {
    const char* name;
    std::string grouped, alone;
  };
  const std::vector<GroupCase> cases = {
      {"half", group(0.5, 0.5), scene(60, 60, 1, 1)},
      {"double", group(2, 2), scene(60, 60, 1, 1)},
      {"across only", group(2, 1), scene(60, 60, 1, 1)},
      {"down only", group(1, 0.5), scene(60, 60, 1, 1)},
      {"a half inside a half",
       scaledGroup(8, 60, 60, 600, 400, 1200, 800, scaledGroup(9, 0, 0, 1200, 800, 2400, 1600, scene(0, 0, 0.25, 0.25))),
       scene(60, 60, 1, 1)},
      // A turned group of the lone shapes' own size turns them; the same at half.
      {"half, turned", group(0.5, 0.5, turn), scaledGroup(9, 60, 60, 600, 400, 600, 400, scene(0, 0, 1, 1), turn)},
  };
  auto drawn = [](const std::string& shapes) {
    Deck deck;
    deck.media = {{"rIdL", pngOf(QColor(0xFF, 0xE0, 0x80))}};
    deck.shapes = shapes;
    return draw(deck.open());
  };
  std::vector<QPoint> acrossLeft, acrossTop;  // the rectangle's left edge at x 100, its top at y 100
  for (int i = -10; i <= 10; ++i) acrossLeft.push_back({100 + i, 150}), acrossTop.push_back({200, 100 + i});
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage alone = drawn(c.alone), grouped = drawn(c.grouped);
    if (c.grouped.find(turn) == std::string::npos) {
      EXPECT_NEAR(inkWidth(alone, acrossLeft), 6, 0.3);
      EXPECT_NEAR(inkWidth(grouped, acrossLeft), 6, 0.3);
      EXPECT_NEAR(inkWidth(grouped, acrossTop), 6, 0.3);
    }
    // Outlines scaled with the group would differ from the lone ones by hundreds of pixels.
    EXPECT_GT(darkIn(alone, alone.rect()), 1500);
    EXPECT_LT(differing(grouped, alone), 20);
  }
}

// An outline that keeps its width in a shrunk group reaches further out of its path than the
// group's scale says, past the group's frame; a member's move repaints all it covered and covers.
TEST(SlideViewTest, AMovedOutlineInAShrunkGroupLeavesNothingBehind) {
  Deck deck;
  // A 12 pt line along the top of a group at a quarter, its large arrowhead 30 pt either side.
  const std::string arrow = "<a:ln w=\"152400\">" + solid("000000") + "<a:tailEnd type=\"triangle\" w=\"lg\" len=\"lg\"/></a:ln>";
  deck.shapes = scaledGroup(9, 100, 100, 200, 100, 800, 400,
                            "<p:cxnSp><p:nvCxnSpPr><p:cNvPr id=\"11\" name=\"C\"/><p:cNvCxnSpPr/><p:nvPr/></p:nvCxnSpPr><p:spPr>" +
                                xfrm(0, 0, 800, 0) + geom("line") + arrow + "</p:spPr></p:cxnSp>" +
                                sp(10, xfrm(400, 200, 400, 200) + geom("rect") + "<a:noFill/>" + "<a:ln w=\"508000\">" + solid("000000") + "</a:ln>"));
  auto slide = deck.open();
  render::SlideView view;
  view.resize(720, 540);
  view.setSlide(slide);
  view.grabSlide();
  const auto members = slide->Shapes()->Item(1)->GroupItems();
  for (double top : {150.0, 100.0}) {
    members->Item(1)->SetTop(top);
    EXPECT_EQ(differsFromFreshDraw(view, slide), 0) << top;
  }
  // The 40 pt outline of a rectangle in its corner reaches 20 pt past the group's frame.
  for (double left : {220.0, 200.0}) {
    members->Item(2)->SetLeft(left);
    EXPECT_EQ(differsFromFreshDraw(view, slide), 0) << left;
  }
}

// A house-shaped custom geometry (roof over a body) with the text rectangle l t r b and guides gd.
std::string houseGeometry(const std::string& l, const std::string& t, const std::string& r, const std::string& b,
                          const std::string& gd = {}) {
  return "<a:custGeom><a:avLst/><a:gdLst>" + gd + "</a:gdLst><a:rect l=\"" + l + "\" t=\"" + t + "\" r=\"" + r +
         "\" b=\"" + b + "\"/><a:pathLst><a:path w=\"100\" h=\"100\"><a:moveTo><a:pt x=\"50\" y=\"0\"/></a:moveTo>"
         "<a:lnTo><a:pt x=\"100\" y=\"40\"/></a:lnTo><a:lnTo><a:pt x=\"100\" y=\"100\"/></a:lnTo><a:lnTo><a:pt x=\"0\" "
         "y=\"100\"/></a:lnTo><a:lnTo><a:pt x=\"0\" y=\"40\"/></a:lnTo><a:close/></a:path></a:pathLst></a:custGeom>";
}

// A shape's text is laid out in the text rectangle its geometry defines, the insets inside it:
// the text of each shape draws as the same text in a plain rectangle standing there. The
// rectangles (in the 240 x 160 box at 100, 100) are worked out by hand from the definitions.
TEST(SlideRendererTest, TextStandsInTheTextRectangleOfItsGeometry) {
  const std::string words = "Quarterly figures arrive on the first working day";
  const std::string body = "<a:bodyPr anchor=\"ctr\"/>";
  const std::string emu60 = std::to_string(60 * 12700);
  struct RectCase {
    const char* name;
    std::string geometry, attrs;
    QRectF rect;  // in the box
  };
  const double idx = 120 * std::sqrt(0.5), idy = 80 * std::sqrt(0.5), round = 160 * 0.16667 * 0.29289;
  const std::vector<RectCase> cases = {
      {"rect: the whole box", geom("rect"), {}, {0, 0, 240, 160}},
      {"ellipse: the rectangle inscribed at 45 degrees", geom("ellipse"), {}, {120 - idx, 80 - idy, 2 * idx, 2 * idy}},
      {"roundRect: in from its corners", geom("roundRect"), {}, {round, round, 240 - 2 * round, 160 - 2 * round}},
      {"triangle: its lower middle", geom("triangle"), {}, {60, 80, 120, 80}},
      // The shaft, reaching into the head where the head is as high as the shaft's edge.
      {"rightArrow: its shaft", geom("rightArrow"), {}, {0, 40, 200, 80}},
      {"rtTriangle flipped across: the rectangle flips, the text does not", geom("rtTriangle"), " flipH=\"1\"",
       {100, 160 * 7 / 12.0, 120, 160 * 4 / 12.0}},
      {"custGeom: its a:rect with its guides", houseGeometry("il", "t", "r", "hb", "<a:gd name=\"il\" fmla=\"*/ w 1 4\"/>"
                                                               "<a:gd name=\"hb\" fmla=\"*/ h 1 2\"/>"),
       {}, {60, 0, 180, 80}},
      // Numbers in a:rect are EMU in the shape's own coordinates, whatever the path's scale.
      {"custGeom: numbers in EMU", houseGeometry("0", emu60, "r", "b"), {}, {0, 60, 240, 100}},
      {"custGeom: no a:rect, the whole box",
       "<a:custGeom><a:pathLst><a:path w=\"2\" h=\"2\"><a:moveTo><a:pt x=\"1\" y=\"0\"/></a:moveTo><a:lnTo><a:pt x=\"2\" "
       "y=\"2\"/></a:lnTo><a:lnTo><a:pt x=\"0\" y=\"2\"/></a:lnTo><a:close/></a:path></a:pathLst></a:custGeom>",
       {}, {0, 0, 240, 160}},
  };
  auto drawn = [](const std::string& shapes) {
    Deck deck;
    deck.shapes = shapes;
    return draw(deck.open());
  };
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage shape = drawn(sp(2, xfrm(100, 100, 240, 160, c.attrs) + c.geometry + "<a:noFill/>", text(words, body, 1400)));
    const QRectF at = c.rect.translated(100, 100);
    const QImage plain =
        drawn(sp(2, xfrm(at.x(), at.y(), at.width(), at.height()) + geom("rect") + "<a:noFill/>", text(words, body, 1400)));
    const int dark = darkIn(plain, plain.rect());
    EXPECT_GT(dark, 150);
    EXPECT_LT(differing(shape, plain), dark / 10);
  }
}

// Text that fits an ellipse's or a triangle's text rectangle stays inside the outline: laid out
// in the whole box it would wrap wider and stand higher, out past the curve or the slopes.
TEST(SlideRendererTest, TextThatFitsItsTextRectangleStaysInsideTheOutline) {
  const std::string words = "Figures arrive on the first working day of each quarter";
  struct InsideCase {
    const char* name;
    std::string prst;
    std::function<bool(double, double)> inside;  // in the 300 x 200 box
  };
  const std::vector<InsideCase> cases = {
      {"ellipse", "ellipse", [](double x, double y) { return std::pow((x - 150) / 150, 2) + std::pow((y - 100) / 100, 2) <= 1; }},
      {"triangle", "triangle", [](double x, double y) { return y >= 0 && y <= 200 && std::abs(x - 150) <= 150 * y / 200; }},
      {"diamond", "diamond", [](double x, double y) { return std::abs(x - 150) / 150 + std::abs(y - 100) / 100 <= 1; }},
  };
  for (const InsideCase& c : cases)
    for (const char* anchor : {"t", "b"}) {
      SCOPED_TRACE(std::string(c.name) + ", anchored " + anchor);
      Deck deck;
      deck.shapes = sp(2, xfrm(100, 100, 300, 200) + geom(c.prst) + "<a:noFill/>",
                       text(words, std::string("<a:bodyPr anchor=\"") + anchor + "\"/>", 1200));
      const QImage img = draw(deck.open());
      int ink = 0, outside = 0;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
          if (!near(img.pixelColor(x, y), Qt::white, 100)) {
            ++ink;
            // A pixel's ink may reach its neighbours by antialiasing.
            if (!c.inside(x - 100 + 0.5, y - 100 + 0.5) && !c.inside(x - 100 - 0.5, y - 100 - 0.5) &&
                !c.inside(x - 100 + 1.5, y - 100 + 1.5) && !c.inside(x - 100 - 1.5, y - 100 + 1.5) &&
                !c.inside(x - 100 + 1.5, y - 100 - 1.5) && !c.inside(x - 100 - 1.5, y - 100 - 1.5))
              ++outside;
          }
      EXPECT_GT(ink, 150);
      EXPECT_EQ(outside, 0);
    }
}

// A text that grows out of the bottom of its triangle's text rectangle, and so past the box,
// repaints all it now covers.
TEST(SlideViewTest, ATextGrowingOutOfItsTextRectangleRepaintsAllItCovers) {
  Deck deck;
  deck.shapes = sp(2, xfrm(100, 100, 200, 100) + geom("triangle") + "<a:noFill/>", text("One", "<a:bodyPr/>", 1800));
  auto slide = deck.open();
  render::SlideView view;
  view.resize(720, 540);
  view.setSlide(slide);
  view.grabSlide();
  slide->Shapes()->Item(1)->TextFrame()->TextRange()->SetText(
      QStringLiteral("Quarterly figures arrive on the first working day of each month"));
  EXPECT_EQ(differsFromFreshDraw(view, slide), 0);
}

// An outline's corners join as the nearest of its own line and its style's line says, and round
// where neither does: a 20 pt frame's outer corner is inked only by a miter, the corner's
// diagonal a little further in by a miter or a round join but not by a bevel.
TEST(SlideRendererTest, OutlineCornersJoinAsTheirLineSays) {
  struct JoinCase {
    const char* name;
    std::string own, styled;  // the shape's own join; the join of the theme's line its style takes
    bool corner, diagonal;
  };
  const std::vector<JoinCase> cases = {
      {"none anywhere", "", "", false, true},
      {"miter", "<a:miter lim=\"800000\"/>", "", true, true},
      {"bevel", "<a:bevel/>", "", false, false},
      {"round", "<a:round/>", "", false, true},
      {"the style's bevel", "", "<a:bevel/>", false, false},
      {"its own miter over the style's bevel", "<a:miter/>", "<a:bevel/>", true, true},
      {"its own round over the style's miter", "<a:round/>", "<a:miter/>", false, true},
  };
  for (const JoinCase& c : cases) {
    SCOPED_TRACE(c.name);
    Deck deck;
    const std::string style = "<p:style><a:lnRef idx=\"1\"><a:srgbClr val=\"000000\"/></a:lnRef><a:fillRef idx=\"0\">"
                              "<a:srgbClr val=\"FFFFFF\"/></a:fillRef><a:effectRef idx=\"0\"><a:srgbClr val=\"000000\"/>"
                              "</a:effectRef><a:fontRef idx=\"minor\"><a:srgbClr val=\"000000\"/></a:fontRef></p:style>";
    deck.shapes = sp(2, xfrm(100, 100, 200, 100) + geom("rect") + "<a:noFill/><a:ln w=\"254000\">" + solid("000000") + c.own + "</a:ln>",
                     {}, style);
    if (!c.styled.empty()) deck.edits.push_back({"ppt/theme/theme1.xml", "</a:ln>", c.styled});
    const QImage img = draw(deck.open());
    auto inked = [&](int x, int y) { return qGray(img.pixel(x, y)) < 128; };
    EXPECT_TRUE(inked(100, 95));  // the frame itself
    EXPECT_EQ(inked(91, 91), c.corner);
    EXPECT_EQ(inked(94, 94), c.diagonal);
  }
}

// Line ends are sized from the line's width: sm, med and lg are 2, 3 and 5 widths along (len)
// and across (w), a line under 2 pt taking the ends of a 2 pt one, an open arrow's arms half a
// width more. Pointed heads end at the line's end, a pointed flat line pulled back under them;
// ovals and diamonds are centred on it. The lines are drawn at 4 pixels a point with the same end
// at both its ends, and each end is measured: how far its tip reaches past the line's end, its
// length (tip to where the ink is no thicker than the line) and its width.
TEST(SlideRendererTest, LineEndsTakeTheSizeTheirLineWidthGives) {
  struct EndCase {
    const char* type;
    const char* w;
    const char* len;
    double lineWidth;               // pt
    double reach, length, width;    // pt; length 0: not measured (it tapers into the line)
  };
  const std::vector<EndCase> cases = {
      {"triangle", "sm", "lg", 6, 0, 30, 12},
      {"triangle", "med", "med", 2, 0, 6, 6},
      {"triangle", "lg", "sm", 0.75, 0, 4, 10},
      {"stealth", "lg", "lg", 6, 0, 30, 30},
      {"stealth", "sm", "med", 0.75, 0, 6, 4},
      {"arrow", "med", "med", 6, 0, 21, 21},
      {"arrow", "lg", "sm", 2, 0, 5, 11},
      {"oval", "med", "lg", 6, 15, 0, 18},
      {"oval", "sm", "sm", 0.75, 2, 0, 4},
      {"diamond", "lg", "med", 2, 3, 0, 10},
      {"diamond", "sm", "lg", 6, 15, 0, 12},
  };
  constexpr int kPx = 4;  // pixels a point
  constexpr double kLeft = 150, kRight = 450;
  auto rowY = [](std::size_t i) { return 40.0 + 45.0 * static_cast<double>(i); };
  Deck deck;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const EndCase& c = cases[i];
    const std::string end = std::string(" type=\"") + c.type + "\" w=\"" + c.w + "\" len=\"" + c.len + "\"/>";
    deck.shapes += "<p:cxnSp><p:nvCxnSpPr><p:cNvPr id=\"" + std::to_string(10 + i) +
                   "\" name=\"C\"/><p:cNvCxnSpPr/><p:nvPr/></p:nvCxnSpPr><p:spPr>" + xfrm(kLeft, rowY(i), kRight - kLeft, 0) +
                   geom("line") + "<a:ln w=\"" + std::to_string(std::llround(c.lineWidth * 12700)) + "\">" + solid("000000") +
                   "<a:headEnd" + end + "<a:tailEnd" + end + "</a:ln></p:spPr></p:cxnSp>";
  }
  render::SlideRenderer renderer(deck.open());
  const QImage img = renderer.image(QSize(720 * kPx, 540 * kPx));
  ASSERT_EQ(img.width(), 720 * kPx);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const EndCase& c = cases[i];
    const int yc = static_cast<int>(rowY(i) * kPx);
    // The ink's extent across the line in column x, in pixels.
    auto extent = [&](int x) {
      int top = -1, bottom = -1;
      for (int y = yc - 25 * kPx; y <= yc + 25 * kPx; ++y)
        if (qGray(img.pixel(x, y)) < 192) {
          if (top < 0) top = y;
          bottom = y;
        }
      return top < 0 ? 0 : bottom - top + 1;
    };
    const int line = extent(static_cast<int>((kLeft + kRight) / 2 * kPx));
    EXPECT_NEAR(line, c.lineWidth * kPx, 1.5) << c.type;
    for (int dir : {-1, 1}) {
      SCOPED_TRACE(std::string(c.type) + " w " + c.w + " len " + c.len + " at " + std::to_string(c.lineWidth) + " pt, " +
                   (dir < 0 ? "head" : "tail"));
      const int endX = static_cast<int>((dir < 0 ? kLeft : kRight) * kPx);
      // Columns run from the line's middle outwards; the tip is the last with ink.
      auto column = [&](int k) { return dir > 0 ? endX + k : endX - 1 - k; };
      int tip = -60 * kPx, width = 0;
      for (int k = -60 * kPx; k < 40 * kPx; ++k) {
        const int e = extent(column(k));
        if (e > 0) tip = k;
        width = std::max(width, e);
      }
      EXPECT_NEAR((tip + 1) / double(kPx), c.reach, 0.5);
      EXPECT_NEAR(width / double(kPx), c.width, 0.5);
      if (c.length > 0) {
        // Past the tip's narrow point to the head's wide part, then back to its end.
        int back = tip;
        while (back > -60 * kPx && extent(column(back)) <= line + 2) --back;
        while (back > -60 * kPx && extent(column(back - 1)) > line + 2) --back;
        EXPECT_NEAR((tip + 1 - back) / double(kPx), c.length, 0.5);
        // A point behind its tip a head narrower than the line hides the line's flat end.
        if (c.width / c.length + 1 < c.lineWidth) {
          EXPECT_LT(extent(column(tip - kPx)), line - 2);
        }
      }
    }
  }
}

// A part that a geometry shades takes the fill mixed with black or white: darken and lighten by
// 40%, their lesser kinds by 20%; a gradient is veiled by as much; "none" leaves it unfilled.
TEST(SlideRendererTest, ShadedPartsOfAGeometryAreDrawnLighterOrDarker) {
  auto cust = [](const std::string& paths) {
    return "<a:custGeom><a:avLst/><a:gdLst/><a:rect l=\"0\" t=\"0\" r=\"r\" b=\"b\"/><a:pathLst>" + paths +
           "</a:pathLst></a:custGeom>";
  };
  auto square = [](int l, int t, int r, int b, const std::string& attrs) {
    auto pt = [](int x, int y) { return "<a:pt x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/>"; };
    return "<a:path w=\"100\" h=\"60\"" + attrs + "><a:moveTo>" + pt(l, t) + "</a:moveTo><a:lnTo>" + pt(r, t) +
           "</a:lnTo><a:lnTo>" + pt(r, b) + "</a:lnTo><a:lnTo>" + pt(l, b) + "</a:lnTo><a:close/></a:path>";
  };
  const std::string noLine = "<a:ln><a:noFill/></a:ln>";
  const std::string vertical = "<a:gradFill><a:gsLst><a:gs pos=\"0\"><a:srgbClr val=\"FF0000\"/></a:gs><a:gs pos=\"100000\">"
                               "<a:srgbClr val=\"0000FF\"/></a:gs></a:gsLst><a:lin ang=\"5400000\"/></a:gradFill>";
  Deck deck;
  // Cubes 200 by 120, 30 deep: the front left of x 270 and below y 130 (box-relative), the side
  // right of it, the top above.
  deck.shapes = sp(2, xfrm(100, 100, 200, 120) + geom("cube") + solid("4080C0") + noLine) +
                sp(3, xfrm(350, 100, 200, 120) +
                          cust(square(0, 0, 50, 60, "") + square(0, 20, 50, 40, " fill=\"darken\" stroke=\"0\"") +
                               square(60, 0, 100, 60, " fill=\"none\"")) +
                          solid("4080C0") + "<a:ln w=\"25400\">" + solid("FF0000") + "</a:ln>") +
                sp(4, xfrm(100, 300, 200, 120) + geom("cube") + vertical + noLine) +
                sp(5, xfrm(350, 300, 200, 120) + geom("bevel") + "<a:noFill/>" + noLine);
  const QImage img = draw(deck.open());
  auto expectColour = [&](int x, int y, QColor want) {
    const QColor got = img.pixelColor(x, y);
    EXPECT_TRUE(near(got, want, 2)) << "at " << x << "," << y << " got " << got.name().toStdString() << " expected "
                                    << want.name().toStdString();
  };
  expectColour(180, 180, QColor(0x40, 0x80, 0xC0));
  expectColour(288, 170, QColor(51, 102, 153));   // side: darker by a fifth
  expectColour(150, 115, QColor(102, 153, 204));  // top: a fifth of the way to white
  // The custom shape: plain, a band darker by two fifths, an outlined square left empty.
  expectColour(400, 120, QColor(0x40, 0x80, 0xC0));
  expectColour(400, 160, QColor(38, 76, 115));
  expectColour(510, 160, kWhite);
  EXPECT_TRUE(near(img.pixelColor(550, 160), kRed, 60));
  // The band is not outlined, the squares are.
  EXPECT_LT(img.pixelColor(400, 140).red(), 100);
  EXPECT_GT(img.pixelColor(450, 160).red(), 150);
  // The gradient cube's side is its gradient at that height, darker by a fifth.
  for (int y : {340, 360, 380}) {
    SCOPED_TRACE(y);
    const QColor front = img.pixelColor(200, y), side = img.pixelColor(282, y);
    EXPECT_NEAR(side.red(), front.red() * 0.8, 3);
    EXPECT_NEAR(side.blue(), front.blue() * 0.8, 3);
  }
  // No fill: nothing to shade.
  expectColour(357, 360, kWhite);
  expectColour(543, 360, kWhite);
  expectColour(450, 305, kWhite);
}

// Where the ink differing from the paper lies in r (an empty rectangle: none).
QRect inkBox(const QImage& img, QRect r, QColor paper = Qt::white, int tolerance = 100) {
  r &= img.rect();
  QRect box;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (!near(img.pixelColor(x, y), paper, tolerance)) box |= QRect(x, y, 1, 1);
  return box;
}

// A text body of plain paragraphs: each run's rPr attributes and inside as given.
std::string paragraphs(const std::vector<std::string>& texts, const std::string& rPr = {}, const std::string& bodyPr = "<a:bodyPr/>",
                       const std::string& pPr = {}) {
  std::string x = "<p:txBody>" + bodyPr + "<a:lstStyle/>";
  for (const auto& t : texts) x += "<a:p>" + pPr + "<a:r><a:rPr lang=\"en-US\"" + rPr + "</a:rPr><a:t>" + t + "</a:t></a:r></a:p>";
  return x + "</p:txBody>";
}

// A text box takes its paragraphs' and runs' defaults from the presentation's default text
// style, before the master's style for other text: here centred 40 pt against the master's
// left aligned 12 pt. A title placeholder keeps the master's title style (left, 28 pt).
TEST(SlideRendererTest, TextBoxesTakeThePresentationsDefaultsBeforeTheMasters) {
  Deck deck;
  deck.edits.push_back({"ppt/presentation.xml", "<a:lvl1pPr", "<a:lvl1pPr algn=\"ctr\"><a:defRPr sz=\"4000\"/></a:lvl1pPr>"});
  deck.edits.push_back({"ppt/slideMasters/slideMaster1.xml", "<p:otherStyle>",
                        "<p:otherStyle><a:lvl1pPr algn=\"l\"><a:defRPr sz=\"1200\"/></a:lvl1pPr></p:otherStyle>"});
  deck.shapes = sp(2, xfrm(100, 100, 500, 100) + geom("rect") + "<a:noFill/>", paragraphs({"HHHH"}, ">"));
  ShapeSpec title = ShapeSpec::placeholder(QStringLiteral("title"), -1, QStringLiteral("HHHH"));
  title.at(100, 300, 500, 100);
  deck.builder.slide(0).add(title);
  const QImage img = draw(deck.open());
  const QRect box = inkBox(img, QRect(100, 100, 500, 100));
  ASSERT_FALSE(box.isEmpty());
  EXPECT_NEAR(box.center().x(), 350, 6);
  EXPECT_NEAR(box.height(), 0.716 * 40, 3);  // the cap height of a 40 pt sans face
  const QRect titleBox = inkBox(img, QRect(100, 300, 500, 100));
  ASSERT_FALSE(titleBox.isEmpty());
  EXPECT_LT(titleBox.left(), 120);
  EXPECT_NEAR(titleBox.height(), 0.716 * 28, 3);
}

// A placeholder's own style fills it, though the master's placeholder it inherits from says no
// fill: its white title shows on the style's blue.
TEST(SlideRendererTest, APlaceholdersOwnStyleFillComesBeforeWhatItInherits) {
  Deck deck;
  deck.edits.push_back({"ppt/slideMasters/slideMaster1.xml", "</p:spPr>", "<a:noFill/>"});
  deck.shapes = "<p:sp><p:nvSpPr><p:cNvPr id=\"5\" name=\"Title 1\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"title\"/></p:nvPr></p:nvSpPr>"
                "<p:spPr>" + xfrm(100, 100, 400, 100) + "</p:spPr><p:style><a:lnRef idx=\"0\"><a:srgbClr val=\"0000FF\"/></a:lnRef>"
                "<a:fillRef idx=\"1\"><a:srgbClr val=\"0000FF\"/></a:fillRef><a:effectRef idx=\"0\"><a:srgbClr val=\"0000FF\"/>"
                "</a:effectRef><a:fontRef idx=\"minor\"><a:srgbClr val=\"FFFFFF\"/></a:fontRef></p:style>" +
                paragraphs({"Title"}, ">") + "</p:sp>";
  const QImage img = draw(deck.open());
  EXPECT_TRUE(near(img.pixelColor(105, 105), kBlue));
  EXPECT_TRUE(near(img.pixelColor(495, 195), kBlue));
  // The white title on it.
  int white = 0;
  for (int y = 100; y < 200; ++y)
    for (int x = 100; x < 500; ++x) white += near(img.pixelColor(x, y), kWhite, 30);
  EXPECT_GT(white, 20);
}

// A table at 100, 100 of one row 200 points high and two columns of 100 whose cells hold `cells`
// (a:tc elements).
std::string tableFrame(const std::string& cells) {
  return "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"7\" name=\"Table\"/><p:cNvGraphicFramePr/><p:nvPr/>"
         "</p:nvGraphicFramePr><p:xfrm><a:off x=\"1270000\" y=\"1270000\"/><a:ext cx=\"2540000\" cy=\"2540000\"/></p:xfrm>"
         "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/table\"><a:tbl><a:tblPr/><a:tblGrid>"
         "<a:gridCol w=\"1270000\"/><a:gridCol w=\"1270000\"/></a:tblGrid><a:tr h=\"2540000\">" + cells +
         "</a:tr></a:tbl></a:graphicData></a:graphic></p:graphicFrame>";
}

// A cell's text turns as its vert says, wrapping along the cell's height: vert270 reads upward
// from the bottom at the cell's left, vert downward from the top at its right; neither is a
// column of single letters.
TEST(SlideRendererTest, ATableCellsTextTurnsAsItsVertSays) {
  auto cell = [](const std::string& vert) {
    return "<a:tc><a:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang=\"en-US\" sz=\"2000\"><a:solidFill><a:srgbClr val=\"000000\"/>"
           "</a:solidFill></a:rPr><a:t>Header text</a:t></a:r></a:p></a:txBody><a:tcPr vert=\"" + vert + "\"/></a:tc>";
  };
  Deck deck;
  deck.shapes = tableFrame(cell("vert270") + cell("vert"));
  const QImage img = draw(deck.open());
  const QRect up = inkBox(img, QRect(101, 101, 98, 198)), down = inkBox(img, QRect(201, 101, 98, 198));
  ASSERT_FALSE(up.isEmpty());
  ASSERT_FALSE(down.isEmpty());
  for (const QRect& r : {up, down}) {
    EXPECT_GT(r.height(), 80);
    EXPECT_LT(r.width(), 30);
  }
  EXPECT_LT(up.center().x(), 150);
  EXPECT_GT(up.center().y(), 200);
  EXPECT_GT(down.center().x(), 250);
  EXPECT_LT(down.center().y(), 200);
}

// Lines of single spacing are 1.2 times their size apart, in a face and its stand-in alike;
// a percentage scales that.
TEST(SlideRendererTest, LinesOfPercentageSpacingStand1Point2TimesTheirSizeApart) {
  struct Row {
    const char* face;
    const char* spacing;  // a:pPr content
    double apart;         // points from one line's top to the next
  } rows[] = {
      {"Times New Roman", "", 48},
      {"Arial", "", 48},
      {"Liberation Serif", "<a:lnSpc><a:spcPct val=\"150000\"/></a:lnSpc>", 72},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.face) + row.spacing);
    Deck deck;
    deck.shapes = sp(2, xfrm(100, 50, 300, 400) + geom("rect") + "<a:noFill/>",
                     paragraphs({"H", "H", "H"}, " sz=\"4000\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill><a:latin typeface=\"" +
                                                 std::string(row.face) + "\"/>",
                                "<a:bodyPr lIns=\"0\" tIns=\"0\" wrap=\"none\"/>", std::string("<a:pPr>") + row.spacing + "</a:pPr>"));
    const QImage img = draw(deck.open());
    // The tops of the three letters' ink.
    std::vector<int> tops;
    bool inside = false;
    for (int y = 50; y < 450; ++y) {
      const bool ink = inkIn(img, QRect(100, y, 100, 1));
      if (ink && !inside) tops.push_back(y);
      inside = ink;
    }
    ASSERT_EQ(tops.size(), 3u);
    EXPECT_NEAR(tops[1] - tops[0], row.apart, 1.5);
    EXPECT_NEAR(tops[2] - tops[1], row.apart, 1.5);
  }
}

// A run's character spacing (hundredths of a point) widens or narrows it by that much per
// character, and so decides where a line wraps.
TEST(SlideRendererTest, CharacterSpacingWidensOrNarrowsARun) {
  auto widthWith = [](const std::string& spc, double boxWidth, int* lines) {
    Deck deck;
    deck.shapes = sp(2, xfrm(50, 100, boxWidth, 200) + geom("rect") + "<a:noFill/>",
                     paragraphs({"HHHHHHHHHHHHHHHHHHHHH"}, " sz=\"2000\"" + spc + "><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill>",
                                "<a:bodyPr lIns=\"0\" rIns=\"0\" tIns=\"0\"/>"));
    render::SlideRenderer r(deck.open());
    const QImage img = r.image(QSize(720, 540));
    if (lines) *lines = r.textLines(1);
    return inkBox(img, QRect(0, 100, 720, 200)).width();
  };
  const int plain = widthWith("", 600, nullptr);
  EXPECT_NEAR(widthWith(" spc=\"-150\"", 600, nullptr), plain - 20 * 1.5, 3);
  EXPECT_NEAR(widthWith(" spc=\"300\"", 600, nullptr), plain + 20 * 3, 3);
  // A box a little narrower than the plain run holds the tightened one on one line.
  int lines = 0;
  widthWith("", plain - 10, &lines);
  EXPECT_EQ(lines, 2);
  widthWith(" spc=\"-150\"", plain - 10, &lines);
  EXPECT_EQ(lines, 1);
}

// A tiled picture fill's blip may make it see-through (alphaModFix) and lay a colour over it
// (fillOverlay): a white texture at half opacity over red shows pink, one multiplied by blue
// shows blue.
TEST(SlideRendererTest, ATiledPictureFillTakesItsOpacityAndOverlay) {
  struct Row {
    const char* name;
    std::string effects;
    QColor expected;
  } rows[] = {
      {"half opacity", "<a:alphaModFix amt=\"50000\"/>", QColor(255, 128, 128)},
      {"multiplied by blue", "<a:fillOverlay blend=\"mult\">" + solid("0000FF") + "</a:fillOverlay>", kBlue},
      {"plain", "", kWhite},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Deck deck;
    deck.media = {{"rIdTex", pngOf(Qt::white)}};
    deck.shapes = sp(2, xfrm(100, 100, 200, 100) + geom("rect") + solid("FF0000")) +
                  sp(3, xfrm(100, 100, 200, 100) + geom("rect") + "<a:blipFill><a:blip r:embed=\"rIdTex\">" + row.effects +
                            "</a:blip><a:tile tx=\"0\" ty=\"0\" sx=\"100000\" sy=\"100000\" flip=\"none\" algn=\"tl\"/></a:blipFill>");
    const QImage img = draw(deck.open());
    for (const QPoint& at : {QPoint(120, 120), QPoint(250, 170)}) {
      const QColor got = img.pixelColor(at);
      EXPECT_TRUE(near(got, row.expected, 6)) << got.name().toStdString();
    }
  }
}

// A metafile whose window is w x h millimetres (0.01 mm units) with a red rectangle at l, t, r,
// b in it, and nothing else.
std::string emfWithRectangle(int w, int h, int l, int t, int r, int b) {
  std::string out;
  auto put = [&out](std::initializer_list<std::int32_t> values) {
    for (std::int32_t v : values)
      for (int i = 0; i < 4; ++i) out += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
  };
  const std::int32_t records = 24 + 12 + 24 + 20;
  put({1, 108, 0, 0, w - 1, h - 1, 0, 0, w - 1, h - 1, 0x464D4520, 0x10000, 108 + records, 5});
  out += std::string("\x02\x00\x00\x00", 4);  // two handles, reserved
  put({0, 0, 0, w, h, w / 100, h / 100, 0, 0, 0, w * 10, h * 10});
  put({39, 24, 1, 0, 0x000000FF, 0});  // a red brush
  put({37, 12, 1});                    // selected
  put({43, 24, l, t, r, b});           // the rectangle
  put({14, 20, 0, 0, 20});             // the end
  return out;
}

// A metafile's picture maps its whole window onto its frame, blank parts and all: a window whose
// right half holds a red rectangle draws red in the frame's right half only, not stretched over
// all of it.
TEST(SlideRendererTest, AMetafileMapsItsWholeWindowOntoItsFrame) {
  if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) GTEST_SKIP() << "no metafile converter";
  Deck deck;
  deck.media = {{"rIdHalfemf", emfWithRectangle(5000, 2500, 2500, 0, 5000, 2500)}};
  deck.shapes = "<p:pic><p:nvPicPr><p:cNvPr id=\"2\" name=\"Logo\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill>"
                "<a:blip r:embed=\"rIdHalfemf\"/><a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr>" +
                xfrm(100, 100, 200, 100) + geom("rect") + "</p:spPr></p:pic>";
  auto slide = deck.open();
  draw(slide);
  render::metafile::waitUntilConverted();
  const QImage img = draw(slide);
  for (const QPoint& at : {QPoint(110, 110), QPoint(190, 190)}) EXPECT_TRUE(near(img.pixelColor(at), kWhite)) << at.x();
  for (const QPoint& at : {QPoint(210, 110), QPoint(290, 190), QPoint(250, 150)}) EXPECT_TRUE(near(img.pixelColor(at), kRed, 40)) << at.x();
}

// A bulleted paragraph's first line starts where the bullet's advance ends: it draws as the
// same line with the bullet's character typed in front of its text, whether the bullet stands
// at the margin or a number does not fit its hanging indent.
TEST(SlideRendererTest, ABulletsTextFollowsItsAdvance) {
  struct Row {
    const char* name;
    std::string pPr, typed;
  } rows[] = {
      {"character at the margin", "<a:pPr marL=\"0\" indent=\"0\"><a:buFont typeface=\"Arial\"/><a:buChar char=\"&#8226;\"/></a:pPr>",
       "&#8226;"},
      {"number past its indent", "<a:pPr marL=\"114300\" indent=\"-114300\"><a:buAutoNum type=\"arabicPeriod\"/></a:pPr>", "1."},
  };
  const std::string rPr = " sz=\"2400\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill><a:latin typeface=\"Arial\"/>";
  const std::string bodyPr = "<a:bodyPr lIns=\"0\" tIns=\"0\" wrap=\"none\"/>";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Deck deck;
    deck.shapes = sp(2, xfrm(100, 100, 500, 50) + geom("rect") + "<a:noFill/>", paragraphs({"Words"}, rPr, bodyPr, row.pPr)) +
                  sp(3, xfrm(100, 200, 500, 50) + geom("rect") + "<a:noFill/>", paragraphs({row.typed + "Words"}, rPr, bodyPr));
    const QImage img = draw(deck.open());
    const QRect bulleted = inkBox(img, QRect(100, 100, 500, 50)), typed = inkBox(img, QRect(100, 200, 500, 50));
    ASSERT_FALSE(typed.isEmpty());
    EXPECT_NEAR(bulleted.left(), typed.left(), 1);
    EXPECT_NEAR(bulleted.right(), typed.right(), 1);
  }
}

}  // namespace
}  // namespace korrin::test
