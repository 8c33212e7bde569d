// The shared engine behaviour, run against every real engine that instantiates the suite.
#include "data/EngineSuite.h"

#include "data/DataTestSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/DataErrors.h"
#include "platform/data/FieldTypes.h"

#include <utility>
#include <vector>

namespace korrin::test {

using namespace korrin::data;

// Runs one set of tests against whichever backend the test parameter makes. SetUp creates that
// backend and passes it the test's name as a hint for a fresh database, cutting the parameter
// suffix, so OpensOnceAndClosesOnce/0 becomes OpensOnceAndClosesOnce. Tests then fill tables
// through the backend, open connections of their own with the string it returned, and read back
// through a Recordset. Where SQL differs between engines, as with the types for doubles and blobs,
// the backend supplies the words.
void EngineSuite::SetUp() {
  backend_ = GetParam().make();
  const QString hint = QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name());
  connectionString_ = backend_->freshDatabase(hint.section(u'/', 0, 0));
}

TEST_P(EngineSuite, OpensOnceAndClosesOnce) {
  Connection c(cs());
  EXPECT_EQ(c.State(), adStateClosed);
  c.Open();
  EXPECT_EQ(c.State(), adStateOpen);
  EXPECT_EQ(errorOf([&] { c.Open(); }).number(), kErrObjectOpen);
  EXPECT_EQ(errorOf([&] { c.setConnectionString(QStringLiteral("Provider=SQLite")); }).number(), kErrObjectOpen);
  c.Close();
  EXPECT_EQ(c.State(), adStateClosed);
  EXPECT_EQ(errorOf([&] { c.Close(); }).number(), kErrObjectClosed);
  EXPECT_EQ(errorOf([&] { c.OpenSchema(adSchemaTables); }).number(), kErrObjectClosed);
  auto closed = std::make_shared<Connection>(cs());
  Recordset rs;
  // A closed connection handed to a recordset is a bad argument, so the number differs from the
  // one for calls on the closed object itself.
  EXPECT_EQ(errorOf([&] { rs.Open(QStringLiteral("SELECT 1"), closed); }).number(), kErrInvalidConnection);
}

TEST_P(EngineSuite, SchemaListsTablesThenViews) {
  // The creation order differs from the expected one, so a listing that just follows creation
  // fails.
  backend_->exec({QStringLiteral("CREATE TABLE zeta (id INTEGER)"), QStringLiteral("CREATE TABLE alpha (id INTEGER)"),
                  QStringLiteral("CREATE TABLE \"Order Details\" (id INTEGER)"),
                  QStringLiteral("CREATE VIEW beta_view AS SELECT id FROM alpha"),
                  QStringLiteral("CREATE VIEW a_view AS SELECT id FROM zeta")});
  auto c = openConnection(cs());
  Recordset schema = c->OpenSchema(adSchemaTables);
  ASSERT_GE(schema.Fields().Count(), 4);
  EXPECT_EQ(schema.Fields().Item(2).Name(), QStringLiteral("TABLE_NAME"));
  EXPECT_EQ(schema.Fields().Item(3).Name(), QStringLiteral("TABLE_TYPE"));

  // The expected order ignores case: by character code the capital O would put Order Details
  // before alpha.
  const QStringList ours{QStringLiteral("alpha"), QStringLiteral("Order Details"), QStringLiteral("zeta"),
                         QStringLiteral("a_view"), QStringLiteral("beta_view")};
  std::vector<std::pair<QString, QString>> listed;
  // Rows are numbered over the whole listing, so tables and views that the database brings itself
  // must keep the order too. With just these five, lastTable ends at 2 and firstView at 3.
  int lastTable = -1, firstView = -1, row = 0;
  for (; !schema.Eof(); schema.MoveNext(), ++row) {
    const QString name = schema.Fields().Item(2).Value().toString();
    const QString type = schema.Fields().Item(QStringLiteral("table_type")).Value().toString();
    if (type == QLatin1String("TABLE")) lastTable = row;
    if (type == QLatin1String("VIEW") && firstView < 0) firstView = row;
    if (ours.contains(name)) listed.emplace_back(name, type);
  }
  const std::vector<std::pair<QString, QString>> expected{
      {QStringLiteral("alpha"), QStringLiteral("TABLE")},   {QStringLiteral("Order Details"), QStringLiteral("TABLE")},
      {QStringLiteral("zeta"), QStringLiteral("TABLE")},    {QStringLiteral("a_view"), QStringLiteral("VIEW")},
      {QStringLiteral("beta_view"), QStringLiteral("VIEW")}};
  EXPECT_EQ(listed, expected);
  EXPECT_LT(lastTable, firstView) << "every table comes before the first view";
}

