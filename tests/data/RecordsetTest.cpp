// Recordsets built in memory (as the text-file reader builds them) and the cursor rules that
// do not depend on an engine: fields, values, AddNew/Update/Delete, deleted records.
#include "data/DataTestSupport.h"

#include "platform/data/DataConstants.h"
#include "platform/data/DataErrors.h"
#include "platform/data/Recordset.h"

#include <QDateTime>

namespace korrin::test {

using namespace korrin::data;

namespace {

// A recordset of text fields with the given rows; a null QVariant leaves the value null.
Recordset textRecordset(const QStringList& names, const std::vector<std::vector<QVariant>>& rows) {
  Recordset rs;
  rs.setCursorLocation(adUseClient);
  rs.setCursorType(adOpenForwardOnly);
  // Fields have to be appended before Open, since an open recordset refuses Append with
  // kErrIllegalOperation.
  for (const QString& n : names) rs.Fields().Append(n, adVarChar, 4000);
  rs.Open();
  for (const auto& row : rows) {
    rs.AddNew();
    // A row may be shorter than the list of names; its remaining fields stay null. An empty text
    // is a valid QVariant and is stored, so it remains distinct from null.
    for (std::size_t j = 0; j < row.size(); ++j)
      if (row[j].isValid()) rs.Fields().Item(static_cast<int>(j)).setValue(row[j]);
    rs.Update();
  }
  // The recordset comes back open and standing on the last row added, so a caller that wants the
  // first row has to call MoveFirst.
  return rs;
}

}  // namespace

TEST(RecordsetInMemory, BuildsFromAppendedFields) {
  Recordset rs = textRecordset({QStringLiteral("Name"), QStringLiteral("City")},
                               {{QStringLiteral("Ann"), QStringLiteral("Oslo")}, {QStringLiteral("Bo"), QVariant()}});
  EXPECT_EQ(rs.State(), adStateOpen);
  EXPECT_EQ(rs.RecordCount(), 2);
  EXPECT_EQ(rs.AbsolutePosition(), 2) << "the last added record stays current";
  EXPECT_EQ(rs.Fields().Count(), 2);
  EXPECT_EQ(rs.Fields().Item(0).Type(), adVarChar);
  EXPECT_EQ(rs.Fields().Item(0).DefinedSize(), 4000);
  // The current record is still Bo's, whose City was never set. The lookup by "city" also shows
  // that field names are matched without regard to case.
  EXPECT_FALSE(rs.Fields().Item(QStringLiteral("city")).Value().isValid()) << "an unset value is null";
  rs.MoveFirst();
  EXPECT_EQ(rs.Fields().Item(QStringLiteral("NAME")).Value().toString(), QStringLiteral("Ann"));
  EXPECT_EQ(rs.Source(), QString());
  checkNavigation(rs, 2);
}

TEST(RecordsetInMemory, EmptyRecordsetsFollowTheCursorRules) {
  Recordset rs;
  rs.Fields().Append(QStringLiteral("F1"), adVarChar, 4000);
  rs.Open();
  checkNavigation(rs, 0);
  // With no rows there is no current record, so deleting and setting a value fail with the same
  // error, although the field itself exists.
  EXPECT_EQ(errorOf([&] { rs.Delete(); }).number(), kErrNoCurrentRecord);
  EXPECT_EQ(errorOf([&] { rs.Fields().Item(0).setValue(QStringLiteral("x")); }).number(), kErrNoCurrentRecord);
}

TEST(RecordsetInMemory, FieldsAreDefinedOnlyWhileClosed) {
  Recordset rs;
  rs.Fields().Append(QStringLiteral("Id"), adInteger);
  // Names that differ only in case count as duplicates. Neither this refused Append nor the next
  // one leaves a field behind, so the count stays 1.
  EXPECT_EQ(errorOf([&] { rs.Fields().Append(QStringLiteral("ID"), adVarChar, 10); }).number(), kErrObjectInCollection);
  EXPECT_EQ(errorOf([&] { rs.Fields().Append(QString(), adVarChar, 10); }).number(), kErrWrongArguments);
  EXPECT_EQ(rs.Fields().Count(), 1);
  rs.Open();
  EXPECT_EQ(errorOf([&] { rs.Fields().Append(QStringLiteral("Late"), adVarChar, 10); }).number(), kErrIllegalOperation);
  EXPECT_EQ(errorOf([&] { rs.Open(); }).number(), kErrObjectOpen);
  // The new record gets a value but no Update, and Close must still succeed. After reopening, the
  // count is 0, so the unfinished record is gone.
  rs.AddNew();
  rs.Fields().Item(0).setValue(7);
  rs.Close();
  EXPECT_EQ(rs.State(), adStateClosed);
  EXPECT_EQ(errorOf([&] { rs.RecordCount(); }).number(), kErrObjectClosed);
  EXPECT_EQ(errorOf([&] { rs.Close(); }).number(), kErrObjectClosed);
  EXPECT_EQ(errorOf([&] { rs.Bof(); }).number(), kErrObjectClosed);
  // Closing keeps the definitions of a recordset built in memory, not its rows.
  EXPECT_EQ(rs.Fields().Count(), 1);
  // Once closed, the recordset accepts definitions again: Name joins the Id field that was kept,
  // and the next Open has both.
  rs.Fields().Append(QStringLiteral("Name"), adVarWChar, 20);
  rs.Open();
  EXPECT_EQ(rs.RecordCount(), 0);
  EXPECT_EQ(rs.Fields().Count(), 2);
}

TEST(RecordsetInMemory, ValuesAreConvertedToTheFieldType) {
  Recordset rs;
  rs.Fields().Append(QStringLiteral("Text"), adVarChar, 5);
  rs.Fields().Append(QStringLiteral("Memo"), adLongVarWChar, 5);
  rs.Fields().Append(QStringLiteral("Count"), adInteger);
  rs.Fields().Append(QStringLiteral("Amount"), adDouble);
  rs.Fields().Append(QStringLiteral("Flag"), adBoolean);
  rs.Fields().Append(QStringLiteral("When"), adDate);
  rs.Fields().Append(QStringLiteral("Blob"), adLongVarBinary);
  rs.Open();
  rs.AddNew();
  Fields& f = rs.Fields();
  // The number becomes the text "12345", which exactly fills the defined size of 5. The six
  // characters of "123456" below are refused rather than cut.
  f.Item(QStringLiteral("Text")).setValue(12345);
  EXPECT_EQ(f.Item(QStringLiteral("Text")).Value(), QVariant(QStringLiteral("12345")));
  const AppError tooLong = errorOf([&] { f.Item(QStringLiteral("Text")).setValue(QStringLiteral("123456")); });
  EXPECT_EQ(tooLong.number(), kErrMultipleStep);
  EXPECT_TRUE(tooLong.description().contains(QStringLiteral("Text"))) << tooLong.description().toStdString();
  EXPECT_EQ(f.Item(QStringLiteral("Text")).Value(), QVariant(QStringLiteral("12345"))) << "a refused value changes nothing";
  f.Item(QStringLiteral("Memo")).setValue(QString(100, u'm'));
  EXPECT_EQ(f.Item(QStringLiteral("Memo")).ActualSize(), 100) << "long fields have no size limit";
  f.Item(QStringLiteral("Count")).setValue(QStringLiteral("42"));
  EXPECT_EQ(f.Item(QStringLiteral("Count")).Value().toLongLong(), 42);
  // Rounding halves up would give 3 here; rounding to even gives 2.
  f.Item(QStringLiteral("Count")).setValue(2.5);
  EXPECT_EQ(f.Item(QStringLiteral("Count")).Value().toLongLong(), 2) << "halves round to even";
  EXPECT_EQ(errorOf([&] { f.Item(QStringLiteral("Count")).setValue(QStringLiteral("many")); }).number(), kErrMultipleStep);
  f.Item(QStringLiteral("Amount")).setValue(QStringLiteral("2.75"));
  EXPECT_DOUBLE_EQ(f.Item(QStringLiteral("Amount")).Value().toDouble(), 2.75);
  f.Item(QStringLiteral("Flag")).setValue(-1);
  EXPECT_EQ(f.Item(QStringLiteral("Flag")).Value(), QVariant(true));
  f.Item(QStringLiteral("When")).setValue(QStringLiteral("2024-05-06T07:08:09"));
  EXPECT_EQ(f.Item(QStringLiteral("When")).Value().toDateTime(), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
  EXPECT_EQ(errorOf([&] { f.Item(QStringLiteral("Blob")).setValue(QStringLiteral("text")); }).number(), kErrMultipleStep);
  // The length is passed because the data begins with a zero byte; without it QByteArray would
  // measure a C string and come out empty.
  f.Item(QStringLiteral("Blob")).setValue(QByteArray("\x00\x01\x02", 3));
  EXPECT_EQ(f.Item(QStringLiteral("Blob")).ActualSize(), 3);
  // GetChunk goes on from where the last call ended: the first call takes bytes 0 and 1, the
  // second asks for two but gets only the one that is left. The order of these two lines therefore
  // matters.
  EXPECT_EQ(f.Item(QStringLiteral("Blob")).GetChunk(2).toByteArray(), QByteArray("\x00\x01", 2));
  EXPECT_EQ(f.Item(QStringLiteral("Blob")).GetChunk(2).toByteArray(), QByteArray("\x02", 1));
  EXPECT_EQ(errorOf([&] { f.Item(QStringLiteral("Count")).GetChunk(2); }).number(), kErrIllegalOperation);
  f.Item(QStringLiteral("Amount")).setValue(QVariant());
  EXPECT_FALSE(f.Item(QStringLiteral("Amount")).Value().isValid());
}

TEST(RecordsetInMemory, DeletedRecordsStayCurrentUntilTheNextMove) {
  Recordset rs = textRecordset({QStringLiteral("V")}, {{QStringLiteral("a")}, {QStringLiteral("b")}, {QStringLiteral("c")}});
  rs.MoveFirst();
  rs.MoveNext();
  // This deletes "b". The cursor stays in the gap it leaves: neither Bof nor Eof is true, the
  // position is unknown, and reading or deleting again fails until the cursor moves.
  rs.Delete();
  EXPECT_EQ(rs.RecordCount(), 2);
  EXPECT_FALSE(rs.Bof());
  EXPECT_FALSE(rs.Eof());
  EXPECT_EQ(rs.AbsolutePosition(), adPosUnknown);
  EXPECT_EQ(errorOf([&] { rs.Fields().Item(0).Value(); }).number(), kErrNoCurrentRecord);
  EXPECT_EQ(errorOf([&] { rs.Delete(); }).number(), kErrNoCurrentRecord);
  rs.MoveNext();
  EXPECT_EQ(rs.Fields().Item(0).Value().toString(), QStringLiteral("c"));

  // From "c" the cursor steps over the deleted "b" and lands on "a".
  rs.MovePrevious();
  rs.Delete();  // "a"
  // Nothing is left before the deleted "a", so this move reaches Bof, and the following MoveNext
  // finds "c", the only record left.
  rs.MovePrevious();
  EXPECT_TRUE(rs.Bof());
  rs.MoveNext();
  EXPECT_EQ(rs.Fields().Item(0).Value().toString(), QStringLiteral("c"));

  rs.Delete();  // the last one
  EXPECT_EQ(rs.RecordCount(), 0);
  // With all records deleted, a move ends in the state of an empty recordset, where Bof and Eof
  // are both true.
  rs.Move(-1);
  EXPECT_TRUE(rs.Bof() && rs.Eof());
}

TEST(RecordsetInMemory, TrailingRowsWithoutValuesCanBeTrimmedFromTheEnd) {
  // The workbook loader walks back from the last record and deletes rows that hold only nulls;
  // a row with an empty text is data and stops the walk.
  struct Case {
    const char* name;
    std::vector<std::vector<QVariant>> rows;
    std::int64_t kept;
  };
  // A default QVariant is invalid and stands for null, while one holding an empty text is valid.
  // The isValid test in the loop below rests on this difference.
  const QVariant null;
  const QVariant x(QStringLiteral("x"));
  const QVariant empty(QStringLiteral(""));
  const std::vector<Case> cases{
      {"three empty rows at the end", {{x, x}, {x, null}, {null, null}, {null, null}, {null, null}}, 2},
      {"an empty text is a value", {{x, x}, {null, empty}, {null, null}}, 2},
      {"only empty rows", {{null, null}, {null, null}}, 0},
      {"nothing to trim", {{x, null}, {null, x}}, 2},
  };
  for (const Case& c : cases) {
    Recordset rs = textRecordset({QStringLiteral("A"), QStringLiteral("B")}, c.rows);
    rs.setLockType(adLockPessimistic);
    if (rs.RecordCount() > 0) rs.MoveLast();
    // In the first case rows 5, 4 and 3 are deleted and the walk stops at row 2, whose first field
    // holds a value, so 2 rows are kept. With only empty rows, nothing breaks the loop and it ends
    // at Bof with 0 rows.
    while (!rs.Bof()) {
      bool hasValue = false;
      for (int i = 0; i < rs.Fields().Count(); ++i) hasValue = hasValue || rs.Fields().Item(i).Value().isValid();
      if (hasValue) break;
      rs.Delete();
      // The deleted record stays current until a move, and reading its fields would raise
      // kErrNoCurrentRecord, so this step must come before the next pass.
      rs.MovePrevious();
    }
    EXPECT_EQ(rs.RecordCount(), c.kept) << c.name;
  }
}

TEST(RecordsetInMemory, MovesAcrossObjectsKeepFieldReferences) {
  Recordset a = textRecordset({QStringLiteral("V")}, {{QStringLiteral("one")}});
  // The reference is taken before the move and used after it, so moving a recordset must hand over
  // its Field objects without copying or relocating them. The last check compares addresses, since
  // an equal value alone would not prove that.
  Field& field = a.Fields().Item(0);
  Recordset b = std::move(a);
  b.MoveFirst();
  EXPECT_EQ(field.Value().toString(), QStringLiteral("one"));
  EXPECT_EQ(&b.Fields().Item(0), &field);
}

}  // namespace korrin::test
