// The notice slide: inserted from the add-in's folder before the first slide and tagged,
// removed only when slide 1 carries exactly the marker, and kept out of the open
// presentation while the saved file holds it.
#include "model/PresentationFixture.h"

#include "common/DebugLog.h"
#include "common/Globals.h"
#include "common/NoticeSlide.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"

#include <QFile>

namespace korrin::test {
namespace {

using namespace modGlobalFunctions;

const QString kNoticeText = QStringLiteral("This presentation needs the viewer");

// Points the add-in folder at an empty directory for each test. The notice file is absent until
// installNoticeFile() is called, so a test chooses between the two situations by calling it or
// not.
class NoticeSlideTest : public PresentationFixture {
 protected:
  void SetUp() override {
    PresentationFixture::SetUp();
    savedAddinDir_ = qgetenv("KORRIN_ADDIN_DIR");
    addinDir_ = freshDir(QStringLiteral("addin"));
    qputenv("KORRIN_ADDIN_DIR", QFile::encodeName(addinDir_));
  }
  void TearDown() override {
    // A null array means the variable was not set at all, which is different from set but empty,
    // so it is removed again rather than written back as an empty value.
    if (savedAddinDir_.isNull()) {
      qunsetenv("KORRIN_ADDIN_DIR");
    } else {
      qputenv("KORRIN_ADDIN_DIR", savedAddinDir_);
    }
    PresentationFixture::TearDown();
  }

  // Must write the same name that ViewerSlideFilePath() returns, or inserting would find no file.
  void installNoticeFile() {
    PresentationBuilder notice;
    notice.addSlide(QStringLiteral("Blank"))
        .add(ShapeSpec::textBox(QStringLiteral("Notice"), kNoticeText));
    notice.save(addinDir_ + QStringLiteral("/KRVNeeded.pptx"));
  }

  // Slides titled "1".."count"; tags per slide index.
  std::shared_ptr<office::Presentation> deck(int count, std::map<int, TagList> tags = {}) {
    PresentationBuilder builder;
    for (int i = 1; i <= count; ++i) {
      SlideSpec& s = builder.addSlide(QStringLiteral("Blank"));
      s.add(ShapeSpec::textBox(QStringLiteral("Title"), QString::number(i)));
      // Indexing adds an empty list for a slide without an entry, which is why the map is taken by
      // value and callers list tagged slides only.
      s.tags = tags[i];
    }
    return open(builder);
  }

  // Expects the text box to be the first shape of the slide; shapes and slides are counted from 1.
  static QString firstText(const std::shared_ptr<office::Slide>& slide) {
    return slide->Shapes()->Item(1)->TextFrame()->TextRange()->Text();
  }
  // Because the titles are the original slide numbers, the list shows which slides are left and in
  // what order, not just how many.
  static QStringList titles(const std::shared_ptr<office::Presentation>& p) {
    QStringList all;
    for (std::int32_t i = 1; i <= p->Slides()->Count(); ++i) all << firstText(p->Slides()->Item(i));
    return all;
  }

