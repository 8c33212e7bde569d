// Per-connection scroll lookups on a slide's scroll records: both forms of the connection
// number, connections without a record, bad numbers, and records written under the other
// separator setting.
#include "model/PresentationFixture.h"

#include "model/SlideScrollSettings.h"
#include "platform/office/Master.h"

namespace korrin::test {
namespace {

using modGlobalFunctions::GetSlideScrollEnabled;
using modGlobalFunctions::GetSlideScrollStep;

// Checks the two per-connection lookups against the tags of one slide. Three tests share a slide
// with records for connections 3 and 12 and vary the number, the separator setting or the tags
// between calls; the last passes no slide. The lookups get the slide and the number alone, so
// whatever they return has to come from the tags and settings of that moment.
const QString LF(QChar(10));

class SlideScrollSettingsTest : public PresentationFixture {
 protected:
  std::shared_ptr<office::Slide> slideWithScrollRecords() {
    PresentationBuilder builder;
    // A record's first line is the on flag and its second the step: "-1" then "2" reads as true
    // and 2, "0" then "9" as false and 9.
    builder.addSlide()
        .tag(QStringLiteral("MUNDARIX SCROLLSTEP3"), "-1" + LF + "2" + LF + "1000" + LF + "True" +
                                                         LF + "1")
        .tag(QStringLiteral("MUNDARIX SCROLLSTEP12"), "0" + LF + "9" + LF + "1000")
        .tag(QStringLiteral("MUNDARIX SLIDE PROPERTIES"), "-1" + LF + "0" + LF);
    // Held in the member so that the presentation outlives this helper, which hands out only the
    // slide.
    presentation_ = open(builder);
    return presentation_->Slides()->Item(1);
  }
  std::shared_ptr<office::Presentation> presentation_;
};

TEST_F(SlideScrollSettingsTest, LooksUpTheConnectionByItsNumber) {
  const auto slide = slideWithScrollRecords();
  struct Case {
    const char* number;
    bool enabled;
    std::int32_t step;
  } cases[] = {{"003", true, 2}, {"3", true, 2},  {"12", false, 9}, {"012", false, 9},
               {"004", false, 0}, {"abc", false, 0}, {"1000", false, 0}, {"", false, 0}};
  // Tag names have no leading zeros, so "003" must reach the record SCROLLSTEP3.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(GetSlideScrollEnabled(slide, c.number), c.enabled);
    EXPECT_EQ(GetSlideScrollStep(slide, c.number), c.step);
  }
}

TEST_F(SlideScrollSettingsTest, RecordsOfTheOtherSettingStillRead) {
  const auto slide = slideWithScrollRecords();
  setFileFormat2000("1");
  EXPECT_TRUE(GetSlideScrollEnabled(slide, "3"));
  EXPECT_EQ(GetSlideScrollStep(slide, "3"), 2);
}

TEST_F(SlideScrollSettingsTest, EveryCallReadsTheTagsAfresh) {
  const auto slide = slideWithScrollRecords();
  EXPECT_EQ(GetSlideScrollStep(slide, "3"), 2);
  // Adding under an existing name replaces the record, so the step goes from 2 to 6.
  slide->Tags()->Add(QStringLiteral("MUNDARIX SCROLLSTEP3"), "-1" + LF + "6" + LF + "1000");
  EXPECT_EQ(GetSlideScrollStep(slide, "3"), 6);
  slide->Tags()->Delete(QStringLiteral("MUNDARIX SCROLLSTEP3"));
  EXPECT_FALSE(GetSlideScrollEnabled(slide, "3"));
}

TEST_F(SlideScrollSettingsTest, NoSlideGivesFalseAndZero) {
  EXPECT_FALSE(GetSlideScrollEnabled(nullptr, "3"));
  EXPECT_EQ(GetSlideScrollStep(nullptr, "3"), 0);
}

}  // namespace
}  // namespace korrin::test
