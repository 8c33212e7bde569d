// Pins the locale, the interface language, the system time pattern and the separator setting
// for the format tests, and puts them back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "common/InterfaceLanguage.h"
#include "common/Settings.h"
#include "common/SystemTimeFormat.h"
#include "platform/registry/Registry.h"

#include <QLocale>

namespace korrin::test {

class FormatFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = QLocale();
    pinLocale("en_US");
    setLanguage("EN", "h:mm:ss tt");
    setFileFormat2000(nullptr);
  }
  void TearDown() override {
    setFileFormat2000(nullptr);
    modGlobalFunctions::SetSystemTimeFormatSource({});
    QLocale::setDefault(saved_);
  }
  static void pinLocale(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
  // The language code as start-up takes it, with the locale's time pattern it reads then.
  static void setLanguage(const char* code, const char* systemTime) {
    const QString pattern = QString::fromLatin1(systemTime);
    modGlobalFunctions::SetSystemTimeFormatSource([pattern] { return pattern; });
    modDeclares::SetLanguage(QString::fromLatin1(code));
  }
  static void setFileFormat2000(const char* value) {
    const QString key = modGlobalFunctions::SettingsKeyPath();
    if (value == nullptr)
      reg::deleteValue(reg::Root::LocalMachine, key, QStringLiteral("2000FileFormat"));
    else
      reg::writeValue(reg::Root::LocalMachine, key, QStringLiteral("2000FileFormat"),
                      reg::Value::string(QString::fromUtf8(value)));
  }

 private:
  QLocale saved_;
};

}  // namespace korrin::test
