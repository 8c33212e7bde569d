// Shared steps of the workbook tests: write a fixture, open it, read a table, and check that
// a failure is a clear error naming the file.
#pragma once

#include "platform/workbook/Workbook.h"
#include "workbook/XlsxFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace korrin::test {

// Writes the fixture to a fresh folder under the sandbox and returns its path.
QString writeFixture(const XlsxFixture& fixture, const QString& fileName = QStringLiteral("book.xlsx"));
// Writes raw bytes to a fresh file.
QString writeBytes(const QByteArray& bytes, const QString& fileName);

workbook::Table readTable(const QString& path, const QString& sheet, const QString& range = {},
                          bool headerRow = false, const workbook::Limits& limits = {});

// Runs fn, expects an AppError whose description names path and contains every fragment
// (case-insensitive); returns the error's number.
std::int32_t expectWorkbookError(const std::function<void()>& fn, const QString& path,
                                 const QStringList& fragments = {});

// One row of a table as texts "T:abc", "N:1.5", "B:1", "D:2024-01-05T00:00:00", "E:#N/A", "-".
QStringList rowSummary(const workbook::Table& table, std::size_t row);

}  // namespace korrin::test
