// The tag separator from the setting, records read under either separator, the version stamp
// and the data-presentation test (downward prefix walks over real presentation tags), the
// three-digit connection number and the design-time test.
#include "model/PresentationFixture.h"

#include "common/DesignTime.h"
#include "common/Globals.h"
#include "common/ProductPresentation.h"
#include "common/TagNumber.h"
#include "common/TagSeparator.h"
#include "platform/office/OfficeApplication.h"

namespace korrin::test {
namespace {

using namespace modGlobalFunctions;

// Checks how data is kept in presentation tags: which character separates the fields of a record,
// how records written with the other one are still read, and which tags mark a presentation as the
// product's own. The separator follows one setting, which the tests change between steps with
// setFileFormat2000, where nullptr means no setting. Stamping first removes tags by name prefix
// and then adds the current pair, so the tests compare whole tag lists, order included.
const QString LF(QChar(10));
const QString TAB(QChar(9));

class TagSeparatorTest : public PresentationFixture {
 protected:
  // Opens a one-slide presentation that carries the given tags in the given order.
  std::shared_ptr<office::Presentation> withTags(const TagList& tags) {
    PresentationBuilder builder;
    builder.addSlide();
    builder.presentationTags = tags;
    return open(builder);
  }
  static TagList tagList(const std::shared_ptr<office::Presentation>& p) {
    TagList all;
    const auto tags = p->Tags();
    // Tags are numbered from 1 to Count() inclusive; keeping their order lets a test see where new
    // tags were added.
    for (std::int32_t i = 1; i <= tags->Count(); ++i) all.emplace_back(tags->Name(i), tags->Value(i));
    return all;
  }
};

TEST_F(TagSeparatorTest, OnlyTheSettingOneGivesTab) {
  // The setting is compared exactly: " 1" is not trimmed and "true" is not accepted, so both give
  // the line feed, as does a missing setting.
  struct Case {
    const char* setting;
    QString separator;
  } cases[] = {{"1", TAB}, {"0", LF}, {"", LF}, {"2", LF}, {"true", LF}, {" 1", LF}, {nullptr, LF}};
  for (const Case& c : cases) {
    // A null text cannot be printed, so the missing setting gets a word of its own in the trace.
    SCOPED_TRACE(c.setting ? c.setting : "missing");
    setFileFormat2000(c.setting);
    EXPECT_EQ(GetTagSeparator(), c.separator);
    EXPECT_EQ(OtherTagSeparator(), c.separator == TAB ? LF : TAB);
  }
}

TEST_F(TagSeparatorTest, ThePresentationProgramsVersionNeverChangesTheSeparator) {
  gPowerPoint = app_;
  for (const char* version : {"9.0", "11.0", "12.0", "16.0"}) {
    app_->SetVersion(QString::fromUtf8(version));
    // Set again on each pass because the one before ended with the setting at "1".
    setFileFormat2000(nullptr);
    EXPECT_EQ(GetTagSeparator(), LF);
    setFileFormat2000("1");
    EXPECT_EQ(GetTagSeparator(), TAB);
  }
}

TEST_F(TagSeparatorTest, ARecordIsReadWithTheOtherSeparatorOnlyWhenItDoesNotParseOtherwise) {
  // Decides whether a split makes sense. The record is split at the current separator first, and
  // the other one is tried when this test refuses the result.
  const auto threeFields = [](const QStringList& parts) { return parts.size() == 3; };
  setFileFormat2000(nullptr);
  EXPECT_EQ(SplitTagRecord("a" + LF + "b" + LF + "c", threeFields), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(SplitTagRecord("a" + TAB + "b" + TAB + "c", threeFields),
            (QStringList{"a", "b", "c"}));
  // Parses at the current separator: a Tab inside a field stays in it.
  EXPECT_EQ(SplitTagRecord("a" + TAB + "x" + LF + "b" + LF + "c", threeFields),
            (QStringList{"a" + TAB + "x", "b", "c"}));
  // Neither way: the split at the current separator.
  EXPECT_EQ(SplitTagRecord("a" + LF + "b", threeFields), (QStringList{"a", "b"}));
  setFileFormat2000("1");
  // The fallback works in the other direction too: the setting now asks for Tab, the record holds
  // line feeds.
  EXPECT_EQ(SplitTagRecord("a" + LF + "b" + LF + "c", threeFields), (QStringList{"a", "b", "c"}));
}

TEST_F(TagSeparatorTest, AWrittenFieldHoldsNoLineBreakAndNoSeparator) {
  setFileFormat2000(nullptr);
  // Carriage return and line feed each become a space, hence two of them. The Tab stays because it
  // separates nothing under this setting.
  EXPECT_EQ(TagField("a\r\nb" + TAB + "c"), "a  b" + TAB + "c");
  setFileFormat2000("1");
  // With Tab as the separator it is replaced as well; left in, it would split the field in two
  // when the record is read back.
  EXPECT_EQ(TagField("a\r\nb" + TAB + "c"), "a  b c");
  EXPECT_EQ(TagField("plain"), "plain");
}

TEST_F(TagSeparatorTest, TheStampLeavesExactlyOneVersionAndOneProductName) {
  struct Case {
    const char* setting;
    // The version written follows the separator: "12" with the line feed, "8" with Tab.
    const char* version;
  } cases[] = {{nullptr, "12"}, {"0", "12"}, {"1", "8"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    setFileFormat2000(c.setting);
    // Tags go by prefix, so VERSIONOLD and PRODUCTNAMES are removed too, while CONNECTION001
    // stays. The two product name tags lie side by side on purpose: a walk counting upward would
    // step over the second after removing the first, because later tags move down.
    const auto p = withTags({{"FIRST", "1"},
                             {"MUNDARIX VERSION", "5"},
                             {"MUNDARIX CONNECTION001", "record"},
                             {"MUNDARIX VERSIONOLD", "x"},
                             {"MUNDARIX PRODUCTNAME", "Other"},
                             {"MUNDARIX PRODUCTNAMES", "y"},
                             {"LAST", "2"}});
    StampPresentationVersion(p);
    // The new pair stands at the end, version before product name, and the remaining tags keep
    // their order.
    EXPECT_EQ(tagList(p), (TagList{{"FIRST", "1"},
                                   {"MUNDARIX CONNECTION001", "record"},
                                   {"LAST", "2"},
                                   {"MUNDARIX VERSION", c.version},
                                   {"MUNDARIX PRODUCTNAME", "KR11ENT"}}));
  }
}

TEST_F(TagSeparatorTest, TheStampMakesAPlainPresentationADataPresentationThatSurvivesSaving) {
  const auto p = withTags({});
  EXPECT_FALSE(IsProductPresentation(p));
  StampPresentationVersion(p);
  // Stamped twice on purpose: the second stamp replaces the first pair and does not add another.
  StampPresentationVersion(p);
  EXPECT_EQ(tagList(p), (TagList{{"MUNDARIX VERSION", "12"}, {"MUNDARIX PRODUCTNAME", "KR11ENT"}}));
  const QString copy = freshDir(QStringLiteral("copy")) + QStringLiteral("/copy.pptx");
  p->SaveCopyAs(copy);
  // Reading the copy back shows that the tags are in the file and not just in the open
  // presentation.
  const auto reopened = app_->Presentations()->Open(copy);
  EXPECT_TRUE(IsProductPresentation(reopened));
  EXPECT_EQ(reopened->Tags()->Item(QStringLiteral("MUNDARIX VERSION")), "12");
}

TEST_F(TagSeparatorTest, RemovingTheVersionTagsKeepsEverythingElse) {
  const auto p = withTags({{"MUNDARIX VERSION", "12"},
                           {"A", "a"},
                           {"MUNDARIX PRODUCTNAME", "KR11ENT"},
                           {"MUNDARIX VERSION2", "x"},
                           {"MUNDARIX VERSIO", "kept: shorter than the prefix"},
                           {"mundarix versionx", "kept: the prefix is compared exactly"}});
  RemoveVersionTags(p);
  const TagList left = tagList(p);
  // Three of six remain; the third is the lower-case name, which this count alone accounts for.
  ASSERT_EQ(left.size(), 3u);
  EXPECT_EQ(left[0].first, "A");
  EXPECT_EQ(left[1].first, "MUNDARIX VERSIO");
  // The lower-case tag that is left does not make this a data presentation: the test for one
  // compares the prefix exactly as well.
  EXPECT_FALSE(IsProductPresentation(p));
}

TEST_F(TagSeparatorTest, ADataPresentationIsOneWithAVersionTagOfAnyValue) {
  struct Case {
    const char* what;
    TagList tags;
    bool data;
  };
  // The name alone decides. An empty value or one that is no number still counts, and so does a
  // longer name that starts with the prefix.
  const std::vector<Case> cases = {
      {"no tags", {}, false},
      {"other tags", {{"MUNDARIX CONNECTION001", "x"}, {"TITLE", "y"}}, false},
      {"a value that is not a number", {{"MUNDARIX VERSION", "abc"}}, true},
      {"a longer name", {{"A", "1"}, {"MUNDARIX VERSIONX", ""}}, true},
      {"a shorter name", {{"MUNDARIX VERSIO", "12"}}, false},
      {"only a product name", {{"MUNDARIX PRODUCTNAME", "KR11ENT"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsProductPresentation(withTags(c.tags)), c.data);
  }
  EXPECT_FALSE(IsProductPresentation(nullptr));
}

TEST_F(TagSeparatorTest, ConnectionNumbersGetThreeDigits) {
  // Numbers are padded with zeros up to three digits and never cut, so "1000" stays whole. Text
  // that is no number, and empty text, come back unchanged.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"1", "001"}, {"7", "007"},   {"42", "042"}, {"001", "001"}, {"999", "999"},
               {"1000", "1000"}, {"abc", "abc"}, {"", ""}, {"0", "000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(FormatTagNumber(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
  }
}

TEST_F(TagSeparatorTest, DesignTimeIsWhileNoShowRuns) {
  EXPECT_TRUE(IsDesignTime());
  // Toggles the global directly, without a show: IsDesignTime() follows this flag, and it is
  // cleared again before the test ends.
  gSlideShowRunning = true;
  EXPECT_FALSE(IsDesignTime());
  gSlideShowRunning = false;
  EXPECT_TRUE(IsDesignTime());
}

}  // namespace
}  // namespace korrin::test
