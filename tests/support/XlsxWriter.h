// Writes small .xlsx workbooks for the workbook-provider tests: sheets of typed values
// (double, QString, bool, QDate/QDateTime; an invalid QVariant leaves the cell empty) and
// workbook-wide defined names.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace korrin::test {

struct SheetData {
  QString name;
  QList<QList<QVariant>> rows;
};

// Throws std::runtime_error when the file cannot be written.
void writeXlsx(const QString& path, const std::vector<SheetData>& sheets,
               const std::vector<std::pair<QString, QString>>& definedNames = {});

}  // namespace korrin::test
