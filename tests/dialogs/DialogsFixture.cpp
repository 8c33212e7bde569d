// The deck, its data and the openers of the dialog tests.
#include "DialogsFixture.h"

#include "common/InterfaceLanguage.h"
#include "common/modOEM.h"
#include "dialogs/Dialogs.h"
#include "dialogs/frmSlidePropertyPage.h"
#include "dialogs/frmSlideShowPropertyPage.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/Twips.h"

#include <QDialog>

namespace korrin::test {

// The base fixture has to run first, because app_ is used right after it. gPowerPoint is pointed
// at that same app_, and openAsTheOpenerDoes later reads the host window's position from it.
void DialogsFixture::SetUp() {
  PresentationFixture::SetUp();
  modOEM::LoadProductSettings(QStringLiteral("KR11ENT"));
  modDeclares::SetLanguage(QStringLiteral("EN"));
  dialogs::RegisterDialogs();
  clock_ = std::make_unique<sys::VirtualClock>();
  gPowerPoint = app_;
  // Fixed bounds make the centring of dialogs repeatable: the middle of this window lies at 100 +
  // 800 / 2 = 500 points across and 50 + 600 / 2 = 350 points down.
  app_->SetBounds(100, 50, 800, 600);
  dataDir = freshDir(QStringLiteral("deck"));
  // The names of the three data files are repeated in textRecord, databaseRecord and
  // workbookRecord, so a rename must be made in both places.
  makeTextFile(dataDir + QStringLiteral("/prices.txt"),
               {QStringLiteral("Item\tPrice"), QStringLiteral("Tea\t2.50"), QStringLiteral("Coffee\t3.10"),
                QStringLiteral("Cocoa\t2.80")});
  makeSqliteDatabase(dataDir + QStringLiteral("/sales.db"),
                     {QStringLiteral("CREATE TABLE Sales(Region TEXT, Amount REAL)"),
                      QStringLiteral("INSERT INTO Sales VALUES ('North', 10), ('South', 20), ('East', 30), "
                                     "('West', 40), ('Centre', 50), ('Islands', 60)")});
  // Both sheets have the same headings but different rows, so the values a test reads show which
  // sheet was used. The second name also covers a sheet name with a space.
  makeWorkbook(dataDir + QStringLiteral("/figures.xlsx"),
               {{QStringLiteral("Sheet1"), {{QStringLiteral("Region"), QStringLiteral("Amount")},
                                            {QStringLiteral("North"), 1.0},
                                            {QStringLiteral("South"), 2.0},
                                            {QStringLiteral("East"), 3.0}}},
                {QStringLiteral("My Sheet"), {{QStringLiteral("Region"), QStringLiteral("Amount")},
                                              {QStringLiteral("West"), 4.0},
                                              {QStringLiteral("Centre"), 5.0},
                                              {QStringLiteral("Islands"), 6.0}}}});
}

void DialogsFixture::TearDown() {
  // The model is released before the deck it was given, the same order as in saveAndReopen.
  model_.reset();
  // A test may never have opened a deck, hence the null check. An exception from Close is
  // swallowed so that the rest of the teardown still runs.
  try {
    if (deck_) deck_->Close();
  } catch (...) {
  }
  deck_.reset();
  clock_.reset();
  modDeclares::SetLanguage(QStringLiteral("EN"));
  PresentationFixture::TearDown();
}

// A null value deletes the setting, which differs from storing an empty string.
void DialogsFixture::setSetting(const QString& name, const char* value) {
  const QString key = modGlobalFunctions::SettingsKeyPath();
  if (value == nullptr)
    reg::deleteValue(reg::Root::LocalMachine, key, name);
  else
    reg::writeValue(reg::Root::LocalMachine, key, name, reg::Value::string(QString::fromUtf8(value)));
}

// The first field gives the kind of source: 0 for text, 1 for database, 2 for workbook. Every
// field, the last included, is followed by kSep, so "Prices" gives the four fields 0, Prices,
// prices.txt and -1.
QString DialogsFixture::textRecord(const QString& description) {
  return QStringLiteral("0") + kSep + description + kSep + QStringLiteral("prices.txt") + kSep +
         QStringLiteral("-1") + kSep;
}

// The description and the SQL go in unescaped, so neither may contain kSep, or the fields after it
// would shift.
QString DialogsFixture::databaseRecord(const QString& description, const QString& sql) {
  return QStringLiteral("1") + kSep + description + kSep + QStringLiteral("Provider=SQLite;Data Source=sales.db") +
         kSep + sql + kSep + QStringLiteral("*") + kSep + QStringLiteral("0") + kSep;
}

// The two separators at the end leave an empty sixth field after -1.
QString DialogsFixture::workbookRecord(const QString& description, const QString& sheet) {
  return QStringLiteral("2") + kSep + description + kSep + QStringLiteral("figures.xlsx") + kSep + sheet +
         kSep + QStringLiteral("-1") + kSep + kSep;
}

QString DialogsFixture::connectionTag(int number) {
  // The number is padded to three digits, so 7 ends in CONNECTION007. The linked shapes store the
  // same padded digits in their COLUMN TAG, and the two must agree for a shape to refer to a
  // connection.
  return QStringLiteral("MUNDARIX CONNECTION%1").arg(number, 3, 10, QLatin1Char('0'));
}

// Tags are added in the order given and numbers are not checked, so a test can build gaps. An
// empty list leaves just the version tag.
PresentationBuilder DialogsFixture::deckWith(const std::vector<std::pair<int, QString>>& connections) {
  PresentationBuilder builder;
  builder.presentationTags.emplace_back(QStringLiteral("MUNDARIX VERSION"), QStringLiteral("12"));
  for (const auto& [number, record] : connections) builder.presentationTags.emplace_back(connectionTag(number), record);
  return builder;
}

// The row is a double written in its short form: 3.0 becomes "3" and 2.5 stays "2.5". The starting
// text matches none of the data files, so a test can tell whether it was replaced.
ShapeSpec DialogsFixture::linkedText(const QString& name, int connection, double row, const QString& column) {
  return ShapeSpec::textBox(name, QStringLiteral("typed by hand"))
      .tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QStringLiteral("2"))
      .tag(QStringLiteral("MUNDARIX COLUMN TAG"), QStringLiteral("%1").arg(connection, 3, 10, QLatin1Char('0')))
      .tag(QStringLiteral("MUNDARIX COLUMN COLUMNNAME"), column)
      .tag(QStringLiteral("MUNDARIX COLUMN ROW"), QString::number(row));
}

