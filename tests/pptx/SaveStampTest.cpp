// What a save takes for its own: the file it wrote, by its descriptor, not whatever the name
// leads to a moment later; and a name with ".." after a link, taken where the system takes it.
#include "PptxTestSupport.h"

#include "platform/AppError.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/pptx/PptxPresentation.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Clock.h"
#include "platform/system/FileNames.h"
#include "support/builder/ZipTools.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace korrin;
using korrin::test::PresentationBuilder;
using korrin::test::ShapeSpec;

namespace {

// A deck whose slide and whose part no one parses say `text`.
PresentationBuilder deck(const char* text) {
  PresentationBuilder b;
  b.addSlide().add(ShapeSpec::textBox("Box", text));
  b.addPart("ppt/unknown/item.xml", std::string("<item xmlns=\"urn:unknown\">") + text + "</item>", "application/xml");
  return b;
}

std::string N(const QString& path) { return sys::encodeFileName(path).toStdString(); }

QString boxText(const std::shared_ptr<office::Presentation>& p, int slide = 1) {
  return p->Slides()->Item(slide)->Shapes()->Item("Box")->TextFrame()->TextRange()->Text();
}

QString saveRefusal(const std::shared_ptr<office::Presentation>& p) {
  try {
    p->Save();
  } catch (const AppError& e) {
    return e.description();
  }
  return QStringLiteral("saved");
}

}  // namespace

// Another user's save that lands on the name right after Korrin's rename is theirs: the parts
// Korrin never parsed are still read from its own file, and the next save asks (refuses here)
// instead of replacing theirs.
TEST(PptxSaveStamp, AnotherSaveLandingRightAfterOursIsNotTakenForOurs) {
  const QString path = korrin::test::savedFixture(deck("ours"), "lands-after");
  const QString theirs = korrin::test::savedFixture(deck("theirs"), "lands-after-theirs");
  auto app = pptx::PptxApplication::create();
  auto p = app->open(path, false, false, false);
  p->Tags()->Add(QStringLiteral("EDITED"), QStringLiteral("1"));
  bool landed = false;
  sys::setWriteStepHook([&](sys::WriteStep step, const std::string& target, const std::string&) {
    if (step != sys::WriteStep::AfterRename || landed) return;
    landed = true;
    ASSERT_EQ(::rename(N(theirs).c_str(), target.c_str()), 0);
  });
  p->Save();
  sys::setWriteStepHook({});
  ASSERT_TRUE(landed);

  const QString copy = korrin::test::freshDir("lands-after-copy") + "/copy.pptx";
  std::static_pointer_cast<office::Presentation>(p)->SaveCopyAs(copy);
  const auto parts = korrin::test::readZip(copy);
  EXPECT_EQ(parts.at("ppt/unknown/item.xml"), "<item xmlns=\"urn:unknown\">ours</item>");
  EXPECT_EQ(boxText(p), "ours");
  EXPECT_TRUE(saveRefusal(p).contains(QStringLiteral("was saved by someone else"))) << saveRefusal(p).toStdString();
  EXPECT_EQ(korrin::test::readZip(path).at("ppt/unknown/item.xml"), "<item xmlns=\"urn:unknown\">theirs</item>");
}

// A rewrite in place of the same size whose modification time is put back (cp -p, rsync
// --inplace -t) still changes the file's change time, which no one can set back: the next save
// refuses to replace it.
TEST(PptxSaveStamp, ARewriteInPlaceWithItsTimePutBackIsNoticed) {
  const QString path = korrin::test::savedFixture(deck("ours"), "in-place");
  auto app = pptx::PptxApplication::create();
  auto p = app->open(path, false, false, false);
  p->Tags()->Add(QStringLiteral("EDITED"), QStringLiteral("1"));
  p->Save();
  const sys::FileStamp saved = p->fileStamp();
  ASSERT_TRUE(saved.exists());

  const int fd = ::open(N(path).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct stat before {};
  ASSERT_EQ(::fstat(fd, &before), 0);
  const timespec times[2] = {before.st_atim, before.st_mtim};
  struct stat after {};
  // The file system's clock moves in ticks: the rewrite is made again until one has passed.
  char byte = 0;
  do {
    ASSERT_EQ(::pread(fd, &byte, 1, 40), 1);
    byte = static_cast<char>(byte ^ 1);
    ASSERT_EQ(::pwrite(fd, &byte, 1, 40), 1);
    ASSERT_EQ(::futimens(fd, times), 0);
    ASSERT_EQ(::fstat(fd, &after), 0);
  } while (after.st_ctim.tv_sec == before.st_ctim.tv_sec && after.st_ctim.tv_nsec == before.st_ctim.tv_nsec);
  ::close(fd);
  ASSERT_EQ(after.st_size, before.st_size);
  ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

  EXPECT_TRUE(saveRefusal(p).contains(QStringLiteral("was saved by someone else"))) << saveRefusal(p).toStdString();
}

// ".." after a link leads to the parent of where the link went, for every name a deck is taken
// by: open, a new name (Save As) and slides inserted from a file. A deck where the tidied text
// leads is never the one used.
TEST(PptxSaveStamp, DotDotAfterALinkInANameIsTakenAsTheSystemTakesIt) {
  const QString dir = korrin::test::freshDir("dotdot-names");
  ASSERT_TRUE(QDir().mkpath(dir + "/real/sub2"));
  ASSERT_TRUE(QFile::link(dir + "/real/sub2", dir + "/L"));
  deck("meant").save(dir + "/real/deck.pptx");
  deck("decoy").save(dir + "/deck.pptx");
  const QString viaLink = dir + "/L/../deck.pptx";

  auto app = pptx::PptxApplication::create();
  auto p = app->open(viaLink, false, false, false);
  EXPECT_EQ(boxText(p), "meant");
  EXPECT_EQ(p->FullName(), viaLink);
  EXPECT_EQ(p->Path(), dir + "/L/..");

  p->Slides()->InsertFromFile(viaLink, 1, 1, 1);
  EXPECT_EQ(boxText(p, 2), "meant");

  p->setFileName(dir + "/L/../copy.pptx", false);
  p->Save();
  EXPECT_TRUE(QFile::exists(dir + "/real/copy.pptx"));
  EXPECT_FALSE(QFile::exists(dir + "/copy.pptx"));
}
