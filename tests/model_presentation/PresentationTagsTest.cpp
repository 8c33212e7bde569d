// The presentation model's tag writers, readers and deleters, checked after save and reopen.
#include "PresentationTestSupport.h"

#include "common/ErrorLog.h"
#include "model/clsSlide.h"
#include "platform/office/CustomLayout.h"
#include "platform/office/CustomLayouts.h"
#include "platform/office/Design.h"
#include "platform/office/Designs.h"
#include "platform/office/GroupItems.h"
#include "platform/office/Master.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"

#include <QFile>

namespace korrin::test {
namespace {

// Checks what clsPresentation writes to, reads from and deletes out of the tags of a presentation.
// Most tests attach a model with bind(), which keeps the open road from changing tags first, call
// one writer, then save and reopen so that the file is what gets compared. openModel() is used
// where the model has to be filled from the tags, as with connections and the distribution list.
// mundarixTags() compares names and values, namesStartingWith() the order of names, and
// shapeSettingTags() counts over the whole presentation. Complete maps are preferred, since they
// also reveal a version stamp that was not expected.
const QString kVersion = QStringLiteral("MUNDARIX VERSION");

// Keeps the product's own tags so that foreign ones do not disturb a comparison. The result is
// sorted by name, so the stored order is lost; use namesStartingWith() where the order counts.
std::map<QString, QString> mundarixTags(const std::shared_ptr<office::Tags>& tags) {
  std::map<QString, QString> found;
  for (std::int32_t i = 1; i <= tags->Count(); ++i)
    if (tags->Name(i).startsWith(QLatin1String("MUNDARIX"))) found[tags->Name(i)] = tags->Value(i);
  return found;
}

// Returns the names in index order and keeps repeated ones, which a map would merge.
QStringList namesStartingWith(const std::shared_ptr<office::Tags>& tags, const QString& prefix) {
  QStringList names;
  for (std::int32_t i = 1; i <= tags->Count(); ++i)
    if (tags->Name(i).startsWith(prefix)) names.append(tags->Name(i));
  return names;
}

// Data-setting tags on every shape of the slides, the masters, the layouts and in groups.
int shapeSettingTags(const std::shared_ptr<office::Presentation>& p) {
  int count = 0;
  // A std::function, because the visitor calls itself for the members of a group and a lambda held
  // by auto cannot name itself.
  std::function<void(const std::shared_ptr<office::Shape>&)> visit =
      [&](const std::shared_ptr<office::Shape>& shape) {
        count += static_cast<int>(mundarixTags(shape->Tags()).size());
        // GroupItems() is asked for on groups alone. The group's own tags have been counted by
        // then, and a group inside a group would be followed too.
        if (shape->Type() == office::msoGroup)
          for (std::int32_t i = 1; i <= shape->GroupItems()->Count(); ++i)
            visit(shape->GroupItems()->Item(i));
      };
  // Slides, masters and layouts are all passed as ShapeContainer, so one walk serves the three of
  // them. Indices start at 1, as in the rest of the object model.
  const auto visitAll = [&](const std::shared_ptr<office::ShapeContainer>& container) {
    for (std::int32_t i = 1; i <= container->Shapes()->Count(); ++i) visit(container->Shapes()->Item(i));
  };
  for (std::int32_t s = 1; s <= p->Slides()->Count(); ++s) visitAll(p->Slides()->Item(s));
  // Goes through the designs, so that with several masters each one is reached together with its
  // layouts.
  for (std::int32_t d = 1; d <= p->Designs()->Count(); ++d) {
    const auto master = p->Designs()->Item(d)->SlideMaster();
    visitAll(master);
    for (std::int32_t l = 1; l <= master->CustomLayouts()->Count(); ++l)
      visitAll(master->CustomLayouts()->Item(l));
  }
  return count;
}

// Puts exactly four data tags on the text box. The tests count on that number: 4 means the link is
// intact, and 5 * 4 is the total of five such boxes.
ShapeSpec linkedText(const QString& name, const QString& connection) {
  return ShapeSpec::textBox(name, QStringLiteral("shown"))
      .tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QStringLiteral("2"))
      .tag(QStringLiteral("MUNDARIX COLUMN TAG"), connection)
      .tag(QStringLiteral("MUNDARIX COLUMN COLUMNNAME"), QStringLiteral("name"))
      .tag(QStringLiteral("MUNDARIX COLUMN ROW"), QStringLiteral("1"));
}

class PresentationTagsTest : public PresentationModelFixture {
 protected:
  // A model holding p without the open road touching it.
  static std::unique_ptr<clsPresentation> bind(const std::shared_ptr<office::Presentation>& p) {
    // The setting is on just while the presentation is assigned, since that is when the open road
    // would run. Afterwards it is removed, not put back to an earlier value, so a test that needs
    // its own "Disabled" has to set it after this call.
    setSetting(QStringLiteral("Disabled"), "1");
    auto model = std::make_unique<clsPresentation>();
    model->ActivePresentation(p);
    setSetting(QStringLiteral("Disabled"), nullptr);
    return model;
  }
  // Sets the number and the description and nothing else. A test that wants to load data has to
  // give the connection a record through TagString().
  static std::shared_ptr<clsConnection> connection(const QString& number, const QString& description) {
    auto c = std::make_shared<clsConnection>();
    c->ConnectionTagNumber(number);
    c->ConnectionDescription(description);
    return c;
  }
};

TEST_F(PresentationTagsTest, SetDisplayTypeLeavesExactlyOneTagAndStampsNothing) {
  PresentationBuilder builder;
  builder.addSlide(QStringLiteral("Blank"));
  // Both display tags have to go, also the one whose name merely begins with DISPLAYTYPE, before
  // the single new tag is written.
  builder.presentationTags = {{QStringLiteral("MUNDARIX DISPLAYTYPE"), QStringLiteral("2")},
                              {QStringLiteral("MUNDARIX DISPLAYTYPEOLD"), QStringLiteral("3")},
                              {QStringLiteral("OTHER"), QStringLiteral("x")}};
  auto p = open(builder);
  const auto model = bind(p);
  model->DisplayType(4);
  // Assigning the type reaches the global variable at once; the tag in the presentation waits for
  // SetDisplayType().
  EXPECT_EQ(gDisplayType, 4);
  model->SetDisplayType();
  p = reopen(p);
  // The complete map has no version tag, which is how the test sees that nothing was stamped.
  EXPECT_EQ(tagsOf(p->Tags()), (std::map<QString, QString>{
                                   {QStringLiteral("MUNDARIX DISPLAYTYPE"), QStringLiteral("4")},
                                   {QStringLiteral("OTHER"), QStringLiteral("x")}}));
  EXPECT_EQ(openModel(p)->DisplayType(), 4);
}

TEST_F(PresentationTagsTest, SetSlideTagsRewritesTheRecordAndTheScrollTagsOfOneSlide) {
  PresentationBuilder builder;
  for (int i = 0; i < 3; ++i) builder.addSlide(QStringLiteral("Blank"));
  // The builder counts slides from 0 and the object model from 1, so slide(2) is the one
  // SetSlideTags() addresses as 3. Its old SCROLLSTEP2 must disappear, while the tag with the
  // foreign prefix stays.
  builder.slide(2).tag(QStringLiteral("MUNDARIX SLIDE PROPERTIES"), QStringLiteral("0\n0\n"))
      .tag(QStringLiteral("MUNDARIX SCROLLSTEP2"), QStringLiteral("-1\n1\n500\nTrue\n1"))
      .tag(QStringLiteral("QUENDRAIL START"), QStringLiteral("kept"));
  // A scroll tag on another slide: it has to survive, as the writer clears old tags on its target
  // alone.
  builder.slide(0).tag(QStringLiteral("MUNDARIX SCROLLSTEP4"), QStringLiteral("-1\n1\n500\nTrue\n1"));
  builder.presentationTags = {{QStringLiteral("MUNDARIX SCROLLSTEP3"), QStringLiteral("0\n1\n100\nFalse\n1")},
                              {QStringLiteral("MUNDARIX SLIDE MASTER PROPERTIES"), QStringLiteral("0\n0\n")}};
  auto p = open(builder);
  const auto model = bind(p);

  clsSlide slide;
  slide.TagString(QStringLiteral("-1\n0\n"));
  slide.SetScrollEnabled(QStringLiteral("7"), true);
  slide.SetScrollStep(QStringLiteral("7"), 5);
  slide.SetScrollTime(QStringLiteral("7"), 3000);
  slide.SetMasterScroll(QStringLiteral("7"), true);
  slide.SetScrollOverPages(QStringLiteral("7"), 2);
  // Shape 8 is enabled and has a step, but its scroll time is 0. No SCROLLSTEP8 is expected from
  // it in either place.
  slide.SetScrollEnabled(QStringLiteral("8"), true);
  slide.SetScrollStep(QStringLiteral("8"), 4);
  slide.SetScrollTime(QStringLiteral("8"), 0);
  // Index 3 writes to that slide, index 0 to the presentation's own tags, where the record is
  // named for the slide master.
  model->SetSlideTags(slide, 3);
  model->SetSlideTags(slide, 0);
  p = reopen(p);

  // The five lines are enabled, step, time, master scroll and pages: -1, 5, 3000, True and 2, as
  // set for shape 7 above.
  const std::map<QString, QString> scroll7 = {
      {QStringLiteral("MUNDARIX SCROLLSTEP7"), QStringLiteral("-1\n5\n3000\nTrue\n2")}};
  auto slide3 = scroll7;
  slide3[QStringLiteral("MUNDARIX SLIDE PROPERTIES")] = slide.TagString();
  EXPECT_EQ(mundarixTags(p->Slides()->Item(3)->Tags()), slide3);
  EXPECT_EQ(p->Slides()->Item(3)->Tags()->Item(QStringLiteral("QUENDRAIL START")), QStringLiteral("kept"));
  EXPECT_EQ(namesStartingWith(p->Slides()->Item(1)->Tags(), QStringLiteral("MUNDARIX")),
            QStringList{QStringLiteral("MUNDARIX SCROLLSTEP4")});

  // The presentation gets the same scroll tag and record, and SCROLLSTEP3 is gone. Version and
  // product name are new, so unlike SetDisplayType() this writer stamps.
  auto presentation = scroll7;
  presentation[QStringLiteral("MUNDARIX SLIDE MASTER PROPERTIES")] = slide.TagString();
  presentation[kVersion] = QStringLiteral("12");
  presentation[QStringLiteral("MUNDARIX PRODUCTNAME")] = QStringLiteral("KR11ENT");
  EXPECT_EQ(mundarixTags(p->Tags()), presentation);
}

// A slide that is not there: the failure goes to the error log only and no tag is touched.
TEST_F(PresentationTagsTest, SetSlideTagsFailureIsLoggedAndChangesNothing) {
  PresentationBuilder builder;
  builder.addSlide(QStringLiteral("Blank")).tag(QStringLiteral("MUNDARIX SLIDE PROPERTIES"),
                                                QStringLiteral("0\n0\n"));
  const auto p = open(builder);
  const auto model = bind(p);
  clsSlide slide;
  // The presentation has one slide, so 9 cannot be found. The call has to return normally, and the
  // empty map below shows that the version was not stamped either.
  model->SetSlideTags(slide, 9);
  EXPECT_TRUE(mundarixTags(p->Tags()).empty());
  EXPECT_EQ(mundarixTags(p->Slides()->Item(1)->Tags()).size(), 1u);
  // The log is searched for the message, not compared as a whole, because other text may surround
  // it.
  QFile log(modGlobalFunctions::ErrorLogPath());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains("Error while saving scroll step information. (-2147221483-"));
}

