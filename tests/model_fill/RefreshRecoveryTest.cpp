// "Refresh data now" after a database that was away comes back, and after it goes away again:
// the refresh loads what could not be loaded when the deck was opened, filtered connections
// after the connections they read, and a failed refresh reports every connection that failed
// and leaves every shape as it was.
#include "model_fill/FillFixture.h"

#include "platform/office/Cell.h"
#include "platform/office/Rows.h"
#include "platform/office/Table.h"

#include <QFile>

namespace korrin::test {
namespace {

class RefreshRecoveryTest : public FillFixture {
 protected:
  void TearDown() override {
    gSplash.reset();
    FillFixture::TearDown();
  }
  static QString record(const QString& description, const QString& database, const QString& sql) {
    return QStringLiteral("1\n%1\nProvider=SQLite;Data Source=%2\n%3\n*\n0\n").arg(description, database, sql);
  }
  // "Focus" names a region; "A months" (listed first) holds the months of the focus region.
  PresentationBuilder deck(const QString& database) {
    PresentationBuilder b = dataDeck();
    b.presentationTags.emplace_back(QStringLiteral("MUNDARIX CONNECTION001"),
                                    record(QStringLiteral("Focus"), database, QStringLiteral("SELECT Region FROM Focus")));
    b.presentationTags.emplace_back(
        QStringLiteral("MUNDARIX CONNECTION002"),
        record(QStringLiteral("A months"), database,
               QStringLiteral("SELECT Month, Sales FROM Months WHERE Region = '##FILTER=Focus.Region##' ORDER BY Sales")));
    SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
    s.add(textField(QStringLiteral("Region"), QStringLiteral("001"), QStringLiteral("Region"), 1));
    s.add(ShapeSpec::table(QStringLiteral("Months"), {{QStringLiteral("Month"), QStringLiteral("Sales")},
                                                      {QStringLiteral("old"), QStringLiteral("0")},
                                                      {QStringLiteral("old"), QStringLiteral("0")}})
              .tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QStringLiteral("5"))
              .tag(QStringLiteral("MUNDARIX COLUMN TAG"), QStringLiteral("002"))
              .tag(QStringLiteral("MUNDARIX STARTFILLINGROWAT"), QStringLiteral("2")));
    return b;
  }
  void putBack(const QString& path) {
    runSql(path, {QStringLiteral("CREATE TABLE Focus (Region TEXT)"), QStringLiteral("INSERT INTO Focus VALUES ('North')"),
                  QStringLiteral("CREATE TABLE Months (Region TEXT, Month TEXT, Sales REAL)"),
                  QStringLiteral("INSERT INTO Months VALUES ('North', 'Jan', 1), ('North', 'Feb', 2),"
                                 " ('South', 'Mar', 3)")});
  }
  QStringList table() const {
    const auto shape = presentation_->Slides()->Item(1)->Shapes()->Item(QStringLiteral("Months"));
    QStringList out;
    for (int r = 1; r <= shape->Table()->Rows()->Count(); ++r)
      out << textOf(shape->Table()->Cell(r, 1)->Shape()) + QLatin1Char('|') + textOf(shape->Table()->Cell(r, 2)->Shape());
    return out;
  }
  std::shared_ptr<FakeSplash> splash_ = std::make_shared<FakeSplash>();
};

TEST_F(RefreshRecoveryTest, ARefreshLoadsADatabaseThatWasAwayAndAFailedOneKeepsTheShapes) {
  const QString db = dataDir_ + QStringLiteral("/sales.db");
  // The errors of the open road and of the refreshes go to the progress window.
  gSplash = splash_;
  clsPresentation& model = openModel(deck(db));
  EXPECT_FALSE(splash_->errors.isEmpty()) << "the missing database was reported";
  EXPECT_EQ(slideText(1, 1), QStringLiteral("old"));

  putBack(db);
  splash_->errors.clear();
  model.FillValues(true);
  EXPECT_EQ(splash_->errors, QStringList());
  EXPECT_EQ(slideText(1, 1), QStringLiteral("North"));
  EXPECT_EQ(table(), (QStringList{"Month|Sales", "Jan|1", "Feb|2"}));

  ASSERT_TRUE(QFile::remove(db));
  splash_->errors.clear();
  model.FillValues(true);
  // The filtered connection was loaded last by a refresh; it fails as well and says so.
  ASSERT_EQ(splash_->errors.size(), 2) << splash_->errors.join(u'|').toStdString();
  EXPECT_TRUE(splash_->errors[0].contains(QStringLiteral("database Focus."))) << splash_->errors[0].toStdString();
  EXPECT_TRUE(splash_->errors[1].contains(QStringLiteral("database A months."))) << splash_->errors[1].toStdString();
  EXPECT_EQ(slideText(1, 1), QStringLiteral("North"));
  EXPECT_EQ(table(), (QStringList{"Month|Sales", "Jan|1", "Feb|2"}));
}

}  // namespace
}  // namespace korrin::test
