// Linked pictures and OLE objects: the copy kept in the package follows the source, hostile
// image files are refused, native-size scaling, update options.
#include "PptxTestSupport.h"

#include "platform/AppError.h"
#include "platform/office/LinkFormat.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/pptx/ImageHeader.h"
#include "support/builder/ZipTools.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QUrl>

#include <pugixml.hpp>

namespace {

using namespace korrin;
using namespace korrin::office;
using korrin::test::PresentationBuilder;
using korrin::test::ShapeSpec;

// Points linked shapes at image files written by the tests, then checks the object model and the
// saved package. linkedDeck opens the fixture and names a directory for source files, while png
// and pngClaiming make their contents. blipAttr and relTarget follow the picture from the slide
// XML through its relationship to the media part. Both read the package on disk, so a change must
// be saved before they can see it. The last test needs no deck and hands image bytes straight to
// sniff.
std::string png(int w, int h, QColor color = Qt::blue) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(color);
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return out.toStdString();
}

// A PNG header claiming a size no one should decode.
std::string pngClaiming(std::uint32_t w, std::uint32_t h) {
  // Starting from a real one-pixel PNG keeps the signature and the chunk layout, so just the size
  // fields differ.
  std::string b = png(1, 1);
  for (int i = 0; i < 4; ++i) {
    // The width starts at byte 16, after the 8-byte signature and the 4-byte length and type of
    // the first chunk; the height follows at 20. Both are big-endian: 30001 is 0x7531 and becomes
    // 00 00 75 31.
    b[static_cast<std::size_t>(16 + i)] = static_cast<char>((w >> (24 - 8 * i)) & 0xFF);
    b[static_cast<std::size_t>(20 + i)] = static_cast<char>((h >> (24 - 8 * i)) & 0xFF);
  }
  return b;
}

// Keeps the opened presentation together with the directory for its source images, which are
// written separately from the package.
struct Deck {
  korrin::test::Opened o;
  QString dir;
};

// The links start out pointing into /nowhere, so a test has to write a file into dir and relink
// the picture before Update has something to copy. The picture is added first because blipAttr
// reads the first blip on the slide.
Deck linkedDeck(const QString& name) {
  PresentationBuilder b;
  auto& s = b.addSlide();
  auto pic = ShapeSpec::of(ShapeSpec::Kind::LinkedPicture, "Pic").at(100, 100, 50, 50);
  pic.target = "file:///nowhere/old.png";
  s.add(pic);
  auto ole = ShapeSpec::of(ShapeSpec::Kind::LinkedOle, "Ole");
  ole.target = "file:///nowhere/book.xlsx";
  ole.progId = "Excel.Sheet.12";
  s.add(ole);
  Deck d;
  d.o = korrin::test::openFixture(b, name);
  d.dir = korrin::test::freshDir(name + "-src");
  return d;
}

// Returns an attribute of the first a:blip in the saved slide, or an empty string when the node or
// attribute is missing. The value is copied into the result before the document that owns it goes
// away.
std::string blipAttr(const QString& path, const char* attr) {
  pugi::xml_document d;
  d.load_string(korrin::test::readZip(path).at("ppt/slides/slide1.xml").c_str());
  return d.select_node("//a:blip").node().attribute(attr).value();
}

// Finds the relationship by its Id alone, whatever the element is called. An unknown id gives an
// empty string.
std::string relTarget(const QString& path, const std::string& id) {
  pugi::xml_document d;
  d.load_string(korrin::test::readZip(path).at("ppt/slides/_rels/slide1.xml.rels").c_str());
  return d.select_node(("//*[@Id='" + id + "']").c_str()).node().attribute("Target").value();
}

