// Readers take regular files only, and find out without waiting: a FIFO in a presentation's or
// a workbook's place is refused at once (an open of it would wait for a writer for ever), with
// an error naming it.
#include <gtest/gtest.h>

#include <QFile>

#include <exception>
#include <functional>

#include <sys/stat.h>

#include "platform/pptx/PptxApplication.h"
#include "platform/workbook/Workbook.h"
#include "support/TestEnvironment.h"

namespace korrin::sys {
namespace {

TEST(RegularFileTest, EveryReaderRefusesAFifoAtOnce) {
  struct Case {
    const char* reader;
    const char* name;
    std::function<void(const QString&)> open;
  };
  const Case cases[] = {
      {"presentation", "deck.pptx",
       [](const QString& path) { pptx::PptxApplication::create()->open(path, true, false, false); }},
      {"workbook", "data.xlsx", [](const QString& path) { workbook::Workbook::open(path); }},
  };
  const QString folder = test::freshDir(QStringLiteral("fifos"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reader);
    const QString path = folder + QLatin1Char('/') + QLatin1String(c.name);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QString error;

    try {
      c.open(path);
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
    }

    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String("not a regular file"))) << error.toStdString();
  }
}

}  // namespace
}  // namespace korrin::sys
