// The running show's cost: one data tick on a slide of 100 data shapes and the repaint it
// causes, against a plain re-render of the same slide; and the CPU share of an hour-long kiosk
// show of the example (a clock ticking every second, database connections every 10 s), on the
// virtual clock and for some minutes of real time, against an idle event loop with the same
// timers. Shows run through the engine tests' show harness.
//
// bench_show tick [TICKS]        per-tick CPU, repaint CPU, the floor, calls into the zip layer
// bench_show kiosk-virtual       an hour of the example on the virtual clock, and its floor
// bench_show kiosk-real MINUTES FLOOR_MINUTES
//                                 the example on the real clock, and an idle loop after it
// Each mode prints "key value" lines for bench/show/run.
#include "engine/ShowHarness.h"

#include "examples/SalesExample.h"
#include "platform/office/Master.h"
#include "platform/office/Shapes.h"
#include "platform/render/SlideRenderer.h"
#include "platform/render/SlideView.h"
#include "platform/system/Timer.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QLocale>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <dlfcn.h>
#include <sys/resource.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>

// ---- calls into the zip layer, counted on their way to libzip ----

namespace {
std::atomic<long> gZipCalls{0};

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" {
zip_t* zip_open(const char* path, int flags, int* error) {
  ++gZipCalls;
  static const auto real = next<zip_t* (*)(const char*, int, int*)>("zip_open");
  return real(path, flags, error);
}
zip_t* zip_open_from_source(zip_source_t* source, int flags, zip_error_t* error) {
  ++gZipCalls;
  static const auto real = next<zip_t* (*)(zip_source_t*, int, zip_error_t*)>("zip_open_from_source");
  return real(source, flags, error);
}
zip_file_t* zip_fopen_index(zip_t* archive, zip_uint64_t index, zip_flags_t flags) {
  ++gZipCalls;
  static const auto real = next<zip_file_t* (*)(zip_t*, zip_uint64_t, zip_flags_t)>("zip_fopen_index");
  return real(archive, index, flags);
}
zip_int64_t zip_fread(zip_file_t* file, void* buffer, zip_uint64_t length) {
  ++gZipCalls;
  static const auto real = next<zip_int64_t (*)(zip_file_t*, void*, zip_uint64_t)>("zip_fread");
  return real(file, buffer, length);
}
zip_int64_t zip_file_add(zip_t* archive, const char* name, zip_source_t* source, zip_flags_t flags) {
  ++gZipCalls;
  static const auto real = next<zip_int64_t (*)(zip_t*, const char*, zip_source_t*, zip_flags_t)>("zip_file_add");
  return real(archive, name, source, flags);
}
int zip_close(zip_t* archive) {
  ++gZipCalls;
  static const auto real = next<int (*)(zip_t*)>("zip_close");
  return real(archive);
}
}

namespace korrin::test {
namespace {

double cpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

void print(const char* key, double value) { std::printf("%s %.6f\n", key, value); }

// The show harness of the engine tests, driven from here instead of from a test.
class Bench : public ShowFixture {
 public:
  void TestBody() override {}
  void up() { SetUp(); }
  void down() { TearDown(); }

