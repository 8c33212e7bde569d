// Shape settings: reading the data tags, the pending values and their markers, the commit
// rules per source type (and that a commit writes only with a source type given first),
// the table-format list, and removing a shape's data settings.
#include "model/PresentationFixture.h"

#include "common/AppErrors.h"
#include "model/clsshape.h"

#include <optional>

namespace korrin::test {
namespace {

using Tags = std::map<QString, QString>;

// Inside a table-format entry LF stands between the column name and its format; with the 2000 file
// format switched on, TAB takes that place. A format may hold further LFs of its own, so only the
// first one separates.
const QString LF(QChar(10));
const QString TAB(QChar(9));

// The tests share one pattern: bind a clsshape with ShapeItem, which reads the tags, set pending
// values with the New... setters and SourceType, then commit with SetShapeTags and compare the
// tags. The source types are numbers: 1 is a clock, 2 a text field, 4 a graph, 5 a table, and 3 is
// a type whose commit writes the object folder.
class ClsShapeTest : public PresentationFixture {
 protected:
  // A presentation with one text box carrying these tags; returns the shape.
  std::shared_ptr<office::Shape> shapeWith(const TagList& tags) {
    ShapeSpec box = ShapeSpec::textBox(QStringLiteral("Box"), QStringLiteral("text"));
    box.tags = tags;
    presentation_ = openShapes({box});
    return shapeOf(presentation_, 1);
  }
  // Tests compare the whole map, so a tag too many fails as surely as a missing one. Indexing the
  // returned copy with [] gives an empty text for an absent tag and leaves the shape alone.
  Tags tags(const std::shared_ptr<office::Shape>& shape) { return tagsOf(shape->Tags()); }

