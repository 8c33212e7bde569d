// The stored record of a connection: round trips under either separator, fields that hold the
// separator or line breaks, records written under the other separator, malformed records, and
// the state of a new connection.
#include "support/ConnectionFixture.h"

#include "common/Globals.h"

#include <QLocale>

namespace korrin::test {
namespace {

const QString LF(QChar(10));
const QString TAB(QChar(9));

class ConnectionRecordTest : public ConnectionFixture {
 protected:
  static QString record(const QStringList& fields, const QString& sep) {
    QString out;
    for (const QString& f : fields) out += f + sep;
    return out;
  }
};

TEST_F(ConnectionRecordTest, EachTypeRoundTripsUnderEitherSeparator) {
  for (const char* setting : {static_cast<const char*>(nullptr), "1"}) {
    setSetting(QStringLiteral("2000FileFormat"), setting);
    const QString sep = setting ? TAB : LF;
    SCOPED_TRACE(setting ? "Tab" : "LF");

    clsConnection text;
    text.ConnectionType(0);
    text.ConnectionDescription(QStringLiteral("Prices"));
    text.ConnectionFileString(QStringLiteral("data/prices.txt"));
    text.ConnectionFirstRowFieldNames(true);
    EXPECT_EQ(text.TagString(), record({"0", "Prices", "data/prices.txt", "-1"}, sep));

    clsConnection db;
    db.ConnectionType(1);
    db.ConnectionDescription(QStringLiteral("Sales"));
    db.ConnectionString(QStringLiteral("Provider=SQLite;Data Source=shop.db"));
    db.RecordsetSQL(QStringLiteral("SELECT * FROM orders"));
    db.RecordsetColumns(QStringLiteral("*"));
    db.RecordsetRefreshRate(5000);
    EXPECT_EQ(db.TagString(), record({"1", "Sales", "Provider=SQLite;Data Source=shop.db",
                                      "SELECT * FROM orders", "*", "5000"},
                                     sep));

    clsConnection book;
    book.ConnectionType(2);
    book.ConnectionDescription(QStringLiteral("Stock"));
    book.ConnectionFileString(QStringLiteral("stock.xlsx"));
    book.ConnectionSheet(QStringLiteral("'My Data$'"));
    book.ConnectionFirstRowFieldNames(false);
    book.ConnectionRange(QStringLiteral("A1:C5"));
    EXPECT_EQ(book.TagString(), record({"2", "Stock", "stock.xlsx", "'My Data$'", "0", "A1:C5"}, sep));

    for (clsConnection* original : {&text, &db, &book}) {
      clsConnection copy;
      copy.TagString(original->TagString());
      EXPECT_EQ(copy.TagString(), original->TagString());
      EXPECT_EQ(copy.ConnectionType(), original->ConnectionType());
      EXPECT_EQ(copy.ConnectionDescription(), original->ConnectionDescription());
      EXPECT_EQ(copy.ConnectionFileString(), original->ConnectionFileString());
      EXPECT_EQ(copy.ConnectionSheet(), original->ConnectionSheet());
      EXPECT_EQ(copy.ConnectionRange(), original->ConnectionRange());
      EXPECT_EQ(copy.ConnectionFirstRowFieldNames(), original->ConnectionFirstRowFieldNames());
      EXPECT_EQ(copy.ConnectionString(), original->ConnectionString());
      EXPECT_EQ(copy.RecordsetSQL(), original->RecordsetSQL());
      EXPECT_EQ(copy.RecordsetColumns(), original->RecordsetColumns());
      EXPECT_EQ(copy.RecordsetRefreshRate(), original->RecordsetRefreshRate());
    }
  }
}

// A field holding a line break or the separator would shift every later field: it is written
// with a blank in its place, so the record always reads back.
TEST_F(ConnectionRecordTest, LineBreaksAndTheSeparatorInsideAFieldBecomeBlanks) {
  for (const char* setting : {static_cast<const char*>(nullptr), "1"}) {
    setSetting(QStringLiteral("2000FileFormat"), setting);
    SCOPED_TRACE(setting ? "Tab" : "LF");
    clsConnection db;
    db.ConnectionType(1);
    db.ConnectionDescription(QStringLiteral("Sa\tles\r\nEast"));
    db.ConnectionString(QStringLiteral("Provider=SQLite;\r\nData Source=shop.db"));
    db.RecordsetSQL(QStringLiteral("SELECT *\nFROM orders\tWHERE id > 2"));
    db.RecordsetColumns(QStringLiteral("*"));
    db.RecordsetRefreshRate(1000);

    clsConnection copy;
    copy.TagString(db.TagString());
    EXPECT_EQ(copy.ConnectionDescription(), setting ? QStringLiteral("Sa les  East")
                                                    : QStringLiteral("Sa\tles  East"));
    EXPECT_EQ(copy.ConnectionString(), QStringLiteral("Provider=SQLite;  Data Source=shop.db"));
    EXPECT_EQ(copy.RecordsetSQL(), setting ? QStringLiteral("SELECT * FROM orders WHERE id > 2")
                                           : QStringLiteral("SELECT * FROM orders\tWHERE id > 2"));
    EXPECT_EQ(copy.RecordsetColumns(), QStringLiteral("*"));
    EXPECT_EQ(copy.RecordsetRefreshRate(), 1000);
  }
}

TEST_F(ConnectionRecordTest, ARecordWrittenWithTheOtherSeparatorStillReads) {
  struct Case {
    const char* setting;
    QString record;
  } cases[] = {
      {nullptr, record({"1", "Sales", "DSN=shop", "SELECT 1", "*", "250"}, TAB)},
      {"1", record({"1", "Sales", "DSN=shop", "SELECT 1", "*", "250"}, LF)},
  };
  for (const Case& c : cases) {
    setSetting(QStringLiteral("2000FileFormat"), c.setting);
    clsConnection conn;
    conn.TagString(c.record);
    EXPECT_EQ(conn.ConnectionType(), 1);
    EXPECT_EQ(conn.ConnectionDescription(), QStringLiteral("Sales"));
    EXPECT_EQ(conn.RecordsetSQL(), QStringLiteral("SELECT 1"));
    EXPECT_EQ(conn.RecordsetRefreshRate(), 250);
  }
}

TEST_F(ConnectionRecordTest, AMissingFieldRaisesAfterSettingWhatCameBefore) {
  clsConnection conn;
  conn.RecordsetRefreshRate(750);
  const AppError e = errorOf([&] {
    conn.TagString(record({"1", "Sales", "DSN=shop", "SELECT * FROM orders", "*"}, LF));
  });
  EXPECT_EQ(e.number(), appNumber(1));
  EXPECT_EQ(e.description(), QStringLiteral("Error setting connection tag."));
  EXPECT_EQ(conn.ConnectionType(), 1);
  EXPECT_EQ(conn.ConnectionDescription(), QStringLiteral("Sales"));
  EXPECT_EQ(conn.ConnectionString(), QStringLiteral("DSN=shop"));
  EXPECT_EQ(conn.RecordsetSQL(), QStringLiteral("SELECT * FROM orders"));
  EXPECT_EQ(conn.RecordsetColumns(), QStringLiteral("*"));
  EXPECT_EQ(conn.RecordsetRefreshRate(), 750);
  EXPECT_EQ(gErrNumber, kErrTypeMismatch);  // the empty piece after the last separator
}

TEST_F(ConnectionRecordTest, MalformedRecordsRaiseErrorOne) {
  const QStringList bad = {
      QString(),
      record({"x", "Name"}, LF),
      record({"0", "Name", "file.txt", "maybe"}, LF),
      record({"1", "Name", "DSN=a", "SELECT 1", "*", "fast"}, LF),
      record({"2", "Name", "book.xlsx", "Sheet1$"}, LF),
      QStringLiteral("1"),
  };
  for (const QString& value : bad) {
    SCOPED_TRACE(value.toStdString());
    clsConnection conn;
    EXPECT_EQ(errorOf([&] { conn.TagString(value); }).number(), appNumber(1));
  }
}

TEST_F(ConnectionRecordTest, UnknownTypesExtraPiecesAndWordBooleans) {
  clsConnection other;
  other.ConnectionFileString(QStringLiteral("kept.txt"));
  other.TagString(record({"5", "Future"}, LF));
  EXPECT_EQ(other.ConnectionType(), 5);
  EXPECT_EQ(other.TagString(), record({"5", "Future"}, LF));
  EXPECT_EQ(other.ConnectionFileString(), QStringLiteral("kept.txt"));

  clsConnection text;
  text.TagString(record({"0", "Prices", "p.txt", "True", "extra", "more"}, LF));
  EXPECT_TRUE(text.ConnectionFirstRowFieldNames());
  EXPECT_EQ(text.TagString(), record({"0", "Prices", "p.txt", "-1"}, LF));
}

TEST_F(ConnectionRecordTest, TheRateFollowsTheLocaleBothWays) {
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  clsConnection db;
  db.ConnectionType(1);
  db.RecordsetRefreshRate(1500.5);
  const QString written = db.TagString();
  EXPECT_TRUE(written.endsWith(QStringLiteral("1500,5") + LF));
  clsConnection copy;
  copy.TagString(written);
  EXPECT_EQ(copy.RecordsetRefreshRate(), 1500.5);
  QLocale::setDefault(saved);
}

TEST_F(ConnectionRecordTest, TagNumberAndTheStateOfANewConnection) {
  struct Case {
    const char* set;
    const char* read;
  } cases[] = {{"7", "007"}, {"001", "001"}, {"1234", "1234"}, {"42", "042"}};
  for (const Case& c : cases) {
    clsConnection conn;
    conn.ConnectionTagNumber(QString::fromUtf8(c.set));
    EXPECT_EQ(conn.ConnectionTagNumber(), QString::fromUtf8(c.read));
  }
  clsConnection fresh;
  EXPECT_EQ(fresh.RecordCount(), 0);
  EXPECT_EQ(fresh.ColumnCount(), 0);
  EXPECT_EQ(fresh.FileTimestamp, clsConnection::ZeroDate());
  EXPECT_FALSE(fresh.ConnectionReady());
  EXPECT_FALSE(fresh.RecordsetReady());
  EXPECT_TRUE(fresh.Columns().empty());
  EXPECT_NE(errorOf([&] { (void)fresh.FirstColumn(); }).number(), 0);
}

}  // namespace
}  // namespace korrin::test