  QString addinDir_;
  QByteArray savedAddinDir_;
};

TEST_F(NoticeSlideTest, TheFileLivesInTheAddInFolder) {
  EXPECT_EQ(ViewerSlideFilePath(), addinDir_ + QStringLiteral("/KRVNeeded.pptx"));
}

TEST_F(NoticeSlideTest, InsertingPutsTheTaggedNoticeFirst) {
  installNoticeFile();
  const auto p = deck(3);
  InsertKorrinViewerSlide(p);
  ASSERT_EQ(p->Slides()->Count(), 4);
  const auto first = p->Slides()->Item(1);
  EXPECT_EQ(firstText(first), kNoticeText);
  EXPECT_EQ(first->Tags()->Item(QStringLiteral("MUNDARIX KORRIN VIEWER SLIDE")), "True");
  // Skips the notice in front; the remaining slides must keep their order.
  EXPECT_EQ(titles(p).mid(1), (QStringList{"1", "2", "3"}));
  // The former first slide is now the second and must not have received the marker.
  EXPECT_EQ(p->Slides()->Item(2)->Tags()->Count(), 0);
}

TEST_F(NoticeSlideTest, WithoutTheNoticeFileNothingChanges) {
  const auto p = deck(2);
  InsertKorrinViewerSlide(p);
  EXPECT_EQ(titles(p), (QStringList{"1", "2"}));
  EXPECT_EQ(p->Slides()->Item(1)->Tags()->Count(), 0);
  // Inserting did nothing, so slide 1 is the user's own slide and removal has to leave it alone.
  RemoveKorrinViewerSlide(p);
  EXPECT_EQ(titles(p), (QStringList{"1", "2"}));
}

// The copy is saved between inserting and removing. Two slides plus the notice give three in the
// file, while the open presentation is back to two.
TEST_F(NoticeSlideTest, TheSavedFileHoldsTheNoticeAndTheOpenPresentationDoesNot) {
  installNoticeFile();
  const auto p = deck(2);
  const QString copy = freshDir(QStringLiteral("saved")) + QStringLiteral("/saved.pptx");
  InsertKorrinViewerSlide(p);
  p->SaveCopyAs(copy);
  RemoveKorrinViewerSlide(p);
  EXPECT_EQ(titles(p), (QStringList{"1", "2"}));

  const auto saved = app_->Presentations()->Open(copy);
  ASSERT_EQ(saved->Slides()->Count(), 3);
  EXPECT_EQ(firstText(saved->Slides()->Item(1)), kNoticeText);
  EXPECT_EQ(saved->Slides()->Item(1)->Tags()->Item(QStringLiteral("MUNDARIX KORRIN VIEWER SLIDE")),
            "True");
  // Opening the saved file removes it again.
  RemoveKorrinViewerSlide(saved);
  EXPECT_EQ(titles(saved), (QStringList{"1", "2"}));
}

// The tag's name decides and its value is ignored: "False" still leads to removal, even with
// another tag before it. A name that is one letter longer, or one word shorter, does not match,
// and a marker on slide 2 is not looked for.
TEST_F(NoticeSlideTest, OnlySlideOneWithExactlyTheMarkerIsRemoved) {
  struct Case {
    const char* what;
    std::map<int, TagList> tags;
    QStringList left;
  };
  const std::vector<Case> cases = {
      {"marker on slide 1", {{1, {{"OTHER", "x"}, {"MUNDARIX KORRIN VIEWER SLIDE", "False"}}}},
       {"2", "3"}},
      {"marker on a later slide", {{2, {{"MUNDARIX KORRIN VIEWER SLIDE", "True"}}}},
       {"1", "2", "3"}},
      {"a longer name", {{1, {{"MUNDARIX KORRIN VIEWER SLIDES", "True"}}}}, {"1", "2", "3"}},
      {"a shorter name", {{1, {{"MUNDARIX KORRIN VIEWER", "True"}}}}, {"1", "2", "3"}},
      {"no tags", {}, {"1", "2", "3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case gets a new deck, since a removal changes the presentation.
    const auto p = deck(3, c.tags);
    RemoveKorrinViewerSlide(p);
    EXPECT_EQ(titles(p), c.left);
  }
}

// After the first slide goes, the second one, also marked, moves up to position 1. It must stay,
// so the result is "2", "3" and not just "3".
TEST_F(NoticeSlideTest, AtMostOneSlideGoesPerCall) {
  const TagList marker = {{"MUNDARIX KORRIN VIEWER SLIDE", "True"}};
  const auto p = deck(3, {{1, marker}, {2, marker}});
  RemoveKorrinViewerSlide(p);
  EXPECT_EQ(titles(p), (QStringList{"2", "3"}));
}

// Slide 1 must not be requested when the count is 0. The two null calls have no result to compare;
// they pass by returning normally.
TEST_F(NoticeSlideTest, APresentationWithoutSlidesIsLeftAlone) {
  PresentationBuilder builder;
  const auto p = open(builder);
  RemoveKorrinViewerSlide(p);
  EXPECT_EQ(p->Slides()->Count(), 0);
  RemoveKorrinViewerSlide(nullptr);
  InsertKorrinViewerSlide(nullptr);
}

TEST_F(NoticeSlideTest, RemovalWritesItsDebugLine) {
  // The flag is set before the removal, because the line is expected only as a result of that
  // call.
  gDebug = true;
  modDebug::ResetLogClearedFlags();
  const auto p = deck(2, {{1, {{"MUNDARIX KORRIN VIEWER SLIDE", "True"}}}});
  RemoveKorrinViewerSlide(p);
  EXPECT_EQ(titles(p), (QStringList{"2"}));
  QFile log(modDebug::DebugLogPath());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  // The search is case-sensitive and looks for this text anywhere in the log, so other lines do
  // not disturb it.
  EXPECT_TRUE(log.readAll().contains("gotoslide removekorrinviewerslide"));
}

}  // namespace
}  // namespace korrin::test
