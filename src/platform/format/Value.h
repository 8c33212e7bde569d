// One value of the macro language as the formatter and the conversions take it: empty, null,
// Boolean, number, date (a serial, days since 1899-12-30) or text.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

namespace korrin::fmt {

class Value {
 public:
  enum class Kind { Empty, Null, Boolean, Number, Date, Text };

  Value() = default;
  Value(bool b) : kind_(Kind::Boolean), number_(b ? -1.0 : 0.0) {}
  Value(int n) : kind_(Kind::Number), number_(n) {}
  Value(long n) : kind_(Kind::Number), number_(static_cast<double>(n)) {}
  Value(long long n) : kind_(Kind::Number), number_(static_cast<double>(n)) {}
  Value(unsigned int n) : kind_(Kind::Number), number_(n) {}
  Value(unsigned long n) : kind_(Kind::Number), number_(static_cast<double>(n)) {}
  Value(unsigned long long n) : kind_(Kind::Number), number_(static_cast<double>(n)) {}
  Value(double n) : kind_(Kind::Number), number_(n) {}
  Value(const QString& text) : kind_(Kind::Text), text_(text) {}
  Value(const char* text) : kind_(Kind::Text), text_(QString::fromUtf8(text)) {}
  // Date-times are taken as their own clock shows them; an invalid one is Null.
  Value(const QDateTime& dateTime);
  Value(QDate date);
  Value(QTime time);

  static Value null();
  static Value date(double serial);
  // From a database or settings value: null, bool, numbers, dates and times, else its text.
  static Value fromVariant(const QVariant& variant);

  Kind kind() const { return kind_; }
  bool isEmpty() const { return kind_ == Kind::Empty; }
  bool isNull() const { return kind_ == Kind::Null; }
  bool isText() const { return kind_ == Kind::Text; }
  // The number, the date serial, or -1/0 for a Boolean.
  double number() const { return number_; }
  bool boolean() const { return number_ != 0.0; }
  const QString& text() const { return text_; }

 private:
  Kind kind_ = Kind::Empty;
  double number_ = 0.0;
  QString text_;
};

}  // namespace korrin::fmt
