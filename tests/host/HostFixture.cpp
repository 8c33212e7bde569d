/*
 * Drives the add-in through a simulated host application, in the steps a user session would take.
 * SetUp replaces the outside world (clock, splash screen, URL opener) and creates the connector,
 * but a test must call connect() itself before it uses the add-in's controls. The event helpers
 * act on the application object and call its registered sinks by hand, so the order inside each
 * helper is what handlers observe. The deck helpers write tags into a PresentationBuilder, which
 * openDeck saves to disk and opens like any other file.
 */
#include "HostFixture.h"

#include "common/DebugLog.h"
#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/InterfaceLanguage.h"
#include "common/Settings.h"
#include "connections/clsConnection.h"
#include "model/SplashFactory.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/DocumentWindows.h"
#include "platform/office/ShapeRange.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/system/DesktopOpener.h"
#include "platform/system/VirtualClock.h"

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace korrin::test {

namespace {

// Held at file level because clock() is static. It exists from SetUp to TearDown, and clock()
// dereferences it unchecked, so it must not be called outside that span.
std::unique_ptr<sys::VirtualClock> gClock;

// A missing or unreadable file gives an empty array, so two failed reads compare as equal; save()
// relies on this.
QByteArray FileHash(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

}  // namespace

void HostFixture::SetUp() {
  PresentationFixture::SetUp();
  gClock = std::make_unique<sys::VirtualClock>();
  qputenv("KORRIN_ADDIN_DIR", KORRIN_RESOURCES_DIR);
  dir_ = freshDir(QStringLiteral("data"));
  // The error log lives in the documents folder and is cleared once a process: without this a
  // test would read the errors an earlier test of the same process wrote.
  QFile::remove(modGlobalFunctions::ErrorLogPath());
  modDebug::ResetLogClearedFlags();
  // Each splash is shared between the caller and splashes_, so a test can still inspect it after
  // the caller has let go.
  SetSplashFactory([this] {
    splashes_.push_back(std::make_shared<FakeSplash>());
    return std::shared_ptr<SplashSink>(splashes_.back());
  });
  // Records the address in percent-encoded form and reports success, so callers carry on as if it
  // had been opened.
  sys::setUrlOpener([this](const QUrl& url) {
    opened_.push_back(url.toString(QUrl::FullyEncoded));
    return true;
  });
  connect_ = std::make_unique<host::Connect>();
}

void HostFixture::TearDown() {
  // A test may have disconnected already or never connected, so OnDisconnection is raised only
  // while an application is current. The connector goes before the hooks and the clock are taken
  // away, and the hooks must be cleared because their lambdas capture this fixture.
  if (connect_ && connect_->CurrentApplication()) disconnect();
  connect_.reset();
  sys::setUrlOpener({});
  SetSplashFactory({});
  gClock.reset();
  // The language is process-wide state; a test that changed it would otherwise pass it on to the
  // next one.
  modDeclares::SetLanguage(QStringLiteral("EN"));
  PresentationFixture::TearDown();
}

sys::VirtualClock& HostFixture::clock() { return *gClock; }

void HostFixture::setSetting(const QString& name, const char* value) {
  const QString key = modGlobalFunctions::SettingsKeyPath();
  // Null removes the value, while an empty string is stored as an empty value, so a test can tell
  // an absent setting from a blank one.
  if (value == nullptr)
    reg::deleteValue(reg::Root::LocalMachine, key, name);
  else
    reg::writeValue(reg::Root::LocalMachine, key, name, reg::Value::string(QString::fromUtf8(value)));
}

// Null does not delete here: fromUtf8 turns it into an empty string, which is written.
void HostFixture::setOemSetting(const QString& name, const char* value) {
  reg::writeValue(reg::Root::LocalMachine, modGlobalFunctions::SettingsKeyPath() + QStringLiteral("\\OEM"), name,
                  reg::Value::string(QString::fromUtf8(value)));
}

void HostFixture::connect() { connect_->OnConnection(app_, office::ext_cm_Startup, {}); }
void HostFixture::disconnect() { connect_->OnDisconnection(office::ext_dm_HostShutdown, {}); }

std::shared_ptr<office::Presentation> HostFixture::openFile(const QString& path, bool readOnly) {
  auto p = app_->Presentations()->Open(path, readOnly ? office::msoTrue : office::msoFalse);
  for (const auto& sink : app_->EventSinks()) sink->PresentationOpen(p);
  return p;
}

std::shared_ptr<office::Presentation> HostFixture::openDeck(const PresentationBuilder& builder, const QString& name) {
  const QString path = freshDir(QStringLiteral("deck")) + QLatin1Char('/') + name;
  builder.save(path);
  return openFile(path);
}

std::shared_ptr<office::Presentation> HostFixture::newPresentation() {
  auto p = app_->Presentations()->Add();
  for (const auto& sink : app_->EventSinks()) sink->NewPresentation(p);
  return p;
}

// Sinks hear of the close first, while the presentation is still open and readable.
void HostFixture::close(const std::shared_ptr<office::Presentation>& p) {
  for (const auto& sink : app_->EventSinks()) sink->PresentationClose(p);
  p->Close();
}

// Finds out whether a handler wrote the file by comparing its hash before and after the event. If
// the hash is unchanged, the host saves. A presentation with no file yet hashes as empty both
// times, unless a handler creates the file, so it is saved too. The path is read up front, so a
// handler that changes the name does not shift the comparison.
void HostFixture::save(const std::shared_ptr<office::Presentation>& p) {
  const QString path = p->FullName();
  const QByteArray before = FileHash(path);
  for (const auto& sink : app_->EventSinks()) sink->PresentationSave(p);
  if (FileHash(path) == before) p->Save();
}

void HostFixture::activate(const std::shared_ptr<office::Presentation>& p) {
  app_->activate(p);
  for (const auto& sink : app_->EventSinks()) sink->WindowActivate(p, p->Window());
}

// Works on the active window, not on the window of p, so p has to be active first. An empty list
// still raises the selection event.
void HostFixture::select(const std::shared_ptr<office::Presentation>& p, std::vector<std::int32_t> shapes,
                         std::int32_t slide) {
  std::vector<std::shared_ptr<office::Shape>> chosen;
  for (const std::int32_t i : shapes) chosen.push_back(shapeOf(p, i, slide));
  const auto selection = app_->ActiveWindow()->Selection();
  selection->SelectShapes(chosen);
  for (const auto& sink : app_->EventSinks()) sink->WindowSelectionChange(selection);
}

void HostFixture::selectNothing() {
  const auto selection = app_->ActiveWindow()->Selection();
  selection->Unselect();
  for (const auto& sink : app_->EventSinks()) sink->WindowSelectionChange(selection);
}

std::shared_ptr<office::CommandBar> HostFixture::toolbar() const {
  return app_->CommandBars()->Find(QStringLiteral("Korrin"));
}

// Returns the first control on the menu bar that is not built in, or null if there is none.
// menuItem() does not check for null, so it needs the add-in's menu to be present.
std::shared_ptr<office::CommandBarControl> HostFixture::menuPopup() const {
  for (const auto& c : app_->CommandBars()->Item(QStringLiteral("Menu Bar"))->Controls()->All())
    if (!c->BuiltIn()) return c;
  return nullptr;
}

// Takes the last control on the bar, built in or not. Items count from 1, so with three controls
// this is Item(3); an empty bar gives null.
std::shared_ptr<office::CommandBarControl> HostFixture::contextPopup(const QString& bar) const {
  const auto controls = app_->CommandBars()->Item(bar)->Controls();
  return controls->Count() > 0 ? controls->Item(controls->Count()) : nullptr;
}

std::shared_ptr<office::CommandBarControl> HostFixture::toolbarControl(const QString& caption) const {
  return toolbar()->Controls()->Item(caption);
}

std::shared_ptr<office::CommandBarControl> HostFixture::menuItem(const QString& caption) const {
  return menuPopup()->Controls()->Item(caption);
}

QStringList HostFixture::captions(const std::shared_ptr<office::CommandBarControls>& controls) {
  QStringList all;
  for (const auto& c : controls->All()) all.append(c->Caption());
  return all;
}

QStringList HostFixture::enabledCaptions(const std::shared_ptr<office::CommandBarControls>& controls) {
  QStringList all;
  for (const auto& c : controls->All())
    if (c->Enabled()) all.append(c->Caption());
  return all;
}

// Creates the file on the first call and returns the same path afterwards, so rows a test has
// changed are not reset by another dataDeck().
QString HostFixture::database() {
  const QString path = dir_ + QStringLiteral("/sales.db");
  if (QFile::exists(path)) return path;
  // A unique connection name keeps this from replacing another open connection, since addDatabase
  // drops an existing one of the same name.
  const QString name = QUuid::createUuid().toString();
  {
    // The inner scope destroys the database handle and the queries before removeDatabase, which Qt
    // requires to release the connection cleanly.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    EXPECT_TRUE(db.open());
    for (const char* s : {"CREATE TABLE t (Revenue REAL, Region TEXT)",
                          "INSERT INTO t VALUES (10.5, 'North'), (20, 'South')"}) {
      QSqlQuery q(db);
      EXPECT_TRUE(q.exec(QString::fromUtf8(s))) << q.lastError().text().toStdString();
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
  return path;
}

PresentationBuilder HostFixture::dataDeck(std::vector<ShapeSpec> shapes, bool withConnection, double refreshRate) {
  PresentationBuilder b;
  b.presentationTags.emplace_back(QStringLiteral("MUNDARIX VERSION"), QStringLiteral("12"));
  if (withConnection) {
    clsConnection c;
    c.ConnectionTagNumber(QStringLiteral("001"));
    c.ConnectionType(clsConnection::kDatabase);
    c.ConnectionDescription(QStringLiteral("Sales"));
    // Calling database() here creates the SQLite file as a side effect; a deck built without a
    // connection leaves none behind.
    c.ConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + database());
    c.RecordsetSQL(QStringLiteral("SELECT Revenue, Region FROM t"));
    c.RecordsetColumns(QStringLiteral("*"));
    c.RecordsetRefreshRate(refreshRate);
    b.presentationTags.emplace_back(QStringLiteral("MUNDARIX CONNECTION001"), c.TagString());
  }
  SlideSpec& slide = b.addSlide(QStringLiteral("Blank"));
  for (auto& s : shapes) slide.add(std::move(s));
  return b;
}

// The text "old" is a marker: if it is still there after a fill, the field was not filled. The key
// must match the connection's number, "001" for dataDeck(), and the row is stored as decimal text,
// so 2 becomes "2".
ShapeSpec HostFixture::textField(const QString& name, const QString& key, const QString& column, int row) {
  return ShapeSpec::textBox(name, QStringLiteral("old"))
      .tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QStringLiteral("2"))
      .tag(QStringLiteral("MUNDARIX COLUMN TAG"), key)
      .tag(QStringLiteral("MUNDARIX COLUMN COLUMNNAME"), column)
      .tag(QStringLiteral("MUNDARIX COLUMN ROW"), QString::number(row));
}

// The key "009" matches no connection from dataDeck(), which defines only "001", so the text
// "kept" should survive a refresh.
ShapeSpec HostFixture::kindOf(const QString& name, int sourceType) {
  return ShapeSpec::textBox(name, QStringLiteral("kept"))
      .tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QString::number(sourceType))
      .tag(QStringLiteral("MUNDARIX COLUMN TAG"), QStringLiteral("009"));
}

QString HostFixture::textOf(const std::shared_ptr<office::Shape>& shape) {
  return shape->TextFrame()->TextRange()->Text();
}

}  // namespace korrin::test
