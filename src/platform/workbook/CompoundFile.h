// Streams of a compound file (the container of legacy Office documents), read from its bytes
// in memory. Every sector number, chain and size the file claims is checked against the file
// itself before it is used, so a damaged or hostile file gives an error, never a loop or a
// large allocation.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace korrin::workbook {

// The thrown text says what is wrong without naming the file; the caller adds the name.
struct CompoundFileError {
  QString what;
};

// The stream called name (case-insensitive) among the root storage's children; nothing when
// the root holds no such stream. Throws CompoundFileError when the file is damaged or the
// stream is larger than maxBytes.
std::optional<QByteArray> readCompoundStream(const QByteArray& file, const QString& name,
                                             std::int64_t maxBytes);

}  // namespace korrin::workbook
