// A user's session on the example in the host window: a text box, a table, a chart, a picture
// named by a file column and a clock linked anew through the real shape pages from the toolbar;
// the kiosk show then shows and refreshes their values; after its end the off-line copy made from
// the toolbar holds the values and no data settings, and the example keeps its own.
#include "ShowHostFixture.h"

#include "connection_dialogs/DialogDriver.h"
#include "connections/clsConnection.h"
#include "model/frmSplash.h"
#include "platform/office/Cell.h"
#include "platform/office/Chart.h"
#include "platform/office/ChartData.h"
#include "platform/office/LinkFormat.h"
#include "platform/office/Presentations.h"
#include "platform/office/Table.h"
#include "platform/pptx/PptxPresentation.h"
#include "platform/system/VirtualClock.h"
#include "platform/ui/ScriptedUi.h"

#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>

#include <functional>

namespace korrin::test {
namespace {

enum Button : std::int32_t { kClockButton = 3, kTextButton, kObjectButton, kGraphButton, kTableButton, kOffLineButton };

class ExampleLinkedFromPagesTest : public ShowHostFixture {
 protected:
  // Beside the example's data: a picture per region and a table naming them by file, read by a
  // connection "Photo files" (007) of the example.
  void addPhotoFiles() {
    QStringList rows;
    for (const auto& [region, colour] : {std::pair{"North", Qt::red}, std::pair{"South", Qt::blue}}) {
      QImage image(60, 60, QImage::Format_RGB32);
      image.fill(colour);
      const QString file = dir_ + QLatin1Char('/') + QLatin1String(region) + QStringLiteral(".png");
      EXPECT_TRUE(image.save(file));
      rows << QStringLiteral("('%1', '%2')").arg(QLatin1String(region), file);
    }
    changeData({QStringLiteral("CREATE TABLE photo_files (Region TEXT, File TEXT)"),
                QStringLiteral("INSERT INTO photo_files VALUES ") + rows.join(QLatin1Char(','))});
    const auto p = app_->Presentations()->Open(examplePath());
    clsConnection c;
    c.ConnectionTagNumber(QStringLiteral("007"));
    c.ConnectionType(clsConnection::kDatabase);
    c.ConnectionDescription(QStringLiteral("Photo files"));
    c.ConnectionString(QStringLiteral("Provider=SQLite;Data Source=sales.sqlite"));
    c.RecordsetSQL(QStringLiteral("SELECT Region, File FROM photo_files"));
    c.RecordsetColumns(QStringLiteral("*"));
    c.RecordsetRefreshRate(5000);  // read again during a show, as the example's own
    p->Tags()->Add(QStringLiteral("MUNDARIX CONNECTION007"), c.TagString());
    p->Save();
    p->Close();
  }

  // Selects the named shape of a slide in the window, as a click does.
  void selectShape(const std::shared_ptr<office::Presentation>& p, int slide, const QString& name) {
    const auto shapes = p->Slides()->Item(slide)->Shapes();
    for (std::int32_t i = 1; i <= shapes->Count(); ++i)
      if (shapes->Item(i)->Name() == name) {
        document_->showSlide(slide);
        select(p, {i}, slide);
        return;
      }
    ADD_FAILURE() << "no shape " << name.toStdString();
  }

  // Clicks a toolbar button whose page the script answers.
  void throughPage(Button button, const char* page, const std::function<void(QDialog&)>& answer) {
    bool shown = false;
    ui::ScriptedUi::current()->expectDialog(QString::fromLatin1(page), [&](QDialog& d) {
      shown = true;
      showActive(d);
      answer(d);
    });
    const auto control = toolbar()->Controls()->Item(button);
    EXPECT_TRUE(control->Enabled()) << page;
    control->Execute();
    EXPECT_TRUE(shown) << page;
  }

  static void pickListed(QDialog& d, const QString& name) {
    auto* list = control<QListWidget>(d, "lstConnectionList");
    const auto found = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    focusInto(list);
    list->setCurrentItem(found.front());
  }
  static void pickColumn(QDialog& d, const QString& connection, const QString& column, const QString& row) {
    chooseEntry(control<QComboBox>(d, "cmbActiveConnection"), connection);
    chooseEntry(control<QComboBox>(d, "cmbColumns"), column);
    auto* box = control<QLineEdit>(d, "txtRowIndex");
    typeInto(box, row);
    tabOut(box);
  }

