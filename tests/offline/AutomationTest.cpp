// The automation class in this process: created by its ProgID, it writes the off-line copy of a
// file with current values into the folder named, stands the add-in down for the call in this
// process only, and answers every failure with an error, never with a path, a box or a wait.
#include "runtime/RuntimeFixture.h"

#include "addin/Objects.h"
#include "addin/ClassRegistration.h"
#include "common/Settings.h"
#include "host/AutomationApplication.h"
#include "platform/addins/EntryPoints.h"
#include "platform/office/Presentations.h"
#include "platform/pptx/PptxApplication.h"
#include "platform/registry/Registry.h"
#include "platform/system/FileNames.h"
#include "platform/ui/ScriptedUi.h"
#include "support/KorrinProcess.h"

#include <QDir>
#include <QFile>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace korrin::test {
namespace {

using namespace office;

std::optional<reg::Value> machineSetting(const QString& name) {
  return reg::readValue(reg::Root::LocalMachine, modGlobalFunctions::SettingsKeyPath(), name);
}

// Root writes every folder, whatever its mode. For as long as this lives the calling thread
// (the whole copy runs on it) gives up the rights that override file modes, keeping them in
// reserve to take back at the end, so that a folder's mode refuses root as it refuses a user.
class FileModesBindRoot {
 public:
  FileModesBindRoot() {
    if (::geteuid() != 0) {
      bound_ = true;
      return;
    }
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~(CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH));
    lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    bound_ = lowered_;
  }
  ~FileModesBindRoot() {
    if (lowered_) ::syscall(SYS_capset, &header_, saved_);
  }
  FileModesBindRoot(const FileModesBindRoot&) = delete;
  FileModesBindRoot& operator=(const FileModesBindRoot&) = delete;

  bool bound() const { return bound_; }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
  bool lowered_ = false;
  bool bound_ = false;
};

class Automation : public RuntimeFixture {
 protected:
  void SetUp() override {
    RuntimeFixture::SetUp();
    // The driver's window runs on real time here, as it does for a client.
    clock_.reset();
    int result = 0;
    object_.reset(static_cast<host::IAutomation*>(addin::CreateObject(
        QString::fromLatin1(addin::kApplicationProgId), QString::fromLatin1(host::kAutomationInterface), &result)));
    ASSERT_EQ(result, addins::kOk);
    ASSERT_NE(object_, nullptr);
    dest_ = freshDir(QStringLiteral("dest"));
  }
  void TearDown() override {
    object_.reset();
    SetOfflineRuntimeFactory({});
    RuntimeFixture::TearDown();
  }

  // A scrolling slide over three rows and a plain data slide, saved with stale values.
  QString deckFile(const QString& sql = QStringLiteral("SELECT V FROM t ORDER BY N")) {
    const QString db = numbers(QStringLiteral("auto.db"), 3);
    PresentationBuilder b = dataDeck();
    addConnection(b, 1, db, sql);
    SlideSpec& scrolling = b.addSlide(QStringLiteral("Blank"));
    scrolling.add(textField(QStringLiteral("V"), 1, QStringLiteral("V"), 1));
    scroll(scrolling, 1, 1);
    b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("Plain"), 1, QStringLiteral("V"), 1));
    const QString path = freshDir(QStringLiteral("deck")) + QStringLiteral("/figures.pptx");
    b.save(path);
    return path;
  }

  // What a call must leave behind whatever happened.
  void expectProcessAsBefore() {
    EXPECT_FALSE(gAutomationRunning);
    EXPECT_FALSE(gOfflineGenerationRunning);
    EXPECT_EQ(gOfflinePresentation, nullptr);
    EXPECT_EQ(gSplash, nullptr);
    EXPECT_EQ(gDisplayType, 0);
    EXPECT_EQ(gPowerPoint, app_);
    EXPECT_EQ(modGlobalFunctions::GetSettingValue(QStringLiteral("Disabled"), QString()), QString());
    EXPECT_FALSE(machineSetting(QStringLiteral("Disabled")).has_value());
    EXPECT_EQ(ui::ScriptedUi::current()->messages().size(), 0u);
  }

  // Every data setting goes, from the master and the layouts too.
  static void expectNoDataSettings(const std::shared_ptr<office::Presentation>& p) {
    for (const QString& tag : allTags(p)) EXPECT_FALSE(tag.contains(QLatin1String("MUNDARIX"))) << tag.toStdString();
  }

  std::unique_ptr<host::IAutomation> object_;
  QString dest_;
};

