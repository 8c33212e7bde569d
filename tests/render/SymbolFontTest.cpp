// Bullets and runs in the symbol faces decks name (Wingdings, Wingdings 2 and 3, Webdings,
// Symbol), which no Linux machine has: they draw as the characters those faces show, with the
// stand-in faces, never as missing-glyph boxes.
#include "platform/pptx/XmlNames.h"
#include "platform/render/SymbolFonts.h"
#include "platform/render/TextBlock.h"
#include "platform/render/Theme.h"
#include "platform/render/Units.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace korrin::test {
namespace {

using render::symbolFonts::Face;

// A text body of one paragraph (pPr and runs as given), laid out in a 200 x 60 point box and
// drawn at two pixels a point.
QImage drawParagraph(const std::string& paragraph) {
  const std::string xml = std::string("<p:txBody xmlns:a=\"") + pptx::ns::kA + "\" xmlns:p=\"" + pptx::ns::kP +
                          "\"><a:bodyPr/><a:lstStyle/>" + paragraph + "</p:txBody>";
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(xml.c_str()));
  render::Theme theme;
  render::TextContext ctx;
  ctx.theme = &theme;
  render::TextBlock block;
  block.layout(doc.first_child(), ctx, QRectF(0, 0, 200 * render::kUnitsPerPoint, 60 * render::kUnitsPerPoint));
  QImage img(400, 120, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(2 / render::kUnitsPerPoint, 2 / render::kUnitsPerPoint);
  block.paint(p);
  return img;
}

std::string run(const std::string& rPrInner, const std::string& text) {
  return "<a:r><a:rPr lang=\"en-US\" sz=\"2400\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill>" + rPrInner +
         "</a:rPr><a:t>" + text + "</a:t></a:r>";
}

std::string bulleted(const std::string& typeface, const std::string& character) {
  return "<a:p><a:pPr marL=\"685800\" indent=\"-685800\"><a:buFont typeface=\"" + typeface + "\"/><a:buChar char=\"" +
         character + "\"/></a:pPr>" + run("<a:latin typeface=\"DejaVu Sans\"/>", "1") + "</a:p>";
}

bool inkIn(const QImage& img, const QRect& r) {
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(img.pixel(x, y)) < 160) return true;
  return false;
}

