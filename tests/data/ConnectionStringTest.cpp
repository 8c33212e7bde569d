// Connection-string parsing and the masking of passwords in anything that quotes one.
#include <gtest/gtest.h>

#include "platform/data/ConnectionString.h"
#include "platform/data/DataErrors.h"

#include <string>
#include <vector>

namespace korrin::test {

using korrin::data::ConnectionString;
using korrin::data::maskSecrets;

// Runs connection strings written out in tables through the parser and checks three views of the
// result: values looked up by key, the offsets of a pair in the original text, and the text with
// its passwords masked. A loop builds a new ConnectionString for its table row, so rows share no
// state. The last test gives free message text to maskSecrets instead.
TEST(ConnectionString, ReadsKeysAndValuesAsProvidersDo) {
  struct Case {
    std::string text;
    std::string key;
    std::string value;
  };
  // A quote or brace keeps a semicolon inside the value, and its doubled closing mark stands for
  // one: {x;}}y} reads as x;}y and 'it''s' as it's. A repeated key takes its last value, and a
  // piece without an equals sign does not upset the pairs after it.
  const std::vector<Case> cases{
      {"Provider=SQLite;Data Source=/tmp/a.db", "data source", "/tmp/a.db"},
      {"  provider = SQLite ; DATA SOURCE =  /tmp/b.db  ;", "Data Source", "/tmp/b.db"},
      {"Extended Properties=\"Excel 8.0;HDR=Yes;IMEX=1;\";Data Source=x.xls", "Extended Properties",
       "Excel 8.0;HDR=Yes;IMEX=1;"},
      {"Extended Properties='Excel 8.0;HDR=No'", "extended properties", "Excel 8.0;HDR=No"},
      {"Password=\"a;b\"\"c\";User ID=u", "password", "a;b\"c"},
      {"PWD='it''s';UID=u", "PWD", "it's"},
      {"Driver={PostgreSQL Unicode};PWD={x;}}y};Server=h", "driver", "PostgreSQL Unicode"},
      {"Driver={PostgreSQL Unicode};PWD={x;}}y};Server=h", "pwd", "x;}y"},
      {"Driver={PostgreSQL Unicode};PWD={x;}}y};Server=h", "server", "h"},
      {"Data Source=first;Data Source=second", "Data Source", "second"},
      {"A=1;;;B=2", "b", "2"},
      {"Key Without Value;C=3", "c", "3"},
      {"Data Source=", "Data Source", ""},
  };
  for (const Case& c : cases) {
    const ConnectionString cs(QString::fromStdString(c.text));
    EXPECT_EQ(cs.value(QString::fromStdString(c.key)).toStdString(), c.value) << c.text;
    // An empty value alone would not show that the key was seen, so the row with "Data Source="
    // needs this check too.
    EXPECT_TRUE(cs.has(QString::fromStdString(c.key))) << c.text;
  }
  EXPECT_FALSE(ConnectionString(QStringLiteral("Provider=SQLite")).has(QStringLiteral("Data Source")));
  EXPECT_EQ(ConnectionString(QStringLiteral(" DSN = sales ; UID=u")).firstKey(), QStringLiteral("DSN"));
  EXPECT_EQ(ConnectionString(QString()).firstKey(), QString());
}

TEST(ConnectionString, EachPairRecordsWhereItsPieceAndItsWrittenValueStand) {
  // Writers replace a value by these offsets and leave the rest of the text alone: a piece or a
  // value that is off by one character corrupts the neighbouring pair.
  struct Case {
    std::string text;
    std::string key;
    std::string piece;    // text from start to end
    std::string written;  // text from valueStart to valueEnd
    bool assigned;
  };
  // Blanks around a value belong to the piece but not to the value: in the second row the piece
  // runs from 4 to 28 and the value from 20 to 26. Quotes and braces count as part of the written
  // value, text after the closing quote does not, and a quote left open runs to the end of the
  // text.
  const std::vector<Case> cases{
      {"Provider=SQLite;Data Source=a.db", "Data Source", "Data Source=a.db", "a.db", true},
      {"A=1; Data Source =  a b.db  ;B=2", "data source", " Data Source =  a b.db  ", "a b.db", true},
      {"Password=\"a;b\"\"c\" junk;User ID=u", "password", "Password=\"a;b\"\"c\" junk", "\"a;b\"\"c\"", true},
      {"Driver={PostgreSQL Unicode};PWD={x;}}y};Server=h", "pwd", "PWD={x;}}y}", "{x;}}y}", true},
      {"PWD='unterminated;Server=h", "pwd", "PWD='unterminated;Server=h", "'unterminated;Server=h", true},
      {"A=1;Data Source=;B=2", "Data Source", "Data Source=", "", true},
      {"A=1;Key Without Value;C=3", "Key Without Value", "Key Without Value", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const QString text = QString::fromStdString(c.text);
    const ConnectionString cs(text);
    const ConnectionString::Pair* found = nullptr;
    for (const ConnectionString::Pair& p : cs.pairs())
      if (p.key.compare(QString::fromStdString(c.key), Qt::CaseInsensitive) == 0) found = &p;
    // Ends the whole test, later rows included, before a null pointer could be read.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(text.mid(found->start, found->end - found->start).toStdString(), c.piece);
    EXPECT_EQ(text.mid(found->valueStart, found->valueEnd - found->valueStart).toStdString(), c.written);
    EXPECT_EQ(found->assigned, c.assigned);
    // A piece stops on the separator or at the end of the text. The size is compared first, so no
    // character past the end is read.
    EXPECT_TRUE(found->end == text.size() || text[found->end] == u';');
  }
}

TEST(ConnectionString, MaskedFormsNeverHoldThePassword) {
  struct Case {
    std::string text;
    std::string secret;  // must be gone
    std::string kept;    // must stay
  };
  // Some secrets are fragments: masking that stopped at the first semicolon of "Tr0;ub""4dor"
  // would leave ub" behind. The MSDASQL row has its password one level down, in a quoted value
  // that is itself a connection string, and the DSN beside it must survive.
  const std::vector<Case> cases{
      {"Provider=PostgreSQL;Host=h;Password=Tr0ub4dor;User ID=u", "Tr0ub4dor", "User ID=u"},
      {"Driver={PostgreSQL Unicode};UID=u;PWD=Tr0ub4dor;Server=h", "Tr0ub4dor", "Server=h"},
      {"Driver={X};PWD={Tr0;ub}}4dor};Server=h", "ub}4dor", "Server=h"},
      {"Password=\"Tr0;ub\"\"4dor\";Host=h", "ub\"", "Host=h"},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=Tr0ub4dor;Data Source=a.mdb", "Tr0ub4dor",
       "Data Source=a.mdb"},
      {"Provider=MSDASQL;Extended Properties=\"DSN=x;PWD=Tr0ub4dor;UID=u\"", "Tr0ub4dor", "DSN=x"},
      {"pwd = Tr0ub4dor", "Tr0ub4dor", "pwd"},
  };
  for (const Case& c : cases) {
    const ConnectionString cs(QString::fromStdString(c.text));
    const std::string masked = cs.masked().toStdString();
    EXPECT_EQ(masked.find(c.secret), std::string::npos) << masked;
    EXPECT_NE(masked.find(c.kept), std::string::npos) << masked;
    // The stars must be there too, so dropping the whole pair instead of masking its value fails.
    EXPECT_NE(masked.find("***"), std::string::npos) << masked;
  }
}

TEST(ConnectionString, MessagesAreMaskedByKeyAndByValue) {
  // A provider message may quote the string, or the password alone.
  const QString quoted = QStringLiteral("login failed for \"Server=h;PWD=Tr0ub4dor;UID=u\" (password=Tr0ub4dor)");
  const QString masked = maskSecrets(quoted);
  EXPECT_FALSE(masked.contains(QStringLiteral("Tr0ub4dor"))) << masked.toStdString();
  EXPECT_TRUE(masked.contains(QStringLiteral("UID=u"))) << masked.toStdString();
  // No key stands before the password here, so the caller has to pass it by value.
  const QString bare = maskSecrets(QStringLiteral("bad token near Tr0ub4dor"), {QStringLiteral("Tr0ub4dor")});
  EXPECT_EQ(bare, QStringLiteral("bad token near ***"));
  EXPECT_EQ(maskSecrets(QStringLiteral("no secrets here; x=1")), QStringLiteral("no secrets here; x=1"));
  EXPECT_EQ(maskSecrets(QStringLiteral("Password=;x=1")), QStringLiteral("Password=;x=1"));
}

}  // namespace korrin::test
