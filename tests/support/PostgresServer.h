// A throw-away PostgreSQL server for the tests and benchmarks: a cluster made by initdb in a
// temporary folder, listening on 127.0.0.1 at a free port (its unix socket in that folder),
// with a password-protected superuser. Run as the postgres user when the process is root,
// since the server refuses root. Stopped and removed when the object goes.
#pragma once

#include <QString>
#include <QStringList>

namespace korrin::test {

class PostgresServer {
 public:
  PostgresServer();
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  // Creates the cluster (first call) and starts the server; throws std::runtime_error with
  // the server's log when it does not come up.
  void start();
  // Stops the server (the cluster stays for a later start).
  void stop();
  // Stops it as a crash or a pulled cable does: every session is cut at once, nothing is shut
  // down cleanly. start() brings it back.
  void stopAtOnce();
  bool running() const { return running_; }
  // Stops the server's main process where it stands (SIGSTOP), as a hung machine does: the
  // system still takes connections, nobody answers them. resume() lets it go on (SIGCONT).
  void pause();
  void resume();

  QString host() const { return QStringLiteral("127.0.0.1"); }
  int port() const { return port_; }
  QString user() const { return QStringLiteral("korrin"); }
  // Holds ";" and quotes on purpose: connection strings must quote it, messages must hide it.
  QString password() const { return QStringLiteral("Pa55;w0rd'\"Zq"); }

  // A new empty database for one test.
  QString createDatabase(const QString& hint);
  // A login role of its own with that password (a marker that tests look for), owning database.
  void createLogin(const QString& name, const QString& password, const QString& database);

  // Connection strings for the code under test.
  QString postgresConnectionString(const QString& database) const;
  QString odbcConnectionString(const QString& database) const;
  // The same for another login.
  QString postgresConnectionString(const QString& database, const QString& login, const QString& password) const;
  QString odbcConnectionString(const QString& database, const QString& login, const QString& password) const;

  // Runs set-up statements in a database through Qt's PostgreSQL driver directly.
  void exec(const QString& database, const QStringList& statements) const;

  // A port on 127.0.0.1 where nothing listens.
  static int freePort();

 private:
  QString run(const QStringList& command, bool asServerUser) const;

  QString root_;
  QString binDir_;
  int port_ = 0;
  bool created_ = false;
  bool running_ = false;
  int databases_ = 0;
};

}  // namespace korrin::test
