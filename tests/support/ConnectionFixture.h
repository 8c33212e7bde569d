// A fixture for connection tests: a private settings hive and a fresh folder per test, English
// texts, a virtual clock, and helpers that make real data files (text files, SQLite databases,
// workbooks) and connections that read them.
#pragma once

#include <gtest/gtest.h>

#include "connections/ConnectionCollection.h"
#include "connections/clsConnection.h"
#include "platform/AppError.h"
#include "platform/system/VirtualClock.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace korrin::test {

class ConnectionFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A setting of the add-in; nullptr removes it.
  static void setSetting(const QString& name, const char* value);

  // The folder of this test, and the full name of a presentation in it.
  QString dir() const { return dir_; }
  QString deck() const { return dir_ + QStringLiteral("/deck.pptx"); }
  QString path(const QString& name) const { return dir_ + QLatin1Char('/') + name; }

  static void writeFile(const QString& path, const QByteArray& bytes);
  // A SQLite database file made with the given statements.
  static void makeDatabase(const QString& path, const QStringList& statements);

  std::shared_ptr<clsConnection> textConnection(const QString& file, bool firstRowNames,
                                                const QString& description = QStringLiteral("Text"));
  std::shared_ptr<clsConnection> databaseConnection(const QString& connectionString,
                                                    const QString& sql,
                                                    const QString& description = QStringLiteral("Db"),
                                                    double rate = 0);
  std::shared_ptr<clsConnection> workbookConnection(const QString& file, const QString& sheet,
                                                    const QString& range, bool firstRowNames,
                                                    const QString& description = QStringLiteral("Book"));
  static QString sqlite(const QString& file) { return QStringLiteral("Provider=SQLite;Data Source=") + file; }

  // OpenConnection, OpenRecordset and CloseConnection, as the owners load a connection.
  static void load(clsConnection& c);

  std::unique_ptr<sys::VirtualClock> clock_;
  QString dir_;
  QByteArray savedRegistry_;
};

// The AppError fn throws; a failure (and a blank error) when it throws none.
AppError errorOf(const std::function<void()>& fn);

inline std::int32_t appNumber(int n) { return AppError::appNumber(n); }

}  // namespace korrin::test