TEST_P(EngineSuite, LoadsTypedValuesThatOutliveTheConnection) {
  // The prices are sums of powers of two, so a double holds them exactly.
  backend_->exec({QStringLiteral("CREATE TABLE items (id INTEGER, name VARCHAR(40), price %1, note VARCHAR(40))")
                      .arg(backend_->doubleType()),
                  QStringLiteral("INSERT INTO items VALUES (1, 'Apple', 1.5, NULL)"),
                  QStringLiteral("INSERT INTO items VALUES (2, 'P\u00e4ar', 2.25, '')"),
                  QStringLiteral("INSERT INTO items VALUES (3, 'Plum', -0.125, 'x')")});
  auto c = openConnection(cs());
  Recordset rs;
  rs.setCursorLocation(adUseClient);
  rs.Open(QStringLiteral("SELECT id, name, price, note FROM items ORDER BY id"), c, adOpenForwardOnly, adLockReadOnly);
  EXPECT_EQ(rs.Source(), QStringLiteral("SELECT id, name, price, note FROM items ORDER BY id"));
  // The rows were loaded by Open, so the recordset can let go of the connection and outlive its
  // Close. The reads below must work without it.
  rs.setActiveConnection(nullptr);
  c->Close();

  ASSERT_EQ(rs.State(), adStateOpen);
  EXPECT_EQ(rs.RecordCount(), 3);
  // One reference serves the whole test: fields follow the cursor, so Item(1) gives Apple at first
  // and the second name after MoveNext.
  Fields& f = rs.Fields();
  ASSERT_EQ(f.Count(), 4);
  EXPECT_EQ(f.Item(0).Name(), QStringLiteral("id"));
  EXPECT_EQ(f.Item(0).Type(), adInteger);
  EXPECT_TRUE(isTextType(f.Item(1).Type())) << f.Item(1).Type();
  EXPECT_EQ(f.Item(2).Type(), adDouble);
  EXPECT_EQ(f.Item(0).Value().toLongLong(), 1);
  EXPECT_EQ(f.Item(QStringLiteral("NAME")).Value().toString(), QStringLiteral("Apple"));
  EXPECT_DOUBLE_EQ(f.Item(2).Value().toDouble(), 1.5);
  rs.MoveNext();
  EXPECT_EQ(f.Item(1).Value().toString(), QStringLiteral("P\u00e4ar"));
  rs.MoveLast();
  EXPECT_DOUBLE_EQ(f.Item(QStringLiteral("price")).Value().toDouble(), -0.125);
  EXPECT_EQ(errorOf([&] { f.Item(QStringLiteral("missing")); }).number(), kErrItemNotFound);
  // Indexes start at 0, so with four fields 4 is the first one out of range.
  EXPECT_EQ(errorOf([&] { f.Item(4); }).number(), kErrItemNotFound);
  // A loaded, read-only recordset refuses edits; the source is never written.
  EXPECT_EQ(errorOf([&] { f.Item(1).setValue(QStringLiteral("x")); }).number(), kErrNotUpdatable);
  EXPECT_EQ(errorOf([&] { rs.Delete(); }).number(), kErrNotUpdatable);
}

