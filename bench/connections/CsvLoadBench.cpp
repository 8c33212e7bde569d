// Loads a 100,000 x 10 CSV file (about 9 MB, comma-delimited, header row) through a text-file
// connection, as a presentation does (OpenConnection, OpenRecordset, CloseConnection), and
// prints rows per second: the median of five loads, with the time of reading and splitting
// the file alone beside it. Settings live in a private registry folder.
#include "common/Settings.h"
#include "connections/TextFileReader.h"
#include "connections/clsConnection.h"
#include "platform/registry/Registry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kRuns = 5;

void writeCsv(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) std::exit(1);
  QByteArray out = "id,name,amount,qty,day,city,price,code,flag,note\r\n";
  for (int g = 1; g <= kRows; ++g) {
    out += QByteArray::number(g) + ",Name " + QByteArray::number(g) + ',' + QByteArray::number(g * 1.5) + ',' +
           QByteArray::number(g % 100) + ",2024-" + QByteArray::number(1 + g % 12) + "-" +
           QByteArray::number(1 + g % 28) + ",City " + QByteArray::number(g % 50) + ',' +
           QByteArray::number((g % 1000) / 7.0, 'f', 2) + ",C" + QByteArray::number(g % 999) + ',' +
           QByteArray::number(g % 2) + ",Note number " + QByteArray::number(g) + "\r\n";
  }
  f.write(out);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  qputenv("KORRIN_REGISTRY_DIR", QFile::encodeName(dir.path()));
  korrin::reg::writeValue(korrin::reg::Root::LocalMachine, korrin::modGlobalFunctions::SettingsKeyPath(),
                          QStringLiteral("TextFileDelimiter"), korrin::reg::Value::string(QStringLiteral(",")));
  const QString file = dir.filePath(QStringLiteral("bench.csv"));
  writeCsv(file);

  std::vector<double> loads, parses;
  for (int run = 0; run < kRuns; ++run) {
    QElapsedTimer timer;
    timer.start();
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    const korrin::TextFileTable table =
        korrin::ReadTextTable(korrin::DecodeTextFile(f.readAll()), QStringLiteral(","), true);
    parses.push_back(timer.nsecsElapsed() / 1e9);
    if (table.rowCount() != kRows) return 2;

    korrin::clsConnection c;
    c.ActivePresentationName(dir.filePath(QStringLiteral("deck.pptx")));
    c.ConnectionType(korrin::clsConnection::kTextFile);
    c.ConnectionFileString(QStringLiteral("bench.csv"));
    c.ConnectionFirstRowFieldNames(true);
    timer.restart();
    c.OpenConnection();
    c.OpenRecordset();
    c.CloseConnection();
    loads.push_back(timer.nsecsElapsed() / 1e9);
    if (c.RecordCount() != kRows || c.ColumnCount() != 10) return 3;
  }
  const double load = median(loads);
  const double parse = median(parses);
  std::printf("CSV 100000 x 10 (%lld bytes): load %.3f s, %.0f rows/s; read and split alone %.3f s, %.0f rows/s\n",
              static_cast<long long>(QFile(file).size()), load, kRows / load, parse, kRows / parse);
  return 0;
}