TEST_F(Automation, OnlyItsOwnInterfaceIsHandedOut) {
  int result = 0;
  EXPECT_EQ(addin::CreateObject(QStringLiteral("KR11ENT.Application"), QString::fromLatin1(addins::kComAddInInterface),
                                &result),
            nullptr);
  EXPECT_EQ(result, addins::kNoInterface);
  EXPECT_EQ(object_->CreateOfflinePresentation2(deckFile(), dest_), QString());
  EXPECT_TRUE(QDir(dest_).isEmpty());
}

TEST_F(Automation, TheCopyHoldsCurrentValuesAndNoDataSettingsUnderTheDeckNameInTheFolder) {
  const QString deck = deckFile();
  const QByteArray before = fileBytes(deck);
  // A file of that name is replaced.
  const QString expected = QDir(dest_).filePath(QStringLiteral("figures.pptx"));
  QFile stale(expected);
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write("stale");
  stale.close();

  const QString path = object_->CreateOfflinePresentation(deck, dest_);

  EXPECT_EQ(path, expected);
  expectProcessAsBefore();
  EXPECT_EQ(fileBytes(deck), before);
  EXPECT_EQ(QDir(dest_).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("figures.pptx")});
  const OpenedPresentation copy = openPresentation(path);
  EXPECT_EQ(texts(copy.presentation, QStringLiteral("V")), (QStringList{"r1", "r2", "r3", "-"}));
  EXPECT_EQ(textOf(copy.presentation, 4, QStringLiteral("Plain")), "r1");
  expectNoDataSettings(copy.presentation);
}

// A picture whose value is NULL shows nothing: the copy is written, with the picture hidden as a
// show hides it, and nothing in it links the file of another record's picture.
TEST_F(Automation, APictureWithoutAValueIsHiddenInTheCopyAndTheCopyIsWritten) {
  const QString dir = freshDir(QStringLiteral("pictures"));
  const QString photo = dir + QStringLiteral("/photo.png");
  writeFile(photo, PresentationBuilder::pngBytes());
  const QString db = makeDatabase(QStringLiteral("photos.db"),
                                  {QStringLiteral("CREATE TABLE p (N INTEGER, FILE TEXT)"),
                                   QStringLiteral("INSERT INTO p VALUES (1, NULL)"),
                                   QStringLiteral("INSERT INTO p VALUES (2, '%1')").arg(photo)});
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT FILE FROM p ORDER BY N"), QStringLiteral("Photos"));
  addConnection(b, 2, db, QStringLiteral("SELECT FILE FROM p ORDER BY N DESC"), QStringLiteral("Reversed"));
  // Slide 1 stands on the NULL row; slide 2 scrolls over a picture, then the NULL row. Both
  // shapes were saved showing the photo.
  ShapeSpec still = ShapeSpec::of(ShapeSpec::Kind::LinkedPicture, QStringLiteral("Still")).at(100, 120, 80, 60);
  still.target = photo;
  b.addSlide(QStringLiteral("Blank")).add(objectField(still, 1, QStringLiteral("FILE")));
  ShapeSpec scrolled = ShapeSpec::of(ShapeSpec::Kind::LinkedPicture, QStringLiteral("Scrolled")).at(100, 120, 80, 60);
  scrolled.target = photo;
  SlideSpec& scrolling = b.addSlide(QStringLiteral("Blank"));
  scrolling.add(objectField(scrolled, 2, QStringLiteral("FILE")));
  scroll(scrolling, 2, 1);
  const QString deck = freshDir(QStringLiteral("deck")) + QStringLiteral("/photos.pptx");
  b.save(deck);

  const QString path = object_->CreateOfflinePresentation(deck, dest_);

  EXPECT_EQ(path, QDir(dest_).filePath(QStringLiteral("photos.pptx")));
  expectProcessAsBefore();
  const OpenedPresentation copy = openPresentation(path);
  const auto slides = copy.presentation->Slides();
  ASSERT_EQ(slides->Count(), 3);
  const auto shapeOn = [&](int slide, const char* name) {
    return slides->Item(slide)->Shapes()->Item(QString::fromLatin1(name));
  };
  EXPECT_EQ(shapeOn(1, "Still")->Visible(), msoFalse);
  int embedded = 0;
  const auto second = slides->Item(2)->Shapes();
  for (int j = 1; j <= second->Count(); ++j) embedded += second->Item(j)->Type() == msoPicture ? 1 : 0;
  EXPECT_EQ(embedded, 1) << "the page with a picture embeds it";
  EXPECT_EQ(shapeOn(3, "Scrolled")->Visible(), msoFalse);
  for (int i = 1; i <= slides->Count(); ++i) {
    const auto shapes = slides->Item(i)->Shapes();
    for (int j = 1; j <= shapes->Count(); ++j) {
      const auto shape = shapes->Item(j);
      if (shape->Type() == msoLinkedPicture) {
        EXPECT_NE(shape->LinkFormat()->SourceFullName(), photo) << i << " " << shape->Name().toStdString();
      }
    }
  }
}