TEST_P(EngineSuite, NullsAndEmptyTextsStayApart) {
  backend_->exec({QStringLiteral("CREATE TABLE n (id INTEGER, t VARCHAR(10), v INTEGER)"),
                  QStringLiteral("INSERT INTO n VALUES (1, NULL, NULL)"), QStringLiteral("INSERT INTO n VALUES (2, '', 0)")});
  auto c = openConnection(cs());
  Recordset rs;
  rs.Open(QStringLiteral("SELECT id, t, v FROM n ORDER BY id"), c);
  // NULL comes back as an invalid QVariant, for text and numbers alike.
  EXPECT_FALSE(rs.Fields().Item(1).Value().isValid());
  EXPECT_FALSE(rs.Fields().Item(2).Value().isValid());
  EXPECT_EQ(rs.Fields().Item(1).ActualSize(), 0);
  rs.MoveNext();
  const QVariant empty = rs.Fields().Item(1).Value();
  // An invalid QVariant also turns into an empty string and into 0, so the checks of the contents
  // prove nothing without isValid.
  ASSERT_TRUE(empty.isValid());
  EXPECT_TRUE(empty.toString().isEmpty());
  EXPECT_EQ(rs.Fields().Item(2).Value().toInt(), 0);
  EXPECT_TRUE(rs.Fields().Item(2).Value().isValid());
}

TEST_P(EngineSuite, NavigationFollowsTheCursorRules) {
  backend_->exec({QStringLiteral("CREATE TABLE nav (id INTEGER)"), QStringLiteral("INSERT INTO nav VALUES (1)"),
                  QStringLiteral("INSERT INTO nav VALUES (2)"), QStringLiteral("INSERT INTO nav VALUES (3)")});
  auto c = openConnection(cs());
  Recordset rs;
  rs.Open(QStringLiteral("SELECT id FROM nav ORDER BY id"), c);
  checkNavigation(rs, 3);

  Recordset empty;
  empty.Open(QStringLiteral("SELECT id FROM nav WHERE id > 100"), c);
  // A result without rows still describes its columns. The count matters to checkNavigation too,
  // which tries to read a value just when there is a field.
  EXPECT_EQ(empty.Fields().Count(), 1);
  checkNavigation(empty, 0);
}

TEST_P(EngineSuite, BlobsReadWholeAndInChunks) {
  QByteArray bytes;
  // Bytes at multiples of 7 are zero, starting with the first, so code that treats the value as a
  // zero-terminated string would lose all of it.
  for (int i = 0; i < 70000; ++i) bytes.append(static_cast<char>(i % 7 == 0 ? 0 : (i * 31) & 0xFF));
  backend_->exec({QStringLiteral("CREATE TABLE pics (id INTEGER, pic %1)").arg(backend_->blobType()),
                  QStringLiteral("INSERT INTO pics VALUES (1, %1)").arg(backend_->blobLiteral(bytes.toHex())),
                  QStringLiteral("INSERT INTO pics VALUES (2, NULL)")});
  auto c = openConnection(cs());
  Recordset rs;
  rs.Open(QStringLiteral("SELECT id, pic FROM pics ORDER BY id"), c);
  Field& pic = rs.Fields().Item(QStringLiteral("PIC"));
  EXPECT_EQ(pic.Type(), adLongVarBinary);
  ASSERT_EQ(pic.ActualSize(), bytes.size());
  // Reading a chunk advances a position kept for the value, so the next call finds nothing left.
  EXPECT_EQ(pic.GetChunk(pic.ActualSize()).toByteArray(), bytes);
  EXPECT_FALSE(pic.GetChunk(10).isValid()) << "nothing is left after the whole value";

  // Moving away and back starts the chunks over.
  rs.MoveNext();
  rs.MovePrevious();
  QByteArray joined;
  // An invalid QVariant ends the loop. 70000 bytes make 17 chunks of 4096 and a last one of 368.
  for (QVariant part = pic.GetChunk(4096); part.isValid(); part = pic.GetChunk(4096)) joined += part.toByteArray();
  EXPECT_EQ(joined, bytes);

  rs.MoveNext();
  EXPECT_EQ(pic.ActualSize(), 0);
  EXPECT_FALSE(pic.GetChunk(100).isValid());
}

