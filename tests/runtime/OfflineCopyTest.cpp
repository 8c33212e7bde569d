// Off-line copies, made as the driver makes them and read back from the written file: page
// counts and the rows on each page, runs of slides cut at the end, slides without data deleted,
// which tags go, linked pictures embedded in place with their animation, hyperlink and notes
// values, sub-queries re-read for each page, and the faults of the literal road mended.
#include "RuntimeFixture.h"

#include "platform/office/Effect.h"
#include "platform/office/PageSetup.h"
#include "platform/office/Sequence.h"
#include "platform/office/SlideShowSettings.h"
#include "platform/office/TimeLine.h"
#include "support/builder/PackageLinks.h"

#include <string>

namespace korrin::test {
namespace {

using namespace office;

class OfflineCopy : public RuntimeFixture {
 protected:
  QString picture(const QString& name) {
    const QString path = dataDir_ + QLatin1Char('/') + name;
    writeFile(path, PresentationBuilder::pngBytes());
    return path;
  }
};

TEST_F(OfflineCopy, PageCountsAndTheRowsEachPageShows) {
  struct Case {
    const char* what;
    int records;
    int step;
    std::vector<int> rows;  // start rows of the scrolling text fields
    std::vector<QStringList> pages;
  };
  const std::vector<Case> cases = {
      {"step 1, the highest start row ends it", 6, 1, {1, 3},
       {{"r1", "r3"}, {"r2", "r4"}, {"r3", "r5"}, {"r4", "r6"}}},
      {"step 3, blocks with blanks past the end", 7, 3, {1, 2, 3},
       {{"r1", "r2", "r3"}, {"r4", "r5", "r6"}, {"r7", " ", " "}}},
      {"step 1 with no more records than the highest row: one page, filled again", 2, 1, {1, 4},
       {{"r1", " "}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString db = numbers(QStringLiteral("p.db"), c.records);
    PresentationBuilder b = dataDeck();
    addConnection(b, 1, db, QStringLiteral("SELECT N, V FROM t ORDER BY N"), QStringLiteral("Scrolls"));
    addConnection(b, 2, db, QStringLiteral("SELECT N, V FROM t ORDER BY N"), QStringLiteral("Stays"));
    SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
    for (std::size_t i = 0; i < c.rows.size(); ++i)
      s.add(textField(QStringLiteral("F%1").arg(i), 1, QStringLiteral("V"), c.rows[i]));
    s.add(textField(QStringLiteral("Fixed"), 2, QStringLiteral("V"), 2));
    scroll(s, 1, c.step);
    b.addSlide(QStringLiteral("Blank")).add(ShapeSpec::textBox(QStringLiteral("After"), QStringLiteral("after")));

    auto copy = offlineCopy(b);
    ASSERT_EQ(copy->Slides()->Count(), static_cast<int>(c.pages.size()) + 1);
    for (std::size_t k = 0; k < c.pages.size(); ++k) {
      QStringList shown;
      for (std::size_t i = 0; i < c.rows.size(); ++i)
        shown << textOf(copy, static_cast<int>(k) + 1, QStringLiteral("F%1").arg(i));
      EXPECT_EQ(shown, c.pages[k]) << "page " << k + 1;
      EXPECT_EQ(textOf(copy, static_cast<int>(k) + 1, QStringLiteral("Fixed")), c.records >= 2 ? "r2" : " ");
    }
    EXPECT_EQ(textOf(copy, copy->Slides()->Count(), QStringLiteral("After")), "after");

    clsRuntime counter;
    counter.ActivePresentation(user_);
    EXPECT_EQ(counter.SlideCount(true), copy->Slides()->Count());
  }
}

TEST_F(OfflineCopy, ThePageCountDoesNotDependOnTheOrderOfTheConnections) {
  // One connection of 20 rows in steps of 4 (5 pages) beside one of 2 rows in steps of 1 (2
  // pages): every one of the 20 rows gets its page, whichever connection comes first.
  for (bool longFirst : {true, false}) {
    SCOPED_TRACE(longFirst ? "long first" : "short first");
    const QString many = numbers(QStringLiteral("many.db"), 20);
    const QString few = numbers(QStringLiteral("few.db"), 2);
    PresentationBuilder b = dataDeck();
    const int longNumber = longFirst ? 1 : 2;
    const int shortNumber = longFirst ? 2 : 1;
    addConnection(b, 1, longFirst ? many : few, QStringLiteral("SELECT V FROM t ORDER BY N"), QStringLiteral("A"));
    addConnection(b, 2, longFirst ? few : many, QStringLiteral("SELECT V FROM t ORDER BY N"), QStringLiteral("B"));
    SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
    s.add(textField(QStringLiteral("Long"), longNumber, QStringLiteral("V"), 4));
    s.add(textField(QStringLiteral("Short"), shortNumber, QStringLiteral("V"), 1));
    scroll(s, longNumber, 4);
    scroll(s, shortNumber, 1);

    auto copy = offlineCopy(b);
    EXPECT_EQ(texts(copy, QStringLiteral("Long")), (QStringList{"r4", "r8", "r12", "r16", "r20"}));
    EXPECT_EQ(texts(copy, QStringLiteral("Short")), (QStringList{"r1", "r2", " ", " ", " "}));
  }
}

TEST_F(OfflineCopy, ARunOfSlidesIsCopiedTogetherAndCutAtTheEnd) {
  const QString db = numbers(QStringLiteral("run.db"), 3);
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT V FROM t ORDER BY N"));
  b.addSlide(QStringLiteral("Blank")).add(ShapeSpec::textBox(QStringLiteral("Name"), QStringLiteral("S1")));
  SlideSpec& a = b.addSlide(QStringLiteral("Blank"));
  a.add(ShapeSpec::textBox(QStringLiteral("Name"), QStringLiteral("A")));
  a.add(textField(QStringLiteral("V"), 1, QStringLiteral("V"), 1));
  scroll(a, 1, 1, 2000, 3);
  SlideSpec& last = b.addSlide(QStringLiteral("Blank"));
  last.add(ShapeSpec::textBox(QStringLiteral("Name"), QStringLiteral("B")));
  last.add(textField(QStringLiteral("V"), 1, QStringLiteral("V"), 1));
  scroll(last, 1, 1, 2000, 3);

  auto copy = offlineCopy(b);
  EXPECT_EQ(texts(copy, QStringLiteral("Name")), (QStringList{"S1", "A", "B", "A", "B", "A", "B"}));
  EXPECT_EQ(texts(copy, QStringLiteral("V")), (QStringList{"-", "r1", "r1", "r2", "r2", "r3", "r3"}));
}

TEST_F(OfflineCopy, SlidesWithoutDataGoFromTheHighestPositionDown) {
  const QString db = numbers(QStringLiteral("d.db"), 3);
  const QString empty = numbers(QStringLiteral("empty.db"), 0);
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT V FROM t ORDER BY N"), QStringLiteral("Full"));
  addConnection(b, 2, empty, QStringLiteral("SELECT V FROM t"), QStringLiteral("Empty"));
  const auto named = [&](const char* name) -> SlideSpec& {
    SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
    s.add(ShapeSpec::textBox(QStringLiteral("Name"), QString::fromLatin1(name)));
    return s;
  };
  SlideSpec& scrolling = named("S1");
  scrolling.add(textField(QStringLiteral("V"), 1, QStringLiteral("V"), 1));
  scroll(scrolling, 1, 1);
  hideWhenNoData(named("S2")).add(textField(QStringLiteral("V"), 2, QStringLiteral("V"), 1));
  named("S3").add(textField(QStringLiteral("V"), 2, QStringLiteral("V"), 1));
  hideWhenNoData(named("S4")).add(textField(QStringLiteral("V"), 2, QStringLiteral("V"), 1));
  hideWhenNoData(named("S5"));  // uses no connection: stays

  auto copy = offlineCopy(b);
  EXPECT_EQ(texts(copy, QStringLiteral("Name")), (QStringList{"S1", "S1", "S1", "S3", "S5"}));
  EXPECT_EQ(texts(copy, QStringLiteral("V")), (QStringList{"r1", "r2", "r3", "saved", "-"}));
}

// The copy is an ordinary presentation: no data setting is left, on the master, the layouts and
// the members of groups neither; other tags stay.
TEST_F(OfflineCopy, DataTagsGoFromEverywhereAndOtherTagsStay) {
  const QString db = numbers(QStringLiteral("tags.db"), 1);
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT V FROM t"));
  b.presentationTags.emplace_back(QStringLiteral("OTHER"), QStringLiteral("kept"));
  b.master().shapes.push_back(textField(QStringLiteral("OnMaster"), 1, QStringLiteral("V"), 1).tag(QStringLiteral("MINE"), QStringLiteral("m")));
  for (LayoutSpec& layout : b.master().layouts)
    if (layout.name == QLatin1String("Blank")) {
      layout.shapes.push_back(textField(QStringLiteral("OnLayout"), 1, QStringLiteral("V"), 1));
      layout.tags.emplace_back(QStringLiteral("MUNDARIX LAYOUT NOTE"), QStringLiteral("x"));
    }
  b.master().tags.emplace_back(QStringLiteral("MUNDARIX MASTER NOTE"), QStringLiteral("x"));
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  s.tag(QStringLiteral("MUNDARIX SLIDE PROPERTIES"), QStringLiteral("0\n0\n"));
  s.tag(QStringLiteral("MINE"), QStringLiteral("1"));
  s.add(textField(QStringLiteral("Top"), 1, QStringLiteral("V"), 1).tag(QStringLiteral("MINE"), QStringLiteral("2")));
  s.add(ShapeSpec::group(QStringLiteral("G"), {textField(QStringLiteral("Inner"), 1, QStringLiteral("V"), 1),
                                                ShapeSpec::group(QStringLiteral("H"), {textField(QStringLiteral("Deep"), 1,
                                                                                                 QStringLiteral("V"), 1)})}));

  auto copy = offlineCopy(b);
  EXPECT_EQ(tagsOf(copy->Tags()), (std::map<QString, QString>{{"OTHER", "kept"}}));
  auto slide = copy->Slides()->Item(1);
  EXPECT_EQ(tagsOf(slide->Tags()), (std::map<QString, QString>{{"MINE", "1"}}));
  EXPECT_EQ(tagsOf(slide->Shapes()->Item("Top")->Tags()), (std::map<QString, QString>{{"MINE", "2"}}));
  EXPECT_EQ(tagsOf(copy->SlideMaster()->Shapes()->Item("OnMaster")->Tags()), (std::map<QString, QString>{{"MINE", "m"}}));
  for (const auto& [name, bytes] : readZip(outPath_))
    EXPECT_EQ(bytes.find("MUNDARIX"), std::string::npos) << name;
  // The user's presentation keeps everything.
  EXPECT_EQ(tagsOf(user_->Tags()).count("MUNDARIX VERSION"), 1u);
  EXPECT_EQ(tagsOf(user_->SlideMaster()->Shapes()->Item("OnMaster")->Tags()).count("MUNDARIX COLUMN TAG"), 1u);
}

// Shapes get ids 2, 3, 4 in order: "Title", "Pic", "Other".
std::string fadeOf(int spid) {
  return "<p:timing><p:tnLst><p:par><p:cTn id=\"1\" dur=\"indefinite\" restart=\"never\" nodeType=\"tmRoot\">"
         "<p:childTnLst><p:seq concurrent=\"1\" nextAc=\"seek\"><p:cTn id=\"2\" dur=\"indefinite\" nodeType=\"mainSeq\">"
         "<p:childTnLst><p:par><p:cTn id=\"3\" fill=\"hold\"><p:stCondLst><p:cond delay=\"indefinite\"/></p:stCondLst>"
         "<p:childTnLst><p:par><p:cTn id=\"4\" fill=\"hold\"><p:stCondLst><p:cond delay=\"0\"/></p:stCondLst>"
         "<p:childTnLst><p:par><p:cTn id=\"5\" presetID=\"10\" presetClass=\"entr\" presetSubtype=\"0\" fill=\"hold\" "
         "nodeType=\"clickEffect\"><p:stCondLst><p:cond delay=\"0\"/></p:stCondLst><p:childTnLst><p:set><p:cBhvr>"
         "<p:cTn id=\"6\" dur=\"1\" fill=\"hold\"><p:stCondLst><p:cond delay=\"0\"/></p:stCondLst></p:cTn><p:tgtEl>"
         "<p:spTgt spid=\"" + std::to_string(spid) + "\"/></p:tgtEl><p:attrNameLst><p:attrName>style.visibility"
         "</p:attrName></p:attrNameLst></p:cBhvr><p:to><p:strVal val=\"visible\"/></p:to></p:set></p:childTnLst>"
         "</p:cTn></p:par></p:childTnLst></p:cTn></p:par></p:childTnLst></p:cTn></p:par></p:childTnLst></p:cTn>"
         "</p:seq></p:childTnLst></p:cTn></p:par></p:tnLst></p:timing>";
}

TEST_F(OfflineCopy, AVisibleLinkedPictureIsEmbeddedInItsPlaceAndKeepsItsAnimation) {
  const QString old = picture(QStringLiteral("old.png"));
  const QString fresh = picture(QStringLiteral("fresh.png"));
  const QString db = makeDatabase(QStringLiteral("pic.db"), {QStringLiteral("CREATE TABLE p (FILE TEXT)"),
                                                             QStringLiteral("INSERT INTO p VALUES ('%1')").arg(fresh)});
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT FILE FROM p"));
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  s.add(ShapeSpec::textBox(QStringLiteral("Title"), QStringLiteral("T")));
  ShapeSpec pic = ShapeSpec::of(ShapeSpec::Kind::LinkedPicture, QStringLiteral("Pic")).at(100, 120, 80, 60);
  pic.target = old;
  s.add(objectField(pic, 1, QStringLiteral("FILE")));
  ShapeSpec hidden = ShapeSpec::of(ShapeSpec::Kind::LinkedPicture, QStringLiteral("Hidden"));
  hidden.target = old;
  hidden.hidden = true;
  s.add(hidden);
  s.extraXml = fadeOf(3);

  auto copy = offlineCopy(b);
  auto slide = copy->Slides()->Item(1);
  auto shapes = slide->Shapes();
  ASSERT_EQ(shapes->Count(), 3);
  auto embedded = shapes->Item(2);
  EXPECT_EQ(embedded->Type(), msoPicture);
  EXPECT_NE(embedded->Name(), "Pic");
  EXPECT_DOUBLE_EQ(embedded->Left(), 100);
  EXPECT_DOUBLE_EQ(embedded->Top(), 120);
  EXPECT_DOUBLE_EQ(embedded->Width(), 80);
  EXPECT_DOUBLE_EQ(embedded->Height(), 60);
  auto effects = slide->TimeLine()->MainSequence();
  ASSERT_EQ(effects->Count(), 1);
  EXPECT_EQ(effects->Item(1)->Shape()->Name(), embedded->Name());
  EXPECT_EQ(shapes->Item(3)->Type(), msoLinkedPicture);
  EXPECT_EQ(shapes->Item(3)->Name(), "Hidden");
  // The user's picture is still linked where it was.
  EXPECT_EQ(user_->Slides()->Item(1)->Shapes()->Item(2)->Type(), msoLinkedPicture);
}

// The embedded picture takes the linked one's place, and the linked one takes with it what only
// it used: its tags part, its cached copy and its link to the value's temporary file.
TEST_F(OfflineCopy, AnEmbeddedPictureLeavesNothingOfTheLinkedOneBehind) {
  const std::string png = PresentationBuilder::pngBytes();
  const QString hex = QString::fromLatin1(QByteArray::fromStdString(png).toHex());
  const QString db = makeDatabase(QStringLiteral("blob.db"), {QStringLiteral("CREATE TABLE p (PHOTO BLOB)"),
                                                              QStringLiteral("INSERT INTO p VALUES (X'%1')").arg(hex)});
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT PHOTO FROM p"));
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  ShapeSpec pic = ShapeSpec::of(ShapeSpec::Kind::LinkedPicture, QStringLiteral("Photo")).at(100, 120, 80, 60);
  pic.target = picture(QStringLiteral("saved.png"));
  s.add(objectField(pic, 1, QStringLiteral("PHOTO")));

  auto copy = offlineCopy(b);
  ASSERT_EQ(copy->Slides()->Item(1)->Shapes()->Count(), 1);
  EXPECT_EQ(copy->Slides()->Item(1)->Shapes()->Item(1)->Type(), msoPicture);
  for (const PackageLink& link : packageLinks(outPath_))
    EXPECT_FALSE(link.external) << link.source << " -> " << link.target;
  EXPECT_EQ(unreferencedParts(outPath_), std::vector<std::string>());
  for (const auto& [name, bytes] : readZip(outPath_))
    EXPECT_EQ(bytes.find("MUNDARIX"), std::string::npos) << name;
}

TEST_F(OfflineCopy, APictureThatCannotBeEmbeddedStaysLinkedOnTheOldestObjectModelToo) {
  // The oldest object model took the picture out before the embedded one was in; with a source
  // that cannot be read the picture was lost.
  app_->SetVersion(QStringLiteral("9.0"));
  PresentationBuilder b = dataDeck();
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  ShapeSpec pic = ShapeSpec::of(ShapeSpec::Kind::LinkedPicture, QStringLiteral("Pic"));
  pic.target = dataDir_ + QStringLiteral("/gone.png");
  s.add(pic);
  s.add(ShapeSpec::textBox(QStringLiteral("Other"), QStringLiteral("o")));

  auto copy = offlineCopy(b);
  auto shapes = copy->Slides()->Item(1)->Shapes();
  ASSERT_EQ(shapes->Count(), 2);
  EXPECT_EQ(shapes->Item(1)->Name(), "Pic");
  EXPECT_EQ(shapes->Item(1)->Type(), msoLinkedPicture);
  // The driver's window says so: the copy still needs the file.
  ASSERT_EQ(splash_->errors.size(), 1);
  EXPECT_TRUE(splash_->errors.first().contains(QLatin1String("\"Pic\" on slide 1 cannot be embedded")))
      << splash_->errors.first().toStdString();
}

TEST_F(OfflineCopy, LinkedObjectsAreFilledOnTheirOwnSlideWhenNumberingStartsElsewhere) {
  // Slide numbers start at 2: slide 1's value used to reach the picture of slide 2.
  const QString old = picture(QStringLiteral("old.png"));
  const QString db = makeDatabase(QStringLiteral("num.db"), {QStringLiteral("CREATE TABLE p (FILE TEXT)"),
                                                             QStringLiteral("INSERT INTO p VALUES ('%1')")
                                                                 .arg(dataDir_ + QStringLiteral("/missing.png"))});
  PresentationBuilder b = dataDeck();
  b.firstSlideNumber = 2;
  addConnection(b, 1, db, QStringLiteral("SELECT FILE FROM p"));
  const auto linked = [&](const char* name) {
    ShapeSpec pic = ShapeSpec::of(ShapeSpec::Kind::LinkedPicture, QString::fromLatin1(name));
    pic.target = old;
    return pic;
  };
  ShapeSpec data = linked("Data");
  SlideSpec& first = b.addSlide(QStringLiteral("Blank"));
  first.add(objectField(data, 1, QStringLiteral("FILE")));
  scroll(first, 1, 1);
  b.addSlide(QStringLiteral("Blank")).add(linked("Plain"));
  b.addSlide(QStringLiteral("Blank")).add(ShapeSpec::textBox(QStringLiteral("Third"), QStringLiteral("3")));

  auto copy = offlineCopy(b);
  ASSERT_EQ(copy->PageSetup()->FirstSlideNumber(), 2);
  // A missing file hides the data picture, which therefore stays linked; the other slide's
  // picture is untouched and embedded.
  auto data1 = copy->Slides()->Item(1)->Shapes()->Item(1);
  EXPECT_EQ(data1->Visible(), msoFalse);
  EXPECT_EQ(data1->Type(), msoLinkedPicture);
  auto plain = copy->Slides()->Item(2)->Shapes()->Item(1);
  EXPECT_EQ(plain->Visible(), msoTrue);
  EXPECT_EQ(plain->Type(), msoPicture);
  ASSERT_EQ(splash_->errors.size(), 1);
  EXPECT_TRUE(splash_->errors[0].contains(QStringLiteral("\"Data\" on slide 1"))) << splash_->errors[0].toStdString();
}

TEST_F(OfflineCopy, HyperlinkValuesBecomeTheTextsClickLink) {
  const QString db = makeDatabase(QStringLiteral("h.db"), {QStringLiteral("CREATE TABLE h (L TEXT)"),
                                                           QStringLiteral("INSERT INTO h VALUES ('HYPERLINK://Sales#report.htm')")});
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT L FROM h"));
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  s.add(textField(QStringLiteral("Link"), 1, QStringLiteral("L"), 1));
  scroll(s, 1, 1);

  auto copy = offlineCopy(b);
  auto range = copy->Slides()->Item(1)->Shapes()->Item("Link")->TextFrame()->TextRange();
  EXPECT_EQ(range->Text(), "Sales");
  auto link = range->ActionSettings()->Item(ppMouseClick)->Hyperlink();
  EXPECT_EQ(link->Address(), "report.htm");
}

TEST_F(OfflineCopy, ANotesColumnWritesTheRowOfEachPagesPositionIntoItsNotes) {
  const QString db = numbers(QStringLiteral("notes.db"), 3);
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT V, Notes FROM t ORDER BY N"));
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  s.notes = QStringLiteral("old notes");
  s.add(textField(QStringLiteral("V"), 1, QStringLiteral("V"), 1));
  scroll(s, 1, 1);

  auto copy = offlineCopy(b);
  ASSERT_EQ(copy->Slides()->Count(), 3);
  QStringList notes;
  for (int i = 1; i <= 3; ++i)
    notes << copy->Slides()->Item(i)->NotesPage()->Shapes()->Item(2)->TextFrame()->TextRange()->Text();
  EXPECT_EQ(notes, (QStringList{"n1", "n2", "n3"}));
}

TEST_F(OfflineCopy, ANotesPageWithoutASecondShapeDoesNotEndTheCopy) {
  const QString db = numbers(QStringLiteral("notes1.db"), 2);
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT V, Notes FROM t ORDER BY N"));
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  s.notes = QStringLiteral("old notes");
  s.add(textField(QStringLiteral("V"), 1, QStringLiteral("V"), 1));
  scroll(s, 1, 1);

  auto copy = offlineCopy(b, [](const std::shared_ptr<Presentation>& user) {
    user->Slides()->Item(1)->NotesPage()->Shapes()->Item(2)->Delete();
  });
  EXPECT_EQ(texts(copy, QStringLiteral("V")), (QStringList{"r1", "r2"}));
  EXPECT_EQ(tagsOf(copy->Tags()).count("MUNDARIX VERSION"), 0u);
}

TEST_F(OfflineCopy, SubQueriesAreReadAgainForEveryPageOnTheRowItsFilterNames) {
  const QString db = makeDatabase(QStringLiteral("sub.db"),
                                  {QStringLiteral("CREATE TABLE customers (ID INTEGER, NAME TEXT)"),
                                   QStringLiteral("INSERT INTO customers VALUES (1, 'Ann'), (2, 'Bob'), (3, 'Cy')"),
                                   QStringLiteral("CREATE TABLE orders (CUSTOMER INTEGER, TOTAL TEXT)"),
                                   QStringLiteral("INSERT INTO orders VALUES (1, '10'), (2, '20'), (3, '30')")});
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT ID, NAME FROM customers ORDER BY ID"), QStringLiteral("Customers"));
  addConnection(b, 2, db, QStringLiteral("SELECT TOTAL FROM orders WHERE CUSTOMER = ##FILTER=Customers.ID##"),
                QStringLiteral("Orders"));
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  s.add(textField(QStringLiteral("Name"), 1, QStringLiteral("NAME"), 1));
  s.add(textField(QStringLiteral("Total"), 2, QStringLiteral("TOTAL"), 1));
  scroll(s, 1, 1);

  auto copy = offlineCopy(b);
  EXPECT_EQ(texts(copy, QStringLiteral("Name")), (QStringList{"Ann", "Bob", "Cy"}));
  EXPECT_EQ(texts(copy, QStringLiteral("Total")), (QStringList{"10", "20", "30"}));
}

TEST_F(OfflineCopy, PagesAdvanceAfterTheScrollTimeUnlessTheShowAdvancesByHand) {
  for (bool manual : {false, true}) {
    SCOPED_TRACE(manual ? "manual" : "timed");
    const QString db = numbers(QStringLiteral("adv.db"), 3);
    PresentationBuilder b = dataDeck();
    if (manual) b.showPrXml = "<p:showPr useTimings=\"0\"/>";
    addConnection(b, 1, db, QStringLiteral("SELECT V FROM t ORDER BY N"));
    SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
    s.advClick = 1;
    s.add(textField(QStringLiteral("V"), 1, QStringLiteral("V"), 1));
    scroll(s, 1, 1, 2500);

    auto copy = offlineCopy(b);
    ASSERT_EQ(copy->Slides()->Count(), 3);
    for (int i = 1; i <= 3; ++i) {
      auto t = copy->Slides()->Item(i)->SlideShowTransition();
      EXPECT_EQ(t->AdvanceOnTime(), manual ? msoFalse : msoTrue) << "slide " << i;
      EXPECT_EQ(t->AdvanceOnClick(), manual ? msoTrue : msoFalse) << "slide " << i;
      if (!manual) {
        EXPECT_DOUBLE_EQ(t->AdvanceTime(), 2.5);
      }
    }
  }
}

}  // namespace
}  // namespace korrin::test
