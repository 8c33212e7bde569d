// Building the runtime model: the records and their order, the connections and the order they
// are loaded in, the scroll settings, the table formats and the refresh interval.
#include "RuntimeFixture.h"

#include "connections/ConnectionCollection.h"
#include "connections/clsConnection.h"
#include "model/SplashFactory.h"

namespace korrin::test {
namespace {

class RuntimeModel : public RuntimeFixture {
 protected:
  clsRuntime& build(const PresentationBuilder& b) {
    user_ = open(b);
    runtime_ = std::make_unique<clsRuntime>();
    runtime_->ActivePresentation(user_);
    return *runtime_;
  }
};

TEST_F(RuntimeModel, RecordsComeGraphsFirstThenShapesFromTheLastWithGroupItemsInPlace) {
  const QString db = numbers(QStringLiteral("n.db"), 3);
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT N, V FROM t"));
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  s.add(textField(QStringLiteral("One"), 1, QStringLiteral("V"), 1));
  s.add(ShapeSpec::group(QStringLiteral("Two"), {textField(QStringLiteral("A"), 1, QStringLiteral("V"), 1),
                                                 textField(QStringLiteral("B"), 1, QStringLiteral("V"), 2),
                                                 textField(QStringLiteral("C"), 1, QStringLiteral("V"), 3)}));
  s.add(textField(QStringLiteral("Three"), 1, QStringLiteral("V"), 2));
  ShapeSpec chart = ShapeSpec::of(ShapeSpec::Kind::Chart, QStringLiteral("Four"));
  chart.cells = {{"", "S"}, {"a", "1"}};
  chart.tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QStringLiteral("4")).tag(QStringLiteral("MUNDARIX COLUMN TAG"), key(1));
  s.add(chart);
  s.add(ShapeSpec::textBox(QStringLiteral("Clock"), QStringLiteral("t"))
            .tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QStringLiteral("1"))
            .tag(QStringLiteral("MUNDARIX COLUMN DATE FORMAT"), QStringLiteral("Long Time")));

  clsRuntime& r = build(b);
  ASSERT_TRUE(r.ModelReady());
  std::vector<std::pair<double, double>> order;
  for (const auto& rec : r.SlideInfoShapes()[1]) order.emplace_back(rec->ShapeNumber, rec->GroupShapeNumber);
  EXPECT_EQ(order, (std::vector<std::pair<double, double>>{{4, 0}, {3, 0}, {2, 1}, {2, 2}, {2, 3}, {1, 0}}));
  const auto& graph = *r.SlideInfoShapes()[1][0];
  EXPECT_EQ(graph.SourceType, 4);
  EXPECT_EQ(graph.Row, 1);
  EXPECT_EQ(graph.ScrollRow, 1);
  EXPECT_EQ(graph.Column, "");
  EXPECT_EQ(r.SlideInfoShapes()[1][3]->ScrollRow, 2);  // the group's second item
  ASSERT_EQ(r.SlideInfoClocks()[1].size(), 1u);
  EXPECT_TRUE(r.HasFastClock());
  EXPECT_TRUE(r.SlideInfo()[1]->HasClocks);
  EXPECT_TRUE(r.SlideInfoUsedConnections(1, 1));
  EXPECT_FALSE(r.SlideInfoUsedConnections(0, 1));
  EXPECT_EQ(r.SlideInfo()[0]->SlideNumber, 0);
  EXPECT_EQ(r.SlideInfo()[0]->MasterScrollingConnection, "");
}

TEST_F(RuntimeModel, RefreshIntervalTreatsARateOfZeroAsNotSet) {
  struct Case {
    const char* what;
    std::vector<double> rates;
    bool textFile;
    double interval;
  };
  const std::vector<Case> cases = {
      {"a rate of 0 alone", {0}, false, 1000},
      {"0 beside 3000", {0, 3000}, false, 3000},
      {"the smallest rate", {5000, 3000}, false, 3000},
      {"capped", {120000}, false, 60000},
      {"a text file", {3000}, true, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString db = numbers(QStringLiteral("r.db"), 1);
    PresentationBuilder b = dataDeck();
    SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
    int number = 0;
    for (double rate : c.rates) {
      ++number;
      addConnection(b, number, db, QStringLiteral("SELECT V FROM t"), QStringLiteral("Db%1").arg(number), rate);
      s.add(textField(QStringLiteral("F%1").arg(number), number, QStringLiteral("V"), 1));
    }
    if (c.textFile) {
      const QString file = dataDir_ + QStringLiteral("/t.txt");
      writeFile(file, "V\nx\n");
      addTextConnection(b, ++number, file);
      s.add(textField(QStringLiteral("F%1").arg(number), number, QStringLiteral("V"), 1));
    }
    EXPECT_EQ(build(b).RefreshInterval(), c.interval);
  }
}

TEST_F(RuntimeModel, WithoutTheVersionTagNothingIsBuiltAndNoWindowShows) {
  PresentationBuilder b;
  b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("F"), 1, QStringLiteral("V"), 1));
  auto splash = std::make_shared<FakeSplash>();
  SetSplashFactory([&] { return splash; });
  runtime_ = std::make_unique<clsRuntime>();
  runtime_->ShowProgressMeter = true;
  runtime_->ActivePresentation(open(b));
  SetSplashFactory({});
  EXPECT_FALSE(runtime_->ModelReady());
  EXPECT_TRUE(runtime_->SlideInfo().empty());
  EXPECT_EQ(splash->shown, 0);
}

