// The bundled example copied for a test; the shop presentation and its database.
#include "refresh/RefreshFixture.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cstdio>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include "common/NoticeSlide.h"
#include "common/ProductPresentation.h"
#include "connections/clsConnection.h"
#include "examples/SalesExample.h"
#include "model/clsshape.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/Tags.h"
#include "platform/pptx/PptxApplication.h"
#include "support/TestEnvironment.h"
#include "support/builder/PresentationBuilder.h"

namespace korrin::test {

void writeShopItems(const QString& database, const std::vector<std::pair<QString, int>>& items) {
  const QString name = QStringLiteral("shop-") + QUuid::createUuid().toString();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(database);
    if (!db.open()) throw std::runtime_error(db.lastError().text().toStdString());
    QSqlQuery q(db);
    q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS items (Name TEXT, Qty INTEGER)"));
    q.exec(QStringLiteral("DELETE FROM items"));
    for (const auto& [item, qty] : items) {
      q.prepare(QStringLiteral("INSERT INTO items VALUES (?, ?)"));
      q.addBindValue(item);
      q.addBindValue(qty);
      if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
}

void addNoticeSlide(const QString& presentation) {
  const QByteArray saved = qgetenv("KORRIN_ADDIN_DIR");
  qputenv("KORRIN_ADDIN_DIR", KORRIN_RESOURCES_DIR);
  const auto app = pptx::PptxApplication::create();
  const auto pres = app->Presentations()->Open(presentation, 0, 0, 0);
  const std::int32_t before = pres->Slides()->Count();
  modGlobalFunctions::InsertKorrinViewerSlide(pres);
  if (saved.isNull())
    qunsetenv("KORRIN_ADDIN_DIR");
  else
    qputenv("KORRIN_ADDIN_DIR", saved);
  if (pres->Slides()->Count() != before + 1) throw std::runtime_error("the notice slide was not inserted");
  pres->Save();
  pres->Close();
}

QString copyOfExample(const QString& hint) {
  const QString dir = freshDir(hint);
  const QDir source(QStringLiteral(KORRIN_EXAMPLES_DIR "/sales"));
  for (const char* name : {kSalesPresentation, kSalesDatabase, kSalesFocusFile, kSalesTargets}) {
    const QString file = QString::fromLatin1(name);
    if (!QFile::copy(source.filePath(file), QDir(dir).filePath(file))) return {};
  }
  return dir;
}

BareEnvironment::BareEnvironment() {
  const std::pair<const char*, const char*> bare[] = {
      {"DISPLAY", nullptr},
      {"WAYLAND_DISPLAY", nullptr},
      {"QT_QPA_PLATFORM", "korrin-no-such-platform"},
      {"FONTCONFIG_FILE", "/nonexistent/korrin-fonts.conf"},
  };
  for (const auto& [name, value] : bare) {
    saved_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    if (value) {
      qputenv(name, value);
    } else {
      qunsetenv(name);
    }
  }
}

BareEnvironment::~BareEnvironment() {
  for (const Saved& s : saved_) {
    if (s.set) {
      qputenv(s.name, s.value);
    } else {
      qunsetenv(s.name);
    }
  }
}

ShopFixture writeShopFixture(const QString& folder, const std::vector<std::pair<QString, int>>& items) {
  ShopFixture f{folder, QDir(folder).filePath(QStringLiteral("shop.pptx")),
                QDir(folder).filePath(QStringLiteral("shop.sqlite"))};
  writeShopItems(f.database, items);

  PresentationBuilder b;
  SlideSpec& slide = b.addSlide(QStringLiteral("Blank"));
  slide.add(ShapeSpec::textBox(QStringLiteral("Top"), QStringLiteral("old")).at(40, 40, 300, 40));
  slide.add(ShapeSpec::table(QStringLiteral("Items"), {{QStringLiteral("a"), QStringLiteral("b")},
                                                        {QStringLiteral("c"), QStringLiteral("d")}})
                .at(40, 120, 400, 60));
  b.save(f.presentation);

  const auto app = pptx::PptxApplication::create();
  const auto pres = app->Presentations()->Open(f.presentation, 0, 0, 0);
  clsConnection c;
  c.ConnectionType(clsConnection::kDatabase);
  c.ConnectionDescription(QStringLiteral("Shop"));
  c.ConnectionString(QStringLiteral("Provider=SQLite;Data Source=shop.sqlite"));
  c.RecordsetSQL(QStringLiteral("SELECT Name, Qty FROM items ORDER BY Qty DESC"));
  c.RecordsetColumns(QStringLiteral("*"));
  pres->Tags()->Add(QString::fromUtf16(clsConnection::kRecordTagPrefix) + QStringLiteral("001"), c.TagString());

  const auto shapes = pres->Slides()->Item(1)->Shapes();
  clsshape top;
  top.ShapeItem(shapes->Item(QStringLiteral("Top")));
  top.SourceType(clsshape::kTextField);
  top.NewConnectionTagNumber(QStringLiteral("001"));
  top.NewColumnName(QStringLiteral("Name"));
  top.NewRow(1);
  top.SetShapeTags();
  clsshape table;
  table.ShapeItem(shapes->Item(QStringLiteral("Items")));
  table.SourceType(clsshape::kTable);
  table.NewConnectionTagNumber(QStringLiteral("001"));
  table.NewCopyFieldNames(-1);
  table.NewExpandRows(-1);
  table.NewExpandColumns(0);
  table.NewStartFillingRowAt(QStringLiteral("2"));  // row 1 takes the field names
  table.NewStartFillingColumnAt(QStringLiteral("1"));
  table.NewTableFormat({});  // a table commit names the column formats it keeps: none
  table.SetShapeTags();

  modGlobalFunctions::StampPresentationVersion(pres);
  pres->Save();
  pres->Close();
  return f;
}

WorkingFolder::WorkingFolder(const QByteArray& folder) : previous_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  entered_ = previous_ >= 0 && ::chdir(folder.constData()) == 0;
}

WorkingFolder::~WorkingFolder() {
  if (entered_ && ::fchdir(previous_) != 0) std::perror("korrin test: back to the first working folder");
  if (previous_ >= 0) ::close(previous_);
}

}  // namespace korrin::test
