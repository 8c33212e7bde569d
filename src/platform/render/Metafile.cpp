// Metafiles through LibreOffice, on a thread of its own: the queued files are written into a
// folder inside the process's private temporary folder (which the next run sweeps when this one
// is killed), converted to PNG in one headless run per batch with a profile of the process's
// own and a time limit, read back and cut to the metafile's own window (the converter centres a
// metafile on a page of its own, at its size, shrunk into the page's margins when larger). The
// converter runs in a session of its own with a watcher that ends it when this process goes,
// however it goes.
#include "platform/render/Metafile.h"

#include "platform/system/Folders.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcRender)

namespace korrin::render::metafile {
namespace {

// Caps: bytes of one metafile, metafiles per run, pictures kept, bytes waiting, the run's time,
// picture side.
constexpr std::size_t kMaxBytes = 16u * 1024 * 1024;
constexpr std::size_t kMaxPerRun = 64;
constexpr std::size_t kMaxKept = 256;
constexpr std::size_t kMaxQueuedBytes = 256u * 1024 * 1024;
constexpr int kTimeoutMs = 90'000;
constexpr int kMaxSide = 4096;

std::atomic<bool> enabled{true};

QByteArray keyOf(const std::string& bytes) {
  return QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())), QCryptographicHash::Sha1);
}

