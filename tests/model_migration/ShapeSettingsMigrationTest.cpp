// Migration of shape settings: workbook column letters to field names, and the table and graph
// flags, with every other setting of a rewritten shape kept as it was.
#include "model_migration/MigrationFixture.h"

namespace korrin::test {
namespace {

using modGlobalFunctions::ParseRangeStartColumn;
using modGlobalFunctions::UpgradeExcelConnectionTags;
using modGlobalFunctions::UpgradeShapeSourceTags;

// Builds presentations whose shapes hold old settings, runs UpgradeExcelConnectionTags or
// UpgradeShapeSourceTags on them and compares the tags left behind. The range parser is checked
// alone first, since the start column it yields is what column letters are counted from. The later
// cases share one path: a builder describes tags, open() turns it into a presentation, the step
// changes it in place, and the result is read back through clsshape or as a raw tag map. The raw
// map matters where nothing may change, because it also shows a tag that was added or lost.
class ShapeSettingsMigrationTest : public MigrationFixture {};

TEST(ParseRangeStartColumnTest, TakesTheLettersAndRowOfTheFirstCell) {
  struct Case {
    const char* range;
    const char* column;  // "?" and row -7: left untouched
    double row;
  };
  // The column is what precedes the first digit, in the case given and with its dollar signs:
  // "$C$5:$F$20" yields "$C$" and 5. Reading stops at the first colon or at a stray character
  // after the digits, so "B12x:D9" still yields 12. "5:10" counts as parsed, with an empty column,
  // while "C:F" has no row and "B2" no colon.
  const Case cases[] = {
      {"C5:F20", "C", 5},      {"B2:D9", "B", 2},          {"AA10:AC12", "AA", 10},
      {"$C$5:$F$20", "$C$", 5}, {"c5:f20", "c", 5},        {"5:10", "", 5},
      {"B2", "?", -7},          {"", "?", -7},             {"C:F", "?", -7},
      {"B12x:D9", "B", 12},     {"B2:D9:E4", "B", 2},
  };
  for (const Case& c : cases) {
    // Both outputs are seeded anew for each case, so a range the parser declines cannot pass with
    // the values of the case before.
    QString column = QStringLiteral("?");
    double row = -7;
    ParseRangeStartColumn(QString::fromUtf8(c.range), column, row);
    EXPECT_EQ(column, QString::fromUtf8(c.column)) << c.range;
    EXPECT_EQ(row, c.row) << c.range;
  }
}

// Connection 003 of the case, a text field linked to it, and one linked to connection 004.
TEST_F(ShapeSettingsMigrationTest, WorkbookColumnsWithoutHeaderRowBecomeFieldNames) {
  struct Case {
    const char* range;
    bool header;
    const char* column;
    const char* expected;
  };
  // The field number is the column's place counted from the start column, both as sheet positions:
  // "c" is 3 and B is 2, so 3 - 2 + 1 gives F2. With two letters AB is 28 and Z is 26, giving F3,
  // and AA from B gives 27 - 2 + 1 = 26.
  const Case cases[] = {
      {"B2:D9", false, "c", "F2"},
      {"C5:F20", false, "e", "F3"},
      {"A1:Z9", false, "B", "F2"},
      // Column letters count in full, beyond "Z" too.
      {"Z1:AC9", false, "AB", "F3"},
      {"AA1:AD5", false, "ac", "F3"},
      {"B1:AB9", false, "AA", "F26"},
      {"$B$2:$D$9", false, "C", "F2"},
      {"b2:d9", false, "c", "F2"},
      // A range that names no first cell counts from the sheet's first column.
      {"", false, "C", "F3"},
      {"3:10", false, "C", "F3"},
      // With field names in the first row the names already are what the data answers.
      {"B2:D9", true, "c", "c"},
      // Names that are not column letters stay.
      {"B2:D9", false, "", ""},
      {"B2:D9", false, "Price 1", "Price 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.range) + " " + c.column);
    PresentationBuilder builder;
    // The presentation has a record for 003 alone. The second box links to 004, which has no
    // record and so no range to count from; its "c" has to survive.
    builder.presentationTags = {
        {ConnectionTagName("003"), WorkbookRecord(QString::fromUtf8(c.range), c.header)}};
    SlideSpec& slide = builder.addSlide(QStringLiteral("Blank"));
    slide.add(box("Linked", TextFieldTags("003", QString::fromUtf8(c.column))));
    slide.add(box("Other", TextFieldTags("004", "c")));
    const auto p = open(builder);

    UpgradeExcelConnectionTags(p);

    const auto again = reopen(p);
    const clsshape linked = settingsOf(again, 1);
    EXPECT_EQ(linked.SourceType(), clsshape::kTextField);
    EXPECT_EQ(linked.ConnectionTagNumber(), "003");
    EXPECT_EQ(linked.columnname(), QString::fromUtf8(c.expected));
    // Row and format are not part of the conversion, but they are checked because the settings of
    // a shape are rewritten together.
    EXPECT_EQ(linked.Row(), 4);
    EXPECT_EQ(linked.Format(), "1" + LF + "0.00" + LF);
    EXPECT_EQ(shapeTags(again, 2), mapOf(TextFieldTags("004", "c")));
  }
}

// D counted from C is 4 - 3 + 1, F2, and C counted from the sheet's first column is F3. A start
// column carried over from connection 001 would turn the second result into F1.
TEST_F(ShapeSettingsMigrationTest, EachConnectionCountsFromItsOwnRange) {
  PresentationBuilder builder;
  // The second range names no first cell: it must not count from the first one's "C".
  builder.presentationTags = {{ConnectionTagName("001"), WorkbookRecord("C1:F9", false)},
                              {ConnectionTagName("002"), WorkbookRecord("", false)}};
  SlideSpec& slide = builder.addSlide(QStringLiteral("Blank"));
  slide.add(box("One", TextFieldTags("001", "D")));
  slide.add(box("Two", TextFieldTags("002", "C")));
  const auto p = open(builder);

  UpgradeExcelConnectionTags(p);

  EXPECT_EQ(settingsOf(p, 1).columnname(), "F2");
  EXPECT_EQ(settingsOf(p, 2).columnname(), "F3");
}

TEST_F(ShapeSettingsMigrationTest, RecordsWithEitherSeparatorAreRead) {
  struct Case {
    const char* setting;  // "2000FileFormat"
    QString separator;
  };
  // Old records are still Tab-separated when this step runs, before the Tab conversion.
  const Case cases[] = {{nullptr, TAB}, {nullptr, LF}, {"1", LF}, {"1", TAB}};
  // Record separator and setting vary independently, so two of the four cases have a record that
  // disagrees with the setting in force.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "missing");
    setFileFormat2000(c.setting);
    PresentationBuilder builder;
    builder.presentationTags = {
        {ConnectionTagName("003"), WorkbookRecord("B2:D9", false, c.separator)}};
    builder.addSlide(QStringLiteral("Blank")).add(box("Linked", TextFieldTags("3", "c")));
    const auto p = open(builder);

    UpgradeExcelConnectionTags(p);

    const clsshape s = settingsOf(p, 1);
    EXPECT_EQ(s.columnname(), "F2");
    // The link was stored as "3" and still found the record tagged 003; the rewrite brings it to
    // three digits.
    EXPECT_EQ(shapeOf(p, 1)->Tags()->Item(QStringLiteral("MUNDARIX COLUMN TAG")), "003");
  }
}

TEST_F(ShapeSettingsMigrationTest, ShapesTheStepCannotRewriteSafelyAreLeftAlone) {
  PresentationBuilder builder;
  builder.presentationTags = {{ConnectionTagName("003"), "not a record" + LF},
                              {ConnectionTagName("005"), WorkbookRecord("B2:D9", false)}};
  const TagList noType = {{"MUNDARIX COLUMN TAG", "005"}, {"MUNDARIX COLUMN COLUMNNAME", "c"}};
  // The row is not a number, so the settings cannot be read as a whole. The column has to stay "c"
  // although it could be converted by itself.
  const TagList unreadable = {{"MUNDARIX COLUMN TYPE", "2"},
                              {"MUNDARIX COLUMN TAG", "005"},
                              {"MUNDARIX COLUMN ROW", "bad"},
                              {"MUNDARIX COLUMN COLUMNNAME", "c"}};
  SlideSpec& slide = builder.addSlide(QStringLiteral("Blank"));
  slide.add(box("Broken record", TextFieldTags("003", "c")));
  // Without a source type a commit would delete the link and write nothing back.
  slide.add(box("No type", noType));
  slide.add(box("Unreadable", unreadable));
  slide.add(box("Fine", TextFieldTags("005", "c")));
  slide.add(ShapeSpec::group("Group", {box("Member", TextFieldTags("005", "c"))}));
  builder.master().shapes.push_back(box("On master", TextFieldTags("005", "c")));
  const auto p = open(builder);

  // The shapes that are skipped come before "Fine" on the slide, so its F2 below also shows that
  // they do not end the walk.
  EXPECT_NO_THROW(UpgradeExcelConnectionTags(p));

  const auto again = reopen(p);
  EXPECT_EQ(shapeTags(again, 1), mapOf(TextFieldTags("003", "c")));
  EXPECT_EQ(shapeTags(again, 2), mapOf(noType));
  EXPECT_EQ(shapeTags(again, 3), mapOf(unreadable));
  EXPECT_EQ(settingsOf(again, 4).columnname(), "F2");
  EXPECT_EQ(tagsOf(shapeOf(again, 5)->GroupItems()->Item(1)->Tags()),
            mapOf(TextFieldTags("005", "c")));
  // The box was added to the master last, so Count() finds it whatever shapes the master holds
  // before it.
  const auto masterShapes = again->SlideMaster()->Shapes();
  EXPECT_EQ(tagsOf(masterShapes->Item(masterShapes->Count())->Tags()),
            mapOf(TextFieldTags("005", "c")));
}

// The settings of an old table and graph, and what each step leaves of them.
const TagList kOldTable = {{"MUNDARIX COLUMN TYPE", "5"},
                           {"MUNDARIX COLUMN TAG", "001"},
                           {"MUNDARIX COPYFIELDNAMES", "-1"},
                           {"MUNDARIX STARTFILLINGROWAT", "3"},
                           {"MUNDARIX STARTFILLINGCOLUMNAT", "2"},
                           {"MUNDARIX EXPANDROWS", "-1"},
                           {"MUNDARIX EXPANDCOLUMNS", "-1"},
                           {"MUNDARIX TABLEFORMAT PRICE", "1" + LF + "#,##0.00" + LF},
                           {"MUNDARIX TABLEFORMAT WHEN", "3" + LF + "Long Date" + LF},
                           {"OTHER TOOL", "kept"}};
// Copying of field names starts switched off here, which makes the source step's change to "-1"
// visible. There is no EXPANDROWS tag, and the expected maps demand that none appears.
const TagList kOldGraph = {{"MUNDARIX COLUMN TYPE", "4"},
                           {"MUNDARIX COLUMN TAG", "002"},
                           {"MUNDARIX COPYFIELDNAMES", "0"},
                           {"MUNDARIX EXPANDCOLUMNS", "-1"}};

// Assignment lets a change replace a tag of the same name; inserting would keep the old value. The
// list is taken by value, so the constants stay as they are for the next case.
TagMap With(TagList tags, const TagList& changes) {
  TagMap map(tags.begin(), tags.end());
  for (const auto& [name, value] : changes) map[name] = value;
  return map;
}

TEST_F(ShapeSettingsMigrationTest, TableAndGraphFlagsChangeAndNothingElseDoes) {
  struct Case {
    const char* name;
    void (*step)(const std::shared_ptr<office::Presentation>&);
    TagMap table;
    TagMap graph;
  };
  // Both steps switch the two expand flags of the table off. They differ on the graph, where the
  // source step also turns on the copying of field names.
  const Case cases[] = {
      {"workbook step", UpgradeExcelConnectionTags,
       With(kOldTable, {{"MUNDARIX EXPANDROWS", "0"}, {"MUNDARIX EXPANDCOLUMNS", "0"}}),
       With(kOldGraph, {{"MUNDARIX EXPANDCOLUMNS", "0"}})},
      {"source step", UpgradeShapeSourceTags,
       With(kOldTable, {{"MUNDARIX EXPANDROWS", "0"}, {"MUNDARIX EXPANDCOLUMNS", "0"}}),
       With(kOldGraph, {{"MUNDARIX COPYFIELDNAMES", "-1"}, {"MUNDARIX EXPANDCOLUMNS", "0"}})},
  };
  const TagList text = TextFieldTags("001", "Price");
  const TagList clock = {{"MUNDARIX COLUMN TYPE", "1"}, {"MUNDARIX COLUMN DATE FORMAT", "Long Time"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PresentationBuilder builder;
    // With field names in the first row the workbook step has no column to convert, so the text
    // box must come back unchanged. The graph links to 002, which has no record, yet its flags are
    // still expected to change.
    builder.presentationTags = {{ConnectionTagName("001"), WorkbookRecord("A1:C9", true)}};
    SlideSpec& slide = builder.addSlide(QStringLiteral("Blank"));
    slide.add(table("Table", kOldTable));
    slide.add(box("Graph", kOldGraph));
    slide.add(box("Text", text));
    slide.add(box("Clock", clock));
    const auto p = open(builder);

    c.step(p);

    const auto again = reopen(p);
    EXPECT_EQ(shapeTags(again, 1), c.table);
    EXPECT_EQ(shapeTags(again, 2), c.graph);
    EXPECT_EQ(shapeTags(again, 3), mapOf(text));
    EXPECT_EQ(shapeTags(again, 4), mapOf(clock));
    const clsshape t = settingsOf(again, 1);
    std::vector<QString> formats;
    t.GetTableformats(formats);
    // Two formats are stored, PRICE and WHEN; the third entry is an empty one that stands first in
    // the list.
    EXPECT_EQ(formats.size(), 3u);
    EXPECT_TRUE(t.CopyFieldNames());
    EXPECT_EQ(t.StartFillingRowAt(), 3);
    EXPECT_EQ(t.StartFillingColumnAt(), 2);
    EXPECT_FALSE(t.ExpandRows());
  }
}

}  // namespace
}  // namespace korrin::test