TEST_P(EngineSuite, RequerySeesNewRowsAndKeepsOldRowsOnFailure) {
  backend_->exec({QStringLiteral("CREATE TABLE feed (id INTEGER)"), QStringLiteral("INSERT INTO feed VALUES (1)")});
  auto c = openConnection(cs());
  Recordset rs;
  rs.Open(QStringLiteral("SELECT id FROM feed ORDER BY id"), c, adOpenForwardOnly, adLockReadOnly);
  rs.setActiveConnection(nullptr);
  EXPECT_EQ(rs.RecordCount(), 1);

  backend_->exec({QStringLiteral("INSERT INTO feed VALUES (2)"), QStringLiteral("INSERT INTO feed VALUES (3)")});
  // Without a connection Requery has nothing to run its statement on; it fails until one is set
  // again.
  EXPECT_EQ(errorOf([&] { rs.Requery(); }).number(), kErrInvalidConnection);
  // The recordset kept its statement, so setting the connection is enough to run it again.
  rs.setActiveConnection(c);
  rs.Requery();
  EXPECT_EQ(rs.RecordCount(), 3);
  EXPECT_EQ(rs.AbsolutePosition(), 1);
  rs.MoveLast();
  EXPECT_EQ(rs.Fields().Item(0).Value().toInt(), 3);

  // The statement now has no table, so the requery fails. Old rows must stay until the new ones
  // are loaded, or the three records would be lost here.
  backend_->exec({QStringLiteral("DROP TABLE feed")});
  const AppError e = errorOf([&] { rs.Requery(); });
  EXPECT_EQ(e.number(), kErrCommand);
  EXPECT_TRUE(e.description().contains(QStringLiteral("feed"))) << e.description().toStdString();
  EXPECT_EQ(rs.RecordCount(), 3) << "a failed requery loses nothing";
}

TEST_P(EngineSuite, InvalidSqlGivesTheProvidersMessage) {
  auto c = openConnection(cs());
  Recordset rs;
  // One recordset serves all three opens, which works because a failed Open leaves it closed and
  // free for another try.
  const AppError syntax = errorOf([&] { rs.Open(QStringLiteral("SELEC id FROM nowhere"), c); });
  EXPECT_EQ(syntax.number(), kErrCommand);
  EXPECT_TRUE(syntax.description().contains(QStringLiteral("syntax"), Qt::CaseInsensitive))
      << syntax.description().toStdString();
  EXPECT_EQ(rs.State(), adStateClosed);
  const AppError missing = errorOf([&] { rs.Open(QStringLiteral("SELECT * FROM no_such_table"), c); });
  EXPECT_EQ(missing.number(), kErrCommand);
  EXPECT_TRUE(missing.description().contains(QStringLiteral("no_such_table"))) << missing.description().toStdString();
  // The connection stays usable after a failed statement.
  rs.Open(QStringLiteral("SELECT 1 AS one"), c);
  EXPECT_EQ(rs.RecordCount(), 1);
}

TEST_P(EngineSuite, TablesOpenDirectlyByTheirNames) {
  backend_->exec({QStringLiteral("CREATE TABLE \"Order Details\" (id INTEGER, qty INTEGER)"),
                  QStringLiteral("INSERT INTO \"Order Details\" VALUES (7, 70)"), QStringLiteral("CREATE TABLE plain (id INTEGER)"),
                  QStringLiteral("INSERT INTO plain VALUES (5)")});
  auto c = openConnection(cs());
  Recordset direct;
  // The name goes in bare, blank included, and adCmdTableDirect takes the whole text as one table
  // name.
  direct.Open(QStringLiteral("Order Details"), c, adOpenForwardOnly, adLockReadOnly, adCmdTableDirect);
  EXPECT_EQ(direct.RecordCount(), 1);
  EXPECT_EQ(direct.Fields().Item(QStringLiteral("qty")).Value().toInt(), 70);
  EXPECT_EQ(direct.Source(), QStringLiteral("Order Details"));
  // With no option, one bare name is a table too.
  Recordset bare;
  bare.Open(QStringLiteral("plain"), c);
  EXPECT_EQ(bare.Fields().Item(0).Value().toInt(), 5);
  // A name is an identifier, never SQL: a quote in it cannot end the identifier.
  Recordset hostile;
  EXPECT_EQ(errorOf([&] {
              hostile.Open(QStringLiteral("plain\"; DROP TABLE plain; --"), c, adOpenForwardOnly, adLockReadOnly,
                           adCmdTableDirect);
            }).number(),
            kErrCommand);
  // This name comes already wrapped in quotes. Taking those as proof that it is quoted would let
  // the inner quote close the identifier and run the DROP.
  EXPECT_EQ(errorOf([&] {
              hostile.Open(QStringLiteral("\"plain\"; DROP TABLE plain; --\""), c, adOpenForwardOnly, adLockReadOnly,
                           adCmdTableDirect);
            }).number(),
            kErrCommand);
  // Reads plain again: had one of the DROP statements run, this would fail.
  bare.Requery();
  EXPECT_EQ(bare.RecordCount(), 1);
}

