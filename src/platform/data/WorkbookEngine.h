// The engine over a workbook file: the tables schema lists its sheets and named ranges;
// "SELECT * FROM [Sheet1$]", "[Sheet1$A1:C10]", "[NamedRange]" and table names read directly;
// any other statement runs in an in-memory SQLite database loaded with the sheets it names.
#pragma once

#include "platform/data/Engine.h"
#include "platform/system/Clock.h"

#include <QString>

#include <memory>

namespace korrin::workbook {
class Workbook;
struct Table;
}  // namespace korrin::workbook

namespace korrin::data {

class WorkbookEngine : public Engine {
 public:
  WorkbookEngine(QString path, bool headerRow);
  ~WorkbookEngine() override;

  QString name() const override { return QStringLiteral("Workbook"); }
  void open(const EngineOptions& options) override;
  void close() override;
  std::vector<TableEntry> tables() override;
  ResultData execute(const QString& source, bool tableDirect, const ResultLimits& limits) override;
  // Statements run in an in-memory SQLite database.
  SqlDialect dialect() const override { return SqlDialect::SQLite; }

 private:
  // Re-reads the file when it changed since it was opened, so Requery sees new rows.
  void refresh();
  ResultData readTable(const QString& name, const ResultLimits& limits) const;

  QString path_;
  bool headerRow_;
  EngineOptions options_;
  std::unique_ptr<workbook::Workbook> book_;
  sys::FileStamp stamp_;  // the file's when it was read
};

// The result of a read as the provider types it: numbers adDouble, text adVarWChar (adLongVarWChar
// when a value is longer than 255 characters), Booleans adBoolean, dates adDate; an empty
// cell, and an error cell outside a text column, is null.
ResultData tableToResult(const workbook::Table& table, const ResultLimits& limits);

}  // namespace korrin::data
