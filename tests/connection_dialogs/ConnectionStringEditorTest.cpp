// The connection-string editor behind "Edit...": engines and their fields, the string they
// make, strings read back into fields, masked passwords, and tests against real databases
// (SQLite directly and through the ODBC driver manager).
#include "connection_dialogs/DialogControls.h"
#include "connection_dialogs/DialogDriver.h"
#include "connections/ConnectionStringEditor.h"

#include "platform/data/ConnectionString.h"
#include "platform/ui/ScriptedUi.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace korrin;
using namespace korrin::test;
using korrin::ui::PickKind;

namespace {

struct Controls : OkCancelControls {
  explicit Controls(QWidget& d)
      : OkCancelControls(d),
        engine(control<QComboBox>(d, "cmbEngine")),
        file(control<QLineEdit>(d, "txtDataSource")),
        browse(control<QPushButton>(d, "cmdBrowseFileSystem")),
        odbcSource(control<QComboBox>(d, "cmbOdbcSource")),
        odbcUser(control<QLineEdit>(d, "txtOdbcUser")),
        odbcPassword(control<QLineEdit>(d, "txtOdbcPassword")),
        odbcAttributes(control<QLineEdit>(d, "txtOdbcAttributes")),
        host(control<QLineEdit>(d, "txtHost")),
        port(control<QLineEdit>(d, "txtPort")),
        database(control<QLineEdit>(d, "txtDatabase")),
        user(control<QLineEdit>(d, "txtUser")),
        password(control<QLineEdit>(d, "txtPassword")),
        string(control<QPlainTextEdit>(d, "txtConnectionString")),
        test(control<QPushButton>(d, "cmdTest")) {}
  QComboBox* engine;
  QLineEdit* file;
  QPushButton* browse;
  QComboBox* odbcSource;
  QLineEdit* odbcUser;
  QLineEdit* odbcPassword;
  QLineEdit* odbcAttributes;
  QLineEdit* host;
  QLineEdit* port;
  QLineEdit* database;
  QLineEdit* user;
  QLineEdit* password;
  QPlainTextEdit* string;
  QPushButton* test;
};

class Editor : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    db = dir + "/sales.db";
    makeSqliteDatabase(db, {"CREATE TABLE Sales(Region TEXT, Amount REAL)"});
  }
  QString db;
};

const char* kOpened = "The connection was opened successfully.";

}  // namespace

TEST_F(Editor, AnEmptyStringStartsAsSQLiteAndAChosenFileMakesAWorkingString) {
  ConnectionStringEditor e;
  e.ActivePresentationName(presentation);
  e.ConnectionString(QString());
  showActive(e);
  Controls c(e);
  EXPECT_EQ(e.windowTitle(), "Connection string");
  EXPECT_EQ(entries(c.engine), (QStringList{"SQLite file", "ODBC", "PostgreSQL server"}));
  EXPECT_EQ(c.engine->currentIndex(), ConnectionStringEditor::EngineSQLite);
  EXPECT_TRUE(c.file->isVisibleTo(&e));
  EXPECT_FALSE(c.host->isVisibleTo(&e));
  EXPECT_EQ(boxText(c.string), "Provider=SQLite;\nData Source=") << "one attribute a line";

  script().expectPick(PickKind::OpenFile, db, "Open SQLite database");
  click(c.browse);
  EXPECT_EQ(boxText(c.string), "Provider=SQLite;\nData Source=" + db);
  script().expectMessage(ui::vbOK, kOpened, ui::vbInformation);
  click(c.test);

  // A file beside the presentation may be named relative to it.
  typeInto(c.file, QStringLiteral("sales.db"));
  EXPECT_EQ(e.ConnectionString(), "Provider=SQLite;Data Source=sales.db");
  script().expectMessage(ui::vbOK, kOpened);
  click(c.test);

  typeInto(c.file, QStringLiteral("missing.db"));
  script().expectMessage(ui::vbOK, "Could not open connection to database.\r\n", ui::vbExclamation);
  click(c.test);

  click(c.ok);
  EXPECT_FALSE(e.Cancelled());
  EXPECT_EQ(e.ConnectionString(), "Provider=SQLite;Data Source=missing.db");
}

