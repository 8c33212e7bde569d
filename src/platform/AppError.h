// The one error type that crosses every layer: a number, a source and a description,
// as the add-in's error scheme carries them. Platform layers throw it with their own
// numbers (outside the application range); the add-in raises application errors
// (0x80040000 + n) with it.
#pragma once

#include <QString>

#include <cstdint>
#include <exception>
#include <string>

namespace korrin {

// Base of object-defined errors; an application error is kAppErrorBase + n.
inline constexpr std::int32_t kAppErrorBase = static_cast<std::int32_t>(0x80040000u);
inline constexpr std::int32_t kAppErrorLast = static_cast<std::int32_t>(0x8004270Fu);

// Generic numbers for failures of the platform layers (never in the application range).
inline constexpr std::int32_t kErrUnspecified = static_cast<std::int32_t>(0x80004005u);
inline constexpr std::int32_t kErrFileNotFound = 53;
inline constexpr std::int32_t kErrPermissionDenied = 70;
inline constexpr std::int32_t kErrPathNotFound = 76;
inline constexpr std::int32_t kErrInvalidArgument = 5;
inline constexpr std::int32_t kErrTypeMismatch = 13;
inline constexpr std::int32_t kErrSubscriptOutOfRange = 9;
inline constexpr std::int32_t kErrOverflow = 6;
inline constexpr std::int32_t kErrObjectRequired = 424;
inline constexpr std::int32_t kErrInvalidPicture = 481;

class AppError : public std::exception {
 public:
  AppError(std::int32_t number, QString source, QString description)
      : number_(number), source_(std::move(source)), description_(std::move(description)),
        what_(description_.toStdString()) {}

  std::int32_t number() const noexcept { return number_; }
  const QString& source() const noexcept { return source_; }
  const QString& description() const noexcept { return description_; }
  const char* what() const noexcept override { return what_.c_str(); }

  // True for numbers the add-in counts as its own (0x80040000 to 0x8004270F).
  static bool inAppRange(double number) noexcept {
    return number >= static_cast<double>(kAppErrorBase) &&
           number <= static_cast<double>(kAppErrorLast);
  }
  bool isAppError() const noexcept { return inAppRange(number_); }

  static std::int32_t appNumber(int n) noexcept { return kAppErrorBase + n; }

 private:
  std::int32_t number_;
  QString source_;
  QString description_;
  std::string what_;
};

}  // namespace korrin
