// Linked pictures in a running show: a database picture whose value becomes NULL, and a picture
// that cannot be shown, refreshed tick after tick.
#include "ShowHarness.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"

#include <QFile>

namespace korrin::test {
namespace {

class PictureValue : public ShowFixture {
 protected:
  void SetUp() override {
    ShowFixture::SetUp();
    // As the host starts a show: nothing logged yet, the error log started afresh.
    gErrorsLogged = 0;
    modDebug::ResetLogClearedFlags();
    QFile::remove(modGlobalFunctions::ErrorLogPath());
    gSlideShowRunning = true;
  }
  QString picture(const QString& name) {
    const QString path = dataDir_ + QLatin1Char('/') + name;
    writeFile(path, PresentationBuilder::pngBytes());
    return path;
  }
  // A slide with the linked picture "Pic" showing `column` of connection 1 (re-read every second).
  PresentationBuilder pictureDeck(const QString& db, const QString& column) {
    PresentationBuilder b = dataDeck();
    addConnection(b, 1, db, QStringLiteral("SELECT %1 FROM p").arg(column), QStringLiteral("Pictures"), 1000);
    SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
    ShapeSpec pic = ShapeSpec::of(ShapeSpec::Kind::LinkedPicture, QStringLiteral("Pic")).at(100, 120, 80, 60);
    pic.target = picture(QStringLiteral("saved.png"));
    s.add(objectField(pic, 1, column));
    return b;
  }
  std::shared_ptr<office::Shape> pic() { return user_->Slides()->Item(1)->Shapes()->Item(QStringLiteral("Pic")); }
  // The lines of the error log that report a shape left unfilled.
  int unfilledLines() {
    QFile f(modGlobalFunctions::ErrorLogPath());
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return static_cast<int>(QString::fromUtf8(f.readAll()).count(QStringLiteral("is not filled")));
  }
};

// A NULL picture is an empty value: the picture is hidden, not left showing the last record's.
TEST_F(PictureValue, ADatabasePictureThatBecomesNullIsHidden) {
  const QString hex = QString::fromLatin1(QByteArray::fromStdString(PresentationBuilder::pngBytes()).toHex());
  const QString db = makeDatabase(QStringLiteral("photos.db"), {QStringLiteral("CREATE TABLE p (PHOTO BLOB)"),
                                                                QStringLiteral("INSERT INTO p VALUES (X'%1')").arg(hex)});
  startShow(pictureDeck(db, QStringLiteral("PHOTO")));
  EXPECT_EQ(pic()->Visible(), office::msoTrue);

  makeDatabase(QStringLiteral("photos.db"), {QStringLiteral("CREATE TABLE p (PHOTO BLOB)"),
                                             QStringLiteral("INSERT INTO p VALUES (NULL)")});
  clock_->advance(3000);
  EXPECT_EQ(pic()->Visible(), office::msoFalse);
  EXPECT_EQ(unfilledLines(), 0);

  makeDatabase(QStringLiteral("photos.db"), {QStringLiteral("CREATE TABLE p (PHOTO BLOB)"),
                                             QStringLiteral("INSERT INTO p VALUES (X'%1')").arg(hex)});
  clock_->advance(3000);
  EXPECT_EQ(pic()->Visible(), office::msoTrue);
}

// A picture whose file is missing is logged once, not on every tick; again when its value
// changes, and again when it fails after it was shown in between.
TEST_F(PictureValue, APictureThatCannotBeShownIsLoggedOncePerValue) {
  const auto files = [&](const QString& file) {
    return makeDatabase(QStringLiteral("files.db"), {QStringLiteral("CREATE TABLE p (FILE TEXT)"),
                                                     QStringLiteral("INSERT INTO p VALUES ('%1')").arg(file)});
  };
  const QString db = files(dataDir_ + QStringLiteral("/gone-a.png"));
  startShow(pictureDeck(db, QStringLiteral("FILE")));
  EXPECT_EQ(unfilledLines(), 1);
  clock_->advance(10000);
  EXPECT_EQ(unfilledLines(), 1);

  files(dataDir_ + QStringLiteral("/gone-b.png"));
  clock_->advance(10000);
  EXPECT_EQ(unfilledLines(), 2);

  files(picture(QStringLiteral("here.png")));
  clock_->advance(3000);
  EXPECT_EQ(pic()->Visible(), office::msoTrue);
  files(dataDir_ + QStringLiteral("/gone-b.png"));
  clock_->advance(10000);
  EXPECT_EQ(unfilledLines(), 3);
}

}  // namespace
}  // namespace korrin::test
