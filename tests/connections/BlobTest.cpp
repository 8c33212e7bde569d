// BLOB values: which columns are binary, and the files FillBlob writes: names by place, the
// extension setting, complete replacement, quiet failures, and no write through a planted link.
#include "support/ConnectionFixture.h"

#include "common/Globals.h"
#include "common/SystemUtilities.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace korrin::test {
namespace {

class BlobTest : public ConnectionFixture {
 protected:
  void SetUp() override {
    ConnectionFixture::SetUp();
    makeDatabase(path("pics.db"), {"CREATE TABLE p (Id INTEGER, Name TEXT, Picture BLOB)",
                                   "INSERT INTO p VALUES (1, 'big', x'89504E470D0A1A0A0102030405'),"
                                   " (2, 'small', x'FFD8'), (3, 'none', NULL)",
                                   "CREATE TABLE empty (Picture BLOB)"});
    c_ = databaseConnection(sqlite(QStringLiteral("pics.db")), QStringLiteral("SELECT * FROM p ORDER BY Id"));
    load(*c_);
    folder_ = modGlobalFunctions::GetTempFolder();
  }
  static QByteArray read(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
  }
  std::shared_ptr<clsConnection> c_;
  QString folder_;
};

TEST_F(BlobTest, IsBlobAnswersForBinaryColumnsOnly) {
  EXPECT_TRUE(c_->IsBlob(QStringLiteral("picture")));
  EXPECT_FALSE(c_->IsBlob(QStringLiteral("Name")));
  EXPECT_FALSE(c_->IsBlob(QStringLiteral("Id")));
  EXPECT_FALSE(c_->IsBlob(QStringLiteral("Nope")));

  auto empty = databaseConnection(sqlite(QStringLiteral("pics.db")), QStringLiteral("SELECT * FROM empty"));
  load(*empty);
  EXPECT_FALSE(empty->IsBlob(QStringLiteral("Picture")));
  auto none = databaseConnection(sqlite(QStringLiteral("pics.db")), QStringLiteral("SELECT * FROM p"));
  EXPECT_FALSE(none->IsBlob(QStringLiteral("Picture")));
}

TEST_F(BlobTest, TheFileIsNamedAfterSlideAndShapeWithTheConfiguredExtension) {
  const QString jpg = c_->FillBlob(deck(), 3, 12, 1, QStringLiteral("Picture"), true);
  EXPECT_EQ(jpg, folder_ + QStringLiteral("3-12.jpg"));
  EXPECT_EQ(read(jpg), QByteArray::fromHex("89504E470D0A1A0A0102030405"));

  setSetting(QStringLiteral("BLOBExtension"), "png");
  EXPECT_EQ(c_->FillBlob(deck(), 3, 12, 2, QStringLiteral("Picture"), true), folder_ + QStringLiteral("3-12.png"));
  EXPECT_EQ(QFileInfo(folder_).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
}

TEST_F(BlobTest, PlacesOfEveryKindGetTheirOwnNames) {
  struct Case {
    BlobPlace place;
    const char* name;
  } cases[] = {
      {{BlobPlace::Slide(5), 2, 0}, "5-2"},
      {{BlobPlace::Slide(5), 2, 1}, "5-2-1"},
      {{BlobPlace::Slide(0), 4, 0}, "0-4"},
      {{BlobPlace::DesignMaster(1), 4, 0}, "D1-4"},
      {{BlobPlace::Layout(1, 3), 2, 0}, "L3-2"},
      {{BlobPlace::Layout(2, 3), 2, 0}, "D2L3-2"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(c_->FillBlob(deck(), k.place, 2, QStringLiteral("Picture")),
              folder_ + QString::fromUtf8(k.name) + QStringLiteral(".jpg"));
  }
}

TEST_F(BlobTest, ASecondFillReplacesTheFileCompletely) {
  const QString file = c_->FillBlob(deck(), 1, 1, 1, QStringLiteral("Picture"), true);
  EXPECT_EQ(read(file).size(), 13);
  EXPECT_EQ(c_->FillBlob(deck(), 1, 1, 2, QStringLiteral("Picture"), true), file);
  EXPECT_EQ(read(file), QByteArray::fromHex("FFD8"));
  // A NULL cell is an empty value: no file to show, not an empty one.
  EXPECT_EQ(c_->FillBlob(deck(), 1, 1, 3, QStringLiteral("Picture"), true), QString());
  EXPECT_EQ(c_->FillBlob(deck(), BlobPlace{BlobPlace::Slide(1), 1, 0}, 3, QStringLiteral("Picture")), QString());
  // The record stays on the row filled.
  EXPECT_EQ(c_->GetFilterValue(QStringLiteral("Name")), QStringLiteral("none"));
}

TEST_F(BlobTest, FailuresGiveAnEmptyPathQuietly) {
  auto none = databaseConnection(sqlite(QStringLiteral("pics.db")), QStringLiteral("SELECT * FROM p"));
  gErrNumber = 12345;
  EXPECT_EQ(c_->FillBlob(deck(), 7, 1, 0, QStringLiteral("Picture"), true), QString());
  EXPECT_EQ(c_->FillBlob(deck(), 7, 1, 4, QStringLiteral("Picture"), true), QString());
  EXPECT_EQ(c_->FillBlob(deck(), 7, 1, 1, QStringLiteral("Nope"), true), QString());
  EXPECT_EQ(none->FillBlob(deck(), 7, 1, 1, QStringLiteral("Picture"), true), QString());
  setSetting(QStringLiteral("BLOBExtension"), "../../escape");
  EXPECT_EQ(c_->FillBlob(deck(), 7, 1, 1, QStringLiteral("Picture"), true), QString());
  EXPECT_EQ(gErrNumber, 12345);
  EXPECT_FALSE(QFile::exists(folder_ + QStringLiteral("7-1.jpg")));
}

TEST_F(BlobTest, ForAShapesPlaceAFileThatCannotBeMadeIsAnErrorNamingThePlace) {
  const QString folderInTheWay = folder_ + QStringLiteral("D2L3-4.jpg");
  QDir().mkpath(folderInTheWay);
  struct Case {
    const char* extension;
    BlobPlace place;
    const char* says;  // nullptr: "" without an error
  } cases[] = {
      {"a/b", {BlobPlace::Slide(5), 2, 0}, "The picture of shape 2 on slide 5 is not filled: the setting \"BLOBExtension\" (\"a/b\")"},
      {"..\\x", {BlobPlace::Slide(0), 3, 1}, "shape 3 (item 1 of its group) on the slide master"},
      {nullptr, {BlobPlace::Layout(2, 3), 4, 0}, "on layout 3 of design 2 is not filled: the file"},
      {nullptr, {BlobPlace::DesignMaster(1), 1, 0}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place.container.toStdString());
    setSetting(QStringLiteral("BLOBExtension"), c.extension);
    if (!c.says) {
      EXPECT_NE(c_->FillBlob(deck(), c.place, 1, QStringLiteral("Picture")), QString());
      // Missing data stays quiet: no such record, no such column.
      EXPECT_EQ(c_->FillBlob(deck(), c.place, 9, QStringLiteral("Picture")), QString());
      EXPECT_EQ(c_->FillBlob(deck(), c.place, 1, QStringLiteral("Nope")), QString());
      continue;
    }
    const AppError e = errorOf([&] { c_->FillBlob(deck(), c.place, 1, QStringLiteral("Picture")); });
    EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.says))) << e.description().toStdString();
  }
  QDir(folderInTheWay).removeRecursively();
}

TEST_F(BlobTest, ALinkPlantedUnderTheNameIsReplacedNotWrittenThrough) {
  const QString outside = path("victim.txt");
  writeFile(outside, "precious");
  const QString target = folder_ + QStringLiteral("9-9.jpg");
  QFile::remove(target);
  ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(target).constData()), 0);
  EXPECT_EQ(c_->FillBlob(deck(), 9, 9, 2, QStringLiteral("Picture"), true), target);
  EXPECT_EQ(read(outside), QByteArray("precious"));
  EXPECT_FALSE(QFileInfo(target).isSymLink());
  EXPECT_EQ(read(target), QByteArray::fromHex("FFD8"));
}

TEST_F(BlobTest, AFolderUnderTheNameMakesTheFillFail) {
  const QString target = folder_ + QStringLiteral("8-8.jpg");
  QDir().mkpath(target);
  EXPECT_EQ(c_->FillBlob(deck(), 8, 8, 2, QStringLiteral("Picture"), true), QString());
  EXPECT_TRUE(QFileInfo(target).isDir());
  QDir(target).removeRecursively();
}

}  // namespace
}  // namespace korrin::test
