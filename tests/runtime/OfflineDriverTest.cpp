// The road to an off-line copy from the presentation model: the progress window drives it from
// its timer, the copy is left open untitled and unsaved, the user's presentation stays as it
// was; an automation run, without a window, gets current values and its failures as errors,
// never a box.
#include "RuntimeFixture.h"

#include "connections/ConnectionCollection.h"
#include "model/OfflineRuntime.h"
#include "model/clsPresentation.h"
#include "model/frmSplash.h"
#include "platform/office/Presentations.h"
#include "platform/ui/ScriptedUi.h"
#include "runtime/OfflineRuntimeInstall.h"

namespace korrin::test {
namespace {

using namespace office;

class OfflineDriver : public RuntimeFixture {
 protected:
  void SetUp() override {
    RuntimeFixture::SetUp();
    InstallOfflineRuntime();
  }
  void TearDown() override {
    model_.reset();
    SetOfflineRuntimeFactory({});
    RuntimeFixture::TearDown();
  }

  // The window runs modally; its first tick, 100 ms on, makes the copy and hides it.
  void expectGeneration() {
    ui::ScriptedUi::current()->expectDialog<frmSplash>([this](frmSplash& w) {
      clock_->advance(100);
      EXPECT_FALSE(w.isVisible());
    });
  }

  // A scrolling slide of three rows, a slide that hides without data (hidden by its author,
  // with data), and a plain data slide.
  PresentationBuilder deck() {
    const QString db = numbers(QStringLiteral("drv.db"), 3);
    PresentationBuilder b = dataDeck();
    addConnection(b, 1, db, QStringLiteral("SELECT V FROM t ORDER BY N"));
    SlideSpec& scrolling = b.addSlide(QStringLiteral("Blank"));
    scrolling.add(textField(QStringLiteral("V"), 1, QStringLiteral("V"), 1));
    scroll(scrolling, 1, 1);
    SlideSpec& hidden = b.addSlide(QStringLiteral("Blank"));
    hidden.hidden = true;
    hidden.add(textField(QStringLiteral("H"), 1, QStringLiteral("V"), 1));
    hideWhenNoData(hidden);
    b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("Plain"), 1, QStringLiteral("V"), 1));
    return b;
  }

  clsPresentation& openModel(const PresentationBuilder& b) {
    user_ = open(b);
    model_ = std::make_unique<clsPresentation>();
    model_->ActivePresentation(user_);
    return *model_;
  }

  std::unique_ptr<clsPresentation> model_;
};

TEST_F(OfflineDriver, TheCopyIsLeftOpenUntitledAndUnsavedAndTheUserPresentationIsUntouched) {
  clsPresentation& model = openModel(deck());
  const auto partsNow = [this](const char* name) {
    const QString path = dataDir_ + QLatin1Char('/') + QString::fromLatin1(name);
    user_->SaveCopyAs(path);
    return readZip(path);
  };
  const auto before = partsNow("before.pptx");
  ASSERT_EQ(user_->Saved(), msoTrue);
  const std::int32_t open = app_->Presentations()->Count();

  expectGeneration();
  model.CreateOfflinePPT();

  const auto copy = model.OfflineCopy();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(app_->Presentations()->Count(), open + 1);
  EXPECT_EQ(copy->Path(), "");
  EXPECT_EQ(copy->Saved(), msoFalse);
  EXPECT_EQ(texts(copy, QStringLiteral("V")), (QStringList{"r1", "r2", "r3", "-", "-"}));
  EXPECT_EQ(tagsOf(copy->Tags()).count("MUNDARIX VERSION"), 0u);
  EXPECT_FALSE(gOfflineGenerationRunning);
  EXPECT_EQ(gOfflinePresentation, nullptr);

  // Nothing of the user's presentation changed: not a part of it, not its saved state.
  EXPECT_EQ(user_->Slides()->Item(2)->SlideShowTransition()->Hidden(), msoTrue);
  EXPECT_EQ(user_->Saved(), msoTrue);
  const auto after = partsNow("after.pptx");
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [name, bytes] : before) EXPECT_EQ(after.at(name), bytes) << name;
}

TEST_F(OfflineDriver, AnAutomationRunFillsThePresentationFirstSoTheCopyShowsCurrentValues) {
  gAutomationRunning = true;
  clsPresentation& model = openModel(deck());
  // The open road of an automation run reads and fills nothing.
  EXPECT_EQ(textOf(user_, 3, QStringLiteral("Plain")), "saved");

  // No window: the strict scripted interface fails the test on any dialog.
  model.CreateOfflinePPT();
  const auto copy = model.OfflineCopy();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(texts(copy, QStringLiteral("V")), (QStringList{"r1", "r2", "r3", "-", "-"}));
  EXPECT_EQ(textOf(copy, copy->Slides()->Count(), QStringLiteral("Plain")), "r1");
  EXPECT_EQ(tagsOf(copy->Tags()).count("MUNDARIX VERSION"), 0u);
  EXPECT_EQ(ui::ScriptedUi::current()->messages().size(), 0u);
}

TEST_F(OfflineDriver, AnAutomationRunGetsAFailureAsAnErrorAndNoBox) {
  const QString db = numbers(QStringLiteral("bad.db"), 1);
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT V FROM no_such_table"));
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  s.add(textField(QStringLiteral("V"), 1, QStringLiteral("V"), 1));
  scroll(s, 1, 1);
  gAutomationRunning = true;
  clsPresentation& model = openModel(b);

  EXPECT_THROW(model.CreateOfflinePPT(), AppError);
  EXPECT_EQ(model.OfflineCopy(), nullptr);
  EXPECT_FALSE(gOfflineGenerationRunning);
  EXPECT_EQ(gOfflinePresentation, nullptr);
  EXPECT_EQ(ui::ScriptedUi::current()->messages().size(), 0u);
}

TEST_F(OfflineDriver, WithoutAnInstalledRuntimeTheUserIsToldAndNothingIsLeftRunning) {
  clsPresentation& model = openModel(deck());
  SetOfflineRuntimeFactory({});
  ui::ScriptedUi::current()->expectMessage(1, QStringLiteral("no runtime is installed"));
  model.CreateOfflinePPT();
  EXPECT_EQ(model.OfflineCopy(), nullptr);
  EXPECT_FALSE(gOfflineGenerationRunning);
}

TEST_F(OfflineDriver, APresentationWithoutDataGetsNoWindowAndNoCopy) {
  PresentationBuilder b;
  b.addSlide(QStringLiteral("Blank"));
  clsPresentation& model = openModel(b);
  model.CreateOfflinePPT();
  EXPECT_EQ(model.OfflineCopy(), nullptr);
  EXPECT_EQ(app_->Presentations()->Count(), 1);
}

}  // namespace
}  // namespace korrin::test