  // Set by shapeWith or by the test itself; it keeps the presentation alive while the test uses
  // its shapes. A further shapeWith call replaces it.
  std::shared_ptr<office::Presentation> presentation_;
};

// The vector starts with a stale entry, so the comparisons also show that GetTableformats replaces
// what the caller passes in instead of appending to it.
std::vector<QString> TableFormats(const clsshape& s) {
  std::vector<QString> formats{QStringLiteral("left over")};
  s.GetTableformats(formats);
  return formats;
}

TEST_F(ClsShapeTest, AShapeWithoutTagsReadsAsNoDataShape) {
  clsshape s;
  s.ShapeItem(shapeWith({}));
  EXPECT_EQ(s.SourceType(), 0);
  EXPECT_FALSE(s.KorrinEnabled());
  EXPECT_EQ(s.ConnectionTagNumber(), "");
  EXPECT_EQ(s.columnname(), "");
  EXPECT_EQ(s.Row(), 0);
  EXPECT_FALSE(s.CopyFieldNames());
  // The list is not empty even without any format: index 0 holds an empty entry, and real formats
  // start at index 1.
  EXPECT_EQ(TableFormats(s), std::vector<QString>{QString()});
}

TEST_F(ClsShapeTest, ReadingFillsEachSettingFromItsTag) {
  clsshape s;
  // The tag names are the stored keys, the spelling EXTESION included, so they must stay exactly
  // as written. Flags are stored as "-1" for true and "0" for false.
  s.ShapeItem(shapeWith({{"MUNDARIX COLUMN TYPE", "5"},
                         {"MUNDARIX COLUMN TAG", "7"},
                         {"MUNDARIX COLUMN COLUMNNAME", "Price"},
                         {"MUNDARIX COLUMN ROW", "3"},
                         {"MUNDARIX COLUMN DATE FORMAT", "Long Date"},
                         {"MUNDARIX COLUMN OBJECT FOLDER", "/srv/pictures"},
                         {"MUNDARIX COLUMN OBJECT EXTESION", ".png"},
                         {"MUNDARIX COPYFIELDNAMES", "-1"},
                         {"MUNDARIX STARTFILLINGROWAT", "2"},
                         {"MUNDARIX STARTFILLINGCOLUMNAT", "4"},
                         {"MUNDARIX EXPANDROWS", "-1"},
                         {"MUNDARIX EXPANDCOLUMNS", "0"},
                         {"MUNDARIX FORMAT", "1" + LF + "#,##0.00" + LF},
                         {"MUNDARIX TABLEFORMAT PRICE", "1" + LF + "0.00" + LF},
                         {"SOMETHING ELSE", "x"}}));
  EXPECT_TRUE(s.KorrinEnabled());
  EXPECT_EQ(s.SourceType(), 5);
  // The number is padded to three digits when read: the tag holds "7", the getter answers "007".
  EXPECT_EQ(s.ConnectionTagNumber(), "007");
  EXPECT_EQ(s.columnname(), "Price");
  EXPECT_EQ(s.Row(), 3);
  EXPECT_EQ(s.DateFormat(), "Long Date");
  EXPECT_EQ(s.ObjectFolder(), "/srv/pictures");
  EXPECT_EQ(s.ObjectExtension(), ".png");
  EXPECT_TRUE(s.CopyFieldNames());
  EXPECT_EQ(s.StartFillingRowAt(), 2);
  EXPECT_EQ(s.StartFillingColumnAt(), 4);
  EXPECT_TRUE(s.ExpandRows());
  EXPECT_FALSE(s.ExpandColumns());
  EXPECT_EQ(s.Format(), "1" + LF + "#,##0.00" + LF);
  // An entry is built from the end of the tag name and the tag's value: TABLEFORMAT PRICE with
  // "1", LF, "0.00", LF becomes "PRICE", LF and then that value unchanged.
  EXPECT_EQ(TableFormats(s),
            (std::vector<QString>{QString(), "PRICE" + LF + "1" + LF + "0.00" + LF}));
}

TEST_F(ClsShapeTest, TableFormatEntriesJoinWithTheCurrentSeparator) {
  setFileFormat2000("1");
  clsshape s;
  s.ShapeItem(shapeWith({{"MUNDARIX TABLEFORMAT UNIT PRICE", "spec"}}));
  EXPECT_EQ(TableFormats(s), (std::vector<QString>{QString(), "UNIT PRICE" + TAB + "spec"}));
  // A table format alone is enough to make this a data shape, although no source type is stored.
  EXPECT_TRUE(s.KorrinEnabled());
  EXPECT_EQ(s.SourceType(), 0);
}

TEST_F(ClsShapeTest, AValueThatDoesNotConvertStopsReadingWithError9) {
  struct Case {
    const char* tag;
    const char* value;
  } cases[] = {{"MUNDARIX COLUMN ROW", "third"},
               {"MUNDARIX COLUMN TYPE", "text"},
               {"MUNDARIX COPYFIELDNAMES", ""},
               {"MUNDARIX STARTFILLINGROWAT", "x"}};
  // The bad tag stands between a good one and a column name, because reading follows the tag
  // order: what comes before the failure is kept, what comes after is never reached.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    clsshape s;
    const auto shape = shapeWith({{"MUNDARIX COLUMN TAG", "2"},
                                  {c.tag, c.value},
                                  {"MUNDARIX COLUMN COLUMNNAME", "Never read"}});
    try {
      s.ShapeItem(shape);
      // ADD_FAILURE instead of FAIL, so the checks below and the remaining cases still run when no
      // error comes.
      ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
      EXPECT_EQ(e.number(), apperr::SettingShapeInformation.number());
      EXPECT_EQ(e.description(), "Error setting shape information.");
    }
    EXPECT_EQ(s.ConnectionTagNumber(), "002");  // read before the failure
    EXPECT_EQ(s.columnname(), "");              // after it: not read
    EXPECT_TRUE(s.KorrinEnabled());
    // The failed reading leaves the object bound to the shape, which is what lets RemoveKorrin
    // work on it afterwards.
    EXPECT_EQ(s.ShapeItem(), shape);
  }
}

TEST_F(ClsShapeTest, AssigningAnotherShapeStartsAfresh) {
  ShapeSpec table = ShapeSpec::table(QStringLiteral("T"), {{"a", "b"}});
  table.tags = {{"MUNDARIX COLUMN TYPE", "5"}, {"MUNDARIX COLUMN TAG", "1"},
                {"MUNDARIX EXPANDROWS", "-1"}, {"MUNDARIX TABLEFORMAT A", "x"}};
  ShapeSpec text = ShapeSpec::textBox(QStringLiteral("B"), QStringLiteral("t"));
  text.tags = {{"MUNDARIX COLUMN TYPE", "2"}, {"MUNDARIX COLUMN ROW", "4"}};
  presentation_ = openShapes({table, text});
  clsshape s;
  s.ShapeItem(shapeOf(presentation_, 1));
  // Left uncommitted on purpose: the next ShapeItem call has to discard it together with the first
  // shape's settings.
  s.NewColumnName(QStringLiteral("pending"));
  s.ShapeItem(shapeOf(presentation_, 2));
  EXPECT_EQ(s.SourceType(), 2);
  EXPECT_EQ(s.ConnectionTagNumber(), "");
  EXPECT_FALSE(s.ExpandRows());
  EXPECT_EQ(s.Row(), 4);
  EXPECT_EQ(TableFormats(s), std::vector<QString>{QString()});
  // The pending column name was dropped with the old binding: this commit clears the shape.
  s.SetShapeTags();
  // A commit with a value pending leaves stored tags it has no reason to touch, as the commit
  // without a source type shows further down. That the row tag "4" is gone too therefore tells
  // that nothing was pending any more.
  EXPECT_TRUE(tags(shapeOf(presentation_, 2)).empty());
}

// The setters have their own values for "no change": "-1" for the connection and the start cells,
// 0 for the row, -2 for a flag, and a list holding just the leading empty entry for the table
// formats. A flag needs -2 because 0 is a real setting, false. Start cells that are not numbers do
// not count either.
TEST_F(ClsShapeTest, PendingValuesMarkTheShapeOnlyWhenTheyCountAsAChange) {
  struct Case {
    const char* what;
    std::function<void(clsshape&)> set;
    bool enabled;
  } cases[] = {
      {"connection -1", [](clsshape& s) { s.NewConnectionTagNumber("-1"); }, false},
      {"connection empty", [](clsshape& s) { s.NewConnectionTagNumber(""); }, false},
      {"connection 001", [](clsshape& s) { s.NewConnectionTagNumber("001"); }, true},
      {"column", [](clsshape& s) { s.NewColumnName("A"); }, true},
      {"row 0", [](clsshape& s) { s.NewRow(0); }, false},
      {"row 1", [](clsshape& s) { s.NewRow(1); }, true},
      {"copy -2", [](clsshape& s) { s.NewCopyFieldNames(-2); }, false},
      {"copy 0", [](clsshape& s) { s.NewCopyFieldNames(0); }, true},
      {"expand rows 0", [](clsshape& s) { s.NewExpandRows(0); }, true},
      {"start row -1", [](clsshape& s) { s.NewStartFillingRowAt("-1"); }, false},
      {"start row text", [](clsshape& s) { s.NewStartFillingRowAt("abc"); }, false},
      {"start column 2", [](clsshape& s) { s.NewStartFillingColumnAt("2"); }, true},
      {"format", [](clsshape& s) { s.NewFormat("x"); }, true},
      {"table list of one", [](clsshape& s) { s.NewTableFormat({QString()}); }, false},
      {"table list of two", [](clsshape& s) { s.NewTableFormat({QString(), "A"}); }, true},
      {"source type 0", [](clsshape& s) { s.SourceType(0); }, true},
  };
  // One shape serves all cases: nothing is committed, so it stays without tags, and each case
  // binds a new object. KorrinEnabled can thus only become true through the setter under test.
  const auto shape = shapeWith({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clsshape s;
    s.ShapeItem(shape);
    c.set(s);
    EXPECT_EQ(s.KorrinEnabled(), c.enabled);
  }
}

TEST_F(ClsShapeTest, SourceTypeAnswersThePendingTypeUntilCommitted) {
  clsshape s;
  s.ShapeItem(shapeWith({{"MUNDARIX COLUMN TYPE", "2"}}));
  // A pending type other than 0 hides the stored one: with 2 stored, setting 5 answers 5.
  s.SourceType(5);
  EXPECT_EQ(s.SourceType(), 5);
  s.SourceType(0);  // the marker: the stored type shows again
  EXPECT_EQ(s.SourceType(), 2);
}

TEST_F(ClsShapeTest, ATextFieldCommitWritesItsTagsAndConsumesThePendingValues) {
  const auto shape = shapeWith({{"UNRELATED", "kept"}});
  clsshape s;
  s.ShapeItem(shape);
  s.SourceType(2);
  s.NewConnectionTagNumber(QStringLiteral("004"));
  s.NewColumnName(QStringLiteral("Name"));
  s.NewRow(2);
  s.NewFormat(QStringLiteral("spec"));
  s.SetShapeTags();
  EXPECT_EQ(tags(shape), (Tags{{"UNRELATED", "kept"},
                               {"MUNDARIX COLUMN TYPE", "2"},
                               {"MUNDARIX COLUMN TAG", "004"},
                               {"MUNDARIX COLUMN COLUMNNAME", "Name"},
                               {"MUNDARIX COLUMN ROW", "2"},
                               {"MUNDARIX FORMAT", "spec"}}));
  // The object answers with the committed values at once; the shape need not be assigned again.
  EXPECT_TRUE(s.KorrinEnabled());
  EXPECT_EQ(s.SourceType(), 2);
  EXPECT_EQ(s.ConnectionTagNumber(), "004");
  EXPECT_EQ(s.Row(), 2);

  // Everything was consumed: a second commit with the type rewrites only the type.
  s.SourceType(2);
  s.SetShapeTags();
  // Still the five data tags and the unrelated one. The getter below no longer answers "004"
  // although the tag is there: after a commit the object reflects what was pending for it, not
  // what the shape stores.
  EXPECT_EQ(tags(shape).size(), 6u);
  EXPECT_EQ(s.ConnectionTagNumber(), "");
}

TEST_F(ClsShapeTest, ACommitWithOnlyANewFormatLeavesTheOtherTagsAsTheyWere) {
  const auto shape = shapeWith({{"MUNDARIX COLUMN TYPE", "2"},
                                {"MUNDARIX COLUMN TAG", "003"},
                                {"MUNDARIX COLUMN COLUMNNAME", "Amount"},
                                {"MUNDARIX COLUMN ROW", "5"},
                                {"MUNDARIX FORMAT", "old"}});
  clsshape s;
  s.ShapeItem(shape);
  // Not a no-op: the getter answers the stored type 2, and the setter makes it pending. Without
  // this line the commit would delete the type tag and write no format.
  s.SourceType(s.SourceType());
  s.NewFormat(QStringLiteral("new"));
  s.SetShapeTags();
  EXPECT_EQ(tags(shape), (Tags{{"MUNDARIX COLUMN TYPE", "2"},
                               {"MUNDARIX COLUMN TAG", "003"},
                               {"MUNDARIX COLUMN COLUMNNAME", "Amount"},
                               {"MUNDARIX COLUMN ROW", "5"},
                               {"MUNDARIX FORMAT", "new"}}));
  // The tags still hold "003", "Amount" and "5", but nothing was pending for them, so the object
  // has let go of its copies. Code that needs them after such a commit should read the shape with
  // a new object.
  EXPECT_EQ(s.ConnectionTagNumber(), "");
  EXPECT_EQ(s.columnname(), "");
  EXPECT_EQ(s.Row(), 0);
}

TEST_F(ClsShapeTest, WithoutASourceTypeACommitDeletesAndWritesNothing) {
  const auto shape = shapeWith({{"MUNDARIX COLUMN TYPE", "2"},
                                {"MUNDARIX COLUMN TAG", "003"},
                                {"MUNDARIX COLUMN COLUMNNAME", "Amount"},
                                {"MUNDARIX COLUMN DATE FORMAT", "x"}});
  clsshape s;
  s.ShapeItem(shape);
  // Only the connection number is pending, so the type is missing. The commit deletes the old
  // "003" to make room but writes no "009"; the column name stays because no new one was given.
  s.NewConnectionTagNumber(QStringLiteral("009"));
  s.SetShapeTags();
  // The type, the pending connection's tag and the tags deleted always are gone.
  EXPECT_EQ(tags(shape), (Tags{{"MUNDARIX COLUMN COLUMNNAME", "Amount"}}));
  EXPECT_FALSE(s.KorrinEnabled());
  EXPECT_EQ(s.SourceType(), 0);
  // The connection number is still pending: given the type, the next commit writes it.
  s.SourceType(2);
  s.SetShapeTags();
  // The value was not consumed by the commit that could not write it, so it is not lost.
  EXPECT_EQ(tags(shape)["MUNDARIX COLUMN TAG"], "009");
  EXPECT_TRUE(s.KorrinEnabled());
}

// With type 0 and no other value pending, a commit clears the shape. Flags stored as "0" go as
// well, since the presence of a tag is what matters here; the connection record belongs to another
// tag family and stays.
TEST_F(ClsShapeTest, AClearingCommitDeletesEveryDataTagTheExpandFlagsToo) {
  const auto shape = shapeWith({{"MUNDARIX COLUMN TYPE", "5"},
                                {"MUNDARIX COLUMN TAG", "001"},
                                {"MUNDARIX COPYFIELDNAMES", "0"},
                                {"MUNDARIX STARTFILLINGROWAT", "0"},
                                {"MUNDARIX STARTFILLINGCOLUMNAT", "0"},
                                {"MUNDARIX EXPANDROWS", "0"},
                                {"MUNDARIX EXPANDCOLUMNS", "0"},
                                {"MUNDARIX TABLEFORMAT A", "x"},
                                {"MUNDARIX CONNECTION001", "not a shape setting"}});
  clsshape s;
  s.ShapeItem(shape);
  s.SourceType(0);
  s.SetShapeTags();
  EXPECT_EQ(tags(shape), (Tags{{"MUNDARIX CONNECTION001", "not a shape setting"}}));
  EXPECT_FALSE(s.KorrinEnabled());

  // A new object reads the tags themselves, so this check does not depend on what the committing
  // object remembers.
  clsshape again;
  again.ShapeItem(shape);
  EXPECT_FALSE(again.KorrinEnabled());  // a cleared shape no longer reads as a data shape
}

// The stored start row 3 is overwritten with "0" because only the column was set, so a caller who
// wants to keep one start cell must pass it in again. No connection number is pending either, and
// the copy and expand flags are not written.
TEST_F(ClsShapeTest, ATableCommitAlwaysWritesTheStartCells) {
  const auto shape = shapeWith({{"MUNDARIX STARTFILLINGROWAT", "3"}});
  clsshape s;
  s.ShapeItem(shape);
  s.SourceType(5);
  s.NewStartFillingColumnAt(QStringLiteral("2"));
  s.SetShapeTags();
  EXPECT_EQ(tags(shape), (Tags{{"MUNDARIX COLUMN TYPE", "5"},
                               {"MUNDARIX STARTFILLINGROWAT", "0"},
                               {"MUNDARIX STARTFILLINGCOLUMNAT", "2"}}));
}

TEST_F(ClsShapeTest, GraphCommitsWriteTheFlagsOnlyWithAConnectionNumber) {
  // Three commits from the same stored tags: with a new connection number, with nothing but the
  // type, and with both flags pending.
  const TagList stored = {{"MUNDARIX COLUMN TYPE", "4"},
                          {"MUNDARIX COLUMN TAG", "001"},
                          {"MUNDARIX COPYFIELDNAMES", "-1"},
                          {"MUNDARIX EXPANDCOLUMNS", "-1"}};
  {
    const auto shape = shapeWith(stored);
    clsshape s;
    s.ShapeItem(shape);
    s.SourceType(4);
    s.NewConnectionTagNumber(QStringLiteral("002"));
    s.SetShapeTags();
    // Copy-field-names falls back to "0"; the expand flag keeps what reading gave.
    EXPECT_EQ(tags(shape), (Tags{{"MUNDARIX COLUMN TYPE", "4"},
                                 {"MUNDARIX COLUMN TAG", "002"},
                                 {"MUNDARIX COPYFIELDNAMES", "0"},
                                 {"MUNDARIX EXPANDCOLUMNS", "-1"}}));
  }
  {
    const auto shape = shapeWith(stored);
    clsshape s;
    s.ShapeItem(shape);
    // A commit that merely repeats the type is not neutral for a graph: it drops both flags, so a
    // caller who wants to keep them has to set them again.
    s.SourceType(4);
    s.SetShapeTags();
    // Without a pending number the connection's tag stays; the flags are gone.
    EXPECT_EQ(tags(shape), (Tags{{"MUNDARIX COLUMN TYPE", "4"}, {"MUNDARIX COLUMN TAG", "001"}}));
  }
  {
    const auto shape = shapeWith(stored);
    clsshape s;
    s.ShapeItem(shape);
    s.SourceType(4);
    // Flags that are pending themselves get written without a new connection number, and the
    // getters follow them.
    s.NewCopyFieldNames(-1);
    s.NewExpandColumns(0);
    s.SetShapeTags();
    EXPECT_EQ(tags(shape), (Tags{{"MUNDARIX COLUMN TYPE", "4"},
                                 {"MUNDARIX COLUMN TAG", "001"},
                                 {"MUNDARIX COPYFIELDNAMES", "-1"},
                                 {"MUNDARIX EXPANDCOLUMNS", "0"}}));
    EXPECT_TRUE(s.CopyFieldNames());
    EXPECT_FALSE(s.ExpandColumns());
  }
}

TEST_F(ClsShapeTest, OnlyAClockCommitWithAPendingFormatKeepsADateFormat) {
  const TagList stored = {{"MUNDARIX COLUMN TYPE", "1"}, {"MUNDARIX COLUMN DATE FORMAT", "old"}};
  {
    const auto shape = shapeWith(stored);
    clsshape s;
    s.ShapeItem(shape);
    // Works on the shape at once; neither a source type nor a commit is needed.
    s.RemoveKorrin();
    EXPECT_TRUE(tags(shape).empty());
  }
  {
    const auto shape = shapeWith(stored);
    clsshape s;
    s.ShapeItem(shape);
    // The stored format is deleted, not carried over. Saving a clock again without losing its
    // format means passing that format to NewDateFormat each time.
    s.SourceType(1);
    s.SetShapeTags();
    EXPECT_EQ(tags(shape), (Tags{{"MUNDARIX COLUMN TYPE", "1"}}));
    EXPECT_EQ(s.DateFormat(), "");
  }
  {
    const auto shape = shapeWith(stored);
    clsshape s;
    s.ShapeItem(shape);
    s.SourceType(1);
    s.NewDateFormat(QStringLiteral("hh:nn"));
    s.SetShapeTags();
    EXPECT_EQ(tags(shape),
              (Tags{{"MUNDARIX COLUMN TYPE", "1"}, {"MUNDARIX COLUMN DATE FORMAT", "hh:nn"}}));
  }
}

// A text field has no use for an object folder, so its commit deletes the old folder tag and
// leaves the new value pending. The later commit as type 3 then writes "/new", a value set before
// the type was changed.
TEST_F(ClsShapeTest, AValueTheTypeDoesNotWriteStaysPending) {
  const auto shape = shapeWith({{"MUNDARIX COLUMN OBJECT FOLDER", "/old"}});
  clsshape s;
  s.ShapeItem(shape);
  s.SourceType(2);
  s.NewObjectFolder(QStringLiteral("/new"));
  s.SetShapeTags();
  EXPECT_EQ(tags(shape), (Tags{{"MUNDARIX COLUMN TYPE", "2"}}));
  s.SourceType(3);
  s.SetShapeTags();
  EXPECT_EQ(tags(shape)["MUNDARIX COLUMN OBJECT FOLDER"], "/new");
  EXPECT_EQ(s.ObjectFolder(), "/new");
}

TEST_F(ClsShapeTest, RowZeroIsWrittenButDoesNotMakeADataShape) {
  const auto shape = shapeWith({});
  clsshape s;
  s.ShapeItem(shape);
  // Row 0 does not mark the shape, yet it differs from a row never set: the commit below writes
  // "0", while a text field commit without a NewRow call writes no row tag.
  s.NewRow(0);
  EXPECT_FALSE(s.KorrinEnabled());
  s.SourceType(2);
  s.SetShapeTags();
  EXPECT_EQ(tags(shape)["MUNDARIX COLUMN ROW"], "0");
}

TEST_F(ClsShapeTest, ATableCommitWritesColumnFormatsFromThePendingList) {
  const auto shape = shapeWith({{"MUNDARIX TABLEFORMAT OLD", "gone"}});
  clsshape s;
  s.ShapeItem(shape);
  s.SourceType(5);
  s.NewConnectionTagNumber(QStringLiteral("001"));
  // An entry is cut at its first separator, LF or TAB: the part before it, in upper case, ends the
  // tag name, and the rest is the value. "Price", LF, "1", LF, "#,##0.00", LF thus gives
  // TABLEFORMAT PRICE with "1", LF, "#,##0.00", LF. In a name the carriage return turns into a
  // space, giving UNIT COST.
  s.NewTableFormat({QString(),
                    "Price" + LF + "1" + LF + "#,##0.00" + LF,  // written, name upper-cased
                    "Count" + LF + "0",                          // General: no tag
                    QString(),                                   // skipped
                    QStringLiteral("NoSeparator"),               // nothing follows the name
                    "Unit" + TAB + "tabbed",                     // the other separator
                    "Unit\rCost" + LF + "x"});                   // no line break in a name
  s.SetShapeTags();
  // The pending connection number also brings in the flags and start cells, each as "0" since none
  // was set. The old column format is deleted although the new list does not mention it.
  EXPECT_EQ(tags(shape), (Tags{{"MUNDARIX COLUMN TYPE", "5"},
                               {"MUNDARIX COLUMN TAG", "001"},
                               {"MUNDARIX COPYFIELDNAMES", "0"},
                               {"MUNDARIX STARTFILLINGROWAT", "0"},
                               {"MUNDARIX STARTFILLINGCOLUMNAT", "0"},
                               {"MUNDARIX EXPANDROWS", "0"},
                               {"MUNDARIX EXPANDCOLUMNS", "0"},
                               {"MUNDARIX TABLEFORMAT PRICE", "1" + LF + "#,##0.00" + LF},
                               {"MUNDARIX TABLEFORMAT UNIT", "tabbed"},
                               {"MUNDARIX TABLEFORMAT UNIT COST", "x"}}));
  // The stored list is what reading gave, not what was written.
  EXPECT_EQ(TableFormats(s), (std::vector<QString>{QString(), "OLD" + LF + "gone"}));
}

// Once a connection number is pending, a table commit requires a list from NewTableFormat; the
// table commit above without a number succeeds without one.
TEST_F(ClsShapeTest, ATableCommitWithAConnectionButNoFormatListFailsWithError10) {
  const auto shape = shapeWith({{"MUNDARIX TABLEFORMAT PRICE", "spec"}});
  clsshape s;
  s.ShapeItem(shape);
  s.SourceType(5);
  s.NewConnectionTagNumber(QStringLiteral("001"));
  try {
    s.SetShapeTags();
    FAIL() << "no error";
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), apperr::SavingShapeTags.number());
    EXPECT_TRUE(e.description().startsWith("Error saving shape tags. \r\n")) << e.description().toStdString();
    // More text must follow the fixed opening, so the message says something beyond the general
    // failure.
    EXPECT_GT(e.description().size(), QStringLiteral("Error saving shape tags. \r\n").size());
  }
  // What was written before the failure stays.
  EXPECT_EQ(tags(shape)["MUNDARIX COLUMN TAG"], "001");
  // Counted instead of indexed, because [] could not tell a missing tag from an empty one. The old
  // format is already gone when the error comes: a commit is not undone, and a caller may be left
  // with a partly written shape.
  EXPECT_EQ(tags(shape).count("MUNDARIX TABLEFORMAT PRICE"), 0u);
}