TEST(PptxLink, UpdateCopiesTheSourceIntoThePackageAndKeepsTheLink) {
  auto d = linkedDeck("link-update");
  // The space in the name makes the test cover the encoding of the link target.
  const QString src = d.dir + "/chart 1.png";
  korrin::test::writeFile(src, png(40, 20));
  auto shape = d.o.pres->Slides()->Item(1)->Shapes()->Item("Pic");
  shape->LinkFormat()->SetSourceFullName(src);
  d.o.pres->Save();
  const std::string embed = blipAttr(d.o.path, "r:embed");
  const std::string link = blipAttr(d.o.path, "r:link");
  EXPECT_EQ(relTarget(d.o.path, link), "file:///" + QUrl::toPercentEncoding(src.mid(1), "/-._~").toStdString());
  const auto parts = korrin::test::readZip(d.o.path);
  // The target is relative to the slide's folder. Cutting the three characters "../" and adding
  // "ppt/" turns ../media/a.png into the package name ppt/media/a.png.
  const std::string media = "ppt/" + relTarget(d.o.path, embed).substr(3);
  ASSERT_TRUE(parts.count(media)) << media;
  // Comparing the bytes shows that the file is copied as it is, not decoded and encoded again.
  EXPECT_EQ(parts.at(media), png(40, 20));
  // The builder's placeholder copy is gone with its relationship.
  EXPECT_FALSE(parts.count("ppt/media/image1.png") && media != "ppt/media/image1.png");

  // A changed source file is taken again on Update, replacing the previous copy.
  korrin::test::writeFile(src, png(8, 8, Qt::red));
  shape->LinkFormat()->Update();
  d.o.pres->Save();
  const auto after = korrin::test::readZip(d.o.path);
  const std::string media2 = "ppt/" + relTarget(d.o.path, blipAttr(d.o.path, "r:embed")).substr(3);
  EXPECT_EQ(after.at(media2), png(8, 8, Qt::red));
  EXPECT_FALSE(media2 != media && after.count(media));
  // Replacing the copy must leave the link relationship id alone; only the embedded side may
  // change.
  EXPECT_EQ(blipAttr(d.o.path, "r:link"), link);
}

TEST(PptxLink, UnusableSourcesKeepTheOldCopyAndUpdateSaysWhy) {
  auto d = linkedDeck("link-refuse");
  korrin::test::writeFile(d.dir + "/text.png", "just text, not a picture");
  korrin::test::writeFile(d.dir + "/bomb.png", pngClaiming(100000, 100000));
  // One pixel high, so a limit on the area alone would let this through.
  korrin::test::writeFile(d.dir + "/wide.png", pngClaiming(30001, 1));
  {
    // The file begins with a valid image and is one byte over the limit, so its header gives no
    // reason to refuse it. The enclosing block closes the file before the link reads it.
    QFile big(d.dir + "/big.png");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray::fromStdString(png(1, 1)));
    big.resize(pptx::image::kMaxBytes + 1);  // sparse: cheap to make
  }
  struct Case {
    const char* file;
    std::int32_t number;
  } cases[] = {{"missing.png", kErrFileNotFound},
               {"text.png", kErrInvalidPicture},
               {"bomb.png", kErrInvalidPicture},
               {"wide.png", kErrInvalidPicture},
               {"big.png", kErrInvalidPicture}};
  auto link = d.o.pres->Slides()->Item(1)->Shapes()->Item("Pic")->LinkFormat();
  // Saved first because blipAttr reads the package on disk; this gives the id to compare with
  // after the failures.
  d.o.pres->Save();
  const std::string embedBefore = blipAttr(d.o.path, "r:embed");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = d.dir + "/" + c.file;
    // Setting the path succeeds even for an unusable file, and the new path is kept. Update is the
    // call that reports the problem, with the path in its message.
    EXPECT_NO_THROW(link->SetSourceFullName(path));
    EXPECT_EQ(link->SourceFullName(), path);
    try {
      link->Update();
      ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
      EXPECT_EQ(e.number(), c.number);
      EXPECT_TRUE(e.description().contains(path)) << e.description().toStdString();
    }
  }
  d.o.pres->Save();
  EXPECT_EQ(blipAttr(d.o.path, "r:embed"), embedBefore);
}

