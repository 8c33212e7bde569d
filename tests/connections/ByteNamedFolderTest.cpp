// A presentation in a folder whose name is not UTF-8 (Latin-1 "dépôt" here) reads the files
// beside it by their bytes: a text file, a SQLite database and a workbook, each named relative
// to the presentation and by its full name.
#include "support/ConnectionFixture.h"

#include "platform/system/FileNames.h"
#include "support/XlsxWriter.h"

#include <cstdio>
#include <functional>

#include <sys/stat.h>

namespace korrin::test {
namespace {

class ByteNamedFolderTest : public ConnectionFixture {
 protected:
  void SetUp() override {
    ConnectionFixture::SetUp();
    folder_ = sys::encodeFileName(dir()) + "/d\xE9p\xF4t";
    ASSERT_EQ(::mkdir(folder_.constData(), 0700), 0);
    // Written under plain names and moved in by bytes: the writers of the test take text names.
    writeFile(path(QStringLiteral("items.txt")), "Item\tQty\nTea\t2\n");
    makeDatabase(path(QStringLiteral("shop.sqlite")),
                 {QStringLiteral("CREATE TABLE items(Item TEXT, Qty INTEGER)"),
                  QStringLiteral("INSERT INTO items VALUES ('Tea', 2)")});
    writeXlsx(path(QStringLiteral("book.xlsx")), {{QStringLiteral("Data"), {{"Item", "Qty"}, {"Tea", 2.0}}}});
    for (const char* name : {"items.txt", "shop.sqlite", "book.xlsx"}) moveIn(name, name);
  }

  void moveIn(const char* plainName, const char* name) {
    ASSERT_EQ(std::rename(sys::encodeFileName(path(QLatin1String(plainName))).constData(),
                          (folder_ + '/' + name).constData()),
              0);
  }
  QString inFolder(const char* name) const { return sys::decodeFileName(folder_ + '/' + name); }

  QByteArray folder_;
};

TEST_F(ByteNamedFolderTest, EveryKindOfDataFileIsRead) {
  struct Case {
    const char* what;
    std::function<std::shared_ptr<clsConnection>(const QString& file)> make;
    const char* file;
  };
  const Case cases[] = {
      {"text file", [&](const QString& f) { return textConnection(f, true); }, "items.txt"},
      {"SQLite database",
       [&](const QString& f) { return databaseConnection(sqlite(f), QStringLiteral("SELECT Item FROM items")); },
       "shop.sqlite"},
      {"workbook", [&](const QString& f) { return workbookConnection(f, QStringLiteral("Data$"), QString(), true); },
       "book.xlsx"},
  };
  for (const Case& c : cases) {
    for (const bool relative : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (relative ? ", relative" : ", full name"));
      const auto connection = c.make(relative ? QString::fromLatin1(c.file) : inFolder(c.file));
      connection->ActivePresentationName(inFolder("deck.pptx"));
      load(*connection);
      EXPECT_TRUE(connection->ConnectionReady());
      EXPECT_EQ(connection->RecordCount(), 1);
      EXPECT_EQ(connection->GetValueDatabase(1, QStringLiteral("Item"), 1), QStringLiteral("Tea"));
    }
  }
}

}  // namespace
}  // namespace korrin::test
