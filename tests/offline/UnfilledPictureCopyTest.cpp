// A linked picture whose value gives no picture in an off-line copy: whatever the reason (no
// value, bytes that are no image, a file that is missing) the copy holds no picture of another
// record, the shape is hidden, and the report names the shape and where the value came from,
// never this process's temporary file.
#include "runtime/RuntimeFixture.h"

#include "common/SystemUtilities.h"
#include "support/builder/ZipTools.h"

namespace korrin::test {
namespace {

using namespace office;

class UnfilledPictureCopy : public RuntimeFixture {};

TEST_F(UnfilledPictureCopy, AValueWithoutAPictureLeavesNoPreviousPictureAndIsReportedByShapeAndRecord) {
  const QString photo = dataDir_ + QStringLiteral("/photo.png");
  writeFile(photo, PresentationBuilder::pngBytes());
  QString noise;
  for (int i = 0; i < 3000; ++i) noise += QStringLiteral("%1").arg((i * 7919 + 13) % 251, 2, 16, QLatin1Char('0'));
  const struct {
    const char* what;
    const char* column;
    QString value;       // an SQL literal
    const char* report;  // nullptr: nothing to report
  } cases[] = {
      {"an empty value", "PIC", QStringLiteral("NULL"), nullptr},
      {"bytes that are no picture", "PIC", QStringLiteral("X'%1'").arg(noise),
       "the value of \"PIC\" in row 1 of the connection \"Photos\" is no picture"},
      {"a missing file", "FILE", QStringLiteral("'%1/missing.png'").arg(dataDir_), "does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    splash_ = std::make_shared<FakeSplash>();
    const QString db = makeDatabase(QStringLiteral("photos-%1.db").arg(QString::fromLatin1(c.column) + QString::number(qHash(c.value))),
                                    {QStringLiteral("CREATE TABLE p (FILE TEXT, PIC BLOB)"),
                                     QStringLiteral("INSERT INTO p VALUES (%1, %2)")
                                         .arg(c.column == std::string_view("FILE") ? c.value : QStringLiteral("NULL"),
                                              c.column == std::string_view("PIC") ? c.value : QStringLiteral("NULL"))});
    PresentationBuilder b = dataDeck();
    addConnection(b, 1, db, QStringLiteral("SELECT FILE, PIC FROM p"), QStringLiteral("Photos"));
    // Saved showing the photo of another record.
    ShapeSpec pic = ShapeSpec::of(ShapeSpec::Kind::LinkedPicture, QStringLiteral("Pic")).at(100, 120, 80, 60);
    pic.target = photo;
    // Scrolling, so the copy's pages are frozen from the records.
    SlideSpec& slide = b.addSlide(QStringLiteral("Blank"));
    slide.add(objectField(pic, 1, QString::fromLatin1(c.column)));
    scroll(slide, 1, 1);

    auto copy = offlineCopy(b);
    const auto shapes = copy->Slides()->Item(1)->Shapes();
    ASSERT_EQ(shapes->Count(), 1);
    EXPECT_EQ(shapes->Item(1)->Visible(), msoFalse) << shapes->Item(1)->Name().toStdString();
    for (const auto& [name, bytes] : readZip(outPath_))
      EXPECT_NE(bytes, PresentationBuilder::pngBytes()) << name;
    if (!c.report) {
      EXPECT_EQ(splash_->errors, QStringList());
    } else {
      ASSERT_EQ(splash_->errors.size(), 1) << splash_->errors.join(u'|').toStdString();
      const QString& report = splash_->errors.front();
      EXPECT_TRUE(report.contains(QStringLiteral("\"Pic\" on slide 1"))) << report.toStdString();
      EXPECT_TRUE(report.contains(QString::fromUtf8(c.report))) << report.toStdString();
      EXPECT_FALSE(report.contains(modGlobalFunctions::GetTempFolder())) << report.toStdString();
    }
    copy->Close();
  }
}

}  // namespace
}  // namespace korrin::test
