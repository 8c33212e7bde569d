// The behaviour every SQL engine must show, written once and run against each real engine
// (SQLite, ODBC over the SQLite3 and PostgreSQL drivers, PostgreSQL): open, schema, loading,
// navigation, nulls, BLOBs, requery, errors, caps.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include <memory>
#include <string>

namespace korrin::test {

// One engine under test. Each test gets a fresh, empty database from it.
class Backend {
 public:
  virtual ~Backend() = default;
  // Makes an empty database and answers the connection string the code under test uses.
  virtual QString freshDatabase(const QString& hint) = 0;
  // Runs set-up statements on the database of the last freshDatabase, through Qt Sql directly.
  virtual void exec(const QStringList& statements) = 0;
  // Column types of the set-up tables in this engine's SQL.
  virtual QString blobType() const { return QStringLiteral("BLOB"); }
  virtual QString doubleType() const { return QStringLiteral("DOUBLE PRECISION"); }
  // A literal of bytes (hex digits) in this engine's SQL.
  virtual QString blobLiteral(const QByteArray& hex) const { return QStringLiteral("X'%1'").arg(QString::fromLatin1(hex)); }
  // A connection string to the same engine whose open fails, carrying the given password.
  virtual QString failingConnectionString(const QString& password) = 0;
};

struct BackendParam {
  std::string name;
  std::function<std::shared_ptr<Backend>()> make;
};

inline std::string backendName(const ::testing::TestParamInfo<BackendParam>& info) { return info.param.name; }
inline void PrintTo(const BackendParam& param, std::ostream* os) { *os << param.name; }

class EngineSuite : public ::testing::TestWithParam<BackendParam> {
 protected:
  void SetUp() override;
  // The connection string of this test's fresh database.
  QString cs() const { return connectionString_; }

  std::shared_ptr<Backend> backend_;
  QString connectionString_;
};

}  // namespace korrin::test
