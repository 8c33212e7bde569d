// The linked object page driven by hand: a column of file names completed by the folder and
// extension the shapes keep, the preview read from the local picture, OK that tags and points
// the shapes at their files, the folder picker, a deck whose slide numbers do not start at 1,
// and the counting rule of OK.
#include "pages/PageFixture.h"

#include "common/Globals.h"
#include "pages/frmObjectFieldPropertyPage.h"
#include "platform/office/LinkFormat.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace korrin;
using namespace korrin::test;
using korrin::pages::frmObjectFieldPropertyPage;

namespace {

// Drives the linked object page against a deck whose shapes start with no data tags. openDeck
// builds the presentation, writes red.png and blue.png into the data folder and adds the
// connection that names them, so it has to run before select and open, which work on that
// presentation and its model. A test then sets the page's controls, reads the preview labels, and
// leaves by OK, Enter or Cancel. What the page did is read back from the shape itself: its tags
// through tag and dataTags, its link through source.
class ObjectPageTest : public PageFixture {
 protected:
  // Two pictures in the data folder and a connection whose column Name holds "red" and "blue".
  // A second slide holds one unlinked linked picture.
  void openDeck(std::vector<ShapeSpec> shapes, int firstSlideNumber = 1) {
    PresentationBuilder b = dataDeck();
    // With 2 here the first slide has index 1 and number 2, so a lookup that mixes up number and
    // index lands on the second slide and its picture.
    b.firstSlideNumber = firstSlideNumber;
    SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
    for (auto& shape : shapes) s.add(std::move(shape));
    b.addSlide(QStringLiteral("Blank")).add(linkedPicture(QStringLiteral("Elsewhere")));
    openModel(b);
    for (const auto& [name, color] : {std::pair{"red", Qt::red}, std::pair{"blue", Qt::blue}}) {
      QImage image(40, 20, QImage::Format_RGB32);
      image.fill(color);
      // ASSERT_TRUE returns from openDeck alone: after a failed save the connection is not added,
      // yet the test body still goes on.
      ASSERT_TRUE(image.save(dataDir_ + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png")));
    }
    // Name holds bare file names, so the page has to add folder and extension: "red" becomes
    // red.png in the data folder. Address holds a complete reference in row 1 and an empty text in
    // row 2.
    const QString db = makeDatabase(QStringLiteral("pictures.db"),
                                    {QStringLiteral("CREATE TABLE p(Name TEXT, Address TEXT)"),
                                     QStringLiteral("INSERT INTO p VALUES('red', 'https://example.invalid/a.png')"),
                                     QStringLiteral("INSERT INTO p VALUES('blue', '')")});
    // "Pictures" is the entry that tests choose in cmbActiveConnection.
    addConnection(QStringLiteral("001"), db, QStringLiteral("SELECT Name, Address FROM p"), QStringLiteral("Pictures"));
  }
  static ShapeSpec linkedPicture(const QString& name) {
    ShapeSpec s = ShapeSpec::of(ShapeSpec::Kind::LinkedPicture, name);
    // The link starts outside the data folder, so a source rewritten by OK can be told from one
    // left alone.
    s.target = QStringLiteral("file:///srv/none.png");
    return s;
  }
  std::unique_ptr<frmObjectFieldPropertyPage> open() {
    return openPage<frmObjectFieldPropertyPage>("frmObjectFieldPropertyPage");
  }
  // "Filename only" with the data folder and the extension typed as a user would.
  void chooseFilenameOnly(QWidget& page, const QString& folder, const QString& extension) {
    // The option comes first: under the page's starting option the folder box is disabled and
    // could not be typed into.
    click(control<QRadioButton>(page, "optFilename"));
    auto* folderBox = control<QLineEdit>(page, "txtFolder");
    typeInto(folderBox, folder);
    // Each box is left after typing, as a user would leave it, before a test reads the preview.
    tabOut(folderBox);
    auto* extensionBox = control<QLineEdit>(page, "txtExtension");
    typeInto(extensionBox, extension);
    tabOut(extensionBox);
  }
  QString source(std::int32_t at) const { return shape(at)->LinkFormat()->SourceFullName(); }
};

TEST_F(ObjectPageTest, AFileNameColumnWithFolderAndExtensionLinksThePicture) {
  openDeck({linkedPicture(QStringLiteral("P"))}, 2);
  // Taken before the page opens, to prove at the end that the second slide's picture was not
  // touched.
  const QString elsewhere = shape(1, 2)->LinkFormat()->SourceFullName();
  select({1});
  auto page = open();
  EXPECT_EQ(control<QComboBox>(*page, "cmbColumns")->currentText(), QStringLiteral("Name"));
  // An untagged shape starts with the option that expects the whole path in the column, which is
  // why the folder box is disabled.
  EXPECT_TRUE(control<QRadioButton>(*page, "optFolderFilenameExtension")->isChecked());
  EXPECT_FALSE(control<QLineEdit>(*page, "txtFolder")->isEnabled());
  // The closing slash and the leading dot are typed on purpose. The preview must still read
  // red.png directly below the folder, with neither character doubled.
  chooseFilenameOnly(*page, dataDir_ + QLatin1Char('/'), QStringLiteral(".png"));
  EXPECT_EQ(control<QLabel>(*page, "lblPreview")->text(), dataDir_ + QStringLiteral("/red.png"));
  EXPECT_FALSE(control<QLabel>(*page, "olePreview")->pixmap().isNull()) << "the picture is shown";
  // Row 2 of the query is "blue", so the same folder and extension now have to give blue.png.
  typeInto(control<QLineEdit>(*page, "txtRowIndex"), QStringLiteral("2"));
  tabOut(control<QLineEdit>(*page, "txtRowIndex"));
  EXPECT_EQ(control<QLabel>(*page, "lblPreview")->text(), dataDir_ + QStringLiteral("/blue.png"));
  // Enter stands for OK here: the page closes and the tags are written.
  pressEnter(*page);
  EXPECT_FALSE(isOpen(*page));
  EXPECT_EQ(tag(1, "MUNDARIX COLUMN TYPE"), QStringLiteral("3"));
  EXPECT_EQ(tag(1, "MUNDARIX COLUMN OBJECT FOLDER"), dataDir_) << "one final separator dropped";
  EXPECT_EQ(tag(1, "MUNDARIX COLUMN OBJECT EXTESION"), QStringLiteral("png")) << "the leading dot dropped";
  // The slides are numbered from 2: the picture on the first slide is the one filled, not the
  // one on the slide whose index is that number.
  EXPECT_EQ(shape(1, 2)->LinkFormat()->SourceFullName(), elsewhere);
  // The source may come back as a file URL or as a plain path. toLocalFile is empty for text
  // without the file scheme, and then the raw text is compared instead.
  EXPECT_EQ(QUrl(source(1)).toLocalFile().isEmpty() ? source(1) : QUrl(source(1)).toLocalFile(),
            dataDir_ + QStringLiteral("/blue.png"));
}

TEST_F(ObjectPageTest, AnAddressIsShownAsTextAndNothingIsFetched) {
  openDeck({linkedPicture(QStringLiteral("P"))});
  select({1});
  auto page = open();
  // The option for a whole path stays chosen, so the column's value is the reference as it stands,
  // with no folder or extension added.
  chooseEntry(control<QComboBox>(*page, "cmbColumns"), QStringLiteral("Address"));
  EXPECT_EQ(control<QLabel>(*page, "lblPreview")->text(), QStringLiteral("https://example.invalid/a.png"));
  // With no pixmap, the preview area carries the address as its text. The .invalid domain is
  // reserved and never resolves, so the test needs no network.
  EXPECT_TRUE(control<QLabel>(*page, "olePreview")->pixmap().isNull());
  EXPECT_EQ(control<QLabel>(*page, "olePreview")->text(), QStringLiteral("https://example.invalid/a.png"));
}

TEST_F(ObjectPageTest, APictureHeldInTheDatabaseIsPreviewedFromItsBytesNotTakenForAPath) {
  openDeck({linkedPicture(QStringLiteral("P"))});
  QImage image(30, 20, QImage::Format_RGB32);
  // Green is the colour of neither file in the data folder, so a green preview can come from the
  // database bytes alone.
  image.fill(Qt::green);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(image.save(&buffer, "PNG"));
  // The picture goes into the statement as an SQLite blob literal, X'..', made from the hex digits
  // of its PNG bytes.
  const QString db = makeDatabase(QStringLiteral("photos.db"),
                                  {QStringLiteral("CREATE TABLE f(Photo BLOB)"),
                                   QStringLiteral("INSERT INTO f VALUES(X'%1')").arg(QString::fromLatin1(png.toHex()))});
  addConnection(QStringLiteral("002"), db, QStringLiteral("SELECT Photo FROM f"), QStringLiteral("Photos"));
  select({1});
  auto page = open();
  chooseEntry(control<QComboBox>(*page, "cmbActiveConnection"), QStringLiteral("Photos"));
  chooseEntry(control<QComboBox>(*page, "cmbColumns"), QStringLiteral("Photo"));
  // A picture held as bytes has no path to show, so the label gives the column's name.
  EXPECT_EQ(control<QLabel>(*page, "lblPreview")->text(), QStringLiteral("Photo"));
  const QPixmap shown = control<QLabel>(*page, "olePreview")->pixmap();
  // The pixel check below needs a pixmap. On failure the message prints the text that the preview
  // shows in its place.
  ASSERT_FALSE(shown.isNull()) << control<QLabel>(*page, "olePreview")->text().toStdString();
  // The centre is worked out from the shown pixmap's own size, so the check holds whether or not
  // the preview scales the picture.
  EXPECT_EQ(shown.toImage().pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::green));
}

// A preview of another record writes a file of its own: the file OK wrote is the picture's
// source, which a cancelled page leaves as it was.
TEST_F(ObjectPageTest, PreviewingAPictureHeldInTheDatabaseLeavesTheLinkedSourceAlone) {
  openDeck({linkedPicture(QStringLiteral("P"))});
  QStringList rows;
  // Record 1 is green and record 2 is red, so the colour tells which record a preview shows.
  for (const Qt::GlobalColor color : {Qt::green, Qt::red}) {
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    rows << QStringLiteral("INSERT INTO f VALUES(X'%1')").arg(QString::fromLatin1(png.toHex()));
  }
  const QString db = makeDatabase(QStringLiteral("photos.db"), QStringList{QStringLiteral("CREATE TABLE f(Photo BLOB)")} + rows);
  addConnection(QStringLiteral("002"), db, QStringLiteral("SELECT Photo FROM f"), QStringLiteral("Photos"));
  select({1});
  {
    // The first page links the shape to record 1 and is destroyed at the end of this block, before
    // the second page opens.
    auto page = open();
    chooseEntry(control<QComboBox>(*page, "cmbActiveConnection"), QStringLiteral("Photos"));
    chooseEntry(control<QComboBox>(*page, "cmbColumns"), QStringLiteral("Photo"));
    click(control<QPushButton>(*page, "cmdClose"));
  }
  const QUrl url(source(1));
  const QString file = url.isLocalFile() ? url.toLocalFile() : source(1);
  // The file is read afresh at each call, so the two calls compare its content before and after
  // the preview. A file that cannot be opened gives an empty array.
  const auto bytes = [&file] {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QByteArray linked = bytes();
  // Without this check two failed reads would compare equal, and the last expectation would pass
  // without proving anything.
  ASSERT_FALSE(linked.isEmpty()) << file.toStdString();

  // Connection and column are not chosen again: the page takes them from the tags that the first
  // OK wrote.
  auto page = open();
  auto* row = control<QLineEdit>(*page, "txtRowIndex");
  typeInto(row, QStringLiteral("2"));
  tabOut(row);
  const QPixmap shown = control<QLabel>(*page, "olePreview")->pixmap();
  ASSERT_FALSE(shown.isNull());
  // Red proves that record 2 really was previewed. Otherwise the unchanged file would say nothing.
  EXPECT_EQ(shown.toImage().pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));
  click(control<QPushButton>(*page, "cmdCancel"));
  EXPECT_EQ(bytes(), linked);
}

// Unticking "No preview" shows the resolved reference again, whether the box was ticked here
// or the page opened with it ticked.
TEST_F(ObjectPageTest, UntickingNoPreviewShowsTheReferenceAgain) {
  openDeck({linkedPicture(QStringLiteral("P"))});
  select({1});
  for (const bool openedTicked : {false, true}) {
    SCOPED_TRACE(openedTicked ? "opened with no preview" : "ticked on the page");
    // Set before the page opens, because the check box takes its starting state from this flag.
    gNoPreview = openedTicked ? 1 : 0;
    auto page = open();
    auto* noPreview = control<QCheckBox>(*page, "chkNoPreview");
    auto* label = control<QLabel>(*page, "lblPreview");
    // Only the page that opened unticked needs this click. From here on both passes have the box
    // ticked and the label hidden.
    if (!openedTicked) {
      EXPECT_TRUE(label->isVisibleTo(page.get()));
      click(noPreview);
    }
    EXPECT_FALSE(label->isVisibleTo(page.get()));
    click(noPreview);
    EXPECT_TRUE(label->isVisibleTo(page.get()));
    EXPECT_TRUE(control<QLabel>(*page, "olePreview")->isEnabled());
    // The preview must also follow new choices after the unticking, not just reappear with its old
    // text.
    chooseFilenameOnly(*page, dataDir_, QStringLiteral("png"));
    EXPECT_EQ(label->text(), dataDir_ + QStringLiteral("/red.png"));
    click(control<QPushButton>(*page, "cmdCancel"));
  }
  // The flag outlives the page, so it is put back for the tests that follow.
  gNoPreview = 0;
}

TEST_F(ObjectPageTest, OkCountsOnlyShapesThatTakeALink) {
  ShapeSpec picture = ShapeSpec::of(ShapeSpec::Kind::Picture, QStringLiteral("Plain"));
  openDeck({linkedPicture(QStringLiteral("A")), linkedPicture(QStringLiteral("B")), picture});
  // Two untagged pictures leave the connection box without a choice, yet OK is enabled because
  // both can take a link.
  select({1, 2});
  {
    auto page = open();
    EXPECT_EQ(control<QComboBox>(*page, "cmbActiveConnection")->currentIndex(), -1);
    EXPECT_TRUE(control<QPushButton>(*page, "cmdClose")->isEnabled()) << "two linked pictures";
  }
  // The third shape is an embedded picture with no link to point anywhere, so it does not count
  // and OK stays disabled.
  select({3});
  auto page = open();
  EXPECT_FALSE(control<QPushButton>(*page, "cmdClose")->isEnabled()) << "a plain picture alone";
  click(control<QPushButton>(*page, "cmdClear"));
  click(control<QPushButton>(*page, "cmdClose"));
  EXPECT_EQ(dataTags(3), QStringList());
}

TEST_F(ObjectPageTest, TheFolderPickerFillsTheFolder) {
  openDeck({linkedPicture(QStringLiteral("P"))});
  select({1});
  auto page = open();
  click(control<QRadioButton>(*page, "optFilename"));
  // The answer is queued before the click, since the picker asks for it while the click is being
  // handled.
  script().expectPick(ui::PickKind::Folder, dataDir_);
  click(control<QPushButton>(*page, "cmdBrowseFolder"));
  EXPECT_EQ(control<QLineEdit>(*page, "txtFolder")->text(), dataDir_);
  typeInto(control<QLineEdit>(*page, "txtExtension"), QStringLiteral("png"));
  tabOut(control<QLineEdit>(*page, "txtExtension"));
  EXPECT_EQ(control<QLabel>(*page, "lblPreview")->text(), dataDir_ + QStringLiteral("/red.png"));
  // A cancelled picker changes nothing.
  script().expectPick(ui::PickKind::Folder, QString());
  click(control<QPushButton>(*page, "cmdBrowseFolder"));
  // The folder from the first pick is still there. A null answer must not empty the box.
  EXPECT_EQ(control<QLineEdit>(*page, "txtFolder")->text(), dataDir_);
}

TEST_F(ObjectPageTest, ManualUpdateDesignTagsButKeepsTheSource) {
  openDeck({linkedPicture(QStringLiteral("P"))});
  select({1});
  // With this setting on, OK stores the choice in the tags but leaves the link alone until a later
  // update.
  setSetting(QStringLiteral("ManualUpdateDesign"), "1");
  const QString before = source(1);
  auto page = open();
  chooseFilenameOnly(*page, dataDir_, QStringLiteral("png"));
  click(control<QPushButton>(*page, "cmdClose"));
  EXPECT_EQ(tag(1, "MUNDARIX COLUMN COLUMNNAME"), QStringLiteral("Name"));
  EXPECT_EQ(source(1), before);
}

TEST_F(ObjectPageTest, ClearThenANewChoiceThenOkLeavesNoDataTags) {
  openDeck({linkedPicture(QStringLiteral("P"))});
  select({1});
  {
    auto page = open();
    chooseFilenameOnly(*page, dataDir_, QStringLiteral("png"));
    click(control<QPushButton>(*page, "cmdClose"));
  }
  // Makes sure there are tags to remove, or the empty list at the end would prove nothing.
  ASSERT_EQ(tag(1, "MUNDARIX COLUMN TYPE"), QStringLiteral("3"));
  auto page = open();
  click(control<QPushButton>(*page, "cmdClear"));
  // Choices made after Clear do not link the shape again on this page: OK still removes the tags.
  // The table page differs, as there a connection picked after Clear links the table.
  chooseEntry(control<QComboBox>(*page, "cmbActiveConnection"), QStringLiteral("Pictures"));
  chooseEntry(control<QComboBox>(*page, "cmbColumns"), QStringLiteral("Address"));
  typeInto(control<QLineEdit>(*page, "txtRowIndex"), QStringLiteral("1"));
  tabOut(control<QLineEdit>(*page, "txtRowIndex"));
  click(control<QPushButton>(*page, "cmdClose"));
  EXPECT_EQ(dataTags(1), QStringList());
}

}  // namespace