// No shape was ever assigned. The caller gets the same AppError number as for other failed
// commits, so one handler covers both.
TEST_F(ClsShapeTest, CommittingAnUnboundObjectFailsWithError10) {
  clsshape s;
  s.SourceType(2);
  try {
    s.SetShapeTags();
    FAIL() << "no error";
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), apperr::SavingShapeTags.number());
  }
}

// Tags are deleted by name, whatever their value, so empty and "0" ones go too. Sharing the
// MUNDARIX prefix is not enough to be removed: the slide properties stay.
TEST_F(ClsShapeTest, RemoveKorrinDeletesTheWholeTagFamilyAndNothingElse) {
  const auto shape = shapeWith({{"MUNDARIX COLUMN TYPE", "2"},
                                {"MUNDARIX COLUMN TAG", ""},
                                {"MUNDARIX COLUMN ROW", "0"},
                                {"MUNDARIX COLUMN COLUMNNAME", "A"},
                                {"MUNDARIX FORMAT", ""},
                                {"MUNDARIX EXPANDROWS", "0"},
                                {"MUNDARIX EXPANDCOLUMNS", "0"},
                                {"MUNDARIX SLIDE PROPERTIES", "other family"},
                                {"PLAIN", "kept"}});
  clsshape s;
  s.ShapeItem(shape);
  s.RemoveKorrin();
  EXPECT_EQ(tags(shape),
            (Tags{{"MUNDARIX SLIDE PROPERTIES", "other family"}, {"PLAIN", "kept"}}));
  // The object itself is unchanged.
  EXPECT_EQ(s.SourceType(), 2);
  EXPECT_EQ(s.columnname(), "A");
  // The object still reports a data shape after the tags are gone, so the state of the shape has
  // to be asked of a newly bound object, as below.
  EXPECT_TRUE(s.KorrinEnabled());
  clsshape again;
  again.ShapeItem(shape);
  EXPECT_FALSE(again.KorrinEnabled());
}

