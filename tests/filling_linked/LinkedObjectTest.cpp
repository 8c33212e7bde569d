// Filling linked pictures, linked OLE objects, media clips and browser and player controls of
// real presentations from data values, at design time, during a show and off-line.
#include <gtest/gtest.h>

#include "ShowDoubles.h"
#include "common/DebugLog.h"
#include "common/Globals.h"
#include "common/Settings.h"
#include "filling/LinkedObject.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/GroupItems.h"
#include "platform/office/Presentations.h"
#include "platform/pptx/PptxApplication.h"
#include "platform/registry/Registry.h"
#include "platform/system/Clock.h"
#include "platform/system/FileNames.h"
#include "platform/system/VirtualClock.h"
#include "platform/ui/ScriptedUi.h"
#include "common/ErrorLog.h"
#include "support/FakeSplash.h"
#include "support/TestEnvironment.h"
#include "support/builder/PresentationBuilder.h"
#include "support/builder/ZipTools.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <cstdio>

#include <sys/stat.h>

namespace korrin::test {
namespace {

using namespace modGlobalFunctions;
using Kind = ShapeSpec::Kind;

// The tests read these two controls through different members: "locationurl" for a shape built
// with the first class id, "url" for one built with the second.
constexpr const char* kBrowserClass = "{8856F961-340A-11D0-A96B-00C04FD705A2}";
constexpr const char* kPlayerClass = "{6BF52A52-394A-11D3-B153-00C04F79FAA6}";

// Builds a shape whose content lies outside the presentation, at target. The fixed box of 216 x 72
// points at (100, 50) is what OriginalSizeOnlyForPicturesAtDesignTime compares against, so the two
// must change together.
ShapeSpec linked(Kind kind, const char* name, const char* target) {
  ShapeSpec s = ShapeSpec::of(kind, QString::fromUtf8(name));
  s.target = QString::fromUtf8(target);
  if (kind == Kind::LinkedOle) s.progId = QStringLiteral("Excel.Sheet.12");
  return s.at(100, 50, 216, 72);
}

// The start address goes into target, the same field a linked shape uses for its file. Unlike
// linked(), this sets no position or size.
ShapeSpec controlSpec(const char* name, const char* classId, const char* url) {
  ShapeSpec s = ShapeSpec::of(Kind::Control, QString::fromUtf8(name));
  s.classId = QString::fromUtf8(classId);
  s.target = QString::fromUtf8(url);
  return s;
}

// The ASSERT needs a function returning void and leaves only this helper: on a failed save the
// failure is recorded, but the caller carries on.
void writeImage(const QString& path, int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

// Fixture that writes a new deck for each test. Slide 1 carries one shape of each kind to fill,
// and the master has a linked picture and a browser of its own. Tests open the deck, fill a shape
// by number or by reference, then read the shape, the splash double, a log or the saved package.
class LinkedObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    dir = freshDir(QStringLiteral("linked"));
    bigPng = dir + QStringLiteral("/big.png");
    writeImage(bigPng, 40, 30);  // 30 x 22.5 points at 96 dpi
    QDir(dir).mkpath(QStringLiteral("pics"));
    // The relative value "pics/small.png" finds this file only when it is resolved against the
    // folder of the deck.
    writeImage(dir + QStringLiteral("/pics/small.png"), 8, 4);
    emptyFile = dir + QStringLiteral("/empty.png");
    // Zero bytes, yet present on disk: a run-time fill during a show links it, while a design-time
    // fill reports it as empty.
    writeFile(emptyFile, {});
    writeFile(dir + QStringLiteral("/data.xlsx"), "not opened");
    writeFile(dir + QStringLiteral("/clip.mp4"), "not played");

    PresentationBuilder builder;
    SlideSpec& slide = builder.addSlide(QStringLiteral("Blank"));
    slide.add(linked(Kind::LinkedPicture, "Pic", "file:///old/old.png"));
    slide.add(linked(Kind::LinkedOle, "Ole", "file:///old/data.xlsx"));
    slide.add(linked(Kind::Media, "Clip", "file:///old/clip.mp4"));
    ShapeSpec embedded = ShapeSpec::of(Kind::Picture, QStringLiteral("Embedded"));
    // Hidden from the start, so that ShapesWithoutLinkOnlyBecomeVisible can see a fill turn it
    // visible.
    embedded.hidden = true;
    slide.add(embedded);
    // The group takes one place among the shapes of the slide. Its linked picture is reached
    // through GroupItems, not by a number of its own.
    slide.add(ShapeSpec::group(QStringLiteral("Group"),
                               {linked(Kind::LinkedPicture, "Inner", "file:///old/inner.png")}));
    slide.add(controlSpec("Browser", kBrowserClass, "https://start.example/"));
    slide.add(controlSpec("Player", kPlayerClass, "file:///old/intro.wmv"));
    builder.addSlide(QStringLiteral("Blank"));
    // Shapes of the master are addressed with slide number 0 in FillLinkedObject, or handed over
    // directly to FillLinkedObjectShape.
    builder.master().shapes.push_back(linked(Kind::LinkedPicture, "MasterPic", "file:///old/logo.png"));
    builder.master().shapes.push_back(controlSpec("MasterBrowser", kBrowserClass, "https://start.example/"));
    deck = dir + QStringLiteral("/deck.pptx");
    builder.save(deck);
  }

