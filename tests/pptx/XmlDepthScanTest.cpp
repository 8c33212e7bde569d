// The depth scan reads a part as it is inflated, in pieces of any size: a comment, a section, a
// quoted value or a tag cut anywhere must give the verdict the whole part gives.
#include "platform/AppError.h"
#include "platform/pptx/PackageLimits.h"
#include "platform/pptx/SafeXml.h"

#include <gtest/gtest.h>

#include <string>

namespace korrin::pptx {
namespace {

std::string nested(int depth, const std::string& inner = {}) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "<a x=\"1\">";
  s += inner;
  for (int i = 0; i < depth; ++i) s += "</a>";
  return s;
}

bool refused(const std::string& xml, std::size_t piece) {
  XmlDepthScan scan(QStringLiteral("deck.pptx"), "ppt/slides/slide1.xml");
  try {
    for (std::size_t at = 0; at < xml.size(); at += piece) scan.feed(std::string_view(xml).substr(at, piece));
  } catch (const AppError&) {
    return true;
  }
  return false;
}

TEST(XmlDepthScanTest, GivesTheSameVerdictWhereverThePartIsCut) {
  const int deep = kMaxXmlDepth + 1;
  const struct {
    const char* what;
    std::string xml;
    bool refused;
  } cases[] = {
      {"at the limit", nested(kMaxXmlDepth), false},
      {"one deeper", nested(deep), true},
      {"empty elements do not nest", nested(kMaxXmlDepth - 1, "<b/><c y='>'/>"), false},
      {"markup in a comment", "<r><!-- " + nested(deep) + " --></r>", false},
      {"a comment closed by --->, then nesting", "<r><!-- x ---> " + nested(deep) + "</r>", true},
      {"markup in a section", "<r><![CDATA[" + nested(deep) + "]]]></r>", false},
      {"a quoted > in a tag", "<r v='a>b' w=\"<c>\">" + nested(deep) + "</r>", true},
      {"an instruction", "<?xml version=\"1.0\"?><?pi " + nested(deep) + "?>" + nested(kMaxXmlDepth), false},
      {"end tags with blanks", nested(kMaxXmlDepth) + "</r  >" + nested(kMaxXmlDepth), false},
  };
  for (const auto& c : cases) {
    for (std::size_t piece = 1; piece <= 12; ++piece)
      EXPECT_EQ(refused(c.xml, piece), c.refused) << c.what << ", pieces of " << piece;
    EXPECT_EQ(refused(c.xml, c.xml.size()), c.refused) << c.what << ", whole";
  }
}

}  // namespace
}  // namespace korrin::pptx
