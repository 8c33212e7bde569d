// Helpers of the workbook tests.
#include "workbook/WorkbookTestSupport.h"

#include "platform/AppError.h"
#include "support/TestEnvironment.h"

#include <QFile>

namespace korrin::test {

QString writeFixture(const XlsxFixture& fixture, const QString& fileName) {
  return fixture.write(freshDir(QStringLiteral("wb")) + QLatin1Char('/') + fileName);
}

QString writeBytes(const QByteArray& bytes, const QString& fileName) {
  const QString path = freshDir(QStringLiteral("wb")) + QLatin1Char('/') + fileName;
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
    ADD_FAILURE() << "cannot write " << path.toStdString();
  }
  return path;
}

workbook::Table readTable(const QString& path, const QString& sheet, const QString& range,
                          bool headerRow, const workbook::Limits& limits) {
  return workbook::Workbook::open(path, limits)->read(sheet, range, headerRow);
}

std::int32_t expectWorkbookError(const std::function<void()>& fn, const QString& path,
                                 const QStringList& fragments) {
  try {
    fn();
  } catch (const AppError& e) {
    EXPECT_TRUE(e.description().contains(path)) << e.description().toStdString();
    for (const QString& f : fragments) {
      EXPECT_TRUE(e.description().contains(f, Qt::CaseInsensitive))
          << "'" << f.toStdString() << "' not in: " << e.description().toStdString();
    }
    return e.number();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "not an AppError: " << e.what();
    return 0;
  }
  ADD_FAILURE() << "no error for " << path.toStdString();
  return 0;
}

QStringList rowSummary(const workbook::Table& table, std::size_t row) {
  using workbook::CellType;
  QStringList out;
  for (const workbook::Cell& c : table.rows.at(row)) {
    switch (c.type) {
      case CellType::Empty: out << QStringLiteral("-"); break;
      case CellType::Number: out << QStringLiteral("N:") + QString::number(c.value.toDouble(), 'g', 17); break;
      case CellType::Text: out << QStringLiteral("T:") + c.value.toString(); break;
      case CellType::Boolean: out << QStringLiteral("B:") + (c.value.toBool() ? QStringLiteral("1") : QStringLiteral("0")); break;
      case CellType::DateTime: out << QStringLiteral("D:") + c.value.toDateTime().toString(Qt::ISODateWithMs); break;
      case CellType::Error: out << QStringLiteral("E:") + c.value.toString(); break;
    }
  }
  return out;
}

}  // namespace korrin::test
