// The relationships reader and target rules that the presentation and workbook readers share:
// which elements are records, and which targets name a part inside the package.
#include "ZipTestSupport.h"

#include "platform/zip/PackageRelationships.h"

#include <gtest/gtest.h>

using namespace korrin;
using namespace korrin::test;

namespace {

// Left open on purpose: each test appends its own children and closing tag. The default xmlns puts
// unprefixed elements into the package namespace, without which they do not count as
// relationships.
const std::string kOpen = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";

// The file and part names are fixed so that a refusal can be compared with them. throwZipFailure
// turns a refusal into an exception, so a returned value means the XML was accepted.
zip::RelationshipRecords read(const std::string& xml) {
  return zip::readRelationships(xml, QStringLiteral("book.xlsx"), "xl/_rels/workbook.xml.rels", &throwZipFailure);
}

// Joins the records in their order, so one string comparison checks number, order, ids and targets
// at once.
std::string ids(const zip::RelationshipRecords& r) {
  std::string out;
  for (const zip::Relationship& rel : r.records) out += (out.empty() ? "" : ",") + rel.id + "=" + rel.target;
  return out;
}

TEST(PackageRelationships, RecordsAreTheRelationshipElementsUnderTheRoot) {
  // Of six candidates two survive. Dropped are the one without an Id, the second rId1, the one in
  // a foreign namespace and the one nested in Group. The p: prefix is bound to the package
  // namespace, so rId4 counts like an unprefixed element.
  const auto r = read(kOpen +
                      "<Relationship Id=\"rId1\" Type=\"t/worksheet\" Target=\"a.xml\"/>"
                      "<Relationship Type=\"t/worksheet\" Target=\"noid.xml\"/>"
                      "<Relationship Id=\"rId1\" Type=\"t/styles\" Target=\"again.xml\"/>"
                      "<x:Relationship xmlns:x=\"urn:other\" Id=\"rId2\" Target=\"foreign.xml\"/>"
                      "<Group><Relationship Id=\"rId3\" Target=\"nested.xml\"/></Group>"
                      "<p:Relationship xmlns:p=\"http://schemas.openxmlformats.org/package/2006/relationships\" "
                      "Id=\"rId4\" Target=\"http://x/\" TargetMode=\"External\"/>"
                      "</Relationships>");
  EXPECT_EQ(ids(r), "rId1=a.xml,rId4=http://x/");
  ASSERT_EQ(r.records.size(), 2u);
  EXPECT_EQ(r.records[0].type, "t/worksheet");
  EXPECT_FALSE(r.records[0].external);
  EXPECT_TRUE(r.records[1].external);
  // The repeat of rId1 is the third child element.
  EXPECT_EQ(r.repeated, std::vector<std::size_t>{2});

  // Without the package namespace nothing is a relationship.
  EXPECT_EQ(ids(read("<Relationships><Relationship Id=\"rId1\" Target=\"a.xml\"/></Relationships>")), "");
}

TEST(PackageRelationships, MalformedPartsAndDoctypesAreRefused) {
  // One part is cut off inside a tag, one is empty, and one is complete but carries a doctype,
  // which is refused with the same wording as broken XML.
  for (const std::string& xml : {kOpen + "<Relationship Id=\"rId1\"", std::string(),
                                 "<!DOCTYPE r [<!ENTITY e \"x\">]>" + kOpen + "</Relationships>"}) {
    try {
      read(xml);
      // Reached only when read() returned. The failure is not fatal, so the remaining inputs are
      // still tried.
      ADD_FAILURE() << xml;
    } catch (const ZipFailure& f) {
      EXPECT_EQ(f.file, QStringLiteral("book.xlsx"));
      EXPECT_EQ(f.part, "xl/_rels/workbook.xml.rels");
      EXPECT_TRUE(f.what.startsWith(QStringLiteral("malformed XML"))) << f.what.toStdString();
    }
  }
}

TEST(PackageRelationships, TargetsResolveOnlyInsideThePackage) {
  // An empty part stands for a refused target. "../media/a%20b.png" seen from ppt/slides drops
  // "slides", adds "media" and decodes the space. "%2e%2e" has to count as ".." too, or an escaped
  // path would climb out of the package.
  const struct {
    const char* source;
    const char* target;
    const char* part;
  } cases[] = {
      {"ppt/slides/slide1.xml", "../media/a%20b.png", "ppt/media/a b.png"},
      {"xl/workbook.xml", "worksheets/./sheet1.xml", "xl/worksheets/sheet1.xml"},
      {"xl/workbook.xml", "/xl/styles.xml", "xl/styles.xml"},
      {"", "xl/workbook.xml", "xl/workbook.xml"},
      {"xl/workbook.xml", "../../etc/passwd", ""},
      {"xl/workbook.xml", "%2e%2e/%2e%2e/etc/passwd", ""},
      {"xl/workbook.xml", "file:///etc/passwd", ""},
      {"xl/workbook.xml", "mailto:a@b", ""},
      {"xl/workbook.xml", "x/y://z", ""},
      {"xl/workbook.xml", "a\\b.xml", ""},
      {"xl/workbook.xml", "a%5Cb.xml", ""},
      {"xl/workbook.xml", "a%00b.xml", ""},
      {"xl/workbook.xml", "", ""},
      {"xl/workbook.xml", "/", ""},
      // A fragment is no part of a part name: the target names no part there is.
      {"xl/workbook.xml", "sheet1.xml#x", "xl/sheet1.xml#x"},
  };
  for (const auto& c : cases) EXPECT_EQ(zip::resolvePartTarget(c.source, c.target), c.part) << c.target;

  // A written relative target leads back to its part.
  for (const std::string part : {"ppt/media/a b.png", "ppt/slides/slide2.xml", "docProps/app.xml"}) {
    // The three parts lie in a sibling folder (with a space to escape), in the source's own folder
    // and under another top folder.
    EXPECT_EQ(zip::resolvePartTarget("ppt/slides/slide1.xml", zip::relativeTarget("ppt/slides/slide1.xml", part)), part);
  }
}

TEST(PackageRelationships, RelationshipsPartNames) {
  for (const auto& [source, rels] : std::vector<std::pair<std::string, std::string>>{
           {"", "_rels/.rels"}, {"xl/workbook.xml", "xl/_rels/workbook.xml.rels"}, {"a.xml", "_rels/a.xml.rels"}}) {
    // The empty source is the package itself.
    EXPECT_EQ(zip::relsPartName(source), rels);
    EXPECT_EQ(zip::relsSourceOf(rels), source);
  }
  for (const char* notRels : {"xl/workbook.xml", "xl/x_rels/a.xml.rels", "xl/_rels/.rels"}) {
    // Since "" is a valid source, a name that is no relationships part must give no value at all,
    // not an empty one.
    EXPECT_FALSE(zip::relsSourceOf(notRels)) << notRels;
  }
}

}  // namespace
