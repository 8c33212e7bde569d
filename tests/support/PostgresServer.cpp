// The throw-away PostgreSQL server of the tests and benchmarks.
#include "support/PostgresServer.h"


#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace korrin::test {

namespace {

// Qt keeps connection names in one process-wide table, so the counter is shared by every
// PostgresServer object; one counter per object would hand out the same name twice.
QAtomicInt setupConnections;

bool isRoot() { return geteuid() == 0; }

// KORRIN_PG_BIN wins and is taken as given. Otherwise the folders are tried from the highest
// version number down, and the first one holding initdb is used. Comparing as numbers puts "16"
// before "9", which a text sort would not; a name that is no whole number counts as 0 and comes
// last.
QString findBinDir() {
  const QByteArray forced = qgetenv("KORRIN_PG_BIN");
  if (!forced.isEmpty()) return QString::fromLocal8Bit(forced);
  QDir base(QStringLiteral("/usr/lib/postgresql"));
  QStringList versions = base.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  std::sort(versions.begin(), versions.end(),
            [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
  for (const QString& v : versions) {
    const QString bin = base.filePath(v + QStringLiteral("/bin"));
    if (QFile::exists(bin + QStringLiteral("/initdb"))) return bin;
  }
  throw std::runtime_error("PostgreSQL server binaries (initdb, pg_ctl) not found below /usr/lib/postgresql");
}

void chownTree(const QString& path, uid_t uid, gid_t gid) {
  if (::chown(QFile::encodeName(path).constData(), uid, gid) != 0)
    throw std::runtime_error("cannot hand " + path.toStdString() + " to the postgres user");
  QDir dir(path);
  for (const QFileInfo& e : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
    if (e.isDir()) chownTree(e.filePath(), uid, gid);
    else if (::chown(QFile::encodeName(e.filePath()).constData(), uid, gid) != 0)
      throw std::runtime_error("cannot hand " + e.filePath().toStdString() + " to the postgres user");
  }
}

// Wraps the value in double quotes and doubles those inside, so a semicolon does not end it: a;"b
// becomes "a;""b".
QString quotedForOleDb(const QString& value) {
  QString v = value;
  v.replace(u'"', QStringLiteral("\"\""));
  return u'"' + v + u'"';
}

// Only the closing brace is doubled, since it alone could end the value early: a}b becomes {a}}b}.
QString bracedForOdbc(const QString& value) {
  QString v = value;
  v.replace(u'}', QStringLiteral("}}"));
  return u'{' + v + u'}';
}

}  // namespace

PostgresServer::PostgresServer() = default;

PostgresServer::~PostgresServer() {
  // stop() throws when pg_ctl fails, and an exception leaving a destructor would end the test
  // process.
  try {
    stop();
  } catch (...) {
  }
  // root_ is empty until start() has made the folder. QDir of an empty path means the current
  // directory, so without this check an unused server would delete that.
  if (!root_.isEmpty()) QDir(root_).removeRecursively();
}

int PostgresServer::freePort() {
  QTcpServer probe;
  // Port 0 lets the system choose. The probe's socket closes on return, which is what frees the
  // number for the server.
  if (!probe.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("no free port on 127.0.0.1");
  return probe.serverPort();
}

// Runs a command to its end and returns its output and errors as one text. A bad exit throws with
// the command line, that text and the server's log, which is left out while no log exists, as
// during initdb.
QString PostgresServer::run(const QStringList& command, bool asServerUser) const {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.setWorkingDirectory(root_);
  QStringList args = command;
  QString program = args.takeFirst();
  if (asServerUser && isRoot()) {
    // The "--" ends runuser's own options, so that -D and the like reach the program instead.
    args = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + args;
    program = QStringLiteral("runuser");
  }
  p.start(program, args);
  if (!p.waitForStarted(30000)) throw std::runtime_error("cannot start " + program.toStdString());
  p.waitForFinished(180000);
  const QString out = QString::fromLocal8Bit(p.readAll());
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    QFile log(root_ + QStringLiteral("/server.log"));
    QString logText;
    if (log.open(QIODevice::ReadOnly)) logText = QString::fromLocal8Bit(log.readAll());
    throw std::runtime_error((command.join(u' ') + QStringLiteral(" failed:\n") + out + u'\n' + logText).toStdString());
  }
  return out;
}

void PostgresServer::start() {
  if (running_) return;
  if (!created_) {
    binDir_ = findBinDir();
    // Not below the test sandbox: the server user must be able to reach it.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/korrin-pg-XXXXXX"));
    if (!dir.isValid()) throw std::runtime_error("cannot create a folder for the test server");
    // The folder must outlive this local object; the server's destructor removes it.
    dir.setAutoRemove(false);
    root_ = dir.path();
    QFile pw(root_ + QStringLiteral("/pwfile"));
    if (!pw.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the password file");
    // initdb reads the superuser's password from this file, which keeps it off the command line
    // and so out of the error text run() builds from that line.
    pw.write(password().toUtf8() + '\n');
    pw.close();
    QFile::setPermissions(pw.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (isRoot()) {
      const passwd* pg = ::getpwnam("postgres");
      if (!pg) throw std::runtime_error("running as root, but there is no postgres user to run the server");
      // Has to come after the password file is written and before initdb runs, because the
      // postgres user must read that file and create the data folder here.
      chownTree(root_, pg->pw_uid, pg->pw_gid);
    }
    run({binDir_ + QStringLiteral("/initdb"), QStringLiteral("-D"), root_ + QStringLiteral("/data"),
         QStringLiteral("-U"), user(), QStringLiteral("--pwfile=") + pw.fileName(),
         QStringLiteral("--auth=scram-sha-256"), QStringLiteral("-E"), QStringLiteral("UTF8"),
         QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
        true);
    QFile::remove(pw.fileName());
    created_ = true;
    // Chosen once per cluster, so connection strings built earlier still fit after a stop and a
    // new start.
    port_ = freePort();
  }
  // -w returns only once the server is ready, for at most 120 seconds, which stays below the 180
  // that run() waits. -l sends the server's output to the log that run() quotes on failure.
  // Turning fsync off gives up durability for speed, which throw-away data can afford.
  run({binDir_ + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), root_ + QStringLiteral("/data"),
       QStringLiteral("-l"), root_ + QStringLiteral("/server.log"), QStringLiteral("-w"), QStringLiteral("-t"),
       QStringLiteral("120"), QStringLiteral("-o"),
       QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off -c full_page_writes=off")
           .arg(port_)
           .arg(root_),
       QStringLiteral("start")},
      true);
  running_ = true;
}

void PostgresServer::stop() {
  if (!running_) return;
  // Cleared before the command, so that a failing pg_ctl is not tried again by the destructor.
  running_ = false;
  run({binDir_ + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), root_ + QStringLiteral("/data"),
       QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")},
      true);
}

// The main process's number is the first line of its pid file.
namespace {
// Gives 0 when the file is absent or its first line is no number. Callers must check for that,
// because kill() with pid 0 signals the caller's whole process group.
pid_t postmasterPid(const QString& root) {
  QFile file(root + QStringLiteral("/data/postmaster.pid"));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  return static_cast<pid_t>(file.readLine().trimmed().toLongLong());
}
}  // namespace

void PostgresServer::pause() {
  if (const pid_t pid = postmasterPid(root_); pid > 0) ::kill(pid, SIGSTOP);
}

// Call this before stopping a paused server: a process held by SIGSTOP does not act on pg_ctl's
// shutdown signal until it continues.
void PostgresServer::resume() {
  if (const pid_t pid = postmasterPid(root_); pid > 0) ::kill(pid, SIGCONT);
}

void PostgresServer::stopAtOnce() {
  if (!running_) return;
  running_ = false;
  // Immediate mode skips the shutdown checkpoint, so the next start() goes through crash recovery.
  run({binDir_ + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), root_ + QStringLiteral("/data"),
       QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
      true);
}

// The counter makes names unique and stands in front, so cutting cannot remove it. A first call
// with "Sales-Q1" gives "t1_sales_q1". Sixty ASCII characters stay under PostgreSQL's limit of 63
// bytes, beyond which it would shorten the name itself.
QString PostgresServer::createDatabase(const QString& hint) {
  QString name = QStringLiteral("t%1_").arg(++databases_) + hint.toLower();
  name.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
  name.truncate(60);
  exec(QStringLiteral("postgres"), {QStringLiteral("CREATE DATABASE \"%1\"").arg(name)});
  return name;
}

void PostgresServer::createLogin(const QString& name, const QString& password, const QString& database) {
  QString literal = password;
  literal.replace(u'\'', QStringLiteral("''"));
  // The role must exist before it can own anything. Passing both values to one arg() call fills
  // them in a single pass, so a "%1" within the password stays as it is.
  exec(QStringLiteral("postgres"),
       {QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD '%2'").arg(name, literal),
        QStringLiteral("ALTER DATABASE \"%1\" OWNER TO \"%2\"").arg(database, name)});
  // Schemas belong to one database, so this statement needs a connection to that database, not to
  // postgres.
  exec(database, {QStringLiteral("ALTER SCHEMA public OWNER TO \"%1\"").arg(name)});
}

QString PostgresServer::postgresConnectionString(const QString& database) const {
  return QStringLiteral("Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;User ID=%4;Password=%5;")
      .arg(host())
      .arg(port_)
      .arg(database, user(), quotedForOleDb(password()));
}

QString PostgresServer::odbcConnectionString(const QString& database) const {
  // BoolsAsChar=0: the driver reports booleans as SQL_BIT instead of text (its default).
  return QStringLiteral("Driver={PostgreSQL Unicode};Server=%1;Port=%2;Database=%3;UID=%4;PWD=%5;BoolsAsChar=0;")
      .arg(host())
      .arg(port_)
      .arg(database, user(), bracedForOdbc(password()));
}

QString PostgresServer::postgresConnectionString(const QString& database, const QString& login,
                                                 const QString& password) const {
  return QStringLiteral("Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;User ID=%4;Password=%5;")
      .arg(host())
      .arg(port_)
      .arg(database, login, quotedForOleDb(password));
}

QString PostgresServer::odbcConnectionString(const QString& database, const QString& login,
                                             const QString& password) const {
  return QStringLiteral("Driver={PostgreSQL Unicode};Server=%1;Port=%2;Database=%3;UID=%4;PWD=%5;BoolsAsChar=0;")
      .arg(host())
      .arg(port_)
      .arg(database, login, bracedForOdbc(password));
}

// Statements run in order up to the first failure, with no transaction around them, so the earlier
// ones keep their effect.
void PostgresServer::exec(const QString& database, const QStringList& statements) const {
  const QString name = QStringLiteral("korrin.test.pg.%1").arg(setupConnections.fetchAndAddOrdered(1));
  QString failure;
  {
    // The inner block ends the life of db and the query before removeDatabase(), which needs the
    // connection to be unused. For the same reason a failure is only noted here and thrown after
    // the clean-up.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(host());
    db.setPort(port_);
    db.setDatabaseName(database);
    db.setUserName(user());
    db.setPassword(password());
    if (!db.open()) {
      failure = QStringLiteral("set-up connection failed: ") + db.lastError().text();
    } else {
      QSqlQuery q(db);
      for (const QString& s : statements) {
        if (!q.exec(s)) {
          failure = QStringLiteral("set-up statement failed: ") + s + QStringLiteral(": ") + q.lastError().text();
          break;
        }
      }
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
  if (!failure.isEmpty()) throw std::runtime_error(failure.toStdString());
}

}  // namespace korrin::test