TEST_F(PresentationTagsTest, SetConnectionTagsKeepsTheGivenConnectionsAndStripsOrphanedShapes) {
  const QString sql = QStringLiteral("SELECT * FROM t");
  // SetConnectionTags() changes both tags and shapes, so each block below starts from a
  // presentation of its own.
  const auto makeDeck = [&] {
    PresentationBuilder builder;
    builder.presentationTags = {
        {kVersion, QStringLiteral("12")},
        {QStringLiteral("MUNDARIX CONNECTION001"), databaseRecord(QStringLiteral("001"), QStringLiteral("One"), sql)},
        {QStringLiteral("MUNDARIX CONNECTION002"), databaseRecord(QStringLiteral("002"), QStringLiteral("Two"), sql)},
        {QStringLiteral("MUNDARIX CONNECTION003"), databaseRecord(QStringLiteral("003"), QStringLiteral("Three"), sql)}};
    SlideSpec& slide = builder.addSlide(QStringLiteral("Blank"));
    slide.add(linkedText(QStringLiteral("S1"), QStringLiteral("001")));
    slide.add(linkedText(QStringLiteral("S2"), QStringLiteral("002")));
    slide.add(linkedText(QStringLiteral("S3"), QStringLiteral("3")));
    slide.add(ShapeSpec::textBox(QStringLiteral("Plain"), QStringLiteral("plain")));
    return open(builder);
  };

  {
    SCOPED_TRACE("001 and 003");
    auto p = makeDeck();
    const auto model = openModel(p);
    // The connections go in as 003, then 001, the reverse of their numbers, to tell the order of
    // the tags from the order of the model's collection.
    ConnectionCollection value;
    value.Add(model->Connections()->Item(QStringLiteral("003")), QStringLiteral("003"));
    value.Add(model->Connections()->Item(QStringLiteral("001")), QStringLiteral("001"));
    model->SetConnectionTags(value);
    // In the order of their names, as opening keeps them; the tags in the order given.
    EXPECT_EQ(keysOf(*model), (QStringList{QStringLiteral("001"), QStringLiteral("003")}));
    p = reopen(p);
    EXPECT_EQ(namesStartingWith(p->Tags(), QStringLiteral("MUNDARIX CONNECTION")),
              (QStringList{QStringLiteral("MUNDARIX CONNECTION003"), QStringLiteral("MUNDARIX CONNECTION001")}));
    EXPECT_EQ(p->Tags()->Item(kVersion), QStringLiteral("12"));
    EXPECT_EQ(mundarixTags(shapeOf(p, 1)->Tags()).size(), 4u);
    // S2 was linked to the dropped connection 002 and loses its four tags and its shown text. S3
    // stores its link as "3" and is kept, so numbers are compared without regard to leading zeros.
    EXPECT_TRUE(mundarixTags(shapeOf(p, 2)->Tags()).empty());
    EXPECT_EQ(shapeOf(p, 2)->TextFrame()->TextRange()->Text(), QString());
    EXPECT_EQ(mundarixTags(shapeOf(p, 3)->Tags()).size(), 4u);
    EXPECT_EQ(shapeOf(p, 4)->TextFrame()->TextRange()->Text(), QStringLiteral("plain"));
    EXPECT_EQ(descriptionsOf(*openModel(p)), (QStringList{QStringLiteral("One"), QStringLiteral("Three")}));
  }
  {
    SCOPED_TRACE("none");
    auto p = makeDeck();
    const auto model = openModel(p);
    // An empty collection is a valid argument and means that no connection remains: all the
    // records go, and all three linked shapes are stripped.
    model->SetConnectionTags(ConnectionCollection());
    EXPECT_EQ(model->Connections()->Count(), 0);
    p = reopen(p);
    EXPECT_TRUE(namesStartingWith(p->Tags(), QStringLiteral("MUNDARIX CONNECTION")).isEmpty());
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(mundarixTags(shapeOf(p, i)->Tags()).empty()) << i;
  }
  {
    SCOPED_TRACE("its own collection");
    auto p = makeDeck();
    const auto model = openModel(p);
    // Argument and target are the same collection here. Emptying the model's collection before
    // reading the argument would lose all three connections and strip their shapes.
    model->SetConnectionTags(*model->Connections());
    EXPECT_EQ(model->Connections()->Count(), 3);
    EXPECT_EQ(namesStartingWith(p->Tags(), QStringLiteral("MUNDARIX CONNECTION")).size(), 3);
    EXPECT_EQ(mundarixTags(shapeOf(p, 2)->Tags()).size(), 4u);
  }
}

