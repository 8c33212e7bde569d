// The benchmarks' data deck and its data, for the tests that need a deck of their size.
#include "support/BenchDeck.h"

#include "common/ProductPresentation.h"
#include "connections/clsConnection.h"
#include "model/clsshape.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/Tags.h"
#include "platform/pptx/PptxApplication.h"
#include "support/builder/PresentationBuilder.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <stdexcept>

namespace korrin::test {
namespace {

QString number(int s) { return QStringLiteral("%1").arg(s, 3, 10, QLatin1Char('0')); }

template <class Work>
void withDatabase(const QString& file, Work&& work) {
  const QString name = QUuid::createUuid().toString();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(file);
    if (!db.open()) throw std::runtime_error(db.lastError().text().toStdString());
    work(db);
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
}

PresentationBuilder deck(int slides, int boxes) {
  PresentationBuilder b;
  for (int s = 1; s <= slides; ++s) {
    auto& slide = b.addSlide(QStringLiteral("Blank"));
    for (int k = 1; k <= boxes; ++k)
      slide.add(ShapeSpec::textBox(QStringLiteral("Box %1").arg(k), QStringLiteral("old"))
                    .at(20 + ((k - 1) % 5) * 140, 20 + ((k - 1) / 5) * 40, 130, 30));
    std::vector<std::vector<QString>> rows{{QStringLiteral("Label"), QStringLiteral("Qty"), QStringLiteral("Price")},
                                           {QStringLiteral("old"), QStringLiteral("old"), QStringLiteral("old")}};
    slide.add(ShapeSpec::table(QStringLiteral("Table"), rows).at(20, 40 + ((boxes + 4) / 5) * 40, 600, 40));
  }
  return b;
}

}  // namespace

void writeBenchData(const QString& file, int slides, int rows) {
  QFile::remove(file);
  withDatabase(file, [&](QSqlDatabase& db) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("CREATE TABLE t (slide INTEGER, row INTEGER, Label TEXT, Qty INTEGER, Price REAL)"));
    db.transaction();
    q.prepare(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?, ?)"));
    for (int s = 1; s <= slides; ++s)
      for (int r = 1; r <= rows; ++r) {
        q.addBindValue(s);
        q.addBindValue(r);
        q.addBindValue(QStringLiteral("S%1R%2").arg(s).arg(r));
        q.addBindValue(s * 10000 + r);
        q.addBindValue(r + 0.25);
        if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
      }
    db.commit();
    q.exec(QStringLiteral("CREATE INDEX ts ON t (slide, row)"));
  });
}

void linkBenchDeck(const QString& path, int slides, int boxes, const QString& boxColumn) {
  const auto app = pptx::PptxApplication::create();
  const auto pres = app->Presentations()->Open(path, 0, 0, 0);
  for (int s = 1; s <= slides; ++s) {
    clsConnection c;
    c.ConnectionType(clsConnection::kDatabase);
    c.ConnectionDescription(QStringLiteral("Slide %1").arg(s));
    c.ConnectionString(QStringLiteral("Provider=SQLite;Data Source=bench.sqlite"));
    c.RecordsetSQL(QStringLiteral("SELECT Label, Qty, Price FROM t WHERE slide = %1 ORDER BY row").arg(s));
    c.RecordsetColumns(QStringLiteral("*"));
    pres->Tags()->Add(QString::fromUtf16(clsConnection::kRecordTagPrefix) + number(s), c.TagString());
  }
  const auto all = pres->Slides();
  for (int s = 1; s <= slides; ++s) {
    const auto shapes = all->Item(s)->Shapes();
    for (int k = 1; k <= boxes; ++k) {
      clsshape box;
      box.ShapeItem(shapes->Item(QStringLiteral("Box %1").arg(k)));
      box.SourceType(clsshape::kTextField);
      box.NewConnectionTagNumber(number(s));
      box.NewColumnName(boxColumn);
      box.NewRow(k);
      box.SetShapeTags();
    }
    clsshape table;
    table.ShapeItem(shapes->Item(QStringLiteral("Table")));
    table.SourceType(clsshape::kTable);
    table.NewConnectionTagNumber(number(s));
    table.NewCopyFieldNames(-1);
    table.NewExpandRows(-1);
    table.NewExpandColumns(0);
    table.NewStartFillingRowAt(QStringLiteral("2"));
    table.NewStartFillingColumnAt(QStringLiteral("1"));
    table.NewTableFormat({});
    table.SetShapeTags();
  }
  modGlobalFunctions::StampPresentationVersion(pres);
  pres->Save();
  pres->Close();
}

QString writeBenchDeck(const QString& folder, int slides, int boxes, int rows, const QString& name) {
  if (slides < 1 || slides > 999 || boxes < 1 || rows < boxes)
    throw std::invalid_argument("1 to 999 slides, at least one box, at least as many rows as boxes");
  const QDir dir(folder);
  QDir().mkpath(dir.path());
  writeBenchData(dir.filePath(QStringLiteral("bench.sqlite")), slides, rows);
  const QString path = dir.filePath(name);
  deck(slides, boxes).save(path);
  linkBenchDeck(path, slides, boxes, QStringLiteral("Qty"));
  return path;
}

void bumpBenchData(const QString& folder, int delta) {
  withDatabase(QDir(folder).filePath(QStringLiteral("bench.sqlite")), [&](QSqlDatabase& db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("UPDATE t SET Qty = Qty + %1").arg(delta)))
      throw std::runtime_error(q.lastError().text().toStdString());
  });
}

}  // namespace korrin::test
