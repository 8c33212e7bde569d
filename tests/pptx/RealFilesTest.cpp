// Files written by other programs: a LibreOffice Impress export read, changed and saved
// with every other part kept byte for byte; the crash corpus; rendering a written file.
#include "PptxTestSupport.h"

#include "platform/AppError.h"
#include "support/builder/ZipTools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace korrin;
using namespace korrin::office;
using korrin::test::PresentationBuilder;
using korrin::test::ShapeSpec;

namespace {
// The macro must expand to a string literal, since QStringLiteral accepts nothing else.
const QString kTestDir = QStringLiteral(KORRIN_PPTX_TEST_DIR);
}

// tests/pptx/files/libreoffice-impress-two-pages.pptx: soffice --headless --convert-to pptx
// of libreoffice-impress-two-pages.fodp beside it.
TEST(PptxRealFiles, LibreOfficeExportReadsChangesAndKeepsEveryOtherByte) {
  // Works on a copy, because Save below writes back to the path that was opened.
  const QString path = korrin::test::freshDir("lo") + "/lo.pptx";
  QFile::copy(kTestDir + "/files/libreoffice-impress-two-pages.pptx", path);
  // Taken before the file is opened, so it holds the bytes of the export as they were.
  const auto before = korrin::test::readZip(path);
  auto app = pptx::PptxApplication::create();
  auto p = app->Presentations()->Open(path);
  ASSERT_EQ(p->Slides()->Count(), 2);
  auto shapes = p->Slides()->Item(1)->Shapes();
  ASSERT_EQ(shapes->Count(), 2);
  // A paragraph ends in "\r", while a line break inside a paragraph reads as the character 0x0B.
  EXPECT_EQ(shapes->Item(1)->TextFrame()->TextRange()->Text(),
            QString("Sales 2024\rsecond paragraph") + QChar(0x0B) + "after a break");
  EXPECT_EQ(shapes->Item(2)->TextFrame()->TextRange()->Text(), "in a rectangle");
  // Positions are in points: 2 cm / 2.54 * 72 is about 56.69.
  EXPECT_NEAR(shapes->Item(1)->Left(), 2 / 2.54 * 72, 0.01);
  korrin::test::walkPresentation(p);
  // The tabs test the escaping: a raw tab in an XML attribute is read back as a space, so the
  // value survives only if it is written as a character reference.
  shapes->Item(1)->Tags()->Add("MUNDARIX COLUMN TAG", "001\tSales\t");
  p->Tags()->Add("MUNDARIX VERSION", "1.1.500");
  shapes->Item(2)->TextFrame()->TextRange()->SetText("42");
  p->Save();
  const auto after = korrin::test::readZip(path);
  // Runs over the old parts, so a lost part fails the test while newly added ones are accepted.
  for (const auto& [name, data] : before) {
    ASSERT_TRUE(after.count(name)) << name;
    // These parts hold the edits themselves or register what the added tags need: content types
    // and relationships. Another kind of edit above may need a longer list.
    const bool mayChange = name == "[Content_Types].xml" || name == "ppt/presentation.xml" ||
                           name == "ppt/slides/slide1.xml" || name == "ppt/_rels/presentation.xml.rels" ||
                           name == "ppt/slides/_rels/slide1.xml.rels";
    if (!mayChange) {
      EXPECT_EQ(data, after.at(name)) << name;
    }
  }
  p->Close();
  auto q = app->Presentations()->Open(path);
  EXPECT_EQ(q->Slides()->Item(1)->Shapes()->Item(1)->Tags()->Item("MUNDARIX COLUMN TAG"), "001\tSales\t");
  EXPECT_EQ(q->Tags()->Item("MUNDARIX VERSION"), "1.1.500");
  EXPECT_EQ(q->Slides()->Item(1)->Shapes()->Item(2)->TextFrame()->TextRange()->Text(), "42");
}

// tests/pptx/corpus/pass: files that must open and read; fail: files that must be refused
// at open with an error naming them (a reader that opened one would copy its damage through).
// Add a file that once broke something to the folder it belongs.
TEST(PptxRealFiles, CrashCorpusGivesTheExpectedVerdict) {
  // Counts files across both folders, because a missing or empty directory yields no names and the
  // loops would then pass without checking anything.
  int seen = 0;
  for (const char* verdict : {"pass", "fail"}) {
    const QDir dir(kTestDir + "/corpus/" + verdict);
    for (const QString& name : dir.entryList(QDir::Files)) {
      SCOPED_TRACE(name.toStdString());
      ++seen;
      auto app = pptx::PptxApplication::create();
      // Stays empty as long as nothing is thrown, and the verdict below is read from that.
      QString error;
      try {
        auto p = app->Presentations()->Open(dir.filePath(name), msoTrue);
        // Only "pass" files are walked, so a "fail" file has to throw from Open itself. A throw
        // during the walk lands in the same catch and fails the "pass" file.
        if (std::string_view(verdict) == "pass") korrin::test::walkPresentation(p);
      } catch (const AppError& e) {
        error = e.description();
        EXPECT_TRUE(error.contains(name)) << error.toStdString();
      }
      if (std::string_view(verdict) == "pass")
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
      else
        EXPECT_FALSE(error.isEmpty());
    }
  }
  EXPECT_GT(seen, 0);
}

TEST(PptxRealFiles, AWrittenFileRendersThroughLibreOffice) {
  // Both tools come from outside the project, so a machine lacking either one skips the test
  // instead of failing it.
  if (QStandardPaths::findExecutable("soffice").isEmpty() || QStandardPaths::findExecutable("pdftocairo").isEmpty())
    GTEST_SKIP() << "LibreOffice (soffice) and pdftocairo are not installed";
  PresentationBuilder b;
  auto& s = b.addSlide();
  s.add(ShapeSpec::textBox("Box", "placeholder").at(72, 72, 400, 60));
  s.add(ShapeSpec::table("Table", {{"Name", "Value"}, {"a", "1"}}).at(72, 200, 300, 60));
  // The second slide makes the expected page count 2.
  b.addSlide("Blank");
  auto o = korrin::test::openFixture(b, "render");
  o.pres->Slides()->Item(1)->Shapes()->Item("Box")->TextFrame()->TextRange()->SetText("Rendered by Korrin\rline two");
  o.pres->Slides()->Item(1)->Tags()->Add("A", "1");
  o.pres->Save();
  const QString out = korrin::test::freshDir("render-out");
  QProcess proc;
  proc.start(QStringLiteral(KORRIN_SOURCE_DIR) + "/scripts/render-check", {o.path, out});
  // Waits up to 180000 ms, three minutes. It returns false on a timeout and also when the script
  // could not be started, so the exit code is looked at only after a finished run.
  ASSERT_TRUE(proc.waitForFinished(180000));
  ASSERT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
  const QStringList pages = QDir(out).entryList({"*.png"}, QDir::Files, QDir::Name);
  // One image per slide is expected; the names found are printed if the number differs.
  ASSERT_EQ(pages.size(), 2) << pages.join(",").toStdString();
  // The size limit in bytes catches empty or cut-off images, but says nothing about what the page
  // shows.
  for (const QString& page : pages) EXPECT_GT(QFileInfo(QDir(out).filePath(page)).size(), 1000);
}