// The notice slide a save left first is for readers without Korrin: the copy is made of the deck
// as the user sees it.
TEST_F(Automation, ADeckSavedWithTheNoticeSlideIsCopiedWithoutIt) {
  const QString db = numbers(QStringLiteral("notice.db"), 1);
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT V FROM t ORDER BY N"));
  b.addSlide(QStringLiteral("Blank"))
      .tag(QStringLiteral("MUNDARIX KORRIN VIEWER SLIDE"), QStringLiteral("True"))
      .add(ShapeSpec::textBox(QStringLiteral("Notice"), QStringLiteral("This presentation shows live data")));
  b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("Plain"), 1, QStringLiteral("V"), 1));
  const QString deck = freshDir(QStringLiteral("deck")) + QStringLiteral("/saved.pptx");
  b.save(deck);

  const OpenedPresentation copy = openPresentation(object_->CreateOfflinePresentation(deck, dest_));
  ASSERT_EQ(copy.presentation->Slides()->Count(), 1);
  EXPECT_EQ(textOf(copy.presentation, 1, QStringLiteral("Plain")), "r1");
  expectProcessAsBefore();
}

TEST_F(Automation, WithoutAFolderTheCopyGetsATemporaryName) {
  const QString path = object_->CreateOfflinePresentation(deckFile(), QString());
  EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("krg"))) << path.toStdString();
  EXPECT_EQ(textOf(openPresentation(path).presentation, 4, QStringLiteral("Plain")), "r1");
  expectProcessAsBefore();
}

TEST_F(Automation, DuringTheCallTheAddInStandsDownInThisProcessAlone) {
  QString disabled;
  bool inHive = true;
  bool running = false;
  host::AutomationApplication application([&]() -> std::shared_ptr<office::Application> {
    disabled = modGlobalFunctions::GetSettingValue(QStringLiteral("Disabled"), QString());
    inHive = machineSetting(QStringLiteral("Disabled")).has_value();
    running = gAutomationRunning;
    return pptx::PptxApplication::create();
  });
  application.CreateOfflinePresentation(deckFile(), dest_);
  EXPECT_EQ(disabled, "1");
  EXPECT_FALSE(inHive);
  EXPECT_TRUE(running);
  expectProcessAsBefore();
}

TEST_F(Automation, AQuestionIsAnsweredWithoutABox) {
  reg::writeValue(reg::Root::LocalMachine, modGlobalFunctions::SettingsKeyPath(),
                  QStringLiteral("AskRefreshConfirmation"), reg::Value::string(QStringLiteral("1")));
  // The strict scripted interface fails the test on any box that reaches it.
  const QString path = object_->CreateOfflinePresentation(deckFile(), dest_);
  EXPECT_EQ(textOf(openPresentation(path).presentation, 4, QStringLiteral("Plain")), "r1");
  expectProcessAsBefore();
}

