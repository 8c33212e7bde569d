// What `korrin refresh` tells its user: one prefixed line per failure and each failing connection
// once, a summary line at the end, and the progress line on a terminal only.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "examples/SalesExample.h"
#include "support/KorrinProcess.h"
#include "refresh/RefreshFixture.h"

namespace korrin::test {
namespace {

// What a terminal shows once the bytes have been written: a carriage return goes back to the
// start of the line, ESC [ K erases the rest of it. A line left unfinished is shown as well.
QStringList screenLines(const QString& bytes) {
  QStringList lines;
  QString line;
  qsizetype column = 0;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const QChar c = bytes.at(i);
    if (c == u'\r') {
      column = 0;
    } else if (c == u'\n') {
      lines << line;
      line.clear();
      column = 0;
    } else if (c == u'\x1b' && bytes.mid(i + 1, 2) == QLatin1String("[K")) {
      line.truncate(column);
      i += 2;
    } else {
      if (column < line.size()) {
        line[column] = c;
      } else {
        line.append(c);
      }
      ++column;
    }
  }
  if (!line.isEmpty()) lines << line;
  return lines;
}

struct MissingData {
  const char* name;
  std::vector<const char*> removed;    // files of the example taken away
  std::vector<const char*> failing;    // descriptions of the connections that cannot be read
  const char* summary;                 // the summary line up to the file name
};

void PrintTo(const MissingData& row, std::ostream* os) { *os << row.name; }

class RefreshWithMissingData : public ::testing::TestWithParam<MissingData> {};

TEST_P(RefreshWithMissingData, EachFailingConnectionIsOnePrefixedLine) {
  const MissingData& row = GetParam();
  const QString dir = copyOfExample(QString::fromLatin1(row.name));
  ASSERT_FALSE(dir.isEmpty());
  for (const char* file : row.removed) ASSERT_TRUE(QFile::remove(QDir(dir).filePath(QString::fromLatin1(file))));
  const QString out = QDir(dir).filePath(QStringLiteral("out.pptx"));

  const KorrinRun run = runKorrin({QStringLiteral("refresh"), QDir(dir).filePath(QString::fromLatin1(kSalesPresentation)), out});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardOutput, QString());
  // Every line is the program's own, a message's later lines included.
  const QStringList lines = run.standardError.split(u'\n', Qt::SkipEmptyParts);
  for (const QString& line : lines) EXPECT_TRUE(line.startsWith(QLatin1String("korrin: "))) << line.toStdString();

  const QStringList messages = korrinMessages(run);
  EXPECT_EQ(messages.size(), static_cast<qsizetype>(row.failing.size())) << run.standardError.toStdString();
  for (const char* connection : row.failing) {
    const QString named = u' ' + QString::fromLatin1(connection) + QStringLiteral(". ");
    EXPECT_EQ(messages.filter(named).size(), 1) << connection << "\n" << run.standardError.toStdString();
  }
  EXPECT_EQ(korrinSummary(run), QString::fromLatin1(row.summary) + out + QStringLiteral(" holds the values that could be filled"));
}

INSTANTIATE_TEST_SUITE_P(
    Example, RefreshWithMissingData,
    ::testing::Values(
        MissingData{"database", {kSalesDatabase}, {"Region totals", "Focus months", "Focus manager", "Open alerts"},
                    "korrin: refresh: 2 connections read, 5 shapes filled, 4 failures; "},
        MissingData{"text_file", {kSalesFocusFile}, {"Focus"},
                    "korrin: refresh: 5 connections read, 7 shapes filled, 1 failure; "},
        MissingData{"workbook", {kSalesTargets}, {"Targets"},
                    "korrin: refresh: 5 connections read, 9 shapes filled, 1 failure; "},
        MissingData{"all_data",
                    {kSalesDatabase, kSalesFocusFile, kSalesTargets},
                    {"Focus", "Region totals", "Targets", "Focus months", "Focus manager", "Open alerts"},
                    // the master's clock is filled without data
                    "korrin: refresh: 0 connections read, 1 shape filled, 6 failures; "}),
    [](const ::testing::TestParamInfo<MissingData>& info) { return std::string(info.param.name); });

class RefreshReport : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = copyOfExample(QStringLiteral("report"));
    ASSERT_FALSE(dir_.isEmpty());
    in_ = QDir(dir_).filePath(QString::fromLatin1(kSalesPresentation));
    out_ = QDir(dir_).filePath(QStringLiteral("out.pptx"));
  }

  QString dir_, in_, out_;
};

TEST_F(RefreshReport, APipeGetsTheSummaryButNoProgressLine) {
  const KorrinRun run = runKorrin({QStringLiteral("refresh"), in_, out_});
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  EXPECT_EQ(run.standardOutput, QString());
  EXPECT_EQ(korrinMessages(run), QStringList()) << run.standardError.toStdString();
  EXPECT_EQ(korrinSummary(run),
            QStringLiteral("korrin: refresh: 6 connections read, 10 shapes filled, 0 failures; written to ") + out_);
  EXPECT_FALSE(run.standardError.contains(u'\r')) << run.standardError.toStdString();
  EXPECT_FALSE(run.standardError.contains(u'\x1b')) << run.standardError.toStdString();
  EXPECT_FALSE(run.standardError.contains(QLatin1String("Opening connection"))) << run.standardError.toStdString();
}

TEST_F(RefreshReport, ATerminalShowsOneUpdatingProgressLineUnderTheMessages) {
  ASSERT_TRUE(QFile::remove(QDir(dir_).filePath(QString::fromLatin1(kSalesTargets))));
  const int columns = 56;
  const KorrinRun run = runKorrinOnTerminal({QStringLiteral("refresh"), in_, out_}, columns);
  ASSERT_EQ(run.exitCode, 1) << run.standardError.toStdString();
  EXPECT_EQ(run.standardOutput, QString());

  // The status line and the bar were drawn in place up to full, a caption too long for the
  // terminal shortened so that the line never wraps.
  QStringList drawn;
  for (const QString& frame : run.standardError.split(u'\r')) {
    QString current = frame.section(u'\n', -1);
    current.remove(QLatin1String("\x1b[K"));
    if (current.contains(QLatin1String("/11"))) drawn << current;
  }
  EXPECT_GT(drawn.filter(QLatin1String("Populating slide 5 [####################] 11/11")).size(), 0)
      << run.standardError.toStdString();
  EXPECT_GT(drawn.filter(QLatin1String("Opening connection Focus [")).size(), 0) << run.standardError.toStdString();
  EXPECT_GT(drawn.filter(QLatin1String("Opening connection Regio... [")).size(), 0) << run.standardError.toStdString();
  for (const QString& line : drawn) EXPECT_LT(line.size(), columns) << line.toStdString();

  // Once done, the screen holds the error and the summary, each on a line of its own, and no
  // trace of the progress line.
  const QStringList screen = screenLines(run.standardError);
  ASSERT_EQ(screen.size(), 2) << run.standardError.toStdString();
  EXPECT_TRUE(screen[0].startsWith(QLatin1String("korrin: error: Error while opening excel file Targets. ")))
      << screen[0].toStdString();
  EXPECT_EQ(screen[1], QStringLiteral("korrin: refresh: 5 connections read, 9 shapes filled, 1 failure; ") + out_ +
                           QStringLiteral(" holds the values that could be filled"));
}

}  // namespace
}  // namespace korrin::test
