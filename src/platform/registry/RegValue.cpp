// Conversions between typed registry values and their raw bytes.
#include "platform/registry/RegValue.h"

#include <QtEndian>

namespace korrin::reg {

namespace {
QByteArray utf16WithTerminator(const QString& text) {
  QByteArray bytes;
  // Two bytes for each UTF-16 unit plus two for the NUL: "AB" takes (2 + 1) * 2 = 6 bytes, and
  // empty text still takes 2.
  bytes.resize((text.size() + 1) * 2);
  char* out = bytes.data();
  for (qsizetype i = 0; i < text.size(); ++i) {
    qToLittleEndian<quint16>(text.at(i).unicode(), out + i * 2);
  }
  qToLittleEndian<quint16>(0, out + text.size() * 2);
  return bytes;
}
}  // namespace

Value Value::string(const QString& text) { return Value(REG_SZ, utf16WithTerminator(text)); }

Value Value::expandString(const QString& text) {
  return Value(REG_EXPAND_SZ, utf16WithTerminator(text));
}

Value Value::dword(std::uint32_t number) {
  QByteArray bytes(4, '\0');
  // The byte order is fixed whatever the host's: 258 is stored as 02 01 00 00.
  qToLittleEndian<quint32>(number, bytes.data());
  return Value(REG_DWORD, bytes);
}

Value Value::binary(const QByteArray& bytes) { return Value(REG_BINARY, bytes); }

QString Value::text() const {
  const qsizetype count = data_.size() / 2;  // an odd last byte cannot be a character
  QString result(count, Qt::Uninitialized);
  for (qsizetype i = 0; i < count; ++i) {
    result[i] = QChar(qFromLittleEndian<quint16>(data_.constData() + i * 2));
  }
  // Drops at most one NUL, so text that itself ends in NUL survives a round trip through string(),
  // and data stored without a terminator loses nothing.
  if (!result.isEmpty() && result.back() == QChar(0)) result.chop(1);
  return result;
}

std::optional<std::uint32_t> Value::dwordValue() const {
  // Only the size is checked, not the type: four bytes of REG_BINARY also give a number.
  if (data_.size() != 4) return std::nullopt;
  return qFromLittleEndian<quint32>(data_.constData());
}

}  // namespace korrin::reg