TEST_F(ClsShapeTest, RemoveKorrinAlsoClearsTagsAFailedReadingNeverReached) {
  // Reading stops at the row that is not a number, so the format is never seen. Removal therefore
  // cannot rely on what was read; it goes by the shape's tags and needs only the binding that
  // survives the error.
  const auto shape = shapeWith({{"MUNDARIX COLUMN ROW", "bad"}, {"MUNDARIX FORMAT", "spec"}});
  clsshape s;
  EXPECT_THROW(s.ShapeItem(shape), AppError);
  s.RemoveKorrin();
  EXPECT_TRUE(tags(shape).empty());
}

TEST_F(ClsShapeTest, CommittedSettingsSurviveSaveAndReopen) {
  const auto shape = shapeWith({});
  clsshape s;
  s.ShapeItem(shape);
  s.SourceType(5);
  s.NewConnectionTagNumber(QStringLiteral("012"));
  s.NewCopyFieldNames(-1);
  s.NewExpandRows(-1);
  s.NewStartFillingRowAt(QStringLiteral("2"));
  s.NewTableFormat({QString(), "Price" + LF + "1" + LF + "0.00" + LF});
  s.SetShapeTags();
  const QString copy = freshDir(QStringLiteral("copy")) + QStringLiteral("/copy.pptx");
  presentation_->SaveCopyAs(copy);

  // The copy is read through another presentation and another clsshape, so the values below can
  // only come from the saved file.
  const auto reopened = app_->Presentations()->Open(copy);
  clsshape r;
  r.ShapeItem(shapeOf(reopened, 1));
  EXPECT_EQ(r.SourceType(), 5);
  EXPECT_EQ(r.ConnectionTagNumber(), "012");
  EXPECT_TRUE(r.CopyFieldNames());
  EXPECT_TRUE(r.ExpandRows());
  EXPECT_FALSE(r.ExpandColumns());
  EXPECT_EQ(r.StartFillingRowAt(), 2);
  // The column name comes back in upper case, since it is stored as part of the tag name: "Price"
  // went in, "PRICE" is read.
  EXPECT_EQ(TableFormats(r),
            (std::vector<QString>{QString(), "PRICE" + LF + "1" + LF + "0.00" + LF}));
}

}  // namespace
}  // namespace korrin::test