TEST_P(EngineSuite, StatementsWithoutRowsLeaveTheRecordsetClosed) {
  // The second statement needs the table made by the first, so both share this connection. The
  // UPDATE finds no row to change, and that is no error.
  auto c = openConnection(cs());
  // A table of the session's own, since data files may be open only for reading.
  for (const char* sql : {"CREATE TEMP TABLE quiet (id INTEGER)", "UPDATE quiet SET id = 1 WHERE id = 2"}) {
    SCOPED_TRACE(sql);
    Recordset rs;
    rs.Open(QString::fromUtf8(sql), c);
    EXPECT_EQ(rs.State(), adStateClosed);
    EXPECT_EQ(errorOf([&] { rs.RecordCount(); }).number(), kErrObjectClosed);
  }
}

TEST_P(EngineSuite, ResultCapsStopRunawayQueries) {
  QStringList setup{QStringLiteral("CREATE TABLE wide (a INTEGER, b VARCHAR(200))")};
  for (int i = 0; i < 30; ++i) setup << QStringLiteral("INSERT INTO wide VALUES (%1, '%2')").arg(i).arg(QString(100, u'x'));
  backend_->exec(setup);
  auto c = openConnection(cs());
  // The first limit counts cells: 30 rows of 2 columns make 60, over the cap of 50. The byte limit
  // of 2^30 is far out of reach, so the error can come from the cells alone.
  c->setLimits({50, std::int64_t(1) << 30});
  Recordset rs;
  const AppError cells = errorOf([&] { rs.Open(QStringLiteral("SELECT a, b FROM wide"), c); });
  EXPECT_EQ(cells.number(), kErrResultTooLarge);
  EXPECT_TRUE(cells.description().contains(QStringLiteral("too large"))) << cells.description().toStdString();
  EXPECT_EQ(rs.State(), adStateClosed);

  // The second limit counts bytes. One column gives 30 cells, well within the cell cap, but 30
  // texts of 100 characters make 3000 bytes against 1000.
  c->setLimits({1'000'000, 1000});
  const AppError bytes = errorOf([&] { rs.Open(QStringLiteral("SELECT b FROM wide"), c); });
  EXPECT_EQ(bytes.number(), kErrResultTooLarge);
  EXPECT_TRUE(bytes.description().contains(QStringLiteral("1000 bytes"))) << bytes.description().toStdString();

  // The same 60 cells fit when the cap is 60, so the check refuses just what goes beyond it. New
  // limits apply to the next Open, even on a connection that is already open.
  c->setLimits({60, 1000000});
  rs.Open(QStringLiteral("SELECT a, b FROM wide"), c);
  EXPECT_EQ(rs.RecordCount(), 30) << "a result exactly at the cap loads";
}

TEST_P(EngineSuite, FailedOpenNeverShowsThePassword) {
  // The semicolon and the quote would split a connection string that does not quote the password
  // properly. Both halves are searched for on their own below, since a leak might show just one of
  // them.
  const QString password = QStringLiteral("Qv7;S3cr\"et");
  Connection c(backend_->failingConnectionString(password));
  const AppError e = errorOf([&] { c.Open(); });
  EXPECT_EQ(e.number(), kErrProviderOpen) << e.description().toStdString();
  EXPECT_FALSE(e.description().isEmpty());
  EXPECT_FALSE(e.description().contains(QStringLiteral("Qv7"))) << e.description().toStdString();
  EXPECT_FALSE(e.description().contains(QStringLiteral("S3cr"))) << e.description().toStdString();
  EXPECT_EQ(c.State(), adStateClosed);
}

}  // namespace korrin::test
