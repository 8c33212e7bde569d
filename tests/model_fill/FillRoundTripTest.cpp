// A data presentation with every kind of data shape on a slide, the slide master and a layout,
// filled through the model, saved and opened again; then blanked for a save and filled again.
#include "model_fill/FillFixture.h"

#include "filling/ClockText.h"
#include "filling/ValueFormat.h"
#include "platform/office/Cell.h"
#include "platform/office/CustomLayout.h"
#include "platform/office/CustomLayouts.h"
#include "platform/office/GroupItems.h"
#include "platform/office/LinkFormat.h"
#include "platform/office/Master.h"
#include "platform/office/Table.h"
#include "support/builder/ZipTools.h"

#include <QBuffer>
#include <QImage>

namespace korrin::test {
namespace {

// A picture of one colour as the hex digits of a PNG file, for a BLOB literal.
QString PngHex(const QColor& colour) {
  QImage image(6, 4, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  // QImage::save writes to a device, so the buffer has to be open for writing before the call.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  // Two hex digits per byte, which is the form SQLite expects between the quotes of X'...'.
  return QString::fromLatin1(bytes.toHex());
}

// The tests build a deck and a SQLite file, open the deck with openModel, add the connections and
// then call FillValues. openModel has to come before addConnection, which reads the presentation's
// name and the model's Connections that openModel sets up.
class FillRoundTripTest : public FillFixture {
 protected:
  // Takes the spec by value, so a spec kept by the caller stays untagged. The type is "3" for
  // linked pictures, "4" for charts and "5" for tables in these tests.
  static ShapeSpec typed(ShapeSpec s, const char* type, const QString& key) {
    return s.tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QString::fromLatin1(type))
        .tag(QStringLiteral("MUNDARIX COLUMN TAG"), key);
  }
  // Rows and columns count from 1, and the text is read from the shape that belongs to the cell.
  static QString cellText(const std::shared_ptr<office::Shape>& table, int r, int c) {
    return textOf(table->Table()->Cell(r, c)->Shape());
  }
};

// Three stages run on one model: fill and read a saved copy, blank with PrepareSave and read a
// second copy, then fill again and read the live presentation. The order matters, since each stage
// starts from the shapes the one before has left.
TEST_F(FillRoundTripTest, EveryKindOfDataShapeSurvivesSaveAndIsBlankedForSaving) {
  // The same specification goes into the table's format tag and into FormatValue for the expected
  // text, so the test never spells out a formatted number itself.
  const QString numberSpec = QStringLiteral("1\n2\n1");
  // Both files hold the same bytes, so only the path of the link can tell them apart. The shape
  // starts at b.png and row 1 asks for 'a', which means a correct fill has to move the link.
  writeFile(dataDir_ + QStringLiteral("/a.png"), PresentationBuilder::pngBytes());
  writeFile(dataDir_ + QStringLiteral("/b.png"), PresentationBuilder::pngBytes());
  // The Picture column holds bare names. The folder and extension come from the shape's tags, so
  // 'a' becomes a.png in the data folder.
  const QString db = makeDatabase(
      QStringLiteral("figures.db"),
      {QStringLiteral("CREATE TABLE Figures (Region TEXT, Sales REAL, Picture TEXT)"),
       QStringLiteral("INSERT INTO Figures VALUES ('North', 10, 'a')"),
       QStringLiteral("INSERT INTO Figures VALUES ('South', 20, 'b')")});

  PresentationBuilder b = dataDeck();
  // The master and layout fields read row 2 while the slide's field reads row 1, so the expected
  // texts are South and 20 against North.
  b.master().shapes.push_back(textField(QStringLiteral("OnMaster"), QStringLiteral("001"), QStringLiteral("Region"), 2));
  // The builder counts layouts from 0 and CustomLayouts from 1: layouts[2] here is Item(3) in the
  // checks.
  b.master().layouts[2].shapes.push_back(textField(QStringLiteral("OnLayout"), QStringLiteral("001"), QStringLiteral("Sales"), 2));
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  s.add(textField(QStringLiteral("Text"), QStringLiteral("001"), QStringLiteral("Region"), 1));
  s.add(clockField(QStringLiteral("Clock"), QStringLiteral("Long Time")));
  // Field names go into row 1 and the records start at row 2, so North lands in row 2 and South in
  // row 3. The format tag names the SALES column and leaves Region alone.
  s.add(typed(ShapeSpec::table(QStringLiteral("Table"), {{QStringLiteral("h1"), QStringLiteral("h2")},
                                                         {QStringLiteral("x"), QStringLiteral("x")},
                                                         {QStringLiteral("x"), QStringLiteral("x")}}),
              "5", QStringLiteral("002"))
            .tag(QStringLiteral("MUNDARIX COPYFIELDNAMES"), QStringLiteral("-1"))
            .tag(QStringLiteral("MUNDARIX STARTFILLINGROWAT"), QStringLiteral("2"))
            .tag(QStringLiteral("MUNDARIX TABLEFORMAT SALES"), numberSpec));
  ShapeSpec picture = ShapeSpec::of(ShapeSpec::Kind::LinkedPicture, QStringLiteral("Picture"));
  picture.target = dataDir_ + QStringLiteral("/b.png");
  s.add(typed(picture, "3", QStringLiteral("001"))
            .tag(QStringLiteral("MUNDARIX COLUMN COLUMNNAME"), QStringLiteral("Picture"))
            .tag(QStringLiteral("MUNDARIX COLUMN ROW"), QStringLiteral("1"))
            .tag(QStringLiteral("MUNDARIX COLUMN OBJECT FOLDER"), dataDir_)
            .tag(QStringLiteral("MUNDARIX COLUMN OBJECT EXTESION"), QStringLiteral("png")));
  ShapeSpec chart = ShapeSpec::of(ShapeSpec::Kind::Chart, QStringLiteral("Chart")).at(40, 200, 400, 300);
  // "Before" marks the chart's original data; the check on the saved chart requires it to be gone.
  chart.cells = {{QString(), QStringLiteral("Old")}, {QStringLiteral("Before"), QStringLiteral("1")}};
  s.add(typed(chart, "4", QStringLiteral("002")).tag(QStringLiteral("MUNDARIX COPYFIELDNAMES"), QStringLiteral("-1")));

  clsPresentation& model = openModel(b);
  addConnection(QStringLiteral("001"), db, QStringLiteral("SELECT * FROM Figures"));
  // Leaves out the Picture column, so that the result has the two columns the table has room for.
  addConnection(QStringLiteral("002"), db, QStringLiteral("SELECT Region, Sales FROM Figures"));
  model.FillValues(false);

  // The virtual clock is not advanced after the fill, so a text computed now equals the one the
  // fill wrote.
  const QString time = modGlobalFunctions::GetClockText(QStringLiteral("Long Time"), 1);
  const QString picturePath = dataDir_ + QStringLiteral("/a.png");
  {
    // Reading a copy that was written and opened again shows that the values reached the file and
    // not just the objects in memory. The model goes on with the original presentation.
    const auto filled = saveCopyAndOpen();
    const auto shapes = filled->Slides()->Item(1)->Shapes();
    EXPECT_EQ(textOf(shapes->Item(QStringLiteral("Text"))), QStringLiteral("North"));
    EXPECT_EQ(textOf(shapes->Item(QStringLiteral("Clock"))), time);
    const auto table = shapes->Item(QStringLiteral("Table"));
    EXPECT_EQ(cellText(table, 1, 1), QStringLiteral("Region"));
    EXPECT_EQ(cellText(table, 1, 2), QStringLiteral("Sales"));
    EXPECT_EQ(cellText(table, 3, 1), QStringLiteral("South"));
    EXPECT_EQ(cellText(table, 3, 2), modGlobalFunctions::FormatValue(QStringLiteral("20"), numberSpec));
    const auto pic = shapes->Item(QStringLiteral("Picture"));
    EXPECT_EQ(pic->LinkFormat()->SourceFullName(), picturePath);
    EXPECT_EQ(pic->Visible(), office::msoTrue);
    EXPECT_EQ(textOf(filled->SlideMaster()->Shapes()->Item(QStringLiteral("OnMaster"))), QStringLiteral("South"));
    EXPECT_EQ(textOf(filled->SlideMaster()->CustomLayouts()->Item(3)->Shapes()->Item(QStringLiteral("OnLayout"))),
              QStringLiteral("20"));
    // The path is taken while the copy is still open; after closing, the same file is read as a
    // zip archive.
    const QString file = filled->FullName();
    filled->Close();
    // The chart's data is looked for in the package itself. One chart part has to contain the new
    // "South" and no longer the old "Before"; a part that has both would mean the old cells were
    // left beside the new ones.
    bool chartHoldsData = false;
    for (const auto& [name, bytes] : readZip(file))
      if (name.rfind("ppt/charts/chart", 0) == 0 && bytes.find("South") != std::string::npos &&
          bytes.find("Before") == std::string::npos)
        chartHoldsData = true;
    EXPECT_TRUE(chartHoldsData);
  }

  // PrepareSave changes the live presentation, so the copy written next shows the blanked state.
  model.PrepareSave();
  {
    const auto blanked = saveCopyAndOpen();
    const auto shapes = blanked->Slides()->Item(1)->Shapes();
    // Blanked text fields and clocks hold one space and not an empty string, the same text an
    // empty value gets in a fill.
    EXPECT_EQ(textOf(shapes->Item(QStringLiteral("Text"))), QStringLiteral(" "));
    EXPECT_EQ(textOf(shapes->Item(QStringLiteral("Clock"))), QStringLiteral(" "));
    const auto table = shapes->Item(QStringLiteral("Table"));
    // The header row survives blanking. Only the cells from the filling start, row 2, are emptied,
    // and these become truly empty, without the space used in text fields.
    EXPECT_EQ(cellText(table, 1, 1), QStringLiteral("Region"));
    EXPECT_EQ(cellText(table, 2, 1), QString());
    EXPECT_EQ(cellText(table, 3, 2), QString());
    // A picture is blanked by hiding it, so the next fill has to make it visible again as well as
    // set its link.
    EXPECT_EQ(shapes->Item(QStringLiteral("Picture"))->Visible(), office::msoFalse);
    EXPECT_EQ(textOf(blanked->SlideMaster()->Shapes()->Item(QStringLiteral("OnMaster"))), QStringLiteral(" "));
    blanked->Close();
  }

  // Blanking must leave the tags in place, since this second fill finds its fields through them.
  // It is given no new connections either: the records loaded earlier are enough.
  model.FillValues(false);
  const auto shapes = presentation_->Slides()->Item(1)->Shapes();
  EXPECT_EQ(textOf(shapes->Item(QStringLiteral("Text"))), QStringLiteral("North"));
  EXPECT_EQ(cellText(shapes->Item(QStringLiteral("Table")), 2, 1), QStringLiteral("North"));
  EXPECT_EQ(shapes->Item(QStringLiteral("Picture"))->Visible(), office::msoTrue);
}

// Two pictures share a slide and a group and differ in their place inside the group alone. Each
// needs a temporary file name of its own, or the second picture's bytes would replace the first
// one's.
TEST_F(FillRoundTripTest, BlobPicturesInOneGroupGetFilesOfTheirOwn) {
  const QString db = makeDatabase(QStringLiteral("pics.db"),
                                  {QStringLiteral("CREATE TABLE P (Id INTEGER, Picture BLOB)"),
                                   QStringLiteral("INSERT INTO P VALUES (1, X'%1')").arg(PngHex(Qt::red)),
                                   QStringLiteral("INSERT INTO P VALUES (2, X'%1')").arg(PngHex(Qt::blue))});
  auto blobPicture = [&](const QString& name, int row) {
    ShapeSpec p = ShapeSpec::of(ShapeSpec::Kind::LinkedPicture, name);
    // No such file is written, so a link that still points here after the fill was never set.
    p.target = dataDir_ + QStringLiteral("/none.png");
    return typed(p, "3", QStringLiteral("001"))
        .tag(QStringLiteral("MUNDARIX COLUMN COLUMNNAME"), QStringLiteral("Picture"))
        .tag(QStringLiteral("MUNDARIX COLUMN ROW"), QString::number(row));
  };
  PresentationBuilder b = dataDeck();
  b.addSlide(QStringLiteral("Blank"))
      .add(ShapeSpec::group(QStringLiteral("G"), {blobPicture(QStringLiteral("P1"), 1), blobPicture(QStringLiteral("P2"), 2)}));
  clsPresentation& model = openModel(b);
  addConnection(QStringLiteral("001"), db, QStringLiteral("SELECT * FROM P"));
  // Checked before the fill, because the file names expected below apply only to a column whose
  // values are taken as bytes.
  ASSERT_TRUE(model.Connections()->Item(1)->IsBlob(QStringLiteral("Picture")));

  auto splash = std::make_shared<FakeSplash>();
  // With a progress window set, the fill reports errors to it, so the empty list at the end shows
  // that neither picture failed.
  gSplash = splash;
  model.FillValues(false);
  const auto items = shapeOf(presentation_, 1)->GroupItems();
  const QString first = items->Item(1)->LinkFormat()->SourceFullName();
  const QString second = items->Item(2)->LinkFormat()->SourceFullName();
  // The last number follows the place in the group, giving 1-1-1 and 1-1-2. The stored bytes are
  // PNG, yet both names end in .jpg: the extension is not derived from the content.
  EXPECT_TRUE(first.endsWith(QStringLiteral("/1-1-1.jpg"))) << first.toStdString();
  EXPECT_TRUE(second.endsWith(QStringLiteral("/1-1-2.jpg"))) << second.toStdString();
  EXPECT_EQ(splash->errors, QStringList());
}

// Two pictures fail for different reasons in the same fill, one because of its bytes and one
// because of a missing file. Each must get its own report, and both shapes must lose the picture
// they had.
TEST_F(FillRoundTripTest, PicturesLeftUnfilledAreReportedByNameSlideAndReason) {
  // The two bytes 01 02 form no picture, and 'gone' leads to a gone.png that is never created.
  const QString db = makeDatabase(QStringLiteral("pics.db"),
                                  {QStringLiteral("CREATE TABLE P (Id INTEGER, Picture BLOB, Path TEXT)"),
                                   QStringLiteral("INSERT INTO P VALUES (1, X'0102', 'gone')")});
  auto picture = [&](const QString& name, const QString& column) {
    ShapeSpec p = ShapeSpec::of(ShapeSpec::Kind::LinkedPicture, name);
    p.target = dataDir_ + QStringLiteral("/old.png");
    return typed(p, "3", QStringLiteral("001"))
        .tag(QStringLiteral("MUNDARIX COLUMN COLUMNNAME"), column)
        .tag(QStringLiteral("MUNDARIX COLUMN ROW"), QStringLiteral("1"))
        .tag(QStringLiteral("MUNDARIX COLUMN OBJECT FOLDER"), dataDir_)
        .tag(QStringLiteral("MUNDARIX COLUMN OBJECT EXTESION"), QStringLiteral("png"));
  };
  PresentationBuilder b = dataDeck();
  // An empty first slide makes the reported number meaningful: the pictures are on slide 2, so a
  // report that counted from 0 or always said 1 would show.
  b.addSlide(QStringLiteral("Blank"));
  SlideSpec& second = b.addSlide(QStringLiteral("Blank"));
  second.add(picture(QStringLiteral("Photo"), QStringLiteral("Picture")));
  second.add(picture(QStringLiteral("Logo"), QStringLiteral("Path")));
  clsPresentation& model = openModel(b);
  addConnection(QStringLiteral("001"), db, QStringLiteral("SELECT * FROM P"));

  // A null extension deletes the setting, and the report then blames the value. With "a/b", which
  // has a path separator in it, the report has to quote the setting and its value instead.
  struct Case {
    const char* extension;  // the BLOBExtension setting
    const char* photo;      // what the report on "Photo" holds
  } cases[] = {{nullptr, "the value of \"Picture\" in row 1 of the connection \"Figures\" is no picture"},
               {"a/b", "\"BLOBExtension\" (\"a/b\")"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.photo);
    setSetting(QStringLiteral("BLOBExtension"), c.extension);
    // A new window for each case keeps the count at two; with a shared one the second case would
    // see four errors.
    auto splash = std::make_shared<FakeSplash>();
    gSplash = splash;
    model.FillValues(false);
    // Cleared before the ASSERT, which may leave the test at once.
    gSplash.reset();
    ASSERT_EQ(splash->errors.size(), 2) << splash->errors.join(u'|').toStdString();
    // Looks for the report under either wording. value(0) yields an empty string when nothing
    // matches, so a missing report fails the checks below instead of reading past the end of the
    // list.
    const QString photo = splash->errors.filter(QStringLiteral("picture of shape")).value(0) +
                          splash->errors.filter(QStringLiteral("\"Photo\"")).value(0);
    EXPECT_TRUE(photo.contains(QStringLiteral("slide 2"))) << photo.toStdString();
    EXPECT_TRUE(photo.contains(QString::fromUtf8(c.photo))) << photo.toStdString();
    // The temporary file the bytes went to means nothing to the user.
    EXPECT_FALSE(photo.contains(QStringLiteral(".jpg"))) << photo.toStdString();
    // Folder, value and extension are joined into the path the user is told about, here gone.png
    // in the data folder.
    const QString logo = splash->errors.filter(QStringLiteral("\"Logo\" on slide 2")).value(0);
    EXPECT_TRUE(logo.contains(dataDir_ + QStringLiteral("/gone.png")) && logo.contains(QStringLiteral("does not exist")))
        << logo.toStdString();
    // Neither shows the picture it showed before: the shapes show none.
    for (const char* name : {"Photo", "Logo"})
      EXPECT_EQ(presentation_->Slides()->Item(2)->Shapes()->Item(QString::fromLatin1(name))->LinkFormat()->SourceFullName(),
                QString())
          << name;
  }
  setSetting(QStringLiteral("BLOBExtension"), nullptr);
}

// A NULL or empty picture cell is an empty value, as an empty file name is: nothing is
// reported about an empty temporary file, and the link is not pointed at one.
TEST_F(FillRoundTripTest, ANullOrEmptyPictureCellIsAnEmptyValue) {
  // Rows 2 and 3 hold the NULL and the zero-length value. Row 1 has real bytes but no shape reads
  // it.
  const QString db = makeDatabase(QStringLiteral("pics.db"),
                                  {QStringLiteral("CREATE TABLE P (Id INTEGER, Picture BLOB)"),
                                   QStringLiteral("INSERT INTO P VALUES (1, X'0102')"),
                                   QStringLiteral("INSERT INTO P VALUES (2, NULL)"),
                                   QStringLiteral("INSERT INTO P VALUES (3, X'')")});
  const QString saved = dataDir_ + QStringLiteral("/saved.png");
  auto blobPicture = [&](const QString& name, int row) {
    ShapeSpec p = ShapeSpec::of(ShapeSpec::Kind::LinkedPicture, name);
    p.target = saved;
    return typed(p, "3", QStringLiteral("001"))
        .tag(QStringLiteral("MUNDARIX COLUMN COLUMNNAME"), QStringLiteral("Picture"))
        .tag(QStringLiteral("MUNDARIX COLUMN ROW"), QString::number(row));
  };
  PresentationBuilder b = dataDeck();
  SlideSpec& slide = b.addSlide(QStringLiteral("Blank"));
  slide.add(blobPicture(QStringLiteral("Null"), 2));
  slide.add(blobPicture(QStringLiteral("Empty"), 3));
  clsPresentation& model = openModel(b);
  // Shapes address records by row number, so the sort pins row 2 to the NULL and row 3 to the
  // empty value.
  addConnection(QStringLiteral("001"), db, QStringLiteral("SELECT * FROM P ORDER BY Id"));
  ASSERT_TRUE(model.Connections()->Item(1)->IsBlob(QStringLiteral("Picture")));

  auto splash = std::make_shared<FakeSplash>();
  gSplash = splash;
  model.FillValues(false);
  gSplash.reset();
  EXPECT_EQ(splash->errors, QStringList());
  for (const char* name : {"Null", "Empty"}) {
    const QString source =
        presentation_->Slides()->Item(1)->Shapes()->Item(QString::fromLatin1(name))->LinkFormat()->SourceFullName();
    // Only a link to a temporary .jpg is ruled out. Whether the shape keeps the link to saved.png
    // or ends up with none is left open here.
    EXPECT_FALSE(source.endsWith(QStringLiteral(".jpg"))) << name << ": " << source.toStdString();
  }
}

}  // namespace
}  // namespace korrin::test
