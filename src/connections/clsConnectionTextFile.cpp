// clsConnection's text-file reader: the file OpenConnection opened becomes an in-memory
// recordset of text fields, one record per data line.
#include "connections/clsConnection.h"

#include "common/ErrorHandling.h"
#include "common/Settings.h"
#include "connections/ConnectionSupport_p.h"
#include "connections/TextFileReader.h"
#include "platform/AppError.h"
#include "platform/data/DataConstants.h"
#include "platform/data/DataErrors.h"
#include "platform/data/Recordset.h"

#include <QFile>

#include <algorithm>

namespace korrin {

using namespace connection_support;

namespace {

// QIODevice::read(maxSize) reserves maxSize bytes before it reads; asked for the cap, it would
// reserve 256 MB for a file of a few bytes. Reads in pieces instead; a read error gives nothing,
// as that call did.
QByteArray readAtMost(QIODevice& device, qint64 maxBytes) {
  QByteArray bytes;
  char piece[64 * 1024];
  while (bytes.size() < maxBytes) {
    const qint64 n = device.read(piece, std::min<qint64>(sizeof piece, maxBytes - bytes.size()));
    if (n < 0) return QByteArray();
    if (n == 0) break;
    bytes.append(piece, n);
  }
  return bytes;
}

}  // namespace

void clsConnection::OpenDataFile() {
  if (!ConnectionOpened) return;
  QString delimiter = QStringLiteral("\t");
  IgnoringErrors([&] {
    delimiter = modGlobalFunctions::GetSettingValue(QStringLiteral("TextFileDelimiter"), delimiter);
  });

  const TextFileLimits& limits = textFileLimits();
  QString path;
  QByteArray bytes;
  IgnoringErrors([&] {
    if (FileNumber) {
      path = FileNumber->fileName();
      bytes = readAtMost(*FileNumber, limits.maxBytes + 1);
    }
  });
  CloseFile();

  TextFileTable table;
  if (bytes.size() > limits.maxBytes) {
    table.error = QStringLiteral("it grew beyond %1 MB while it was read").arg(limits.maxBytes >> 20);
  } else {
    const QString text = DecodeTextFile(bytes);
    bytes = QByteArray();
    table = ReadTextTable(text, delimiter, connectionFirstRowFieldNames_, limits);
  }
  if (!table.error.isEmpty()) {
    // Keeping part of the file would show wrong data as if it were whole.
    throw AppError(data::kErrResultTooLarge, sourceName(),
                   QStringLiteral("The text file %1 cannot be loaded: %2.").arg(path, table.error));
  }

  ResultSet.reset();
  auto rs = newRecordset(data::adOpenForwardOnly, data::adLockReadOnly);
  data::Fields& fields = rs->Fields();
  if (table.noLines) {
    IgnoringErrors([&] {
      fields.Append(QStringLiteral("F1"), data::adVarChar, limits.maxValueLength);
    });
    IgnoringErrors([&] {
      rs->Open();
    });
    ResultSet = std::move(rs);
    return;
  }

  trace(connectionFirstRowFieldNames_ ? QStringLiteral("TEMP Firstrowfieldnames")
                                      : QStringLiteral("TEMP FirstRow no fieldnames"));
  for (const QString& name : table.fieldNames) {
    IgnoringErrors([&] {
      fields.Append(name, data::adVarChar, limits.maxValueLength);
    });
  }
  IgnoringErrors([&] {
    rs->Open();
  });
  const std::int64_t width = fields.Count();
  for (std::int64_t r = 0; r < table.rowCount(); ++r) {
    IgnoringErrors([&] {
      rs->AddNew();
      const std::int64_t begin = table.rowStarts[static_cast<std::size_t>(r)];
      const std::int64_t end = table.rowStarts[static_cast<std::size_t>(r + 1)];
      for (std::int64_t j = 0; j < end - begin && j < width; ++j)
        fields.Item(static_cast<int>(j)).setValue(table.values[static_cast<std::size_t>(begin + j)]);
      rs->Update();
    });
  }
  ResultSet = std::move(rs);
}

}  // namespace korrin
