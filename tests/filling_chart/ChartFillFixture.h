// A fixture for chart filling: a presentation with charts saved from the builder and opened
// through the presentation model, SQLite connections, and readers of the saved chart parts
// and embedded workbook.
#pragma once

#include "support/ConnectionFixture.h"
#include "platform/office/ChartData.h"
#include "support/builder/PresentationBuilder.h"
#include "support/builder/WorkbookCells.h"

#include <QLocale>

#include <map>
#include <memory>
#include <string>

namespace korrin {
namespace office {
class Application;
class Presentation;
class Shape;
}  // namespace office
}  // namespace korrin

namespace korrin::test {

class ChartFillFixture : public ConnectionFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A slide with the chart "Chart" made from rows (a header row, then a category and the
  // values per row; values formatted "0.0" in the workbook, which has a second sheet).
  static ShapeSpec chartSpec(std::vector<std::vector<QString>> rows);
  // Saves the builder's presentation as deck() and opens it.
  void open(const PresentationBuilder& b);
  // One slide holding the given shapes.
  void openWith(std::vector<ShapeSpec> shapes);
  std::shared_ptr<office::Shape> shape(const QString& name);
  void saveAndReopen();
  void closeDeck();
  // Opens deck() as it is on disk.
  void openDeck();

  // A loaded SQLite connection over a database made of the statements.
  std::shared_ptr<clsConnection> query(const QStringList& statements, const QString& sql);
  // A loaded connection answering sql with no table behind it.
  std::shared_ptr<clsConnection> query(const QString& sql) { return query({}, sql); }

  // What the saved chart shows.
  office::ChartTable savedChart(const QString& name = QStringLiteral("Chart"));
  // Parts of the saved file, and of the workbook embedded in it.
  std::map<std::string, std::string> savedParts();
  std::map<std::string, std::string> savedWorkbook(int index = 1);
  // The ref of the first sheet's table.
  static std::string tableRef(const std::map<std::string, std::string>& book);

  std::shared_ptr<office::Application> app_;
  std::shared_ptr<office::Presentation> pres_;
  QLocale savedLocale_;
};

// Sets the user's locale for one scope.
class LocaleScope {
 public:
  explicit LocaleScope(const QLocale& locale) : saved_(QLocale()) { QLocale::setDefault(locale); }
  ~LocaleScope() { QLocale::setDefault(saved_); }

 private:
  QLocale saved_;
};

}  // namespace korrin::test