// The chart starts with a single "Old" row, which none of the data sources contain.
ShapeSpec DialogsFixture::linkedGraph(const QString& name, int connection) {
  ShapeSpec chart = ShapeSpec::of(ShapeSpec::Kind::Chart, name).at(300, 200, 300, 200);
  chart.cells = {{QString(), QStringLiteral("Amount")}, {QStringLiteral("Old"), QStringLiteral("1")}};
  return chart.tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QStringLiteral("4"))
      .tag(QStringLiteral("MUNDARIX COLUMN TAG"), QStringLiteral("%1").arg(connection, 3, 10, QLatin1Char('0')))
      .tag(QStringLiteral("MUNDARIX COPYFIELDNAMES"), QStringLiteral("-1"));
}

ShapeSpec DialogsFixture::linkedTable(const QString& name, int connection) {
  return ShapeSpec::table(name, {{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("c"), QStringLiteral("d")}})
      .at(40, 300, 200, 80)
      .tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QStringLiteral("5"))
      .tag(QStringLiteral("MUNDARIX COLUMN TAG"), QStringLiteral("%1").arg(connection, 3, 10, QLatin1Char('0')));
}

void DialogsFixture::openDeck(const PresentationBuilder& builder) {
  builder.save(deckPath());
  deck_ = app_->Presentations()->Open(deckPath());
  model_ = std::make_unique<clsPresentation>();
  model_->ActivePresentation(deck_);
}

// The setting is present only while the model receives the deck. Afterwards it is deleted, not put
// back, so a value the test had set earlier is lost.
void DialogsFixture::openDeckUnloaded(const PresentationBuilder& builder) {
  builder.save(deckPath());
  deck_ = app_->Presentations()->Open(deckPath());
  setSetting(QStringLiteral("Disabled"), "1");
  model_ = std::make_unique<clsPresentation>();
  model_->ActivePresentation(deck_);
  setSetting(QStringLiteral("Disabled"), nullptr);
}

// The old model is gone before the save and a new one is attached to the reopened file. Pointers a
// test took from the former model_ must not be used after this.
void DialogsFixture::saveAndReopen() {
  model_.reset();
  deck_->Save();
  deck_->Close();
  deck_ = app_->Presentations()->Open(deckPath());
  model_ = std::make_unique<clsPresentation>();
  model_->ActivePresentation(deck_);
}

