// Slide and selection utilities: presentation identity by full name, the major version of
// the presentation program, and the searches for slides a show does not skip, on the
// presentation named by the caller.
#include "model/PresentationFixture.h"

#include "common/AppErrors.h"
#include "common/Globals.h"
#include "common/PowerPointVersion.h"
#include "common/SamePresentation.h"
#include "common/VisibleSlides.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/SlideShowTransition.h"

#include <algorithm>

namespace korrin::test {
namespace {

using namespace modGlobalFunctions;

// Opens small decks with chosen slides hidden and checks identity, version and slide searches on
// them. Searches without a presentation work on the active one of the application in gPowerPoint,
// so the tests that use them set that global first; a search can also be given a full name or the
// presentation itself. A search from a slide goes upward, wraps at the end and comes back to its
// start when no other slide is visible.
class SlideUtilitiesTest : public PresentationFixture {
 protected:
  // Slides 1..count; those listed are hidden.
  std::shared_ptr<office::Presentation> deck(int count, std::vector<int> hidden,
                                             const QString& name = QStringLiteral("deck.pptx")) {
    PresentationBuilder builder;
    for (int i = 1; i <= count; ++i) {
      // addSlide() returns the new slide's description by reference, so the flag is set in place.
      // The numbers in the hidden list count from 1, like the slides.
      builder.addSlide().hidden = std::find(hidden.begin(), hidden.end(), i) != hidden.end();
    }
    return open(builder, name);
  }
};

TEST_F(SlideUtilitiesTest, PresentationsAreTheSameWhenTheirFullNamesAreEqual) {
  const auto first = app_->Presentations()->Add();
  const auto second = app_->Presentations()->Add();
  // Presentations that were never saved still have different names, which the comparison relies
  // on.
  EXPECT_NE(first->FullName(), second->FullName());
  EXPECT_FALSE(IsSamePresentation(first, second));
  EXPECT_TRUE(IsSamePresentation(first, app_->Presentations()->Item(1)));
  EXPECT_FALSE(IsSamePresentation(first, nullptr));
  // Two nulls are not the same presentation either: there is no name to compare.
  EXPECT_FALSE(IsSamePresentation(nullptr, nullptr));

  PresentationBuilder builder;
  builder.addSlide();
  // Two files whose names differ in case alone need a file system that tells them apart; the
  // comparison must be exact to do the same.
  const QString dir = freshDir(QStringLiteral("case"));
  builder.save(dir + QStringLiteral("/Deck.pptx"));
  builder.save(dir + QStringLiteral("/deck.pptx"));
  const auto upper = app_->Presentations()->Open(dir + QStringLiteral("/Deck.pptx"));
  const auto lower = app_->Presentations()->Open(dir + QStringLiteral("/deck.pptx"));
  EXPECT_FALSE(IsSamePresentation(upper, lower));
}

TEST_F(SlideUtilitiesTest, AClosedPresentationIsNotTheSame) {
  const auto p = deck(1, {});
  // Fetched before Close(), so both references stand for the same presentation; the closed one
  // then compares as different and no error comes out.
  const auto other = app_->Presentations()->Item(1);
  p->Close();
  EXPECT_FALSE(IsSamePresentation(p, other));
}

// Zero stands for "unknown": no dot at all ("12"), nothing or no number before it (".5", "x.0"),
// or a number too large for 16 bits (99999 is above 32767).
TEST_F(SlideUtilitiesTest, TheMajorVersionIsTheNumberBeforeTheFirstDot) {
  struct Case {
    const char* version;
    std::int16_t major;
  } cases[] = {{"9.0", 9}, {"12.0", 12}, {"14.0", 14}, {"16.0", 16}, {"16.0.1", 16},
               {"12", 0},  {"", 0},      {"x.0", 0},   {".5", 0},   {"99999.0", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    app_->SetVersion(QString::fromUtf8(c.version));
    EXPECT_EQ(GetPowerPointMajorVersion(app_), c.major);
  }
  EXPECT_EQ(GetPowerPointMajorVersion(nullptr), 0);
}

TEST_F(SlideUtilitiesTest, TheNextVisibleSlideWrapsAround) {
  gPowerPoint = app_;
  // Visible are 1, 2 and 4. From 2 the search skips 3 and gives 4; from 4 it skips 5 and wraps to
  // 1. The start may itself be hidden: from 3 it gives 4.
  deck(5, {3, 5});
  struct Case {
    std::int16_t current, next;
  } cases[] = {{1, 2}, {2, 4}, {4, 1}, {5, 1}, {3, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    EXPECT_EQ(GetNextVisibleSlide(c.current), c.next);
  }
  EXPECT_EQ(GetFirstVisibleSlide(), 1);
}

TEST_F(SlideUtilitiesTest, WithOneVisibleSlideTheNextIsItself) {
  gPowerPoint = app_;
  deck(4, {1, 3, 4});
  EXPECT_EQ(GetNextVisibleSlide(2), 2);
  // From 3 the search passes 4, wraps, passes 1 and stops at 2.
  EXPECT_EQ(GetNextVisibleSlide(3), 2);
  EXPECT_EQ(GetFirstVisibleSlide(), 2);
}

TEST_F(SlideUtilitiesTest, WithEverySlideHiddenTheFirstIsSlideOne) {
  gPowerPoint = app_;
  deck(3, {1, 2, 3});
  EXPECT_EQ(GetFirstVisibleSlide(), 1);
  // With nothing visible the search ends after one round and gives back the slide it started from,
  // instead of going on forever.
  EXPECT_EQ(GetNextVisibleSlide(2), 2);
}

TEST_F(SlideUtilitiesTest, ThePresentationNamedIsSearchedNotTheActiveOne) {
  gPowerPoint = app_;
  // Slide 2 is hidden here but not in the other deck, so the slide after 1 tells which deck was
  // searched: 3 for this one, 2 for the active one.
  const auto named = deck(4, {2}, QStringLiteral("named.pptx"));
  const auto active = deck(4, {}, QStringLiteral("active.pptx"));
  app_->activate(active);
  // Checks the setup: if the wrong deck were active, the comparisons below would prove nothing.
  ASSERT_TRUE(IsSamePresentation(app_->ActivePresentation(), active));
  EXPECT_EQ(GetNextVisibleSlide(1, named->FullName()), 3);
  EXPECT_EQ(GetNextVisibleSlide(named, 1), 3);
  EXPECT_EQ(GetNextVisibleSlide(1, active->FullName()), 2);
  // No presentation of that name: the active one.
  EXPECT_EQ(GetNextVisibleSlide(1, QStringLiteral("/nowhere/else.pptx")), 2);
  // Now 1 and 2 are hidden in the named deck, whose first visible slide becomes 3, while the
  // active deck still starts at 1.
  named->Slides()->Item(1)->SlideShowTransition()->SetHidden(office::msoTrue);
  EXPECT_EQ(GetFirstVisibleSlide(named->FullName()), 3);
  EXPECT_EQ(GetFirstVisibleSlide(), 1);
}

TEST_F(SlideUtilitiesTest, ErrorsReachTheCaller) {
  // Without an application there is nothing to search, and the functions raise instead of giving
  // slide 1.
  gPowerPoint.reset();
  EXPECT_THROW(GetFirstVisibleSlide(), AppError);
  EXPECT_THROW(GetNextVisibleSlide(1), AppError);
  gPowerPoint = app_;
  EXPECT_THROW(GetNextVisibleSlide(1), AppError);  // no presentation open
  const auto p = deck(2, {});
  try {
    // 32767 is the largest 16-bit slide number; the step to the next one overflows and is raised
    // as such, not wrapped to slide 1.
    GetNextVisibleSlide(32767);
    FAIL() << "no error";
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), kErrOverflow);
  }
  p->Close();
  // A closed presentation raises here, unlike in IsSamePresentation, which answers false.
  EXPECT_THROW(GetNextVisibleSlide(p, 1), AppError);
}

}  // namespace
}  // namespace korrin::test