// New connections are loaded as at opening: a filtering connection after the one it reads,
// through the presentation's collection, whatever the order they come in.
TEST_F(PresentationTagsTest, SetConnectionTagsLoadsFilteringConnectionsAfterTheOthers) {
  PresentationBuilder builder;
  builder.addSlide(QStringLiteral("Blank"));
  const auto p = open(builder);
  // The presentation has no connections and the open road is kept out, so whatever the two
  // connections load comes from SetConnectionTags().
  const auto model = bind(p);
  // The child has the lower number and is also added first, so neither order would load the parent
  // in time.
  const auto child = connection(QStringLiteral("001"), QStringLiteral("Child"));
  child->TagString(databaseRecord(QStringLiteral("001"), QStringLiteral("Child"),
                                  QStringLiteral("SELECT * FROM t WHERE id = ##FILTER=Parent.id##")));
  const auto parent = connection(QStringLiteral("002"), QStringLiteral("Parent"));
  parent->TagString(databaseRecord(QStringLiteral("002"), QStringLiteral("Parent"),
                                   QStringLiteral("SELECT * FROM t WHERE id >= 3")));
  ConnectionCollection value;
  value.Add(child, QStringLiteral("001"));
  value.Add(parent, QStringLiteral("002"));
  model->SetConnectionTags(value);
  // The child needs the model's collection to look up "Parent" by its description, so the very
  // same object is expected, not a copy.
  EXPECT_EQ(child->Connections(), model->Connections());
  EXPECT_TRUE(child->DesignMode());
  // An ASSERT, because reading row 1 makes sense only if a record is there. The marker in the
  // child's query is filled from the parent's id, so the row named "c" depends on the parent being
  // loaded.
  ASSERT_EQ(child->RecordCount(), 1);
  EXPECT_EQ(child->GetValueDatabase(1, QStringLiteral("name"), 1), QStringLiteral("c"));
}