TEST_F(Editor, OdbcOffersTheInstalledDriversAndTheUsersDataSources) {
  QFile ini(dir + "/odbc.ini");
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write(("[ODBC Data Sources]\nSalesDSN = SQLite3\n\n[SalesDSN]\nDriver = SQLite3\nDatabase = " + db +
             "\n").toUtf8());
  ini.close();
  // The driver manager's own variable for the user's data sources.
  qputenv("ODBCINI", ini.fileName().toLocal8Bit());
  struct Restore {
    ~Restore() { qunsetenv("ODBCINI"); }
  } restore;

  ConnectionStringEditor e;
  e.ConnectionString(QString());
  showActive(e);
  Controls c(e);
  chooseEntry(c.engine, "ODBC");
  EXPECT_TRUE(c.odbcSource->isVisibleTo(&e));
  EXPECT_FALSE(c.file->isVisibleTo(&e));
  const QStringList offered = entries(c.odbcSource);
  EXPECT_TRUE(offered.contains("DSN=SalesDSN")) << offered.join(" | ").toStdString();
  EXPECT_FALSE(offered.contains("DSN=ODBC Data Sources"));
  ASSERT_TRUE(offered.contains("Driver={SQLite3}")) << "the SQLite ODBC driver is installed";

  // (The driver manager reads its variable once per process, so the data source is not
  // opened here; the driver below is.)
  chooseEntry(c.odbcSource, "DSN=SalesDSN");
  EXPECT_EQ(e.ConnectionString(), "DSN=SalesDSN");

  chooseEntry(c.odbcSource, "Driver={SQLite3}");
  typeInto(c.odbcAttributes, "Database=" + db + ";");
  EXPECT_EQ(e.ConnectionString(), "Driver={SQLite3};Database=" + db);
  script().expectMessage(ui::vbOK, kOpened);
  click(c.test);
}

TEST_F(Editor, APostgreSQLServerStringShowsItsPasswordMaskedAndKeepsIt) {
  const QString secret = QStringLiteral("Secr3t;x");
  ConnectionStringEditor e;
  e.ConnectionString(QString());
  showActive(e);
  Controls c(e);
  chooseEntry(c.engine, "PostgreSQL server");
  EXPECT_EQ(c.host->text(), "localhost");
  EXPECT_EQ(c.port->text(), "5432");
  typeInto(c.port, QStringLiteral("1"));
  typeInto(c.database, QStringLiteral("sales"));
  typeInto(c.user, QStringLiteral("ann"));
  typeInto(c.password, secret);
  EXPECT_EQ(c.password->echoMode(), QLineEdit::Password);
  EXPECT_EQ(e.ConnectionString(),
            "Provider=PostgreSQL;Host=localhost;Port=1;Database=sales;User ID=ann;Password={" + secret + "}");
  EXPECT_EQ(data::ConnectionString(e.ConnectionString()).value("Password"), secret);
  EXPECT_EQ(boxText(c.string),
            "Provider=PostgreSQL;\nHost=localhost;\nPort=1;\nDatabase=sales;\nUser ID=ann;\nPassword=********");

  // Editing the string itself leaves the masked password as it was.
  typeInto(c.string, QStringLiteral("Provider=PostgreSQL;Host=127.0.0.1;Port=1;Database=sales;User ID=bob;Password=********"));
  EXPECT_EQ(c.host->text(), "127.0.0.1");
  EXPECT_EQ(c.user->text(), "bob");
  EXPECT_EQ(c.password->text(), secret);
  EXPECT_EQ(data::ConnectionString(e.ConnectionString()).value("Password"), secret);

  // Nothing listens on port 1: the message names no password.
  script().expectMessage(ui::vbOK, "Could not open connection to database.");
  click(c.test);
  ASSERT_EQ(script().messages().size(), 1u);
  EXPECT_FALSE(script().messages()[0].prompt.contains("Secr3t"));

  // A password typed over the mask replaces it.
  typeInto(c.string, QStringLiteral("Provider=PostgreSQL;Host=127.0.0.1;Password=new"));
  EXPECT_EQ(c.password->text(), "new");
  EXPECT_EQ(boxText(c.string), "Provider=PostgreSQL;Host=127.0.0.1;Password=new") << "the box keeps what is typed";
}

TEST_F(Editor, AGivenStringIsReadIntoTheFieldsOfItsEngineAndComesBackUnchanged) {
  const struct {
    const char* given;
    int engine;
    const char* field;  // "control=value" to check
    const char* shown;  // the box, where it differs from given
  } cases[] = {
      {"Provider=SQLite;Data Source=a b.db", ConnectionStringEditor::EngineSQLite, "txtDataSource=a b.db", nullptr},
      {"DSN=SalesDSN;UID=ann;PWD=pw;Timeout=5", ConnectionStringEditor::EngineOdbc, "txtOdbcAttributes=Timeout=5",
       "DSN=SalesDSN;UID=ann;PWD=********;Timeout=5"},
      {"Driver={SQLite3};Database=/tmp/x.db", ConnectionStringEditor::EngineOdbc,
       "txtOdbcAttributes=Database=/tmp/x.db", nullptr},
      {"Driver={No Such Driver};Server=s", ConnectionStringEditor::EngineOdbc, "txtOdbcAttributes=Server=s", nullptr},
      {"Provider=PostgreSQL;Host=h;Port=5433;Database=d;User ID=u;Password=p", ConnectionStringEditor::EnginePostgreSQL,
       "txtPort=5433", "Provider=PostgreSQL;Host=h;Port=5433;Database=d;User ID=u;Password=********"},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=old.mdb", -1, nullptr, nullptr},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.given);
    ConnectionStringEditor e;
    e.ConnectionString(QString::fromUtf8(k.given));
    showActive(e);
    Controls c(e);
    EXPECT_EQ(c.engine->currentIndex(), k.engine);
    if (k.field) {
      const QString f = QString::fromUtf8(k.field);
      const QString name = f.section(u'=', 0, 0);
      EXPECT_EQ(control<QLineEdit>(e, name.toLatin1().constData())->text(), f.section(u'=', 1));
    }
    EXPECT_EQ(boxText(c.string).remove(u'\n'), QString::fromUtf8(k.shown ? k.shown : k.given));
    click(c.ok);
    EXPECT_EQ(e.ConnectionString(), k.given);
  }
  ConnectionStringEditor e;
  e.ConnectionString(QStringLiteral("Driver={No Such Driver};Server=s"));
  EXPECT_EQ(Controls(e).odbcSource->currentText(), "Driver={No Such Driver}") << "kept although not installed";
}

