// What the runtime puts back at the end of a show and for the write of a save during it.
#include "runtime/RuntimeFixture.h"

#include "engine/ShowHarness.h"
#include "platform/office/LinkFormat.h"
#include "platform/office/SlideShowTransition.h"

namespace korrin::test {
namespace {

class ShowEndTest : public RuntimeFixture {
 protected:
  // Slide 1: an author-hidden linked picture; slide 2 hidden by the author and hiding itself
  // when it has no data; slide 3 advancing after 12 s.
  std::shared_ptr<office::Presentation> deck() {
    const QString db = numbers(QStringLiteral("n.db"), 3);
    const QString png = dataDir_ + QStringLiteral("/p.png");
    writeFile(png, PresentationBuilder::pngBytes());
    PresentationBuilder b = dataDeck();
    addConnection(b, 1, db, QStringLiteral("SELECT * FROM t"));
    auto pic = ShapeSpec::of(ShapeSpec::Kind::LinkedPicture, QStringLiteral("Pic"));
    pic.target = png;
    pic.hidden = true;
    auto ole = ShapeSpec::of(ShapeSpec::Kind::LinkedOle, QStringLiteral("Sheet"));
    ole.target = dataDir_ + QStringLiteral("/book.xlsx");
    ole.progId = QStringLiteral("Excel.Sheet.12");
    b.addSlide().add(pic);
    b.slide(0).add(ole);
    auto& s2 = b.addSlide();
    s2.add(textField(QStringLiteral("F"), 1, QStringLiteral("V"), 1));
    hideWhenNoData(s2);
    s2.hidden = true;
    b.addSlide().add(ShapeSpec::textBox(QStringLiteral("T"), QStringLiteral("x")));
    auto p = open(b);
    auto t = p->Slides()->Item(3)->SlideShowTransition();
    t->SetAdvanceOnTime(office::msoTrue);
    t->SetAdvanceTime(12);
    return p;
  }
  static office::SlideShowTransition& T(const std::shared_ptr<office::Presentation>& p, int i) {
    static std::shared_ptr<office::SlideShowTransition> keep;
    keep = p->Slides()->Item(i)->SlideShowTransition();
    return *keep;
  }
  static std::shared_ptr<office::Shape> pic(const std::shared_ptr<office::Presentation>& p) {
    return p->Slides()->Item(1)->Shapes()->Item(QStringLiteral("Pic"));
  }
  static std::shared_ptr<office::LinkFormat> oleLink(const std::shared_ptr<office::Presentation>& p) {
    return p->Slides()->Item(1)->Shapes()->Item(QStringLiteral("Sheet"))->LinkFormat();
  }
};

TEST_F(ShowEndTest, TheEndPutsLinksVisibilityAndHiddenFlagsBack) {
  auto p = deck();
  oleLink(p)->SetAutoUpdate(office::ppUpdateOptionAutomatic);
  const auto autoUpdateBefore = oleLink(p)->AutoUpdate();
  runtime_ = std::make_unique<clsRuntime>();
  runtime_->ActivePresentation(p);
  ASSERT_TRUE(runtime_->ModelReady());
  // What a show does: links on automatic update, the picture shown, slides hidden and shown.
  pic(p)->SetVisible(office::msoTrue);
  T(p, 2).SetHidden(office::msoFalse);
  T(p, 3).SetHidden(office::msoTrue);
  T(p, 3).SetAdvanceOnTime(office::msoFalse);

  runtime_->StopTimers();
  runtime_->ResetSlideInfo();
  runtime_->UnSetLinkedObjects();
  runtime_->ReVisibleLinkedObjects();

  EXPECT_EQ(oleLink(p)->AutoUpdate(), autoUpdateBefore) << "left on manual update";
  EXPECT_EQ(pic(p)->Visible(), office::msoFalse) << "the author hid it";
  EXPECT_NE(T(p, 2).Hidden(), office::msoFalse) << "the author hid the slide";
  EXPECT_EQ(T(p, 3).Hidden(), office::msoFalse);
  EXPECT_NE(T(p, 3).AdvanceOnTime(), office::msoFalse);
  EXPECT_EQ(T(p, 3).AdvanceTime(), 12);
}

TEST_F(ShowEndTest, ASaveDuringTheShowWritesTheStartOfShowTransitions) {
  auto p = deck();
  runtime_ = std::make_unique<clsRuntime>();
  runtime_->ActivePresentation(p);
  T(p, 2).SetHidden(office::msoFalse);
  T(p, 1).SetHidden(office::msoTrue);
  T(p, 3).SetAdvanceOnTime(office::msoFalse);
  T(p, 3).SetAdvanceTime(86399);

  runtime_->RememberSaveSlideInfoHidden();
  runtime_->ResetSlideInfoHidden();
  const QString path = freshDir(QStringLiteral("saved")) + QStringLiteral("/during.pptx");
  p->SaveCopyAs(path);
  runtime_->ReApplySaveSlideInfoHidden();

  auto written = app_->Presentations()->Open(path);
  EXPECT_EQ(T(written, 1).Hidden(), office::msoFalse);
  EXPECT_NE(T(written, 2).Hidden(), office::msoFalse);
  EXPECT_NE(T(written, 3).AdvanceOnTime(), office::msoFalse);
  EXPECT_EQ(T(written, 3).AdvanceTime(), 12);
  // The show goes on with its own state.
  EXPECT_NE(T(p, 1).Hidden(), office::msoFalse);
  EXPECT_EQ(T(p, 2).Hidden(), office::msoFalse);
  EXPECT_EQ(T(p, 3).AdvanceOnTime(), office::msoFalse);
}

// What a show changes in the shapes goes back at its end: a table the show hid because its data
// went empty is shown, and links on the master and in groups are on the update mode the author
// left them on.
TEST_F(ShowEndTest, TheEndGivesEveryShapeItsVisibilityAndLinkBack) {
  const QString db = numbers(QStringLiteral("n.db"), 3);
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT * FROM t"));
  auto linked = [&](const QString& name) {
    auto ole = ShapeSpec::of(ShapeSpec::Kind::LinkedOle, name);
    ole.target = dataDir_ + QStringLiteral("/book.xlsx");
    ole.progId = QStringLiteral("Excel.Sheet.12");
    return ole;
  };
  b.master().shapes.push_back(linked(QStringLiteral("MasterSheet")));
  SlideSpec& s = b.addSlide();
  s.add(textField(QStringLiteral("F"), 1, QStringLiteral("V"), 1));
  s.add(ShapeSpec::table(QStringLiteral("Tbl"), {{"V"}, {"r1"}}));
  s.add(ShapeSpec::group(QStringLiteral("G"), {linked(QStringLiteral("GroupSheet")), ShapeSpec::textBox(QStringLiteral("L"), QStringLiteral("x"))}));
  auto p = open(b);
  const auto shapes = p->Slides()->Item(1)->Shapes();
  const auto masterLink = p->SlideMaster()->Shapes()->Item(QStringLiteral("MasterSheet"))->LinkFormat();
  const auto groupLink = shapes->Item(QStringLiteral("G"))->GroupItems()->Item(1)->LinkFormat();
  masterLink->SetAutoUpdate(office::ppUpdateOptionManual);
  groupLink->SetAutoUpdate(office::ppUpdateOptionManual);

  runtime_ = std::make_unique<clsRuntime>();
  runtime_->ActivePresentation(p);
  ASSERT_TRUE(runtime_->ModelReady());
  ASSERT_EQ(masterLink->AutoUpdate(), office::ppUpdateOptionAutomatic) << "the show's links update by themselves";
  ASSERT_EQ(groupLink->AutoUpdate(), office::ppUpdateOptionAutomatic);
  // What the show did: the table hidden for lack of data.
  shapes->Item(QStringLiteral("Tbl"))->SetVisible(office::msoFalse);

  runtime_->StopTimers();
  runtime_->ResetSlideInfo();
  runtime_->UnSetLinkedObjects();
  runtime_->ReVisibleLinkedObjects();

  EXPECT_EQ(shapes->Item(QStringLiteral("Tbl"))->Visible(), office::msoTrue);
  EXPECT_EQ(masterLink->AutoUpdate(), office::ppUpdateOptionManual);
  EXPECT_EQ(groupLink->AutoUpdate(), office::ppUpdateOptionManual);
}

// A slide the show scrolled is on its first page again at the show's end: its shapes show the
// first rows, read as the show last read them, and nothing moves the show while it ends.
class ShowEndPages : public ShowFixture {
 protected:
  QStringList fields() { return {shown(1, QStringLiteral("A")), shown(1, QStringLiteral("B"))}; }
  // The show started as the host starts it: the runtime makes its own engine, which the end
  // then asks for the first pages.
  void startTimers(const PresentationBuilder& b) {
    user_ = open(b);
    runtime_ = std::make_unique<clsRuntime>();
    runtime_->ActivePresentation(user_);
    window_ = std::make_shared<FakeShowWindow>(user_);
    view_ = window_->view();
    showApp_->windows->window = window_;
    app_->addShowWindow(window_);
    savedFactory_ = GetShowEngineFactory();
    SetShowEngineFactory([]() -> std::shared_ptr<ShowEngine> { return std::make_shared<ShowEngineAdapter>(); });
    runtime_->StartTimers();
    gSlideShowRunning = true;
  }
  ShowEngine& engine() { return *runtime_->RuntimeTimer(); }
  void TearDown() override {
    runtime_.reset();
    SetShowEngineFactory(savedFactory_);
    if (window_) app_->removeShowWindow(window_.get());
    ShowFixture::TearDown();
  }
  ShowEngineFactory savedFactory_;
};

TEST_F(ShowEndPages, AScrolledSlideShowsItsFirstPageAfterTheShow) {
  const QString db = numbers(QStringLiteral("p.db"), 9);
  // Two rows a step every 3 s on slide 1, two fields on the page's rows.
  PresentationBuilder b = scrollingDeck(db, 2);
  SlideSpec& s = b.slide(0);
  s.add(textField(QStringLiteral("B"), 1, QStringLiteral("V"), 2));
  startTimers(b);
  ASSERT_EQ(fields(), (QStringList{"r1", "r2"}));

  // Two steps on: the slide shows its third page.
  clock_->advance(8000);
  ASSERT_EQ(fields(), (QStringList{"r5", "r6"}));
  const std::size_t moves = view_->gotos.size();

  runtime_->StopTimers();
  runtime_->ResetSlideInfo();
  runtime_->UnSetLinkedObjects();
  runtime_->ReVisibleLinkedObjects();

  EXPECT_EQ(fields(), (QStringList{"r1", "r2"}));
  for (const auto& r : runtime_->SlideInfoShapes()[1]) {
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ScrollRow, r->Row) << "not back on its first page";
  }
  EXPECT_EQ(view_->gotos.size(), moves) << "the end moved or restarted the show";
  // The timers are off: the first page stays.
  clock_->advance(10000);
  EXPECT_EQ(fields(), (QStringList{"r1", "r2"}));
}

// A tick refreshes the slides around the one on screen only; the show's end brings the others
// up to the data the show read last, without reading it again.
TEST_F(ShowEndPages, SlidesTheShowDidNotComeNearShowWhatItReadLastAfterTheShow) {
  const QString db = numbers(QStringLiteral("f.db"), 4);
  // Slide 1 scrolls, so the connection (read again every second) is read by its own timer;
  // slides 2 and 5 show row 2.
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT N, V FROM t ORDER BY N"), QStringLiteral("Figures"), 1000);
  scroll(b.addSlide(QStringLiteral("Blank")), 1, 2, 3000).add(textField(QStringLiteral("A"), 1, QStringLiteral("V"), 1));
  b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("B"), 1, QStringLiteral("V"), 2));
  b.addSlide(QStringLiteral("Blank"));
  b.addSlide(QStringLiteral("Blank"));
  b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("E"), 1, QStringLiteral("V"), 2));
  startTimers(b);
  ASSERT_TRUE(engine().tmrConnections().Enabled());
  ASSERT_EQ(shown(5, QStringLiteral("E")), "r2");

  rewrite(db, {QStringLiteral("r1"), QStringLiteral("r3"), QStringLiteral("r4")});  // row 2 deleted
  clock_->touch(db);
  for (int waited = 0; waited < 10000 && shown(2, QStringLiteral("B")) != "r3"; waited += 1000) clock_->advance(1000);
  ASSERT_EQ(shown(2, QStringLiteral("B")), "r3") << "the show did not read the change";
  ASSERT_EQ(shown(5, QStringLiteral("E")), "r2") << "the tick refreshed slide 5 itself";

  rewrite(db, {QStringLiteral("later")});  // after the show's last reading
  runtime_->StopTimers();
  runtime_->ResetSlideInfo();
  runtime_->UnSetLinkedObjects();
  runtime_->ReVisibleLinkedObjects();
  EXPECT_EQ(shown(5, QStringLiteral("E")), "r3");
  EXPECT_EQ(shown(2, QStringLiteral("B")), "r3");
}

}  // namespace
}  // namespace korrin::test