TEST_F(Automation, EveryFailureIsAnErrorWithoutAPathAndTheNextCallStillWorks) {
  struct Case {
    const char* name;
    std::function<std::pair<QString, QString>()> arguments;  // deck, folder
    const char* says;
  };
  const QString missingDeck = dest_ + QStringLiteral("/../nowhere/none.pptx");
  const std::vector<Case> cases = {
      {"missing deck", [&] { return std::pair{missingDeck, dest_}; }, "does not exist"},
      {"not a presentation",
       [&] {
         const QString path = freshDir(QStringLiteral("junk")) + QStringLiteral("/junk.pptx");
         QFile f(path);
         f.open(QIODevice::WriteOnly);
         f.write("this is no zip package");
         return std::pair{path, dest_};
       },
       "cannot open"},
      {"folder missing", [&] { return std::pair{deckFile(), dest_ + QStringLiteral("/missing")}; }, "does not exist"},
      {"folder is a file", [&] { return std::pair{deckFile(), deckFile()}; }, "is not a folder"},
      {"copy over the deck", [&] {
         const QString deck = deckFile();
         return std::pair{deck, QFileInfo(deck).absolutePath()};
       },
       "replace the presentation itself"},
      {"no data settings",
       [&] {
         PresentationBuilder b;
         b.addSlide(QStringLiteral("Blank")).add(ShapeSpec::textBox(QStringLiteral("T"), QStringLiteral("plain")));
         const QString path = freshDir(QStringLiteral("plain")) + QStringLiteral("/plain.pptx");
         b.save(path);
         return std::pair{path, dest_};
       },
       "not a data presentation"},
      {"a connection that fails", [&] { return std::pair{deckFile(QStringLiteral("SELECT V FROM no_such_table")), dest_}; },
       "figures.pptx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [deck, folder] = c.arguments();
    try {
      const QString path = object_->CreateOfflinePresentation(deck, folder);
      ADD_FAILURE() << "a path instead of an error: " << path.toStdString();
    } catch (const AppError& e) {
      EXPECT_TRUE(e.description().contains(QLatin1String(c.says))) << e.description().toStdString();
    }
    EXPECT_TRUE(QDir(dest_).isEmpty());
    expectProcessAsBefore();
  }
  EXPECT_EQ(object_->CreateOfflinePresentation(deckFile(), dest_), QDir(dest_).filePath(QStringLiteral("figures.pptx")));
}

// A folder whose name is not UTF-8 (Latin-1 bytes here) is taken by its bytes, as deck names
// are: the copy lands in it under the deck's name.
TEST_F(Automation, AFolderNamedInAnyBytesTakesTheCopy) {
  const QByteArray bytes = sys::encodeFileName(dest_) + "/d\xE9p\xF4t";
  ASSERT_EQ(::mkdir(bytes.constData(), 0700), 0);
  const QString folder = sys::decodeFileName(bytes);
  const QString path = object_->CreateOfflinePresentation(deckFile(), folder);
  EXPECT_EQ(sys::encodeFileName(path), bytes + "/figures.pptx");
  struct stat status {};
  EXPECT_EQ(::stat((bytes + "/figures.pptx").constData(), &status), 0);
  expectProcessAsBefore();
}

TEST_F(Automation, AFolderThatCannotBeWrittenIsAnError) {
  const QString deck = deckFile();
  ASSERT_TRUE(QFile::setPermissions(dest_, QFile::ReadOwner | QFile::ExeOwner));
  {
    const FileModesBindRoot modes;
    ASSERT_TRUE(modes.bound()) << "the test cannot give up the superuser's rights over file modes";
    EXPECT_THROW(object_->CreateOfflinePresentation(deck, dest_), AppError);
  }
  QFile::setPermissions(dest_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_TRUE(QDir(dest_).isEmpty());
  expectProcessAsBefore();
}

}  // namespace
}  // namespace korrin::test
