// Metafiles through LibreOffice: written into a private temporary folder, converted to PNG in
// one headless run with a profile of its own and a time limit, read back and cropped to their
// ink (the converter centres a metafile on a page of its own).
#include "platform/render/Metafile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>

#include <signal.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcRender)

namespace korrin::render::metafile {
namespace {

// Caps: bytes of one metafile, metafiles per run, pictures kept, the run's time, picture side.
constexpr std::size_t kMaxBytes = 16u * 1024 * 1024;
constexpr std::size_t kMaxPerRun = 64;
constexpr std::size_t kMaxKept = 256;
constexpr int kTimeoutMs = 90'000;
constexpr int kMaxSide = 4096;

std::atomic<bool> enabled{true};
std::mutex mutex;
std::map<QByteArray, QImage> kept;  // by the metafile's hash; a null picture: failed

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
  QImage out = img.copy(left, top, right - left + 1, bottom - top + 1);
  if (out.width() > kMaxSide || out.height() > kMaxSide) out = out.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Converts the files (already hashed) and keeps a picture, or a failure, for each.
void convert(const std::vector<std::pair<QByteArray, const std::string*>>& todo) {
  std::map<QByteArray, QImage> done;
  for (const auto& [key, bytes] : todo) done[key] = QImage();
  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  QTemporaryDir dir;  // private to this user (0700)
  if (!soffice.isEmpty() && dir.isValid()) {
    const QString in = dir.filePath(QStringLiteral("in")), out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(in);
    QDir().mkpath(out);
    QStringList args = {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
                        QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
                        QStringLiteral("--convert-to"), QStringLiteral("png"), QStringLiteral("--outdir"), out};
    std::vector<QByteArray> order;
    for (const auto& [key, bytes] : todo) {
      const QString file = QStringLiteral("%1/m%2.%3").arg(in).arg(order.size()).arg(isEmf(*bytes) ? QStringLiteral("emf") : QStringLiteral("wmf"));
      QFile f(file);
      if (!f.open(QIODevice::WriteOnly) || f.write(bytes->data(), static_cast<qint64>(bytes->size())) != static_cast<qint64>(bytes->size()))
        continue;
      f.close();
      args << file;
      order.push_back(key);
    }
    QProcess proc;
    proc.setProcessChannelMode(QProcess::MergedChannels);
    // A group of its own: soffice is a script that starts the office, and a run that does
    // not finish in time is ended with everything it started.
    proc.setChildProcessModifier([] { ::setsid(); });
    proc.start(soffice, args);
    if (!proc.waitForFinished(kTimeoutMs)) {
      qCDebug(lcRender) << "metafile conversion did not finish in time";
      if (const qint64 pid = proc.processId(); pid > 0) ::kill(static_cast<pid_t>(-pid), SIGKILL);
      proc.kill();
      proc.waitForFinished(5000);
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
      QImage page(QStringLiteral("%1/m%2.png").arg(out).arg(i));
      if (!page.isNull()) done[order[i]] = cropToInk(page);
    }
  }
  std::lock_guard lock(mutex);
  for (auto& [key, img] : done) {
    if (kept.size() >= kMaxKept) kept.erase(kept.begin());
    kept[key] = std::move(img);
  }
}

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
  if (!enabled) return;
  std::vector<std::pair<QByteArray, const std::string*>> todo;
  {
    std::lock_guard lock(mutex);
    for (const std::string& f : files) {
      if (todo.size() >= kMaxPerRun) break;
      if (f.size() > kMaxBytes || !looksLike(f)) continue;
      QByteArray key = keyOf(f);
      bool queued = false;
      for (const auto& t : todo) queued = queued || t.first == key;
      if (!queued && !kept.count(key)) todo.emplace_back(std::move(key), &f);
    }
  }
  if (!todo.empty()) convert(todo);
}

QImage picture(const std::string& bytes) {
  if (bytes.size() > kMaxBytes || !looksLike(bytes)) return {};
  const QByteArray key = keyOf(bytes);
  {
    std::lock_guard lock(mutex);
    if (auto it = kept.find(key); it != kept.end()) return it->second;
  }
  if (!enabled) return {};
  convert({{key, &bytes}});
  std::lock_guard lock(mutex);
  auto it = kept.find(key);
  return it == kept.end() ? QImage() : it->second;
}

void setConversionEnabled(bool on) { enabled = on; }

}  // namespace korrin::render::metafile