TEST_F(Editor, EditingAFieldKeepsEveryOtherAttributeWhereAndAsItWasWritten) {
  // A connection that demands verified TLS must not fall back to the driver's default because
  // a port was changed.
  const struct {
    const char* given;
    const char* field;
    const char* typed;
    const char* expected;
  } cases[] = {
      {"Provider=PostgreSQL;Host=h;SSL Mode=verify-full;Database=d", "txtPort", "5433",
       "Provider=PostgreSQL;Host=h;SSL Mode=verify-full;Database=d;Port=5433"},
      {"provider=postgresql; SERVER = h ;sslmode='require';Dbname=d;Port=1", "txtHost", "db.example",
       "provider=postgresql; SERVER = db.example ;sslmode='require';Dbname=d;Port=1"},
      {"Provider=PostgreSQL;Host=h;Port=1;SSL Mode=Require;Database=d", "txtPort", "",
       "Provider=PostgreSQL;Host=h;SSL Mode=Require;Database=d"},
      {"Provider=PostgreSQL;Host=h;Database=d;Password={a;b};Timeout=5", "txtPassword", "",
       "Provider=PostgreSQL;Host=h;Database=d;Timeout=5"},
      {"Provider=PostgreSQL;Host=h;Database=d;Port=1", "txtPort", "", "Provider=PostgreSQL;Host=h;Database=d"},
      {"Provider=SQLite;Cache=Shared;Data Source=a.db;Foreign Keys=True;", "txtDataSource", "my b.db",
       "Provider=SQLite;Cache=Shared;Data Source=my b.db;Foreign Keys=True;"},
      {"Driver={X};Server=s;Encrypt=yes;UID=a;PWD=b", "txtOdbcUser", "ann",
       "Driver={X};Server=s;Encrypt=yes;UID=ann;PWD=b"},
      {"DSN=Sales;Encrypt='yes';TrustServerCertificate=no", "txtOdbcPassword", "p;w",
       "DSN=Sales;Encrypt='yes';TrustServerCertificate=no;PWD={p;w}"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.given);
    ConnectionStringEditor e;
    e.ConnectionString(QString::fromUtf8(k.given));
    showActive(e);
    typeInto(control<QLineEdit>(e, k.field), QString::fromUtf8(k.typed));
    click(Controls(e).ok);
    EXPECT_EQ(e.ConnectionString(), k.expected);
  }
}

TEST_F(Editor, ChoosingAnotherOdbcEntryRewritesItInItsPlace) {
  ConnectionStringEditor e;
  e.ConnectionString(QStringLiteral("Timeout=5; dsn = Old ;Encrypt=yes"));
  showActive(e);
  Controls c(e);
  ASSERT_EQ(c.engine->currentIndex(), ConnectionStringEditor::EngineOdbc);
  ASSERT_TRUE(entries(c.odbcSource).contains("Driver={SQLite3}")) << "the SQLite ODBC driver is installed";
  EXPECT_EQ(c.odbcAttributes->text(), "Timeout=5;Encrypt=yes");
  chooseEntry(c.odbcSource, "Driver={SQLite3}");
  EXPECT_EQ(e.ConnectionString(), "Timeout=5;Driver={SQLite3};Encrypt=yes");
  chooseEntry(c.odbcSource, "DSN=Old");
  EXPECT_EQ(e.ConnectionString(), "Timeout=5;DSN=Old;Encrypt=yes");
}

TEST_F(Editor, CancelAndEscLeaveItCancelled) {
  for (bool escape : {false, true}) {
    ConnectionStringEditor e;
    e.ConnectionString(QStringLiteral("Provider=SQLite;Data Source=a.db"));
    showActive(e);
    Controls c(e);
    typeInto(c.file, QStringLiteral("b.db"));
    escape ? pressEscape(e) : click(c.cancel);
    EXPECT_FALSE(isOpen(e));
    EXPECT_TRUE(e.Cancelled());
  }
}
