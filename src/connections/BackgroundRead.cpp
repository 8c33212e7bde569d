#include "connections/BackgroundRead.h"

#include "connections/ConnectionSupport_p.h"
#include "platform/AppError.h"
#include "platform/data/Connection.h"
#include "platform/data/DataConstants.h"
#include "platform/data/Recordset.h"
#include "platform/system/Clock.h"
#include "platform/system/VirtualClock.h"

#include <condition_variable>
#include <thread>

namespace korrin {
namespace {

std::atomic<BackgroundRead::Mode> mode{BackgroundRead::Mode::FollowClock};

bool runsInline() {
  switch (mode.load()) {
    case BackgroundRead::Mode::Inline: return true;
    case BackgroundRead::Mode::Threads: return false;
    case BackgroundRead::Mode::FollowClock: break;
  }
  return dynamic_cast<sys::VirtualClock*>(&sys::clockBackend()) != nullptr;
}

// The reads still running, for tests that wait for them.
std::mutex runningMutex;
std::condition_variable runningChanged;
int running = 0;

}  // namespace

std::shared_ptr<BackgroundRead> BackgroundRead::Start(Request request) {
  std::shared_ptr<BackgroundRead> read(new BackgroundRead);
  if (runsInline()) {
    read->run(request);
    return read;
  }
  {
    std::lock_guard lock(runningMutex);
    ++running;
  }
  // The thread holds the read: a source dropped meanwhile (the show ended) leaves it to end alone.
  std::thread([read, request = std::move(request)] {
    read->run(request);
    std::lock_guard lock(runningMutex);
    --running;
    runningChanged.notify_all();
  }).detach();
  return read;
}

BackgroundRead::~BackgroundRead() = default;

void BackgroundRead::run(const Request& request) {
  std::unique_ptr<data::Recordset> rows;
  double number = 0;
  QString failure;
  data::SqlDialect dialect = data::SqlDialect::Unknown;
  try {
    auto session = std::make_shared<data::Connection>();
    session->setConnectionString(request.connectionString);
    session->setConnectionTimeout(request.connectTimeout);
    session->setCommandTimeout(request.commandTimeout);
    session->Open();
    dialect = session->Dialect();
    rows = connection_support::newRecordset(data::adOpenForwardOnly, data::adLockReadOnly);
    rows->setActiveConnection(session);
    rows->Open(request.source, nullptr, data::adOpenUnspecified, data::adLockUnspecified, request.options);
    rows->setActiveConnection(nullptr);
    session->Close();
  } catch (const AppError& e) {
    rows.reset();
    number = e.number();
    failure = e.description();
  } catch (const std::exception& e) {
    rows.reset();
    number = kErrUnspecified;
    failure = QString::fromLocal8Bit(e.what());
  } catch (...) {
    rows.reset();
    number = kErrUnspecified;
    failure = QStringLiteral("Unknown error");
  }
  {
    std::lock_guard lock(mutex_);
    result_ = std::move(rows);
    failureNumber_ = number;
    failure_ = failure;
    dialect_ = dialect;
  }
  done_.store(true, std::memory_order_release);
}

std::unique_ptr<data::Recordset> BackgroundRead::TakeResult() {
  std::lock_guard lock(mutex_);
  return std::move(result_);
}

double BackgroundRead::FailureNumber() const {
  std::lock_guard lock(mutex_);
  return failureNumber_;
}

QString BackgroundRead::Failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

data::SqlDialect BackgroundRead::Dialect() const {
  std::lock_guard lock(mutex_);
  return dialect_;
}

void BackgroundRead::SetMode(Mode value) { mode = value; }

void BackgroundRead::WaitForAll() {
  std::unique_lock lock(runningMutex);
  runningChanged.wait(lock, [] { return running == 0; });
}

}  // namespace korrin