  static QString cell(const std::shared_ptr<office::Shape>& table, int r, int c) {
    return text(table->Table()->Cell(r, c)->Shape());
  }
  static QStringList categories(const std::shared_ptr<office::Shape>& chart) {
    QStringList out;
    for (const QVariant& v : chart->Chart()->ChartData()->Read().categories) out << v.toString();
    return out;
  }
  static QString pictureFile(const std::shared_ptr<office::Shape>& picture) {
    const QString source = picture->LinkFormat()->SourceFullName();
    const QString local = QUrl(source).toLocalFile();
    return local.isEmpty() ? source : local;
  }
  // The shape of that name on whichever slide holds it.
  static std::shared_ptr<office::Shape> named(const std::shared_ptr<office::Presentation>& p, const QString& name) {
    for (std::int32_t s = 1; s <= p->Slides()->Count(); ++s) {
      const auto shapes = p->Slides()->Item(s)->Shapes();
      for (std::int32_t i = 1; i <= shapes->Count(); ++i)
        if (shapes->Item(i)->Name() == name) return shapes->Item(i);
    }
    return nullptr;
  }
  static QStringList dataTags(const std::shared_ptr<office::Presentation>& p) {
    QStringList found;
    auto scan = [&](const std::shared_ptr<office::Tags>& tags, const QString& owner) {
      for (std::int32_t i = 1; i <= tags->Count(); ++i)
        if (tags->Name(i).startsWith(QLatin1String("MUNDARIX"))) found << owner + QLatin1Char(':') + tags->Name(i);
    };
    scan(p->Tags(), QStringLiteral("presentation"));
    for (std::int32_t s = 1; s <= p->Slides()->Count(); ++s) {
      const auto slide = p->Slides()->Item(s);
      scan(slide->Tags(), QStringLiteral("slide %1").arg(s));
      for (std::int32_t i = 1; i <= slide->Shapes()->Count(); ++i)
        scan(slide->Shapes()->Item(i)->Tags(), slide->Shapes()->Item(i)->Name());
    }
    return found;
  }
};

TEST_F(ExampleLinkedFromPagesTest, LinkedThroughThePagesTheShapesLiveThroughTheShowAndTheOffLineCopy) {
  openExample();  // copies the example's files
  document_ = nullptr;
  host_->closeAll();
  addPhotoFiles();
  document_ = host_->openFile(examplePath());
  ASSERT_TRUE(document_);
  const std::shared_ptr<office::Presentation> p = document_->presentation();

  // A text box: the second region by revenue.
  selectShape(p, 1, QStringLiteral("Author"));
  throughPage(kTextButton, "frmTextFieldPropertyPage", [](QDialog& d) {
    pickColumn(d, QStringLiteral("Region totals"), QStringLiteral("Region"), QStringLiteral("2"));
    EXPECT_EQ(control<QLineEdit>(d, "txtPreview")->text(), QStringLiteral("South"));
    click(control<QPushButton>(d, "cmdClose"));
  });
  EXPECT_EQ(text(shape(p, 1, QStringLiteral("Author"))), QStringLiteral("South"));

  // A clock in place of the label beside it.
  selectShape(p, 1, QStringLiteral("Author Label"));
  throughPage(kClockButton, "frmClockPropertyPage", [](QDialog& d) {
    auto* formats = control<QListWidget>(d, "lstDatetimeFormats");
    focusInto(formats);
    formats->setCurrentRow(2);
    EXPECT_EQ(control<QLineEdit>(d, "txtPreview")->text(), QStringLiteral("3/5/2026"));
    click(control<QPushButton>(d, "cmdClose"));
  });
  EXPECT_EQ(text(shape(p, 1, QStringLiteral("Author Label"))), QStringLiteral("3/5/2026"));

  // The targets table and the chart read the region totals instead.
  selectShape(p, 4, QStringLiteral("Targets Table"));
  throughPage(kTableButton, "frmTablePropertyPage", [](QDialog& d) {
    pickListed(d, QStringLiteral("Region totals"));
    click(control<QPushButton>(d, "cmdClose"));
  });
  const auto table = shape(p, 4, QStringLiteral("Targets Table"));
  EXPECT_EQ(cell(table, 2, 1), QStringLiteral("North"));
  selectShape(p, 3, QStringLiteral("Monthly Revenue"));
  throughPage(kGraphButton, "frmGraphPropertyPage", [](QDialog& d) {
    pickListed(d, QStringLiteral("Region totals"));
    pressEnter(d);
  });
  const auto chart = shape(p, 3, QStringLiteral("Monthly Revenue"));
  EXPECT_EQ(categories(chart), (QStringList{"North", "South", "East", "West"}));

  // The photo named by a file column.
  selectShape(p, 3, QStringLiteral("Manager Photo"));
  throughPage(kObjectButton, "frmObjectFieldPropertyPage", [](QDialog& d) {
    pickColumn(d, QStringLiteral("Photo files"), QStringLiteral("File"), QStringLiteral("2"));
    click(control<QPushButton>(d, "cmdClose"));
  });
  const auto photo = shape(p, 3, QStringLiteral("Manager Photo"));
  EXPECT_EQ(pictureFile(photo), dir_ + QStringLiteral("/South.png"));

  // The kiosk show shows them, and refreshes them when the data changes.
  screen_ = host_->startShow(document_, false);
  ASSERT_TRUE(screen_);
  clock().runPosted();
  ASSERT_TRUE(show());
  EXPECT_EQ(text(shape(p, 1, QStringLiteral("Author"))), QStringLiteral("South"));
  EXPECT_EQ(text(shape(p, 1, QStringLiteral("Author Label"))), QStringLiteral("3/5/2026"));
  changeData({QStringLiteral("UPDATE monthly_sales SET Revenue = Revenue + 900000 WHERE Region = 'West'"),
              QStringLiteral("UPDATE photo_files SET File = '%1/North.png' WHERE Region = 'South'").arg(dir_)});
  EXPECT_TRUE(runUntil([&] { return text(shape(p, 1, QStringLiteral("Author"))) == QLatin1String("North"); }, 10000))
      << "West leads now; the second is North";
  EXPECT_TRUE(runUntil([&] { return cell(table, 2, 1) == QLatin1String("West"); }, 60000));
  EXPECT_TRUE(runUntil([&] { return categories(chart).value(0) == QLatin1String("West"); }, 60000));
  EXPECT_TRUE(runUntil([&] { return pictureFile(photo) == dir_ + QStringLiteral("/North.png"); }, 60000));
  clock().set(QDateTime(QDate(2026, 3, 6), QTime(8, 0, 0)));
  EXPECT_TRUE(runUntil([&] { return text(shape(p, 1, QStringLiteral("Author Label"))) == QLatin1String("3/6/2026"); },
                       60000));
  press(Qt::Key_Escape);
  clock().runPosted();
  ASSERT_FALSE(show());

  // The off-line copy of the result: the values as the show left them, no data settings.
  const std::int32_t open = app_->Presentations()->Count();
  ui::ScriptedUi::current()->expectDialog<frmSplash>([](frmSplash&) { clock().advance(100); });
  selectNothing();
  toolbar()->Controls()->Item(kOffLineButton)->Execute();
  ASSERT_EQ(app_->Presentations()->Count(), open + 1);
  const auto copy = app_->Presentations()->Item(open + 1);
  EXPECT_EQ(text(named(copy, QStringLiteral("Author"))), QStringLiteral("North"));
  EXPECT_EQ(text(named(copy, QStringLiteral("Author Label"))), QStringLiteral("3/6/2026"));
  EXPECT_EQ(cell(named(copy, QStringLiteral("Targets Table")), 2, 1), QStringLiteral("West"));
  EXPECT_EQ(categories(named(copy, QStringLiteral("Monthly Revenue"))).value(0), QStringLiteral("West"));
  // The linked picture is embedded in its place, beside the manager's name.
  bool embedded = false;
  for (std::int32_t s = 1; s <= copy->Slides()->Count(); ++s) {
    const auto shapes = copy->Slides()->Item(s)->Shapes();
    bool withManager = false, withPicture = false;
    for (std::int32_t i = 1; i <= shapes->Count(); ++i) {
      withManager = withManager || shapes->Item(i)->Name() == QLatin1String("Manager");
      withPicture = withPicture || shapes->Item(i)->Type() == office::msoPicture;
      EXPECT_NE(shapes->Item(i)->Type(), office::msoLinkedPicture) << "a link left in the copy";
    }
    embedded = embedded || (withManager && withPicture);
  }
  EXPECT_TRUE(embedded);
  EXPECT_EQ(dataTags(copy), QStringList());
  // The example keeps its links.
  EXPECT_EQ(shape(p, 1, QStringLiteral("Author"))->Tags()->Item(QStringLiteral("MUNDARIX COLUMN COLUMNNAME")),
            QStringLiteral("Region"));
  EXPECT_FALSE(dataTags(p).isEmpty());
}

}  // namespace
}  // namespace korrin::test