TEST(PptxLink, ScalingToTheOriginalSizeUsesPixelsAt96Dpi) {
  auto d = linkedDeck("link-scale");
  korrin::test::writeFile(d.dir + "/p.png", png(40, 20));
  auto shape = d.o.pres->Slides()->Item(1)->Shapes()->Item("Pic");
  shape->LinkFormat()->SetSourceFullName(d.dir + "/p.png");
  // msoTrue scales from the image's own size, not the current 50 by 50. At 96 dpi a pixel is 0.75
  // points, so 40 by 20 pixels become 30 by 15 points.
  shape->ScaleHeight(1, msoTrue, msoScaleFromTopLeft);
  shape->ScaleWidth(1, msoTrue, msoScaleFromTopLeft);
  EXPECT_DOUBLE_EQ(shape->Width(), 30.0);
  EXPECT_DOUBLE_EQ(shape->Height(), 15.0);
  EXPECT_DOUBLE_EQ(shape->Left(), 100.0);
  EXPECT_DOUBLE_EQ(shape->Top(), 100.0);
  // msoFalse scales from the current width: 30 becomes 60. The middle stays at 100 + 15 = 115, so
  // the left edge moves to 115 - 30 = 85.
  shape->ScaleWidth(2, msoFalse, msoScaleFromMiddle);
  EXPECT_DOUBLE_EQ(shape->Width(), 60.0);
  EXPECT_DOUBLE_EQ(shape->Left(), 85.0);
  // A factor of 1 on the current height changes nothing, so anchoring at the bottom right must not
  // move the top.
  shape->ScaleHeight(1, msoFalse, msoScaleFromBottomRight);
  EXPECT_DOUBLE_EQ(shape->Top(), 100.0);
  // The redraw nudge leaves the shape where it was.
  shape->SetLeft(shape->Left() + 1);
  shape->SetLeft(shape->Left() - 1);
  EXPECT_DOUBLE_EQ(shape->Left(), 85.0);
  EXPECT_THROW(shape->ScaleHeight(0, msoTrue, msoScaleFromTopLeft), AppError);
  // The OLE object's stored image is one inch square.
  auto ole = d.o.pres->Slides()->Item(1)->Shapes()->Item("Ole");
  // One inch is 72 points, and half of that is 36.
  ole->ScaleHeight(0.5, msoTrue, msoScaleFromTopLeft);
  EXPECT_DOUBLE_EQ(ole->Height(), 36.0);
}

TEST(PptxLink, UpdateOptionsOfLinkedObjects) {
  auto d = linkedDeck("link-options");
  auto shapes = d.o.pres->Slides()->Item(1)->Shapes();
  auto ole = shapes->Item("Ole")->LinkFormat();
  EXPECT_EQ(ole->AutoUpdate(), ppUpdateOptionAutomatic);
  ole->SetAutoUpdate(ppUpdateOptionManual);
  EXPECT_NO_THROW(ole->Update());  // nothing to fetch
  EXPECT_EQ(shapes->Item("Pic")->LinkFormat()->AutoUpdate(), ppUpdateOptionAutomatic);
  // A linked picture reports automatic updating but does not let it be changed, unlike the OLE
  // object above.
  EXPECT_THROW(shapes->Item("Pic")->LinkFormat()->SetAutoUpdate(ppUpdateOptionManual), AppError);
  EXPECT_THROW(ole->SetAutoUpdate(7), AppError);
  d.o.pres->Save();
  auto p = korrin::test::reopen(d.o);
  EXPECT_EQ(p->Slides()->Item(1)->Shapes()->Item("Ole")->LinkFormat()->AutoUpdate(), ppUpdateOptionManual);
}

