// Browse... for a connection's file, in each editor that has one: the picker starts in the
// presentation's own folder (the folder of the file, when the presentation was reached through a
// link), and a file chosen there is stored relative to it, so that a copied folder keeps working;
// one chosen elsewhere keeps its full name.
#include "connection_dialogs/DialogControls.h"
#include "connection_dialogs/DialogDriver.h"
#include "connections/ConnectionStringEditor.h"
#include "connections/frmExcelConnection.h"
#include "connections/frmTextFileConnection.h"

#include "platform/system/FileNames.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QLineEdit>

#include <functional>
#include <memory>

using namespace korrin;
using namespace korrin::test;
using korrin::ui::PickKind;

namespace {

struct Editor {
  const char* what;
  // The editor, opened for the presentation named.
  std::function<std::unique_ptr<QDialog>(const QString& presentation)> open;
  const char* box;   // the file box
  const char* file;  // a file it takes, made beside the presentation and elsewhere
};

template <class Dialog>
std::unique_ptr<QDialog> opened(const QString& presentation) {
  auto d = std::make_unique<Dialog>();
  d->ActivePresentationName(presentation);
  return d;
}

class DataFileBrowsing : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    QFile deck(presentation);
    ASSERT_TRUE(deck.open(QIODevice::WriteOnly));
    folder = sys::realFileName(dir);
    elsewhere = freshDir(QStringLiteral("elsewhere"));
    link = elsewhere + QStringLiteral("/link.pptx");
    ASSERT_TRUE(QFile::link(presentation, link));
    for (const QString& place : {dir, elsewhere}) {
      makeTextFile(place + QStringLiteral("/prices.txt"), {"Name\tPrice", "Tea\t2.5"});
      makeWorkbook(place + QStringLiteral("/figures.xlsx"), {{"Sheet1", {{"Region"}, {"North"}}}});
      makeSqliteDatabase(place + QStringLiteral("/sales.db"), {"CREATE TABLE Sales(Region TEXT)"});
    }
  }

  QString folder;  // the presentation's folder, as the system resolves it
  QString elsewhere;
  QString link;  // a link to the presentation, in another folder
};

TEST_F(DataFileBrowsing, ThePickerStartsBesideThePresentationAndAFileThereIsStoredRelative) {
  const Editor editors[] = {
      {"text file", opened<frmTextFileConnection>, "txtFilename", "prices.txt"},
      {"workbook", opened<frmExcelConnection>, "txtFilename", "figures.xlsx"},
      {"SQLite database",
       [](const QString& p) {
         auto e = opened<ConnectionStringEditor>(p);
         static_cast<ConnectionStringEditor&>(*e).ConnectionString(QString());
         return e;
       },
       "txtDataSource", "sales.db"},
  };
  for (const Editor& editor : editors) {
    for (const bool throughLink : {false, true}) {
      SCOPED_TRACE(std::string(editor.what) + (throughLink ? ", presentation opened through a link" : ""));
      const std::unique_ptr<QDialog> d = editor.open(throughLink ? link : presentation);
      showActive(*d);
      auto* box = control<QLineEdit>(*d, editor.box);
      auto* browse = control<QPushButton>(*d, "cmdBrowseFileSystem");
      const QString file = QString::fromLatin1(editor.file);

      script().expectPick(PickKind::OpenFile, folder + u'/' + file);
      click(browse);
      ASSERT_EQ(script().asked().size(), 1u);
      EXPECT_EQ(script().asked()[0].text, folder) << "the picker starts in the presentation's folder";
      EXPECT_EQ(box->text(), file);
      script().verifyAndClear();

      // Again: from the file in the box.
      script().expectPick(PickKind::OpenFile, elsewhere + u'/' + file);
      click(browse);
      ASSERT_EQ(script().asked().size(), 1u);
      EXPECT_EQ(script().asked()[0].text, folder + u'/' + file);
      EXPECT_EQ(box->text(), elsewhere + u'/' + file);
      script().verifyAndClear();
    }
  }
}

// The text-file picker's first filter shows delimited text files of the usual kinds: "*.txt"
// alone hid regions.csv.
TEST_F(DataFileBrowsing, TheTextFilePickerShowsCsvFilesAtFirst) {
  struct Recorder : ui::PickerService {
    QString pick(QWidget*, const ui::PickRequest& request) override {
      filter = request.filter;
      return {};
    }
    QString filter;
  } recorder;
  const std::unique_ptr<QDialog> d = opened<frmTextFileConnection>(presentation);
  showActive(*d);
  ui::PickerService* previous = ui::setPickerService(&recorder);
  click(control<QPushButton>(*d, "cmdBrowseFileSystem"));
  ui::setPickerService(previous);
  const QString first = recorder.filter.section(QStringLiteral(";;"), 0, 0);
  for (const char* pattern : {"*.txt", "*.csv", "*.tab", "*.prn"})
    EXPECT_TRUE(first.contains(QLatin1String(pattern))) << first.toStdString();
}

}  // namespace