TEST_F(RuntimeModel, SubQueriesLoadAfterTheOthersAndTableFormatsFollowTheColumns) {
  const QString db = makeDatabase(QStringLiteral("s.db"),
                                  {QStringLiteral("CREATE TABLE c (ID INTEGER, NAME TEXT, PRICE REAL)"),
                                   QStringLiteral("INSERT INTO c VALUES (1, 'a', 2.5)")});
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT * FROM c WHERE ID = ##FILTER=Main.ID##"), QStringLiteral("Sub"));
  addConnection(b, 2, db, QStringLiteral("SELECT ID, NAME, PRICE FROM c"), QStringLiteral("Main"));
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  s.add(textField(QStringLiteral("S"), 1, QStringLiteral("NAME"), 1));
  ShapeSpec table = ShapeSpec::table(QStringLiteral("T"), {{"", "", ""}, {"", "", ""}});
  table.tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QStringLiteral("5"))
      .tag(QStringLiteral("MUNDARIX COLUMN TAG"), key(2))
      .tag(QStringLiteral("MUNDARIX TABLEFORMAT?PRICE"), QStringLiteral("1\n2"));
  s.add(table);
  scroll(s, 2, 1);

  clsRuntime& r = build(b);
  ASSERT_EQ(r.Connections()->Count(), 2);
  EXPECT_EQ(r.Connections()->Key(1), "002");
  EXPECT_EQ(r.Connections()->Key(2), "001");
  const auto& rec = *r.SlideInfoShapes()[1][0];
  ASSERT_EQ(rec.SourceType, 5);
  EXPECT_EQ(rec.TableFormats, (QStringList{"", "ID", "NAME", "PRICE\n1\n2"}));
  EXPECT_TRUE(rec.IsScrolling);
  EXPECT_EQ(r.SlideInfo()[1]->MasterScrollingConnection, "002");
  EXPECT_EQ(r.MinScrollTime(), 2000);
}

TEST_F(RuntimeModel, AShapeWhoseConnectionIsNotThereFailsTheBuildAsErrorFourteen) {
  const QString db = numbers(QStringLiteral("m.db"), 1);
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT V FROM t"));
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  s.add(textField(QStringLiteral("Here"), 1, QStringLiteral("V"), 1));
  ShapeSpec table = ShapeSpec::table(QStringLiteral("T"), {{""}});
  table.tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QStringLiteral("5")).tag(QStringLiteral("MUNDARIX COLUMN TAG"), key(5));
  s.add(table);
  user_ = open(b);
  runtime_ = std::make_unique<clsRuntime>();
  try {
    runtime_->ActivePresentation(user_);
    ADD_FAILURE() << "no error";
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), AppError::appNumber(14));
    EXPECT_TRUE(e.description().startsWith(QStringLiteral("Error while opening presentation. \r\n")));
  }
  EXPECT_FALSE(runtime_->ModelReady());
}

TEST_F(RuntimeModel, AnEmbeddedPictureWithObjectSettingsDoesNotEndTheBuild) {
  const QString db = numbers(QStringLiteral("e.db"), 1);
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT V FROM t"));
  ShapeSpec pic = ShapeSpec::of(ShapeSpec::Kind::Picture, QStringLiteral("Pic"));
  b.addSlide(QStringLiteral("Blank")).add(objectField(pic, 1, QStringLiteral("V")));
  clsRuntime& r = build(b);
  EXPECT_TRUE(r.ModelReady());
  EXPECT_EQ(r.SlideInfoShapes()[1].size(), 1u);
}

TEST_F(RuntimeModel, TheProgressWindowCountsConnectionsAndIsReleasedWithTheModelOrTheRuntime) {
  const QString db = numbers(QStringLiteral("w.db"), 1);
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT V FROM t"), QStringLiteral("One"));
  addConnection(b, 2, db, QStringLiteral("SELECT V FROM t"), QStringLiteral("Two"));
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  s.add(textField(QStringLiteral("A"), 1, QStringLiteral("V"), 1));
  s.add(textField(QStringLiteral("B"), 2, QStringLiteral("V"), 1));
  auto splash = std::make_shared<FakeSplash>();
  SetSplashFactory([&] { return splash; });
  runtime_ = std::make_unique<clsRuntime>();
  runtime_->ShowProgressMeter = true;
  runtime_->ActivePresentation(open(b));
  SetSplashFactory({});
  EXPECT_EQ(splash->shown, 1);
  EXPECT_EQ(splash->max, 2);
  EXPECT_EQ(splash->value, 2);
  EXPECT_FALSE(splash->visible);
  EXPECT_EQ(splash->messages, (QStringList{"Opening connection One", "Opening connection Two"}));
  EXPECT_EQ(gSplash, nullptr);

  // A window some other road left in gSplash goes with the runtime.
  auto left = std::make_shared<FakeSplash>();
  left->Show();
  gSplash = left;
  auto connections = runtime_->Connections();
  runtime_.reset();
  EXPECT_FALSE(left->visible);
  EXPECT_EQ(gSplash, nullptr);
  EXPECT_EQ(connections->Count(), 0);
}

}  // namespace
}  // namespace korrin::test