TEST(PptxLink, UpdateOptionReachesEveryBranchOfAnAlternateContent) {
  PresentationBuilder b;
  auto ole = ShapeSpec::of(ShapeSpec::Kind::LinkedOle, "Ole");
  ole.target = "file:///nowhere/book.xlsx";
  ole.progId = "Excel.Sheet.12";
  // The object is now written in two branches of the slide XML. A reader may pick either, so both
  // must carry the same option.
  ole.alternateContent = true;
  b.addSlide().add(ole);
  auto o = korrin::test::openFixture(b, "link-options-ac");
  o.pres->Slides()->Item(1)->Shapes()->Item("Ole")->LinkFormat()->SetAutoUpdate(ppUpdateOptionManual);
  o.pres->Save();
  pugi::xml_document d;
  d.load_string(korrin::test::readZip(o.path).at("ppt/slides/slide1.xml").c_str());
  EXPECT_EQ(d.select_nodes("//p:link[@updateAutomatic='0']").size(), 2u);
  EXPECT_TRUE(d.select_nodes("//p:link[@updateAutomatic='1']").empty());
}

TEST(PptxLink, AddedPicturesAreLinkedWithACopyAndCanBeDeleted) {
  auto d = linkedDeck("link-add");
  const QString src = d.dir + "/new.png";
  korrin::test::writeFile(src, png(80, 40));
  auto shapes = d.o.pres->Slides()->Item(1)->Shapes();
  const int before = shapes->Count();
  // A width and height of -1 ask for the image's own size: 80 by 40 pixels give 60 by 30 points.
  auto pic = shapes->AddPicture(src, msoTrue, msoFalse, 10, 20, -1, -1);
  EXPECT_EQ(pic->Type(), msoLinkedPicture);
  EXPECT_EQ(shapes->Count(), before + 1);
  EXPECT_EQ(pic->ZOrderPosition(), before + 1);
  EXPECT_DOUBLE_EQ(pic->Width(), 60.0);
  EXPECT_DOUBLE_EQ(pic->Height(), 30.0);
  EXPECT_EQ(pic->LinkFormat()->SourceFullName(), src);
  auto embedded = shapes->AddPicture(src, msoFalse, msoTrue, 0, 0, 100, 50);
  EXPECT_EQ(embedded->Type(), msoPicture);
  EXPECT_DOUBLE_EQ(embedded->Width(), 100.0);
  EXPECT_NE(pic->Id(), embedded->Id());
  // A picture that is neither linked nor saved with the document would have no content, so the
  // call raises.
  EXPECT_THROW(shapes->AddPicture(src, msoFalse, msoFalse, 0, 0, -1, -1), AppError);
  EXPECT_THROW(shapes->AddPicture(d.dir + "/none.png", msoTrue, msoTrue, 0, 0, -1, -1), AppError);
  const QString name = pic->Name();
  d.o.pres->Save();
  auto p = korrin::test::reopen(d.o);
  auto again = p->Slides()->Item(1)->Shapes();
  EXPECT_EQ(again->Item(name)->LinkFormat()->SourceFullName(), src);
  again->Item("Pic")->Delete();
  // Two pictures were added and one shape deleted, which leaves one more than at the start.
  EXPECT_EQ(again->Count(), before + 1);
  EXPECT_THROW(again->Item("Pic"), AppError);
}

TEST(PptxLink, ImageHeadersGiveKindAndSize) {
  using pptx::image::sniff;
  // Unequal sides reveal a swapped width and height.
  QImage img(7, 5, QImage::Format_RGB32);
  img.fill(Qt::green);
  for (const char* format : {"PNG", "JPEG", "GIF", "BMP"}) {
    SCOPED_TRACE(format);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    if (!img.save(&buf, format)) continue;  // a format this Qt cannot write
    auto info = sniff(out.toStdString());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 7);
    EXPECT_EQ(info->height, 5);
  }
  EXPECT_FALSE(sniff(""));
  EXPECT_FALSE(sniff("\xFF\xD8\xFF"));
  // The explicit length is needed because the text contains zero bytes, which would otherwise end
  // it early.
  EXPECT_FALSE(sniff(std::string("\xFF\xD8\xFF\xE0\x00\x00", 6)));  // a segment of length 0
  EXPECT_FALSE(sniff(pngClaiming(0, 5)));
}

}  // namespace