namespace {

// Steps 2 to 7 of an opener: make the dialog by name, hand it its members, centre it on the
// host's window, run it, let after run, terminate.
void openAsTheOpenerDoes(const QString& className,
                         const std::vector<std::pair<QString, std::any>>& members,
                         const std::function<void(QDialog&)>& user,
                         const std::function<void(ui::DialogMembers&)>& after) {
  std::unique_ptr<QDialog> dialog = ui::createDialog(className);
  // A failed ASSERT leaves only this helper, not the test. The after callback is then skipped, so
  // runConnectionManager returns false.
  ASSERT_NE(dialog, nullptr) << className.toStdString() << " is not registered";
  ui::DialogMembers* m = ui::membersOf(dialog.get());
  ASSERT_NE(m, nullptr);
  for (const auto& [name, value] : members) EXPECT_TRUE(m->SetMember(name, value)) << name.toStdString();
  const ui::TwipsRect size = ui::geometryTwips(*dialog);
  // Works in twips, 20 to a point. With the host at left 100 and width 800, a dialog 6000 twips
  // wide lands at 2000 + (16000 - 6000) / 2 = 7000.
  ui::moveTwips(*dialog, ui::pointsToTwips(gPowerPoint->Left()) + (ui::pointsToTwips(gPowerPoint->Width()) - size.width) / 2,
                ui::pointsToTwips(gPowerPoint->Top()) + (ui::pointsToTwips(gPowerPoint->Height()) - size.height) / 2);
  // The script must be in place before runModal, which does not return until the dialog has
  // closed. Capturing user by reference is fine because it outlives that call.
  script().expectDialog(className, [&](QDialog& d) {
    showActive(d);
    user(d);
  });
  ui::runModal(*dialog);
  // Results are read from the members before Terminate. The callback may be empty, as it is for
  // runSlideProperties.
  if (after) after(*m);
  m->Terminate();
}

}  // namespace

// Returns true when the dialog was not cancelled. The cast to the page type relies on the class
// name passed here matching the registered dialog.
bool DialogsFixture::runConnectionManager(const std::function<void(frmSlideShowPropertyPage&)>& user) {
  bool result = false;
  openAsTheOpenerDoes(
      QStringLiteral("frmSlideShowPropertyPage"), {{QStringLiteral("ActivePresentation"), model_.get()}},
      [&](QDialog& d) { user(static_cast<frmSlideShowPropertyPage&>(d)); },
      [&](ui::DialogMembers& m) { result = !std::any_cast<bool>(m.Member(QStringLiteral("Cancelled"))); });
  return result;
}

// The index is stored in a std::any as a double, so it has to be read back as exactly that type.
// The connections come from model_, so a deck must be open.
void DialogsFixture::runSlideProperties(double slideIndex, const std::function<void(frmSlidePropertyPage&)>& user) {
  openAsTheOpenerDoes(QStringLiteral("frmSlidePropertyPage"),
                      {{QStringLiteral("ActivePresentation"), model_.get()},
                       {QStringLiteral("Connections"), model_->Connections()},
                       {QStringLiteral("SlideIndex"), slideIndex}},
                      [&](QDialog& d) { user(static_cast<frmSlidePropertyPage&>(d)); }, {});
}

// Tags are counted from 1. The result keeps the deck's order, and an empty prefix matches every
// tag.
std::vector<std::pair<QString, QString>> DialogsFixture::presentationTags(const QString& prefix) const {
  std::vector<std::pair<QString, QString>> found;
  const auto tags = deck_->Tags();
  for (std::int32_t i = 1; i <= tags->Count(); ++i)
    if (tags->Name(i).startsWith(prefix)) found.emplace_back(tags->Name(i), tags->Value(i));
  return found;
}

// Unlike presentationTags, the result is sorted by name, so the order of the tags on the slide is
// not visible to a test.
std::map<QString, QString> DialogsFixture::slideTags(int slide, const QString& prefix) const {
  std::map<QString, QString> found;
  const auto tags = deck_->Slides()->Item(slide)->Tags();
  for (std::int32_t i = 1; i <= tags->Count(); ++i)
    if (tags->Name(i).startsWith(prefix)) found[tags->Name(i)] = tags->Value(i);
  return found;
}

std::shared_ptr<office::Shape> DialogsFixture::shape(int slide, const QString& name) const {
  return deck_->Slides()->Item(slide)->Shapes()->Item(name);
}

// The fixed prefix leaves out tags that do not belong to the link, so a test can compare the whole
// map.
std::map<QString, QString> DialogsFixture::shapeTags(int slide, const QString& name) const {
  std::map<QString, QString> found;
  const auto tags = shape(slide, name)->Tags();
  for (std::int32_t i = 1; i <= tags->Count(); ++i)
    if (tags->Name(i).startsWith(QLatin1String("MUNDARIX"))) found[tags->Name(i)] = tags->Value(i);
  return found;
}

}  // namespace korrin::test
