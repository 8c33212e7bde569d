// The chart filling fixture.
#include "ChartFillFixture.h"

#include "platform/office/OfficeApplication.h"
#include "platform/office/Chart.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/pptx/PptxApplication.h"
#include "support/TestEnvironment.h"
#include "support/builder/ZipTools.h"

#include <QFile>
#include <QTemporaryDir>

#include <pugixml.hpp>

namespace korrin::test {

// The default locale is kept before it is replaced, so TearDown can put it back. English (United
// States) makes texts such as "1.5" and "9/5/2013" read the same on each machine.
void ChartFillFixture::SetUp() {
  ConnectionFixture::SetUp();
  savedLocale_ = QLocale();
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  app_ = pptx::PptxApplication::create();
}

// pres_ is null when a test ended with closeDeck(). The presentation is closed and released before
// the application that opened it.
void ChartFillFixture::TearDown() {
  if (pres_) pres_->Close();
  pres_.reset();
  app_.reset();
  QLocale::setDefault(savedLocale_);
  ConnectionFixture::TearDown();
}

ShapeSpec ChartFillFixture::chartSpec(std::vector<std::vector<QString>> rows) {
  ShapeSpec chart = ShapeSpec::of(ShapeSpec::Kind::Chart, QStringLiteral("Chart")).at(40, 40, 600, 400);
  chart.cells = std::move(rows);
  return chart;
}

void ChartFillFixture::open(const PresentationBuilder& b) {
  b.save(deck());
  pres_ = app_->Presentations()->Open(deck());
}

void ChartFillFixture::openWith(std::vector<ShapeSpec> shapes) {
  PresentationBuilder b;
  auto& slide = b.addSlide(QStringLiteral("Blank"));
  for (auto& s : shapes) slide.add(std::move(s));
  open(b);
}

std::shared_ptr<office::Shape> ChartFillFixture::shape(const QString& name) {
  return pres_->Slides()->Item(1)->Shapes()->Item(name);
}

void ChartFillFixture::closeDeck() {
  if (pres_) pres_->Close();
  pres_.reset();
}

void ChartFillFixture::openDeck() { pres_ = app_->Presentations()->Open(deck()); }

// Closing and opening again makes later reads come from the file, not from the model that was
// filled.
void ChartFillFixture::saveAndReopen() {
  pres_->Save();
  pres_->Close();
  pres_ = app_->Presentations()->Open(deck());
}

std::shared_ptr<clsConnection> ChartFillFixture::query(const QStringList& statements, const QString& sql) {
  const QString db = path(QStringLiteral("data.sqlite"));
  // A second query() in one test starts from a new file, so its CREATE TABLE doesn't meet the
  // earlier table. Connect to the file directly to keep its data.
  QFile::remove(db);
  makeDatabase(db, statements.isEmpty() ? QStringList{QStringLiteral("CREATE TABLE IF NOT EXISTS x (a)")} : statements);
  auto c = databaseConnection(sqlite(db), sql);
  load(*c);
  return c;
}

office::ChartTable ChartFillFixture::savedChart(const QString& name) {
  return shape(name)->Chart()->ChartData()->Read();
}

// Reads deck() from disk, so a fill shows here after a save, not before.
std::map<std::string, std::string> ChartFillFixture::savedParts() { return readZip(deck()); }

std::map<std::string, std::string> ChartFillFixture::savedWorkbook(int index) {
  const auto parts = savedParts();
  const auto it = parts.find("ppt/embeddings/Microsoft_Excel_Worksheet" + std::to_string(index) + ".xlsx");
  // ASSERT_ can't be used in a function that returns a value, hence the check and the early return
  // of an empty map.
  EXPECT_NE(it, parts.end());
  if (it == parts.end()) return {};
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("book.xlsx"));
  // readZip takes a path, so the embedded bytes go through a temporary file, deleted with dir on
  // return.
  korrin::test::writeFile(file, it->second);
  return readZip(file);
}

std::string ChartFillFixture::tableRef(const std::map<std::string, std::string>& book) {
  pugi::xml_document d;
  d.load_string(book.at("xl/tables/table1.xml").c_str());
  return d.document_element().attribute("ref").value();
}

}  // namespace korrin::test