TEST(SymbolFontTest, ABulletInASymbolFaceDrawsTheCharacterItShows) {
  struct Case {
    const char* name;
    std::string typeface, character, shown;  // shown: in OpenSymbol
  };
  const std::vector<Case> cases = {
      {"Wingdings 3 in the private range", "Wingdings 3", "&#xF07D;", "\u25B8"},
      {"Wingdings by its plain code", "Wingdings", "\u00D8", "\u27A2"},
      {"Wingdings check mark", "Wingdings", "&#xF0FC;", "\u2713"},
      {"Wingdings small square", "Wingdings", "&#xF0A7;", "\u25AA"},
      {"Wingdings 2 round bullet", "Wingdings 2", "&#xF098;", "\u25CF"},
      {"Webdings triangle", "Webdings", "&#xF034;", "\u25B8"},
      {"Symbol bullet", "Symbol", "&#xF0B7;", "\u2022"},
      {"a face named in other letters", "WINGDINGS", "&#xF076;", "\u2756"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage symbol = drawParagraph(bulleted(c.typeface, c.character));
    EXPECT_TRUE(inkIn(symbol, QRect(0, 0, 100, 120)));
    EXPECT_TRUE(symbol == drawParagraph(bulleted("OpenSymbol", c.shown)));
  }
}

TEST(SymbolFontTest, RunsInASymbolFaceOrWithASymbolFontDrawTheCharactersTheyShow) {
  struct Case {
    const char* name;
    std::string rPrInner, text;
    std::string shown;  // the runs drawing the same
    int columns = 400;  // of the picture compared
  };
  const std::string inOpenSymbol = "<a:latin typeface=\"OpenSymbol\"/>";
  const std::vector<Case> cases = {
      {"the run's face", "<a:latin typeface=\"Wingdings\"/>", "\u00D8\u00FC&#xF071;", run(inOpenSymbol, "\u27A2\u2713\u2751")},
      {"Symbol's Greek letters", "<a:latin typeface=\"Symbol\"/>", "abp", run(inOpenSymbol, "\u03B1\u03B2\u03C0")},
      {"a symbol font beside the run's face", inOpenSymbol + "<a:sym typeface=\"Wingdings\"/>", "12&#xF0FC;",
       run(inOpenSymbol, "12\u2713")},
      // The letters stay in the face the machine stands in for the run's (Carlito for Calibri).
      {"a symbol font beside a substituted face", "<a:latin typeface=\"Calibri\"/><a:sym typeface=\"Wingdings\"/>",
       "ok&#xF0FC;", run("<a:latin typeface=\"Calibri\"/>", "ok"), 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage symbol = drawParagraph("<a:p>" + run(c.rPrInner, c.text) + "</a:p>");
    EXPECT_TRUE(inkIn(symbol, QRect(0, 0, c.columns, 120)));
    const QImage same = drawParagraph("<a:p>" + c.shown + "</a:p>");
    EXPECT_TRUE(symbol.copy(0, 0, c.columns, 120) == same.copy(0, 0, c.columns, 120));
  }
}

TEST(SymbolFontTest, ShownTextMapsOnlyTheFacesCodes) {
  using render::symbolFonts::face;
  using render::symbolFonts::shownText;
  struct Case {
    const char* name;
    QString typeface, text;
    bool privateOnly;
    QString shown;
  };
  const std::vector<Case> cases = {
      {"plain and private codes alike", "Wingdings 3", QString::fromUtf8("}\uF07D"), false, QString::fromUtf8("\u25B8\u25B8")},
      {"Symbol's operators", "Symbol", QString::fromUtf8("\uF0E5\uF0B1\uF0A3"), false, QString::fromUtf8("\u2211\u00B1\u2264")},
      {"a symbol font leaves plain letters", "Wingdings", QString::fromUtf8("ab\uF0FC"), true, QString::fromUtf8("ab\u2713")},
      {"characters past the codes stay", "Wingdings", QString::fromUtf8("\u20AC\u2022\n"), false, QString::fromUtf8("\u20AC\u2022\n")},
      {"another face leaves the text", "Arial", QString::fromUtf8("\uF0FC"), false, QString::fromUtf8("\uF0FC")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shownText(face(c.typeface), c.text, c.privateOnly), c.shown);
  }
}

// Arrows, triangles, squares, circles, stars and ticks, the shapes bullets use, are all drawn by
// a stand-in face: where the face lacks Unicode's own character, a near one it has.
TEST(SymbolFontTest, TheShapesOfEverySymbolFaceHaveAGlyphInAStandIn) {
  std::vector<QRawFont> standIns;
  for (const QString& family : render::symbolFonts::standIns()) {
    QFont font(family);
    font.setPixelSize(20);
    ASSERT_EQ(QFontInfo(font).family(), family) << "the stand-in face is not installed";
    standIns.push_back(QRawFont::fromFont(font));
  }
  for (Face f : {Face::Symbol, Face::Wingdings, Face::Wingdings2, Face::Wingdings3, Face::Webdings}) {
    for (char32_t code = 0x21; code <= 0xFF; ++code) {
      const char32_t privateCode = 0xF000 + code;
      const QList<uint> shown = render::symbolFonts::shownText(f, QString::fromUcs4(&privateCode, 1)).toUcs4();
      ASSERT_EQ(shown.size(), 1);
      const uint c = shown.front();
      // The blocks of arrows and geometric shapes (pictographs are left to the system's faces).
      const bool shape = (c >= 0x2190 && c <= 0x21FF) || (c >= 0x25A0 && c <= 0x25FF) || (c >= 0x2B00 && c <= 0x2BFF) ||
                         (c >= 0x1F780 && c <= 0x1F8FF);
      if (!shape) continue;
      const bool drawn = std::any_of(standIns.begin(), standIns.end(), [c](const QRawFont& r) { return r.supportsCharacter(c); });
      EXPECT_TRUE(drawn) << "face " << static_cast<int>(f) << " code " << std::hex << static_cast<unsigned>(code) << " U+" << c;
    }
  }
}

}  // namespace
}  // namespace korrin::test