  // One slide of 100 text fields, ten by ten, each on its own row of one SQLite connection.
  void tick(int ticks) {
    database_ = makeDatabase(QStringLiteral("tick.db"), values(0));
    PresentationBuilder b = dataDeck();
    // A rate below the tick's interval: every tick reads the data again.
    addConnection(b, 1, database_, QStringLiteral("SELECT V FROM t ORDER BY N"), QStringLiteral("Figures"), 500);
    SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
    for (int i = 0; i < 100; ++i)
      s.add(textField(QStringLiteral("F%1").arg(i + 1), 1, QStringLiteral("V"), i + 1)
                .at(20 + (i % 10) * 68, 20 + (i / 10) * 50, 64, 40));
    FrmRuntimeTimer& e = startShow(b);
    e.tmrData().setInterval(1000);

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-writer"));
    db.setDatabaseName(database_);
    db.open();
    int k = 0;
    // The next tick finds new values in every row.
    const auto change = [&] {
      QSqlQuery q(db);
      q.exec(QStringLiteral("UPDATE t SET V = 'v%1-' || N").arg(++k));
    };

    // The engine alone: no window follows the slide.
    std::vector<double> engineMs;
    long changedTicks = 0;
    const long zipBefore = gZipCalls.load();
    long zipCalls = 0;
    for (int i = 0; i < ticks; ++i) {
      change();
      const QString before = shown(1, QStringLiteral("F100"));
      const long z = gZipCalls.load();
      const double t0 = cpuSeconds();
      clock_->advance(1000);
      engineMs.push_back((cpuSeconds() - t0) * 1000);
      zipCalls += gZipCalls.load() - z;
      if (shown(1, QStringLiteral("F100")) != before) ++changedTicks;
    }

    // As in a show: a view of the slide follows every change and repaints after the tick.
    render::SlideView view;
    view.resize(1280, 720);
    view.show();
    view.setSlide(user_->Slides()->Item(1));
    view.repaint();
    QCoreApplication::processEvents();
    std::vector<double> tickMs, repaintMs, floorMs;
    QImage floorTarget(view.size(), QImage::Format_ARGB32_Premultiplied);
    render::SlideRenderer floor(user_->Slides()->Item(1));
    const QRectF page = view.slideRect();
    for (int i = 0; i < ticks; ++i) {
      change();
      const QString before = shown(1, QStringLiteral("F100"));
      const long z = gZipCalls.load();
      const double t0 = cpuSeconds();
      clock_->advance(1000);
      const double t1 = cpuSeconds();
      zipCalls += gZipCalls.load() - z;
      view.repaint();
      const double t2 = cpuSeconds();
      QCoreApplication::processEvents();
      if (shown(1, QStringLiteral("F100")) != before) ++changedTicks;
      tickMs.push_back((t1 - t0) * 1000);
      repaintMs.push_back((t2 - t1) * 1000);

      // The floor: the same slide drawn afresh, no data work.
      floor.invalidate(0);
      const double f0 = cpuSeconds();
      {
        QPainter p(&floorTarget);
        floor.paint(p, page);
      }
      floorMs.push_back((cpuSeconds() - f0) * 1000);
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench-writer"));

    print("ticks", 2 * ticks);
    print("ticks_with_new_values", static_cast<double>(changedTicks));
    print("last_value_ok", shown(1, QStringLiteral("F100")) == QStringLiteral("v%1-100").arg(k) ? 1 : 0);
    print("engine_tick_ms_median", median(engineMs));
    print("engine_tick_ms_p90", percentile(engineMs, 0.9));
    print("tick_ms_median", median(tickMs));
    print("tick_ms_p90", percentile(tickMs, 0.9));
    print("repaint_ms_median", median(repaintMs));
    print("repaint_ms_p90", percentile(repaintMs, 0.9));
    print("floor_ms_median", median(floorMs));
    print("zip_calls_in_ticks", static_cast<double>(zipCalls));
    // Proof that the count is live: building and opening the deck went through libzip.
    print("zip_calls_before_ticks", static_cast<double>(zipBefore));
  }

  // The example with its database connections re-read every 10 s and its clock showing the
  // seconds, shown on slide 1 in a slide view; time moves in 50 ms steps and every step lets
  // the view paint.
  void kiosk(bool virtualClock, double minutes, double floorMinutes) {
    const QString dir = freshDir(QStringLiteral("sales"));
    writeSalesExample(dir);
    user_ = app_->Presentations()->Open(dir + QLatin1Char('/') + QString::fromLatin1(kSalesPresentation));
    const auto tags = user_->Tags();
    for (std::int32_t i = 1; i <= tags->Count(); ++i) {
      if (!tags->Name(i).startsWith(QLatin1String("MUNDARIX CONNECTION"))) continue;
      QStringList fields = tags->Value(i).split(QLatin1Char('\n'));
      if (fields.value(0) == QLatin1String("1") && fields.size() > 5) {
        fields[5] = QStringLiteral("10000");
        tags->Add(tags->Name(i), fields.join(QLatin1Char('\n')));
      }
    }
    const auto clockShape = user_->SlideMaster()->Shapes()->Item(QStringLiteral("Refreshed Clock"));
    clockShape->Tags()->Add(QStringLiteral("MUNDARIX COLUMN DATE FORMAT"), gFmtLongTime);

    if (virtualClock) clock_->set(QDateTime(QDate(2026, 3, 5), QTime(9, 0, 0)));
    else clock_.reset();
    const double start = cpuSeconds();
    startShowOn(user_, 1);
    render::SlideView view;
    view.resize(1280, 720);
    view.show();
    view.setSlide(user_->Slides()->Item(1));
    QCoreApplication::processEvents();
    const double startCpu = cpuSeconds() - start;

    // The clock's text, read once a second: it must move every second.
    int clockChanges = 0;
    QString seen = clockShape->TextFrame()->TextRange()->Text();
    onSecond_ = [&] {
      const QString now = clockShape->TextFrame()->TextRange()->Text();
      if (now != seen) ++clockChanges;
      seen = now;
    };
    const qint64 showMs = static_cast<qint64>(minutes * 60000);
    const long z0 = gZipCalls.load();
    const double s0 = cpuSeconds();
    run(virtualClock, showMs);
    const double showCpu = cpuSeconds() - s0;
    const long zipCalls = gZipCalls.load() - z0;
    onSecond_ = nullptr;
    const QString lastClock = clockShape->TextFrame()->TextRange()->Text();
    engine_->Unload();
    engine_.reset();
    view.setSlide(nullptr);

    // The floor: nothing but timers of the same intervals and the same loop.
    sys::Timer fast, slow;
    fast.setOnTimer([] {});
    slow.setOnTimer([] {});
    fast.setInterval(50);
    slow.setInterval(1000);
    fast.setEnabled(true);
    slow.setEnabled(true);
    const qint64 floorMs = static_cast<qint64>(floorMinutes * 60000);
    const double f0 = cpuSeconds();
    run(virtualClock, floorMs);
    const double floorCpu = cpuSeconds() - f0;

    print("show_start_cpu_s", startCpu);
    print("show_s", static_cast<double>(showMs) / 1000);
    print("show_cpu_s", showCpu);
    print("show_share_pct", showCpu / (static_cast<double>(showMs) / 1000) * 100);
    print("floor_s", static_cast<double>(floorMs) / 1000);
    print("floor_cpu_s", floorCpu);
    print("floor_share_pct", floorCpu / (static_cast<double>(floorMs) / 1000) * 100);
    print("clock_changes", clockChanges);
    print("zip_calls_in_show", static_cast<double>(zipCalls));
    std::printf("clock_last %s\n", lastClock.toUtf8().constData());
  }

 private:
  void run(bool virtualClock, qint64 ms) {
    if (virtualClock) {
      for (qint64 t = 50; t <= ms; t += 50) {
        clock_->advance(50);
        QCoreApplication::processEvents();
        if (t % 1000 == 0 && onSecond_) onSecond_();
      }
      return;
    }
    QTimer second;
    QObject::connect(&second, &QTimer::timeout, [this] {
      if (onSecond_) onSecond_();
    });
    second.start(1000);
    QTimer::singleShot(static_cast<int>(ms), qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
  }

  std::function<void()> onSecond_;

  static QStringList values(int k) {
    QStringList sql{QStringLiteral("CREATE TABLE t (N INTEGER, V TEXT, Notes TEXT)")};
    for (int i = 1; i <= 100; ++i) sql << QStringLiteral("INSERT INTO t VALUES (%1, 'v%2-%1', '')").arg(i).arg(k);
    return sql;
  }

  QString database_;
};

}  // namespace
}  // namespace korrin::test

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  korrin::test::setUpProcessEnvironment();
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const QStringList a = app.arguments();
  const QString mode = a.value(1);
  korrin::test::Bench bench;
  bench.up();
  if (mode == QLatin1String("tick")) {
    bench.tick(a.size() > 2 ? a[2].toInt() : 200);
  } else if (mode == QLatin1String("kiosk-virtual")) {
    bench.kiosk(true, 60, 60);
  } else if (mode == QLatin1String("kiosk-real")) {
    bench.kiosk(false, a.size() > 2 ? a[2].toDouble() : 5, a.size() > 3 ? a[3].toDouble() : 1);
  } else {
    std::fputs("usage: bench_show tick [TICKS] | kiosk-virtual | kiosk-real [MINUTES [FLOOR_MINUTES]]\n", stderr);
    return 2;
  }
  bench.down();
  return 0;
}