  void TearDown() override {
    // TearDown also runs after a failed ASSERT, so a test that stops early does not leave its
    // setting behind for the next one.
    for (const char* name : {"ImagesOriginalSize", "TouchObjectAfterUpdate"}) setSetting(name, nullptr);
    ResetGlobals();
  }

  // A null value deletes the entry instead of writing an empty one, which lets a test tell "no
  // setting" from "0".
  static void setSetting(const char* name, const char* value) {
    const QString key = SettingsKeyPath();
    if (value == nullptr)
      reg::deleteValue(reg::Root::LocalMachine, key, QString::fromUtf8(name));
    else
      reg::writeValue(reg::Root::LocalMachine, key, QString::fromUtf8(name),
                      reg::Value::string(QString::fromUtf8(value)));
  }

  // Reads the deck from disk, so a case that closed without saving leaves the next one the file as
  // it was built.
  std::shared_ptr<office::Presentation> open() { return app->Presentations()->Open(deck); }
  static std::shared_ptr<office::Shape> shape(const std::shared_ptr<office::Presentation>& p, const char* name) {
    return p->Slides()->Item(1)->Shapes()->Item(QString::fromUtf8(name));
  }
  static std::shared_ptr<office::Shape> masterShape(const std::shared_ptr<office::Presentation>& p, const char* name) {
    return p->SlideMaster()->Shapes()->Item(QString::fromUtf8(name));
  }
  // Reads a property of the control itself by name, through its automation object, rather than a
  // property of the shape around it.
  static QString control(const std::shared_ptr<office::Shape>& s, const char* member) {
    return s->OLEFormat()->Object()->Get(QString::fromUtf8(member)).toString();
  }
  // Fills the named shape of slide 1 by its number, as the design-time and runtime fillers do.
  bool fillByNumber(const std::shared_ptr<office::Presentation>& p, const char* name, const QString& value,
                    bool hideOnError, bool runTime) {
    // The position is read right before the call, since it is the number by which the function
    // finds the shape again on slide 1. The full name supplies the folder for relative values.
    return FillLinkedObject(p, p->FullName(), 1, shape(p, name)->ZOrderPosition(), value, hideOnError, runTime);
  }