TEST_F(PresentationTagsTest, SetDistributionListTagsRoundTrips) {
  PresentationBuilder builder;
  builder.addSlide(QStringLiteral("Blank"));
  builder.presentationTags = {{QStringLiteral("MUNDARIX DISTRIBUTION COMPUTER"), QStringLiteral("OLD\n")}};
  auto p = open(builder);
  const QDateTime start(QDate(2024, 3, 1), QTime(8, 0));
  // The stop time has seconds other than zero, so a format that kept only hours and minutes would
  // fail the round trip.
  const QDateTime stop(QDate(2024, 3, 31), QTime(18, 30, 15));
  {
    const auto model = bind(p);
    // An empty list of computers removes the old COMPUTER tag instead of leaving it or writing an
    // empty one; start and stop are still written.
    model->SetDistributionListTags(start, stop, {});
    EXPECT_EQ(model->PresentationStart(), start);
    EXPECT_EQ(model->PresentationStop(), stop);
    EXPECT_EQ(namesStartingWith(p->Tags(), QStringLiteral("MUNDARIX DISTRIBUTION")),
              (QStringList{QStringLiteral("MUNDARIX DISTRIBUTION START"),
                           QStringLiteral("MUNDARIX DISTRIBUTION STOP")}));
    EXPECT_EQ(p->Tags()->Item(kVersion), QStringLiteral("12"));
    // A line feed inside a name would split the record; it is stored as a blank.
    model->SetDistributionListTags(start, stop, {QStringLiteral("PC1"), QStringLiteral("PC\n2")});
  }
  p = reopen(p);
  // A model opened from the reopened file has to take dates and names from the tags, which the
  // model that wrote them could have answered from memory.
  const auto model = openModel(p);
  EXPECT_EQ(model->PresentationStart(), start);
  EXPECT_EQ(model->PresentationStop(), stop);
  EXPECT_EQ(model->DistributionList(), (QStringList{QStringLiteral("PC1"), QStringLiteral("PC 2")}));
}

