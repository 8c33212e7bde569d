// Shared steps of the workbook tests: write a fixture, open it, read a table, and check that
// a failure is a clear error naming the file.
#pragma once

#include "platform/workbook/Workbook.h"
#include "workbook/XlsxFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>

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

// .xls files built record by record, for what a spreadsheet program never writes.
// A BIFF record: type, 16-bit length, data.
QByteArray biffRecord(std::uint16_t type, const QByteArray& data);
QByteArray le16(std::uint32_t v);
QByteArray le32(std::uint32_t v);
// A BIFF8 workbook stream with one worksheet "Sheet1": globals are the records between the
// workbook's BOF and the sheet's BOUNDSHEET; sheet the records between the sheet's BOF and EOF.
// sheetOffset replaces where BOUNDSHEET says the sheet begins.
QByteArray biffBook(const QByteArray& globals, const QByteArray& sheet,
                    std::optional<std::uint32_t> sheetOffset = std::nullopt);
// A compound file (512-byte sectors) holding stream as "Workbook", padded with zero bytes to
// 4096 so that it sits in regular sectors. At most 60 KiB.
QByteArray compoundFileWith(const QByteArray& stream);

// One row of a table as texts "T:abc", "N:1.5", "B:1", "D:2024-01-05T00:00:00", "E:#N/A", "-".
QStringList rowSummary(const workbook::Table& table, std::size_t row);

}  // namespace korrin::test