  std::shared_ptr<pptx::PptxApplication> app = pptx::PptxApplication::create();
  QString dir, deck, bigPng, emptyFile;
};

// Maps onto two globals: Show sets gSlideShowRunning, Offline sets gOfflineGenerationRunning, and
// Design leaves both false.
enum class Mode { Design, Show, Offline };

// Each row is one fill on a freshly opened deck, checked for return value, link, visibility and
// number of reports. The result is true only where runTime is set and a link was put in; a
// design-time mode fill returns false even when it succeeds, so false alone does not mean failure.
TEST_F(LinkedObjectTest, LinkSourceVisibilityAndResult) {
  // An empty source means the link is unchanged, unless cleared is set, when it must be empty. In
  // the rows, a picture that gets no file loses its link at design time and off-line, but keeps it
  // during a show, where it is only hidden.
  struct Case {
    const char* what;
    const char* shape;
    QString value;
    Mode mode;
    bool hideOnError, runTime, startHidden;
    QString source;  // "" : the link stays as it was
    bool visible, result;
    bool reported = false;  // as a shape left unfilled
    bool cleared = false;   // the link names nothing any more
  };
  const QString missing = dir + QStringLiteral("/missing.png");
  // The extension says picture and the content does not, so this row passes only if the bytes are
  // looked at.
  const QString noPicture = dir + QStringLiteral("/text.png");
  writeFile(noPicture, "just text, not a picture");
  // An address cannot be checked like a local file: the link is set and the call returns true, but
  // visibility stays as it was. An existing file, in contrast, makes a hidden shape visible.
  const QString web = QStringLiteral("https://example.org/chart.png");
  // The values are positional, and the last two default to false when left out. "empty at design
  // time" ends in {}, true, false, false, true: link not replaced, shape visible, result false,
  // nothing reported, link cleared.
  const Case cases[] = {
      {"empty at design time", "Pic", {}, Mode::Design, false, false, false, {}, true, false, false, true},
      {"empty during a show", "Pic", {}, Mode::Show, true, false, false, {}, false, false},
      {"missing local file", "Pic", missing, Mode::Show, true, true, false, {}, false, false, true},
      {"missing network file", "Pic", QStringLiteral("\\\\server\\share\\x.png"), Mode::Show, true, true, false, {}, false, false, true},
      {"missing drive file", "Pic", QStringLiteral("C:\\Shows\\x.png"), Mode::Show, true, true, false, {}, false, false, true},
      {"a folder is no file", "Pic", dir, Mode::Show, true, true, false, {}, false, false, true},
      {"missing file at design time", "Pic", missing, Mode::Design, false, false, true, {}, true, false, true, true},
      {"missing file off-line", "Pic", missing, Mode::Offline, true, true, false, {}, false, false, true, true},
      {"no picture at design time", "Pic", noPicture, Mode::Design, false, false, false, {}, true, false, true, true},
      {"existing file shows a hidden shape", "Pic", bigPng, Mode::Show, true, true, true, bigPng, true, true},
      {"empty file counts as present", "Pic", emptyFile, Mode::Show, true, true, true, emptyFile, true, true},
      {"address keeps hidden", "Pic", web, Mode::Show, true, true, true, web, false, true},
      {"address keeps visible", "Pic", web, Mode::Show, true, true, false, web, true, true},
      {"relative to the presentation", "Pic", QStringLiteral("pics/small.png"), Mode::Design, false, false, false,
       dir + QStringLiteral("/pics/small.png"), true, false},
      {"design-time mode during a show", "Pic", bigPng, Mode::Show, true, false, false, bigPng, true, false},
      {"linked OLE object", "Ole", dir + QStringLiteral("/data.xlsx"), Mode::Show, true, true, true,
       dir + QStringLiteral("/data.xlsx"), true, true},
      {"media clip at design time", "Clip", dir + QStringLiteral("/clip.mp4"), Mode::Design, false, false, false,
       dir + QStringLiteral("/clip.mp4"), true, false},
      {"missing media clip off-line", "Clip", dir + QStringLiteral("/gone.mp4"), Mode::Offline, true, true, false, {},
       false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The reset has to come before the mode flags and the splash are set, or it would undo them.
    ResetGlobals();
    gSlideShowRunning = c.mode == Mode::Show;
    gOfflineGenerationRunning = c.mode == Mode::Offline;
    auto splash = std::make_shared<FakeSplash>();
    // With a splash present, reports are collected in its errors list, where they can be counted.
    // Without one they go to a message or to the error log, which another test covers.
    gSplash = splash;
    auto p = open();
    // This handle and the one fillByNumber looks up itself stand for the same shape, so hiding it
    // here affects the fill and the fill's changes can be read back here.
    auto s = shape(p, c.shape);
    if (c.startHidden) s->SetVisible(office::msoFalse);
    const QString before = s->LinkFormat()->SourceFullName();
    EXPECT_EQ(fillByNumber(p, c.shape, c.value, c.hideOnError, c.runTime), c.result);
    // cleared is decided first, then an empty source falls back to the link read before the fill.
    EXPECT_EQ(s->LinkFormat()->SourceFullName(), c.cleared ? QString() : c.source.isEmpty() ? before : c.source);
    EXPECT_EQ(s->Visible(), c.visible ? office::msoTrue : office::msoFalse);
    EXPECT_EQ(splash->errors.size(), c.reported ? 1 : 0) << splash->errors.join(u'|').toStdString();
    p->Close();
  }
}

// The report must name the shape, the slide and the cause. Missing values and addresses are not
// errors and must leave the list empty.
TEST_F(LinkedObjectTest, UnfilledShapesAreReportedWithNameSlideAndReason) {
  writeFile(dir + QStringLiteral("/text.png"), "just text, not a picture");
  struct Case {
    const char* what;
    QString value;
    bool show;
    const char* reason;  // nullptr: filled, nothing reported
    QString record = {};  // where the value came from, named instead of the file
  } cases[] = {
      {"missing file", dir + QStringLiteral("/missing.png"), false, "does not exist"},
      {"missing file during a show", dir + QStringLiteral("/missing.png"), true, "does not exist"},
      {"a file that is no picture", dir + QStringLiteral("/text.png"), false, "is no picture"},
      {"an empty file", emptyFile, false, "is empty"},
      {"a BLOB that is no picture", dir + QStringLiteral("/text.png"), false, "is no picture",
       QStringLiteral("the value of \"Photo\" in row 3")},
      {"a picture", bigPng, false, nullptr},
      {"no value", {}, false, nullptr},
      {"an address", QStringLiteral("https://example.org/chart.png"), false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetGlobals();
    // show drives both this flag and hideOnError in the call below, while runTime stays false.
    // That is why the call returns false even for the row with a good picture.
    gSlideShowRunning = c.show;
    auto splash = std::make_shared<FakeSplash>();
    gSplash = splash;
    auto p = open();
    EXPECT_FALSE(FillLinkedObject(p, p->FullName(), 1, shape(p, "Pic")->ZOrderPosition(), c.value, c.show, false,
                                  c.record));
    if (!c.reason) {
      EXPECT_TRUE(splash->errors.isEmpty()) << splash->errors.join(u'|').toStdString();
    } else {
      // ASSERT rather than EXPECT, because front() on an empty list is undefined. A failure here
      // ends the whole test, not just this case.
      ASSERT_EQ(splash->errors.size(), 1);
      const QString& report = splash->errors.front();
      EXPECT_TRUE(report.contains(QStringLiteral("\"Pic\" on slide 1"))) << report.toStdString();
      // With a record given, the report must name the record and must not show the file path;
      // without one, the path itself must appear.
      EXPECT_EQ(report.contains(c.value), c.record.isEmpty()) << report.toStdString();
      // An empty record is contained in any string, so this check only has weight in the BLOB row.
      EXPECT_TRUE(report.contains(c.record)) << report.toStdString();
      EXPECT_TRUE(report.contains(QString::fromUtf8(c.reason))) << report.toStdString();
    }
    p->Close();
  }
}

// gSplash is left unset after SetUp, which is the condition under test. The first fill runs with
// no show, the second with the show flag set, and the same missing file is reported in a different
// place each time.
TEST_F(LinkedObjectTest, WithoutAProgressWindowTheReportIsAMessageOrALogLine) {
  const QString missing = dir + QStringLiteral("/missing.png");
  auto p = open();
  // At design time a message, as for the fill's other errors.
  ui::ScriptedUi::current()->expectMessage(1, QStringLiteral("\"MasterPic\""));
  // The expected message has to be registered before this call, which raises it. The shape is
  // passed directly, so its own name is what the text must contain.
  EXPECT_FALSE(FillLinkedObjectShape(p->FullName(), masterShape(p, "MasterPic"), missing, false, false));
  // During a show nothing interrupts it: the error log has it.
  gSlideShowRunning = true;
  EXPECT_FALSE(fillByNumber(p, "Pic", missing, true, true));
  // Read only after the fill, since the line is written during it.
  const QString log = QString::fromStdString(readFile(modGlobalFunctions::ErrorLogPath()));
  EXPECT_TRUE(log.contains(QStringLiteral("\"Pic\" on slide 1 is not filled"))) << log.toStdString();
}

TEST_F(LinkedObjectTest, ShapesWithoutLinkOnlyBecomeVisible) {
  auto p = open();
  auto embedded = shape(p, "Embedded");
  auto group = shape(p, "Group");
  // The group is visible in the deck, so it is hidden first; otherwise the later check for visible
  // would prove nothing.
  group->SetVisible(office::msoFalse);
  const QString inner = group->GroupItems()->Item(1)->LinkFormat()->SourceFullName();

  // The index of a group names the group: its linked member is out of reach.
  EXPECT_FALSE(fillByNumber(p, "Group", bigPng, false, false));
  EXPECT_FALSE(fillByNumber(p, "Embedded", bigPng, false, false));
  // The member inside must still have the link read before the fill, which shows that the file was
  // not passed on into the group.
  EXPECT_EQ(group->GroupItems()->Item(1)->LinkFormat()->SourceFullName(), inner);
  EXPECT_EQ(group->Visible(), office::msoTrue);
  EXPECT_EQ(embedded->Visible(), office::msoTrue);

  // During a show they are left as they are.
  group->SetVisible(office::msoFalse);
  gSlideShowRunning = true;
  EXPECT_FALSE(fillByNumber(p, "Group", bigPng, true, true));
  EXPECT_EQ(group->Visible(), office::msoFalse);
}

// The box stays 216 x 72 unless three things hold: the setting is "1", the shape is a picture and
// the fill is in design-time mode. Then 40 x 30 pixels at 96 dpi become 40 * 72 / 96 = 30 by 30 *
// 72 / 96 = 22.5 points.
TEST_F(LinkedObjectTest, OriginalSizeOnlyForPicturesAtDesignTime) {
  struct Case {
    const char* what;
    const char* setting;
    const char* shape;
    bool runTime;
    double width, height;
  } cases[] = {
      {"setting on", "1", "Pic", false, 30, 22.5},
      {"setting off", "0", "Pic", false, 216, 72},
      {"no setting", nullptr, "Pic", false, 216, 72},
      {"run-time mode", "1", "Pic", true, 216, 72},
      {"media clip", "1", "Clip", false, 216, 72},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The "no setting" row relies on null deleting the "0" that the row before it wrote.
    setSetting("ImagesOriginalSize", c.setting);
    auto p = open();
    auto s = shape(p, c.shape);
    // The string_view makes this a comparison of text; comparing the const char pointers directly
    // would compare addresses.
    const QString value = std::string_view(c.shape) == "Clip" ? dir + QStringLiteral("/clip.mp4") : bigPng;
    // No show is running in any row, so the "run-time mode" row differs from the first one by this
    // argument alone.
    fillByNumber(p, c.shape, value, false, c.runTime);
    EXPECT_DOUBLE_EQ(s->Width(), c.width);
    EXPECT_DOUBLE_EQ(s->Height(), c.height);
    // The top left corner stays where it was.
    EXPECT_DOUBLE_EQ(s->Left(), 100);
    EXPECT_DOUBLE_EQ(s->Top(), 50);
    p->Close();
  }
}

// Counts geometry changes to see how often the shape is nudged for a redraw. Setting "1" adds one
// touch to what the version does by itself: 14.0 goes from 2 changes to 4, and 16.0 from 0 to 2. A
// missing file causes no touch, even for 12.0, which otherwise makes two.
TEST_F(LinkedObjectTest, RedrawTouchByVersionAndSetting) {
  struct Case {
    const char* version;
    const char* touchSetting;
    const char* value;  // "big" or "missing"
    int moves;          // geometry changes: two per touch
  } cases[] = {
      {"12.0", nullptr, "big", 4}, {"14.0", nullptr, "big", 2}, {"14.0", "1", "big", 4},
      {"16.0", nullptr, "big", 0}, {"16.0", "1", "big", 2},     {"11.0", nullptr, "big", 0},
      {"12.0", nullptr, "missing", 0},
  };
  for (const auto& c : cases) {
    // The null setting is replaced by "-" because appending a null pointer to a std::string is
    // undefined.
    SCOPED_TRACE(std::string(c.version) + " " + (c.touchSetting ? c.touchSetting : "-") + " " + c.value);
    setSetting("TouchObjectAfterUpdate", c.touchSetting);
    auto p = open();
    // The application is shared by the cases of this test, so each one must set its version again
    // before the fill.
    p->Application()->SetVersion(QString::fromUtf8(c.version));
    auto s = shape(p, "Pic");
    // Done before the listener is added, or this move would be counted as well.
    s->SetLeft(100.37);  // not a whole number of points: the touch must still come back exactly
    int moves = 0;
    const auto handle = p->AddChangeListener([&](const office::ShapeChange& change) {
      if (change.kind == office::ChangeKind::Geometry) ++moves;
    });
    const QString value = std::string_view(c.value) == "big" ? bigPng : dir + QStringLiteral("/missing.png");
    gSplash = std::make_shared<FakeSplash>();  // collects the report of the missing file
    fillByNumber(p, "Pic", value, true, true);
    gSplash.reset();
    // The listener holds a reference to the local counter, so it must be gone before the counter
    // goes out of scope and before the presentation closes.
    p->RemoveChangeListener(handle);
    EXPECT_EQ(moves, c.moves);
    // Deliberately an exact comparison, not EXPECT_DOUBLE_EQ: adding and subtracting an offset
    // could leave a rounding error in the last bits, and repeated fills would add up such errors.
    EXPECT_EQ(s->Left(), 100.37);
    p->Close();
  }
}

TEST_F(LinkedObjectTest, NewTargetAndCachedCopySurviveSaveAndReopen) {
  auto p = open();
  // False is the normal return of a design-time fill. Whether the picture was really put in is
  // shown by the checks further down.
  ASSERT_FALSE(fillByNumber(p, "Pic", bigPng, false, false));
  p->Save();
  p->Close();

  // The presentation shows the new picture without its source.
  const std::string pngBytes = readFile(bigPng);
  // The bytes must be read before this. From here on, the copy inside the deck is the only place
  // the picture can come from.
  QFile::remove(bigPng);
  bool cached = false;
  // Compares whole contents, so the copy must be stored byte for byte and not encoded again; the
  // name of the part does not matter.
  for (const auto& [name, bytes] : readZip(deck))
    if (name.starts_with("ppt/media/") && bytes == pngBytes) cached = true;
  EXPECT_TRUE(cached);

  auto reopened = open();
  auto s = shape(reopened, "Pic");
  EXPECT_EQ(s->Type(), office::msoLinkedPicture);
  EXPECT_EQ(s->LinkFormat()->SourceFullName(), bigPng);
  // Scaling by 1 relative to the original size brings back the picture's own size. With the source
  // deleted, 30 x 22.5 can only come from the cached copy.
  s->ScaleHeight(1, office::msoTrue, office::msoScaleFromTopLeft);
  s->ScaleWidth(1, office::msoTrue, office::msoScaleFromTopLeft);
  EXPECT_DOUBLE_EQ(s->Width(), 30);
  EXPECT_DOUBLE_EQ(s->Height(), 22.5);
}

// A picture in a folder whose name is not UTF-8 (Latin-1 here) is found, linked and copied by
// its bytes, and the link names the same file after a save.
TEST_F(LinkedObjectTest, APictureInAFolderNamedInAnyBytesIsLinkedAndCached) {
  // A hex escape runs on as long as hex digits follow. Here "p" and "t" end the two escapes; a
  // letter from a to f or a digit in their place would be swallowed into the number.
  const QByteArray folder = sys::encodeFileName(dir) + "/d\xE9p\xF4t";
  ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
  const std::string pngBytes = readFile(bigPng);
  // Moved in by bytes: the image writer takes text names.
  ASSERT_EQ(std::rename(sys::encodeFileName(bigPng).constData(), (folder + "/big.png").constData()), 0);
  // The decoded text must encode back to exactly these bytes, as it is the only form in which the
  // path travels through the fill and the link.
  const QString picture = sys::decodeFileName(folder + "/big.png");

  auto p = open();
  fillByNumber(p, "Pic", picture, true, false);
  EXPECT_EQ(shape(p, "Pic")->Visible(), office::msoTrue);
  p->Save();
  p->Close();

  bool cached = false;
  for (const auto& [name, bytes] : readZip(deck))
    if (name.starts_with("ppt/media/") && bytes == pngBytes) cached = true;
  EXPECT_TRUE(cached);
  auto reopened = open();
  // Compared as bytes on disk, not as text, so a link that merely looks the same but names another
  // file would fail.
  EXPECT_EQ(sys::encodeFileName(shape(reopened, "Pic")->LinkFormat()->SourceFullName()), folder + "/big.png");
}

// A record without a picture after one with a picture: the window keeps the shape to select,
// but neither the previous picture nor its link, in the file saved and reopened as well.
// Whatever the reason a value gives no picture, the shape shows none, in the window and in the
// saved file, as for an empty value; the next record with a picture shows it again.
TEST_F(LinkedObjectTest, AValueWithoutAPictureAtDesignTimeLeavesNoPreviousPicture) {
  const QString noPicture = dir + QStringLiteral("/random.jpg");
  std::string noise(3000, '\0');
  // A fixed formula instead of random data, so each run tries the same bytes: values from 0 to
  // 250, starting with 13, 151, 38.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 251);
  writeFile(noPicture, noise);
  const std::string pngBytes = readFile(bigPng);
  // Looks into the file on disk, so it shows the state of the last Save and nothing filled since.
  const auto holdsPicture = [&] {
    for (const auto& [name, bytes] : readZip(deck))
      if (name.starts_with("ppt/media/") && bytes == pngBytes) return true;
    return false;
  };
  const struct {
    const char* what;
    QString value;
  } cases[] = {{"an empty value", {}},
               {"a missing file", dir + QStringLiteral("/missing.png")},
               {"bytes that are no picture", noPicture}};
  // The deck is not rebuilt between cases. Each one ends by saving the big picture again, so the
  // second and third open a deck that already holds it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gSplash = std::make_shared<FakeSplash>();  // takes the report of a file that gives no picture
    auto p = open();
    ASSERT_FALSE(fillByNumber(p, "Pic", bigPng, false, false));
    p->Save();
    // Proves that the picture had reached the file; without this, finding it absent later would
    // say nothing.
    ASSERT_TRUE(holdsPicture());

    EXPECT_FALSE(fillByNumber(p, "Pic", c.value, false, false));
    EXPECT_EQ(shape(p, "Pic")->LinkFormat()->SourceFullName(), QString());
    p->Save();
    p->Close();
    // Clearing the link is not enough: the saved package must have dropped the cached bytes of the
    // previous picture too.
    EXPECT_FALSE(holdsPicture());

    auto reopened = open();
    auto s = shape(reopened, "Pic");
    EXPECT_EQ(s->Type(), office::msoLinkedPicture);
    EXPECT_EQ(s->Visible(), office::msoTrue);
    EXPECT_EQ(s->LinkFormat()->SourceFullName(), QString());
    // The shape is still a linked picture with an empty link after reopening, which is what lets a
    // later value fill it again.
    EXPECT_FALSE(fillByNumber(reopened, "Pic", bigPng, false, false));
    EXPECT_EQ(s->LinkFormat()->SourceFullName(), bigPng);
    reopened->Save();
    reopened->Close();
    EXPECT_TRUE(holdsPicture());
    gSplash.reset();
  }
}

// Both controls return false whether or not they took the value. They treat an empty value
// differently: the browser goes to a blank page, while the player keeps its clip.
TEST_F(LinkedObjectTest, ControlsAtDesignTime) {
  auto p = open();
  auto browser = shape(p, "Browser");
  auto player = shape(p, "Player");

  EXPECT_FALSE(fillByNumber(p, "Browser", {}, false, false));
  EXPECT_EQ(control(browser, "locationurl"), QStringLiteral("about:blank"));
  // Controls take the value as it is, never as a path.
  EXPECT_FALSE(fillByNumber(p, "Browser", QStringLiteral("report.html"), false, false));
  // A linked picture given such a relative name would have the folder of the deck put in front.
  EXPECT_EQ(control(browser, "locationurl"), QStringLiteral("report.html"));

  EXPECT_FALSE(fillByNumber(p, "Player", QStringLiteral("intro.wmv"), false, false));
  EXPECT_EQ(control(player, "url"), QStringLiteral("intro.wmv"));
  EXPECT_FALSE(fillByNumber(p, "Player", {}, false, false));
  EXPECT_EQ(control(player, "url"), QStringLiteral("intro.wmv"));

  // A hidden player keeps its clip, and is shown again at design time.
  player->SetVisible(office::msoFalse);
  // The new clip is ignored because the player is hidden at the time of the call, although the
  // same call then shows it. A second fill would be needed to change the clip.
  EXPECT_FALSE(FillLinkedObjectShape(p->FullName(), player, QStringLiteral("other.wmv"), false, false));
  EXPECT_EQ(control(player, "url"), QStringLiteral("intro.wmv"));
  EXPECT_EQ(player->Visible(), office::msoTrue);
}

// During a show a hidden player is neither given the new clip nor made visible, unlike at design
// time. The result is false in run-time mode as well, even when the clip was taken.
TEST_F(LinkedObjectTest, PlayerDuringShowOnlyWhenVisible) {
  gSlideShowRunning = true;
  auto p = open();
  auto player = shape(p, "Player");
  EXPECT_FALSE(fillByNumber(p, "Player", QStringLiteral("a.wmv"), true, true));
  EXPECT_EQ(control(player, "url"), QStringLiteral("a.wmv"));
  player->SetVisible(office::msoFalse);
  EXPECT_FALSE(fillByNumber(p, "Player", QStringLiteral("b.wmv"), true, true));
  EXPECT_EQ(control(player, "url"), QStringLiteral("a.wmv"));
  EXPECT_EQ(player->Visible(), office::msoFalse);
}

// The browser navigates only if it is visible, is addressed by slide number and that slide is the
// one on screen. In the other rows it stays on its start page.
TEST_F(LinkedObjectTest, BrowserDuringShowOnlyOnScreen) {
  struct Case {
    const char* what;
    double slide;  // 0: the master's browser
    std::int32_t position;
    bool hidden;
    bool byShape;
    QString value;
    QString shown;  // "" : not navigated
  } cases[] = {
      {"on screen", 1, 1, false, false, QStringLiteral("https://a.example/"), QStringLiteral("https://a.example/")},
      {"empty value on screen", 1, 1, false, false, {}, QStringLiteral("about:blank")},
      {"another slide on screen", 1, 2, false, false, QStringLiteral("https://a.example/"), {}},
      {"hidden", 1, 1, true, false, QStringLiteral("https://a.example/"), {}},
      {"on the master", 0, 1, false, false, QStringLiteral("https://a.example/"), {}},
      {"given as a shape", 1, 1, false, true, QStringLiteral("https://a.example/"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetGlobals();
    gSlideShowRunning = true;
    auto real = open();
    // Wraps the real presentation and adds a view whose position says which slide is showing, so
    // no actual show is needed.
    auto show = std::make_shared<ShowPresentation>(real);
    show->view->position = c.position;
    auto browser = c.slide == 0 ? masterShape(real, "MasterBrowser") : shape(real, "Browser");
    if (c.hidden) browser->SetVisible(office::msoFalse);
    // The call by shape passes neither a slide number nor the show double, only the name of the
    // presentation and the shape.
    const bool result = c.byShape ? FillLinkedObjectShape(real->FullName(), browser, c.value, true, true)
                                  : FillLinkedObject(show, real->FullName(), c.slide, browser->ZOrderPosition(),
                                                     c.value, true, true);
    EXPECT_FALSE(result);
    EXPECT_EQ(control(browser, "locationurl"), c.shown.isEmpty() ? QStringLiteral("https://start.example/") : c.shown);
    // hideOnError is true throughout, yet a browser that was not navigated must keep the
    // visibility it had.
    EXPECT_EQ(browser->Visible(), c.hidden ? office::msoFalse : office::msoTrue);
    real->Close();
  }
}

// Puts a scripted browser in place of the one on slide 1, so that tests can decide how often it
// refuses or reports being busy and can count the calls. Time comes from a virtual clock, so long
// waits cost no real time.
class BrowserShowTest : public LinkedObjectTest {
 protected:
  void SetUp() override {
    LinkedObjectTest::SetUp();
    // Must follow the base SetUp, which resets the globals and writes the deck opened below.
    gSlideShowRunning = true;
    real = open();
    show = std::make_shared<ShowPresentation>(real);
    number = shape(real, "Browser")->ZOrderPosition();
    // The swap is keyed by slide and shape number, so the number has to be read from the real
    // shape first. From then on, a lookup through show gives the double.
    show->swaps[{1, number}] = std::make_shared<BrowserShape>(shape(real, "Browser"), browser);
  }
  bool fill(const QString& value) { return FillLinkedObject(show, real->FullName(), 1, number, value, true, true); }

  sys::VirtualClock clock;
  std::shared_ptr<office::Presentation> real;
  std::shared_ptr<ShowPresentation> show;
  std::shared_ptr<FakeBrowser> browser = std::make_shared<FakeBrowser>();
  std::int32_t number = 0;
};

// Three busy answers and one that is ready make four reads. At 200 ms each the busy ones take 600
// ms, far from the limit. The posted callback can only have run if the wait let events through.
TEST_F(BrowserShowTest, WaitsWhileBusyLettingEventsRun) {
  browser->busyReads = 3;
  browser->onBusyRead = [this] { clock.set(clock.now().addMSecs(200)); };
  bool posted = false;
  sys::post([&] { posted = true; });
  EXPECT_FALSE(fill(QStringLiteral("https://a.example/")));
  EXPECT_EQ(browser->address, QStringLiteral("https://a.example/"));
  EXPECT_EQ(browser->busyCalls, 4);
  EXPECT_TRUE(posted);
}

// The browser stays busy for good and each read moves the clock by 250 ms, so the limit of 30000
// ms is reached after about 120 reads. The upper bound leaves room for two more.
TEST_F(BrowserShowTest, PageThatNeverLoadsIsGivenUp) {
  browser->busyReads = -1;
  browser->onBusyRead = [this] { clock.set(clock.now().addMSecs(250)); };
  const QDateTime start = clock.now();
  EXPECT_FALSE(fill(QStringLiteral("https://slow.example/")));
  const qint64 waited = start.msecsTo(clock.now());
  EXPECT_GE(waited, 30000);
  EXPECT_LE(waited, 30500);
}

// The first Navigate is refused, the second succeeds, and in between the posted callback changes
// the slide on screen. The wait for loading must then be skipped, hence no busy read at all.
TEST_F(BrowserShowTest, NoWaitWhenTheShowHasMovedOn) {
  browser->busyReads = -1;
  browser->refusals = 1;
  // The show moves on while the browser refuses (its failure yields to the event loop).
  sys::post([this] { show->view->position = 2; });
  EXPECT_FALSE(fill(QStringLiteral("https://a.example/")));
  EXPECT_EQ(browser->navigateCalls, 2);
  EXPECT_EQ(browser->busyCalls, 0);
}

// One attempt and up to 30 retries: 2 refusals give 3 calls, 30 give 31 with the last one
// succeeding, and a browser that always refuses is left after 31 calls without an address.
TEST_F(BrowserShowTest, RefusingBrowserIsRetriedThenGivenUp) {
  struct Case {
    int refusals, calls;
    bool navigated;
  } cases[] = {{2, 3, true}, {30, 31, true}, {-1, 31, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusals);
    *browser = FakeBrowser{};
    // The reset above assigns into the existing object because the swapped shape was given that
    // one; pointing browser at a new object would leave the shape with the old one and its counts.
    browser->refusals = c.refusals;
    EXPECT_FALSE(fill(QStringLiteral("https://a.example/")));
    EXPECT_EQ(browser->navigateCalls, c.calls);
    EXPECT_EQ(browser->address.isEmpty(), !c.navigated);
    EXPECT_EQ(shape(real, "Browser")->Visible(), office::msoTrue);
  }
}

// The four calls cover a shape number out of range, a slide number out of range, no presentation
// and no shape. Each must return false without an exception and leave its cause in the debug log.
TEST_F(LinkedObjectTest, FailuresAreTracedNeverRaised) {
  gDebug = true;
  auto p = open();
  EXPECT_FALSE(FillLinkedObject(p, p->FullName(), 1, 99, bigPng, true, true));
  EXPECT_FALSE(FillLinkedObject(p, p->FullName(), 9, 1, bigPng, true, true));
  EXPECT_FALSE(FillLinkedObject(nullptr, p->FullName(), 1, 1, bigPng, true, true));  // no application
  EXPECT_FALSE(FillLinkedObjectShape(p->FullName(), nullptr, bigPng, true, true));
  const QString log = QString::fromStdString(readFile(modDebug::DebugLogPath()));
  // One line per failure: number, source and description.
  EXPECT_TRUE(log.contains(QStringLiteral(" Shapes.Item Shapes.Item : Item 99 is out of range")));
  EXPECT_TRUE(log.contains(QStringLiteral(" Slides.Item Slides.Item : Item 9 is out of range")));
  // Two, one for the missing presentation and one for the missing shape.
  EXPECT_EQ(log.count(QStringLiteral("424 KR11ENT.modGlobalFunctions Object required")), 2);
  EXPECT_FALSE(log.contains(QStringLiteral("FillLinkedObject 1")));
}

// The link refuses a new source, as opposed to the file being missing. Run-time mode leaves the
// shape visible despite hideOnError; design-time mode hides it during a show, but only with
// hideOnError.
TEST_F(LinkedObjectTest, RefusedSourceHidesOnlyOutsideRunTimeMode) {
  struct Case {
    const char* what;
    bool show, hideOnError, runTime;
    bool startHidden, visible;
  } cases[] = {
      {"run-time mode keeps the shape", true, true, true, false, true},
      {"design-time mode during a show hides", true, true, false, false, false},
      {"without HideOnError nothing changes", true, false, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetGlobals();
    gSlideShowRunning = c.show;
    auto p = open();
    auto real = shape(p, "Pic");
    if (c.startHidden) real->SetVisible(office::msoFalse);
    // Passed as a shape, since a lookup by number would find the real one. The wrapper acts on
    // real, so the effects are checked there.
    auto refusing = std::make_shared<RefusingLinkShape>(real);
    EXPECT_FALSE(FillLinkedObjectShape(p->FullName(), refusing, bigPng, c.hideOnError, c.runTime));
    EXPECT_EQ(real->Visible(), c.visible ? office::msoTrue : office::msoFalse);
    EXPECT_EQ(real->LinkFormat()->SourceFullName(), QStringLiteral("/old/old.png"));
    p->Close();
  }
}

TEST_F(LinkedObjectTest, FillsThePresentationItIsGiven) {
  const QString second = dir + QStringLiteral("/second.pptx");
  QFile::copy(deck, second);
  // Needed for the calls below that pass no presentation: the open ones are then searched through
  // this application.
  gPowerPoint = app;
  auto first = open();
  auto active = app->Presentations()->Open(second);  // opened last: the active one
  // The second deck is a copy of the first, so this number finds the same picture in both.
  const std::int32_t pic = shape(first, "Pic")->ZOrderPosition();

  EXPECT_TRUE(FillLinkedObject(first, first->FullName(), 1, pic, bigPng, true, true));
  EXPECT_EQ(shape(first, "Pic")->LinkFormat()->SourceFullName(), bigPng);
  EXPECT_EQ(shape(active, "Pic")->LinkFormat()->SourceFullName(), QStringLiteral("/old/old.png"));

  // Without one, the presentation named by the full name; the active one when none is.
  const QString small = dir + QStringLiteral("/pics/small.png");
  EXPECT_TRUE(FillLinkedObject(nullptr, first->FullName(), 1, pic, small, true, true));
  EXPECT_EQ(shape(first, "Pic")->LinkFormat()->SourceFullName(), small);
  // No open presentation has this name, so the active one is filled. Its link was still the old
  // one until here, which makes the change visible.
  EXPECT_TRUE(FillLinkedObject(nullptr, dir + QStringLiteral("/other.pptx"), 1, pic, small, true, true));
  EXPECT_EQ(shape(active, "Pic")->LinkFormat()->SourceFullName(), small);
}

TEST_F(LinkedObjectTest, MasterShapeByNumberOrByShape) {
  auto p = open();
  auto master = masterShape(p, "MasterPic");
  // Slide number 0 selects the master, with the shape number counted among the master's own
  // shapes.
  EXPECT_TRUE(FillLinkedObject(p, p->FullName(), 0, master->ZOrderPosition(), bigPng, true, true));
  EXPECT_EQ(master->LinkFormat()->SourceFullName(), bigPng);
  // Relative values resolve against the presentation named, whatever the shape's container.
  EXPECT_TRUE(FillLinkedObjectShape(p->FullName(), master, QStringLiteral("pics/small.png"), true, true));
  EXPECT_EQ(master->LinkFormat()->SourceFullName(), dir + QStringLiteral("/pics/small.png"));
}

}  // namespace
}  // namespace korrin::test
