// The notice presentation shipped with the add-in opens, holds one slide, and is what the
// notice-slide routines insert.
#include "model/PresentationFixture.h"

#include "common/NoticeSlide.h"

#include <QFile>

namespace korrin::test {
namespace {

// Opens the packaged presentation directly, then has the insert routine put its slide before the
// two of a built deck and the remove routine take it out again.
class ShippedNoticeSlideTest : public PresentationFixture {};

TEST_F(ShippedNoticeSlideTest, TheShippedFileHoldsOneSlideAndIsInsertedFirst) {
  const QString shipped = QStringLiteral(KORRIN_RESOURCES_DIR "/KRVNeeded.pptx");
  ASSERT_TRUE(QFile::exists(shipped));
  EXPECT_EQ(app_->Presentations()->Open(shipped, office::msoTrue)->Slides()->Count(), 1);

  // The variable is process-wide, so its old value is put back right after the insert, before the
  // ASSERT that could leave the test early; a null array means it was unset.
  const QByteArray saved = qgetenv("KORRIN_ADDIN_DIR");
  qputenv("KORRIN_ADDIN_DIR", KORRIN_RESOURCES_DIR);
  PresentationBuilder builder;
  builder.addSlide();
  builder.addSlide();
  const auto p = open(builder);
  modGlobalFunctions::InsertKorrinViewerSlide(p);
  if (saved.isNull()) {
    qunsetenv("KORRIN_ADDIN_DIR");
  } else {
    qputenv("KORRIN_ADDIN_DIR", saved);
  }

  ASSERT_EQ(p->Slides()->Count(), 3);
  EXPECT_EQ(p->Slides()->Item(1)->Tags()->Item(QStringLiteral("MUNDARIX KORRIN VIEWER SLIDE")),
            "True");
  modGlobalFunctions::RemoveKorrinViewerSlide(p);
  EXPECT_EQ(p->Slides()->Count(), 2);
}

}  // namespace
}  // namespace korrin::test
