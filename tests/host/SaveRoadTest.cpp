// The save road on real files: the host raises PresentationSave before writing, the add-in
// writes the file itself with blank values, its tags and the notice slide, and puts the values
// back; presentations of every stored tag version come out migrated and stamped.
#include "HostFixture.h"

#include "common/Globals.h"
#include "common/NoticeSlide.h"
#include "connections/clsConnection.h"
#include "model/clsPresentation.h"
#include "platform/AppError.h"
#include "platform/office/OfficeApplication.h"
#include "platform/pptx/PptxPresentation.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScriptedUi.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace korrin::test {
namespace {

// The tests look at a deck from two sides: through app_, where the add-in fills and saves it, and
// through onDisk(), which shows what was really written.
class SaveRoadTest : public HostFixture {
 protected:
  // The file as a reader without the add-in sees it.
  std::shared_ptr<office::Presentation> onDisk(const QString& path) {
    // A separate application is created for the reading. The add-in's event sinks hang on app_, so
    // nothing here fills the blanks or removes the notice slide.
    return pptx::PptxApplication::create()->Presentations()->Open(path, office::msoTrue);
  }
  static QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  PresentationBuilder revenueDeck() {
    // One field reading Region from row 1 of connection 001. Its text is "old" until the add-in
    // fills it, then North.
    return dataDeck({textField(QStringLiteral("Region"), QStringLiteral("001"), QStringLiteral("Region"), 1)});
  }
};

TEST_F(SaveRoadTest, TheFileHoldsBlankValuesTagsAndTheNoticeWhileTheOpenPresentationKeepsItsValues) {
  connect();
  const auto p = openDeck(revenueDeck());
  const QString path = p->FullName();
  ASSERT_EQ(textOf(shapeOf(p, 1)), QStringLiteral("North"));
  // Marked as changed first, so that msoTrue after the save is the save's own doing.
  p->SetSaved(office::msoFalse);

  save(p);

  const auto file = onDisk(path);
  // The notice slide is put in front, which moves the deck's only slide to position 2; the field
  // is therefore read from slide 2 below.
  ASSERT_EQ(file->Slides()->Count(), 2);
  EXPECT_EQ(tagsOf(file->Slides()->Item(1)->Tags()).count(QString(modGlobalFunctions::kViewerSlideTag)), 1u);
  // Trimmed because a blanked value may still consist of white space.
  EXPECT_EQ(textOf(shapeOf(file, 1, 2)).trimmed(), QString());
  const auto tags = tagsOf(file->Tags());
  EXPECT_EQ(tags.at(QStringLiteral("MUNDARIX VERSION")), QStringLiteral("12"));
  EXPECT_EQ(tags.at(QStringLiteral("MUNDARIX PRODUCTNAME")), QStringLiteral("KR11ENT"));
  EXPECT_EQ(tags.count(QStringLiteral("MUNDARIX DISPLAYTYPE")), 1u);

  EXPECT_EQ(p->Slides()->Count(), 1);
  EXPECT_EQ(textOf(shapeOf(p, 1)), QStringLiteral("North"));
  EXPECT_EQ(p->Saved(), office::msoTrue);
  // A flag left set would keep presentations opened later from getting a model.
  EXPECT_FALSE(gSaving);

  close(p);
  const auto again = openFile(path);
  // Opening takes the notice slide out again and refills the field, yet the deck still counts as
  // saved, so a user who only looks at it is not asked to save.
  EXPECT_EQ(again->Slides()->Count(), 1);
  EXPECT_EQ(textOf(shapeOf(again, 1)), QStringLiteral("North"));
  EXPECT_EQ(again->Saved(), office::msoTrue);
}

TEST_F(SaveRoadTest, AFailedWriteKeepsTheOldFileRaisesToTheHostAndLeavesNoSavingFlag) {
  connect();
  const QString path = freshDir(QStringLiteral("ro")) + QStringLiteral("/deck.pptx");
  revenueDeck().save(path);
  // Taken before the deck is opened, so the later comparison covers everything the add-in does to
  // the file.
  const QByteArray before = bytes(path);
  const auto p = openFile(path, true);
  ASSERT_EQ(textOf(shapeOf(p, 1)), QStringLiteral("North"));
  bool raised = false;
  try {
    // The sinks are called directly, as the host would call them, so the AppError arrives in this
    // test's own catch.
    for (const auto& sink : app_->EventSinks()) sink->PresentationSave(p);
  } catch (const AppError& e) {
    raised = true;
    // The global error text has to match the exception that reaches the host.
    EXPECT_EQ(gErrDescription, e.description());
  }
  EXPECT_TRUE(raised);
  EXPECT_EQ(bytes(path), before);
  EXPECT_FALSE(gSaving);
  // The presentation is as it was before the road: no notice slide, its values shown.
  EXPECT_EQ(p->Slides()->Count(), 1);
  EXPECT_EQ(textOf(shapeOf(p, 1)), QStringLiteral("North"));
  // The next presentation opened gets its model and is filled.
  const std::size_t models = addin().PresentationList->size();
  const auto next = openDeck(revenueDeck(), QStringLiteral("next.pptx"));
  // The deck whose save failed is still open and keeps its model, so the list grows by exactly
  // one.
  EXPECT_EQ(addin().PresentationList->size(), models + 1);
  EXPECT_EQ(textOf(shapeOf(next, 1)), QStringLiteral("North"));
}

// Saved into another folder, a deck keeps reading the files its relative data paths named:
// each is rewritten for the new folder and the user is told which; absolute ones stay; the
// window reads on as before and the copy opened from its new place reads the same data.
TEST_F(SaveRoadTest, SaveAsIntoAnotherFolderKeepsTheRelativeDataPathsOnTheSameFiles) {
  connect();
  const QString absolute = database();
  {
    // The block closes the file, and so flushes it, before the deck reads it. The columns are
    // separated by tabs, and row 2 is West.
    QFile regions(dir_ + QStringLiteral("/regions.csv"));
    ASSERT_TRUE(regions.open(QIODevice::WriteOnly));
    regions.write("Region\tAmount\nEast\t1\nWest\t2\n");
  }
  PresentationBuilder b;
  b.presentationTags.emplace_back(QStringLiteral("MUNDARIX VERSION"), QStringLiteral("12"));
  const auto record = [&](int number, std::int32_t type, const QString& description, const QString& source) {
    clsConnection c;
    c.ConnectionType(type);
    c.ConnectionDescription(description);
    c.ConnectionFirstRowFieldNames(true);
    // A text file's path is kept in a field of its own, while a database's path is part of its
    // connection string. The two kinds are therefore rewritten in different places.
    if (type == clsConnection::kTextFile) c.ConnectionFileString(source);
    else c.ConnectionString(source);
    c.RecordsetSQL(QStringLiteral("SELECT Revenue, Region FROM t"));
    c.RecordsetColumns(QStringLiteral("*"));
    b.presentationTags.emplace_back(QStringLiteral("MUNDARIX CONNECTION%1").arg(number, 3, 10, QLatin1Char('0')),
                                    c.TagString());
  };
  record(1, clsConnection::kDatabase, QStringLiteral("Sales"), QStringLiteral("Provider=SQLite;Data Source=sales.db"));
  record(2, clsConnection::kTextFile, QStringLiteral("Regions"), QStringLiteral("regions.csv"));
  record(3, clsConnection::kDatabase, QStringLiteral("Fixed"), QStringLiteral("Provider=SQLite;Data Source=") + absolute);
  SlideSpec& slide = b.addSlide(QStringLiteral("Blank"));
  // Rows 1, 2 and 2 give North, West and South. The three texts differ, so a field reading from
  // the wrong connection would be noticed.
  slide.add(textField(QStringLiteral("Sales"), QStringLiteral("001"), QStringLiteral("Region"), 1));
  slide.add(textField(QStringLiteral("Regions"), QStringLiteral("002"), QStringLiteral("Region"), 2));
  slide.add(textField(QStringLiteral("Fixed"), QStringLiteral("003"), QStringLiteral("Region"), 2));
  // The deck lies in the folder of its data files, which is where sales.db and regions.csv are
  // looked up.
  const QString path = dir_ + QStringLiteral("/deck.pptx");
  b.save(path);
  const auto p = openFile(path);
  const QStringList shown{QStringLiteral("North"), QStringLiteral("West"), QStringLiteral("South")};
  const auto texts = [](const std::shared_ptr<office::Presentation>& deck) {
    QStringList out;
    for (int i = 1; i <= 3; ++i) out << textOf(shapeOf(deck, i));
    return out;
  };
  ASSERT_EQ(texts(p), shown);

  const QString elsewhere = freshDir(QStringLiteral("elsewhere"));
  // The way from the new folder back to the old one. With /t/old and /t/new it would be ../old,
  // and regions.csv would turn into ../old/regions.csv.
  const QString up = QDir(elsewhere).relativeFilePath(dir_);
  ASSERT_TRUE(up.startsWith(QLatin1String("../")));
  const QString newPath = elsewhere + QStringLiteral("/copy.pptx");
  // Scripted before the save that triggers it. The text has Regions ahead of Sales, although Sales
  // is connection 001, and Fixed is missing because its absolute path stays as it is.
  ui::ScriptedUi::current()->expectMessage(
      ui::vbOK,
      QStringLiteral("these data paths were rewritten:\n\nRegions: regions.csv \u2192 %1/regions.csv\n"
                     "Sales: Provider=SQLite;Data Source=sales.db \u2192 Provider=SQLite;Data Source=%1/sales.db")
          .arg(up));
  // The new name is set before the save, so the add-in finds the presentation already pointing at
  // the new folder while the paths still fit the old one.
  std::dynamic_pointer_cast<pptx::PptxPresentation>(p)->setFileName(newPath, false);
  save(p);
  EXPECT_EQ(ui::ScriptedUi::current()->pending(), 0) << "the user was not told";

  const auto tags = tagsOf(onDisk(newPath)->Tags());
  // The line break in the pattern marks the end of the path, so a path with something left over
  // behind it would not match. For the text file a break in front pins the beginning as well.
  EXPECT_TRUE(tags.at(QStringLiteral("MUNDARIX CONNECTION001")).contains(QStringLiteral("Data Source=") + up + QStringLiteral("/sales.db\n")));
  EXPECT_TRUE(tags.at(QStringLiteral("MUNDARIX CONNECTION002")).contains(QStringLiteral("\n") + up + QStringLiteral("/regions.csv\n")));
  EXPECT_TRUE(tags.at(QStringLiteral("MUNDARIX CONNECTION003")).contains(QStringLiteral("Data Source=") + absolute + QStringLiteral("\n")));
  EXPECT_EQ(texts(p), shown);
  // Read again, the window's connections reach the same files.
  addin().PresentationList->front()->FillValues(true);
  EXPECT_EQ(texts(p), shown);
  // Saved again where it now is: nothing more to rewrite, nothing said.
  p->SetSaved(office::msoFalse);
  // No message is scripted for this save: the paths already fit the folder and must not be
  // rewritten a second time.
  save(p);

  close(p);
  // This fill starts from the tags in the new file, so it depends on the rewritten paths and not
  // on connections still held by the first window.
  EXPECT_EQ(texts(openFile(newPath)), shown);
}

TEST_F(SaveRoadTest, APresentationWithoutTheVersionTagIsSavedUnchanged) {
  connect();
  // Built without dataDeck(), so it carries no tags. The save has to leave it that way: no notice
  // slide, no blanked text and no version stamp.
  PresentationBuilder plain;
  plain.addSlide(QStringLiteral("Blank")).add(ShapeSpec::textBox(QStringLiteral("Box"), QStringLiteral("text")));
  const auto p = openDeck(plain);
  save(p);
  const auto file = onDisk(p->FullName());
  EXPECT_EQ(file->Slides()->Count(), 1);
  EXPECT_EQ(textOf(shapeOf(file, 1)), QStringLiteral("text"));
  EXPECT_TRUE(tagsOf(file->Tags()).empty());
}

TEST_F(SaveRoadTest, TheDisabledSettingLeavesSavingToTheHost) {
  connect();
  const auto p = openDeck(revenueDeck());
  // Set only after opening, so the field has already been filled. The file then holds North, where
  // the add-in's own save would have written a blank.
  setSetting(QStringLiteral("Disabled"), "1");
  save(p);
  const auto file = onDisk(p->FullName());
  EXPECT_EQ(file->Slides()->Count(), 1);
  EXPECT_EQ(textOf(shapeOf(file, 1)), QStringLiteral("North"));
}

TEST_F(SaveRoadTest, EveryStoredVersionIsMigratedAndStampedAndThePreviousProductsNameReplacedOnSave) {
  connect();
  for (const int version : {2, 3, 4, 5, 6, 8, 10, 11, 12}) {
    SCOPED_TRACE(version);
    PresentationBuilder deck = revenueDeck();
    // Relies on dataDeck() putting the version tag first; another tag in front of it would be
    // overwritten instead.
    deck.presentationTags[0].second = QString::number(version);
    deck.presentationTags.emplace_back(QStringLiteral("MUNDARIX PRODUCTNAME"), QStringLiteral("KR10ENT"));
    // Versions 2 to 8 in the list warn while opening, so the answer has to be waiting before
    // openDeck(). From 10 on nothing is scripted.
    if (version < 10) ui::ScriptedUi::current()->expectMessage(1, QStringLiteral("will not be compatible"));
    const auto p = openDeck(deck, QStringLiteral("v%1.pptx").arg(version));
    EXPECT_EQ(textOf(shapeOf(p, 1)), QStringLiteral("North"));
    // Migration stamps at opening; a current deck keeps the name it came with until it is saved.
    const auto opened = tagsOf(p->Tags());
    EXPECT_EQ(opened.at(QStringLiteral("MUNDARIX VERSION")), QStringLiteral("12"));
    EXPECT_EQ(opened.at(QStringLiteral("MUNDARIX PRODUCTNAME")),
              version == 12 ? QStringLiteral("KR10ENT") : QStringLiteral("KR11ENT"));

    save(p);
    // The stamp is checked in the open presentation and in the file, since the save has to leave
    // both with the new name.
    for (const auto& tags : {tagsOf(p->Tags()), tagsOf(onDisk(p->FullName())->Tags())}) {
      EXPECT_EQ(tags.at(QStringLiteral("MUNDARIX VERSION")), QStringLiteral("12"));
      EXPECT_EQ(tags.at(QStringLiteral("MUNDARIX PRODUCTNAME")), QStringLiteral("KR11ENT"));
    }
    close(p);
  }
}

TEST_F(SaveRoadTest, ModelsComeWithOpenAndNewAndGoWithClose) {
  connect();
  const auto a = openDeck(revenueDeck(), QStringLiteral("a.pptx"));
  const auto b = openDeck(revenueDeck(), QStringLiteral("b.pptx"));
  EXPECT_EQ(addin().PresentationList->size(), 2u);
  EXPECT_EQ(splashes_.size(), 2u);  // the progress window is shown unless switched off
  close(a);
  ASSERT_EQ(addin().PresentationList->size(), 1u);
  // Checks which model went, not just how many: closing a has to leave the one that belongs to b.
  EXPECT_EQ(addin().PresentationList->front()->ActivePresentation(), b);
  close(b);
  // A new presentation alone drops what was left and holds exactly its own model.
  const auto n = newPresentation();
  ASSERT_EQ(addin().PresentationList->size(), 1u);
  EXPECT_EQ(addin().PresentationList->front()->ActivePresentation(), n);

  setSetting(QStringLiteral("HideProgressMeterOpen"), "1");
  openDeck(revenueDeck(), QStringLiteral("c.pptx"));
  // Still the two from a and b: neither the new presentation nor c, opened with the setting on,
  // has shown a progress window.
  EXPECT_EQ(splashes_.size(), 2u);
  EXPECT_FALSE(addin().PresentationList->back()->ShowProgressMeter());

  // While the save road writes, or during automation, an opened presentation gets no model.
  for (bool* flag : {&gSaving, &gAutomationRunning}) {
    *flag = true;
    // Counted anew for each flag, so only this opening is measured. The text "old" below is the
    // deck's unfilled content, which shows that no values were read either.
    const std::size_t models = addin().PresentationList->size();
    const auto p = openDeck(revenueDeck(), QStringLiteral("d.pptx"));
    EXPECT_EQ(addin().PresentationList->size(), models);
    EXPECT_EQ(textOf(shapeOf(p, 1)), QStringLiteral("old"));
    *flag = false;
  }
}

TEST_F(SaveRoadTest, PrintingLetsTheHostAskAgainFromVersionTenOn) {
  connect();
  const auto p = openDeck(revenueDeck());
  // The pair sits on both sides of the limit and also catches a comparison as text, in which
  // "10.0" would come before "9.0".
  for (const auto& [version, expected] : {std::pair{"9.0", office::ppAlertsNone}, std::pair{"10.0", office::ppAlertsAll}}) {
    app_->SetVersion(QString::fromLatin1(version));
    // Put back to ppAlertsNone in each pass, so that ppAlertsAll can only have been set by the
    // print event.
    app_->SetDisplayAlerts(office::ppAlertsNone);
    for (const auto& sink : app_->EventSinks()) sink->PresentationPrint(p);
    EXPECT_EQ(app_->DisplayAlerts(), expected) << version;
  }
}

}  // namespace
}  // namespace korrin::test