TEST_F(PresentationTagsTest, NewConnectionTagNumberFollowsTheHighestNumber) {
  // The next number is the highest plus one, not the count plus one, and gaps are not filled: 001,
  // 002 and 005 lead to 006. Numbers are compared by value, so "010" is above "2" even though "2"
  // comes last.
  const struct {
    QStringList numbers;
    const char* next;
  } cases[] = {{{}, "001"}, {{"001", "002", "005"}, "006"}, {{"010", "2"}, "011"}};
  for (const auto& c : cases) {
    // The model has no presentation here; the number is worked out from its collection alone.
    clsPresentation model;
    for (const QString& n : c.numbers) model.Connections()->Add(connection(n, n), n);
    EXPECT_EQ(model.NewConnectionTagNumber(), QString::fromUtf8(c.next)) << c.next;
  }
}

TEST_F(PresentationTagsTest, StoredVersionAndProductName) {
  // Text that is no number reads as 0, and so does 99999, which is beyond the 32767 a 16-bit
  // version can hold. A tag that merely begins with the version's name is read as well: 8 followed
  // by 11 gives 11.
  const struct {
    TagList tags;
    std::int16_t version;
    const char* product;
  } cases[] = {
      {{}, 0, ""},
      {{{kVersion, "12"}, {"MUNDARIX PRODUCTNAME", "KR11ENT"}}, 12, "KR11ENT"},
      {{{kVersion, "twelve"}}, 0, ""},
      {{{kVersion, "99999"}}, 0, ""},
      {{{kVersion, "8"}, {"MUNDARIX VERSIONX", "11"}}, 11, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    PresentationBuilder builder;
    builder.addSlide(QStringLiteral("Blank"));
    builder.presentationTags = c.tags;
    // bind() matters here: the values have to be the stored ones, before the open road can alter
    // them.
    const auto model = bind(open(builder));
    EXPECT_EQ(model->KorrinVersion(), c.version);
    EXPECT_EQ(model->ProductNameTag(), QString::fromUtf8(c.product));
  }
}

TEST_F(PresentationTagsTest, RemoveKorrinRemovesTheDataDefinitionsEverywhere) {
  PresentationBuilder builder;
  builder.presentationTags = {
      {kVersion, QStringLiteral("12")},
      {QStringLiteral("MUNDARIX PRODUCTNAME"), QStringLiteral("KR11ENT")},
      {QStringLiteral("MUNDARIX DISPLAYTYPE"), QStringLiteral("2")},
      {QStringLiteral("MUNDARIX CONNECTION001"), missingFileRecord(QStringLiteral("001"), QStringLiteral("A"))},
      {QStringLiteral("MUNDARIX DISTRIBUTION START"), QStringLiteral("3/1/2024")},
      {QStringLiteral("MUNDARIX DISTRIBUTION COMPUTER"), QStringLiteral("PC1\n")},
      {QStringLiteral("MUNDARIX SLIDE MASTER PROPERTIES"), QStringLiteral("0\n0\n")}};
  // One linked box each goes on the master, on a layout and on the slide, and two more into a
  // group, so that every kind of place shapeSettingTags() visits has something to remove.
  builder.master().shapes.push_back(linkedText(QStringLiteral("M"), QStringLiteral("001")));
  builder.master().layouts[0].shapes.push_back(linkedText(QStringLiteral("L"), QStringLiteral("001")));
  SlideSpec& slide = builder.addSlide(QStringLiteral("Blank"));
  slide.tag(QStringLiteral("MUNDARIX SLIDE PROPERTIES"), QStringLiteral("0\n0\n"));
  slide.add(linkedText(QStringLiteral("S"), QStringLiteral("001")));
  slide.add(ShapeSpec::group(QStringLiteral("G"), {linkedText(QStringLiteral("G1"), QStringLiteral("001")),
                                                   linkedText(QStringLiteral("G2"), QStringLiteral("001"))}));
  auto p = open(builder);
  // Five boxes with four tags each. Without this check the zero after the removal would also pass
  // if the boxes had never been found.
  ASSERT_EQ(shapeSettingTags(p), 5 * 4);
  const auto model = bind(p);
  model->RemoveKorrin();
  p = reopen(p);
  EXPECT_EQ(shapeSettingTags(p), 0);
  // The slide record of the presentation is the one own tag left; connections, distribution,
  // display type, version and product name are gone.
  EXPECT_EQ(mundarixTags(p->Tags()), (std::map<QString, QString>{{QStringLiteral("MUNDARIX SLIDE MASTER PROPERTIES"),
                                                                   QStringLiteral("0\n0\n")}}));
  // The slide likewise keeps its properties record, as the removal is aimed at data definitions
  // and not at slide settings.
  EXPECT_EQ(mundarixTags(p->Slides()->Item(1)->Tags()).size(), 1u);
}

}  // namespace
}  // namespace korrin::test