std::uint32_t le32(std::string_view b, std::size_t at) {
  if (b.size() < at + 4) return 0;
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

bool isEmf(std::string_view b) { return le32(b, 0) == 1 && le32(b, 40) == 0x464D4520; }

std::int32_t sle32(std::string_view b, std::size_t at) { return static_cast<std::int32_t>(le32(b, at)); }

std::int16_t sle16(std::string_view b, std::size_t at) {
  if (b.size() < at + 2) return 0;
  return static_cast<std::int16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// The metafile's size in millimetres from its header: an EMF's frame, a placeable WMF's bounds
// over its units per inch; empty when the header gives none (a plain WMF).
QSizeF sizeOf(std::string_view b) {
  if (isEmf(b)) {
    const double w = (static_cast<double>(sle32(b, 32)) - sle32(b, 24)) / 100.0, h = (static_cast<double>(sle32(b, 36)) - sle32(b, 28)) / 100.0;
    return w > 0 && h > 0 ? QSizeF(w, h) : QSizeF();
  }
  if (le32(b, 0) == 0x9AC6CDD7u) {
    const int inch = static_cast<std::uint16_t>(sle16(b, 14));
    const double w = std::abs(sle16(b, 10) - sle16(b, 6)), h = std::abs(sle16(b, 12) - sle16(b, 8));
    if (inch > 0 && w > 0 && h > 0) return QSizeF(w / inch * 25.4, h / inch * 25.4);
  }
  return {};
}

QImage capped(QImage img) {
  if (img.width() > kMaxSide || img.height() > kMaxSide) img = img.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The part of the page that holds ink: what is neither white nor transparent.
QImage cropToInk(const QImage& page) {
  const QImage img = page.convertToFormat(QImage::Format_ARGB32);
  int left = img.width(), right = -1, top = img.height(), bottom = -1;
  for (int y = 0; y < img.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = line[x];
      if (qAlpha(c) < 8 || (qRed(c) > 250 && qGreen(c) > 250 && qBlue(c) > 250)) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (right < left) return {};
  return capped(img.copy(left, top, right - left + 1, bottom - top + 1));
}

// The metafile's whole window on the converter's page, its blank parts kept, so that it maps
// onto its frame as the file means; cut to its ink only when its header gives no size.
QImage windowOf(const QImage& page, std::string_view bytes) {
  const QSizeF mm = sizeOf(bytes);
  if (mm.isEmpty()) return cropToInk(page);
  // The converter's pages are drawn at 96 dpi, with margins of 10 mm.
  const double perMm = 96 / 25.4, margin = 10 * perMm;
  QSizeF px = mm * perMm;
  const QSizeF room(page.width() - 2 * margin, page.height() - 2 * margin);
  if (px.width() > room.width() || px.height() > room.height())
    px *= std::min(room.width() / px.width(), room.height() / px.height());
  const QRect r = QRectF(QPointF((page.width() - px.width()) / 2, (page.height() - px.height()) / 2), px).toRect() & page.rect();
  if (r.isEmpty()) return cropToInk(page);
  return capped(page.copy(r));
}

struct Job {
  QByteArray key;
  std::string bytes;
};

class Converter {
 public:
  static Converter& instance() {
    static Converter converter;
    return converter;
  }

  // At the program's end: a running converter is ended and the thread joined.
  ~Converter() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    endLifeline();
    if (thread_.joinable()) thread_.join();
  }

  // The kept picture, or null with *pending when the metafile waits (queued now if new).
  QImage lookup(QByteArray key, const std::string* bytes, bool* pending) {
    std::unique_lock lock(mutex_);
    if (auto it = kept_.find(key); it != kept_.end()) return it->second;
    const bool waiting = queued_.count(key) > 0 || (bytes && enqueue(std::move(key), *bytes));
    if (pending) *pending = waiting;
    lock.unlock();
    if (waiting) wake_.notify_one();
    return {};
  }

  void prepare(const std::vector<std::string>& files) {
    bool added = false;
    {
      std::lock_guard lock(mutex_);
      for (const std::string& f : files) {
        if (f.size() > kMaxBytes || !looksLike(f)) continue;
        QByteArray key = keyOf(f);
        if (!kept_.count(key) && !queued_.count(key)) added = enqueue(std::move(key), f) || added;
      }
    }
    if (added) wake_.notify_one();
  }

  void whenConverted(QObject* context, std::function<void()> fn) {
    std::unique_lock lock(mutex_);
    if (!queue_.empty() || busy_) {
      listeners_.emplace_back(QPointer<QObject>(context), std::move(fn));
      return;
    }
    lock.unlock();
    notify({{QPointer<QObject>(context), std::move(fn)}});
  }

  void waitUntilConverted() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return queue_.empty() && !busy_; });
  }

 private:
  using Listener = std::pair<QPointer<QObject>, std::function<void()>>;

  // With the lock held. False when the queue is full: the metafile is asked for again later.
  bool enqueue(QByteArray key, const std::string& bytes) {
    if (!enabled || queuedBytes_ + bytes.size() > kMaxQueuedBytes) return false;
    queued_.insert(key);
    queuedBytes_ += bytes.size();
    queue_.push_back({std::move(key), bytes});
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    return true;
  }

  static void notify(std::vector<Listener> listeners) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    for (Listener& listener : listeners) {
      QMetaObject::invokeMethod(app, [context = listener.first, fn = std::move(listener.second)] {
        if (context) fn();
      }, Qt::QueuedConnection);
    }
  }

  void run() {
    for (;;) {
      std::vector<Job> batch;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        while (!queue_.empty() && batch.size() < kMaxPerRun) {
          batch.push_back(std::move(queue_.front()));
          queue_.pop_front();
        }
        busy_ = true;
      }
      std::map<QByteArray, QImage> done = convert(batch);
      std::vector<Listener> listeners;
      {
        std::lock_guard lock(mutex_);
        for (const Job& job : batch) {
          queued_.erase(job.key);
          queuedBytes_ -= job.bytes.size();
          if (kept_.size() >= kMaxKept) kept_.erase(kept_.begin());
          kept_[job.key] = std::move(done[job.key]);
        }
        listeners.swap(listeners_);
      }
      // Told before anyone waiting for the end can go on, so that the calls are already
      // posted then; and whoever asked meanwhile is told too when nothing is left.
      notify(std::move(listeners));
      {
        std::lock_guard lock(mutex_);
        busy_ = false;
        listeners.clear();
        if (queue_.empty()) listeners.swap(listeners_);
      }
      notify(std::move(listeners));
      idle_.notify_all();
    }
  }

  // Ends the watcher's wait: it then ends what is left of the converter's session.
  void endLifeline() {
    const int fd = lifeline_.exchange(-1);
    if (fd >= 0) ::close(fd);
  }

  // A picture, or a failure (null), for each job.
  std::map<QByteArray, QImage> convert(const std::vector<Job>& jobs) {
    std::map<QByteArray, QImage> done;
    for (const Job& job : jobs) done[job.key] = QImage();
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty() || !enabled) return done;
    QString folder;
    try {
      folder = sys::tempFolder();
    } catch (...) {
      return done;
    }
    QTemporaryDir dir(folder + QStringLiteral("/metafiles-XXXXXX"));
    if (!dir.isValid()) return done;
    const QString in = dir.filePath(QStringLiteral("in")), out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(in);
    QDir().mkpath(out);
    // One profile for the process: the converter's first start in a fresh one costs most.
    const QString profile = folder + QStringLiteral("/converter-profile");
    QStringList args = {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                        QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
                        QStringLiteral("--convert-to"), QStringLiteral("png"), QStringLiteral("--outdir"), out};
    std::vector<const Job*> order;
    for (const Job& job : jobs) {
      const QString file = QStringLiteral("%1/m%2.%3").arg(in).arg(order.size()).arg(isEmf(job.bytes) ? QStringLiteral("emf") : QStringLiteral("wmf"));
      QFile f(file);
      if (!f.open(QIODevice::WriteOnly) || f.write(job.bytes.data(), static_cast<qint64>(job.bytes.size())) != static_cast<qint64>(job.bytes.size()))
        continue;
      f.close();
      args << file;
      order.push_back(&job);
    }

    int lifeline[2];
    if (::pipe2(lifeline, O_CLOEXEC) != 0) return done;
    lifeline_ = lifeline[1];
    const int readEnd = lifeline[0], writeEnd = lifeline[1];
    QProcess proc;
    proc.setProcessChannelMode(QProcess::MergedChannels);
    // A session of its own, so that everything the converter starts (soffice is a script that
    // starts the office) can be ended together; and a watcher outside the converter's own
    // children, in that session, that ends it once this process no longer holds the
    // lifeline: when the run is over, or the process ended, even by SIGKILL.
    proc.setChildProcessModifier([readEnd] {
      ::setsid();
      const pid_t middle = ::fork();
      if (middle == 0) {
        if (::fork() == 0) {
          // Nothing but the lifeline: a descriptor the watcher kept (QProcess's own pipes, the
          // lifeline's write end) would hold up whoever waits for it to close.
          ::dup2(readEnd, 3);
          if (::syscall(SYS_close_range, 4u, ~0u, 0) != 0)
            for (int fd = 4; fd < 65536; ++fd) ::close(fd);
          for (int fd = 0; fd < 3; ++fd) ::close(fd);
          char c;
          while (::read(3, &c, 1) < 0 && errno == EINTR) {
          }
          ::kill(0, SIGKILL);
        }
        ::_exit(0);
      }
      if (middle > 0)
        while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
        }
    });
    proc.start(soffice, args);
    ::close(readEnd);
    if (!proc.waitForFinished(kTimeoutMs)) {
      qCDebug(lcRender) << "metafile conversion did not finish in time";
      if (const qint64 pid = proc.processId(); pid > 0) ::kill(static_cast<pid_t>(-pid), SIGKILL);
      proc.kill();
      proc.waitForFinished(5000);
    }
    if (lifeline_.exchange(-1) == writeEnd) ::close(writeEnd);
    for (std::size_t i = 0; i < order.size(); ++i) {
      QImage page(QStringLiteral("%1/m%2.png").arg(out).arg(i));
      if (!page.isNull()) done[order[i]->key] = windowOf(page, order[i]->bytes);
    }
    return done;
  }

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> queue_;
  std::set<QByteArray> queued_;  // queued or being converted
  std::size_t queuedBytes_ = 0;
  std::map<QByteArray, QImage> kept_;  // by the metafile's hash; a null picture: failed
  std::vector<Listener> listeners_;
  bool busy_ = false;
  bool stopping_ = false;
  std::atomic<int> lifeline_{-1};  // the write end, held while a converter runs
  std::thread thread_;
};

}  // namespace

bool looksLike(std::string_view b) {
  if (isEmf(b)) return true;
  // A placeable WMF, or a plain one: type 1 or 2, header of nine words, version 0x100 or 0x300.
  if (le32(b, 0) == 0x9AC6CDD7u) return true;
  if (b.size() < 18) return false;
  const auto w = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(b[at])) | static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8; };
  return (w(0) == 1 || w(0) == 2) && w(2) == 9 && (w(4) == 0x100 || w(4) == 0x300);
}

void prepare(const std::vector<std::string>& files) {
  if (enabled) Converter::instance().prepare(files);
}

QImage picture(const std::string& bytes, bool* pending) {
  if (pending) *pending = false;
  if (bytes.size() > kMaxBytes || !looksLike(bytes)) return {};
  return Converter::instance().lookup(keyOf(bytes), enabled ? &bytes : nullptr, pending);
}

void whenConverted(QObject* context, std::function<void()> fn) { Converter::instance().whenConverted(context, std::move(fn)); }

void waitUntilConverted() { Converter::instance().waitUntilConverted(); }

void setConversionEnabled(bool on) { enabled = on; }

}  // namespace korrin::render::metafile
