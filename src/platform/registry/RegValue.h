// One typed registry value, held as the registry holds it: a type number and raw bytes.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace korrin::reg {

// Value type numbers, as the registry numbers them.
enum ValueType : std::uint32_t {
  REG_NONE = 0,
  REG_SZ = 1,
  REG_EXPAND_SZ = 2,
  REG_BINARY = 3,
  REG_DWORD = 4,
  REG_MULTI_SZ = 7,
  REG_QWORD = 11,
};

// Strings are stored as UTF-16LE with one terminating NUL, DWORDs as four little-endian bytes.
// Types this store does not interpret are kept byte for byte, so rewriting a hive loses nothing.
class Value {
 public:
  Value() = default;
  Value(std::uint32_t type, QByteArray data) : type_(type), data_(std::move(data)) {}

  static Value string(const QString& text);        // REG_SZ; embedded NULs are kept
  static Value expandString(const QString& text);  // REG_EXPAND_SZ
  static Value dword(std::uint32_t number);        // REG_DWORD
  static Value binary(const QByteArray& bytes);    // REG_BINARY

  std::uint32_t type() const { return type_; }
  const QByteArray& data() const { return data_; }

  // The data read as UTF-16LE text without its terminating NUL (other NULs stay).
  QString text() const;
  // The number of a four-byte value; nothing for any other size.
  std::optional<std::uint32_t> dwordValue() const;

  friend bool operator==(const Value& a, const Value& b) {
    return a.type_ == b.type_ && a.data_ == b.data_;
  }

 private:
  std::uint32_t type_ = REG_NONE;
  QByteArray data_;
};

}  // namespace korrin::reg
