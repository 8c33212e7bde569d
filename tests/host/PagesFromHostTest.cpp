// A user's session with the real shape pages, opened from the add-in's toolbar: a text box, a
// table, a chart, a picture named by a file column and a clock are linked one by one and show
// their values at once; the host's save road, closing and opening again bring the values back;
// the off-line copy made from the toolbar keeps the values and drops every data setting.
#include "HostFixture.h"

#include "connection_dialogs/DialogControls.h"
#include "connection_dialogs/DialogDriver.h"
#include "connections/clsConnection.h"
#include "model/frmSplash.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/Cell.h"
#include "platform/office/Chart.h"
#include "platform/office/ChartData.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/LinkFormat.h"
#include "platform/office/Presentations.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/Table.h"
#include "platform/office/Tags.h"
#include "platform/system/VirtualClock.h"
#include "platform/ui/ScriptedUi.h"

#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#include <functional>

namespace korrin::test {
namespace {

// Positions of the shapes on slide 1 and the toolbar's buttons that open their pages.
enum ShapeAt : std::int32_t { kText = 1, kTable, kChart, kPicture, kClock };
// Enumerators without a number count on from the one before, so the text button is 4, the table
// button 7 and kOffLineButton 8. The values go straight to Controls()->Item(), so a change in the
// toolbar's order has to be followed here.
enum Button : std::int32_t { kClockButton = 3, kTextButton, kObjectButton, kGraphButton, kTableButton, kOffLineButton };

// unlinkedDeck() builds the deck, steps() holds the script for each shape, and linkEveryKind()
// plays the script through the toolbar. Both tests start from linkEveryKind() and call connect()
// before it. The placeholder contents in the deck differ from the expected data, so a check can't
// pass on a shape that was left unlinked.
class PagesFromHostTest : public HostFixture {
 protected:
  void SetUp() override {
    // The clock is set to a fixed moment so that the clock shape's text can be compared literally:
    // this date reads 6/2/2025 in the format the script picks.
    HostFixture::SetUp();
    // 2 June 2025, 14:05:09 local time.
    clock().set(QDateTime(QDate(2025, 6, 2), QTime(14, 5, 9)));
  }

  // Two pictures beside the data, and a table naming them by full path, one per region.
  QString photos() {
    // The photos table goes into the same SQLite file that holds table t, so one data source
    // string serves both connections.
    const QString db = database();
    QStringList rows;
    // The checks tell the two pictures apart by file name; the colours are not compared.
    for (const auto& [region, color] : {std::pair{"North", Qt::red}, std::pair{"South", Qt::blue}}) {
      QImage image(40, 20, QImage::Format_RGB32);
      image.fill(color);
      const QString file = dir_ + QLatin1Char('/') + QLatin1String(region) + QStringLiteral(".png");
      // No format is passed, so Qt takes PNG from the file's suffix.
      EXPECT_TRUE(image.save(file));
      rows << QStringLiteral("('%1', '%2')").arg(QLatin1String(region), file);
    }
    // addDatabase() replaces a connection already registered under the same name, so a fresh UUID
    // keeps this one apart from whatever else is open in the process.
    const QString name = QUuid::createUuid().toString();
    {
      // The inner block ends the life of d before removeDatabase() is called. Qt warns that a
      // connection is still in use, and its queries stop working, if a QSqlDatabase copy is alive
      // at that point.
      QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      d.setDatabaseName(db);
      EXPECT_TRUE(d.open());
      // The order matters, as the INSERT needs the table. Both rows go in with one statement,
      // North first and South second, which makes South.png the file in row 2.
      for (const QString& s : {QStringLiteral("CREATE TABLE photos (Region TEXT, File TEXT)"),
                               QStringLiteral("INSERT INTO photos VALUES ") + rows.join(QLatin1Char(','))}) {
        QSqlQuery q(d);
        EXPECT_TRUE(q.exec(s)) << q.lastError().text().toStdString();
      }
      d.close();
    }
    QSqlDatabase::removeDatabase(name);
    return db;
  }

  // Slide 1 holds an unlinked shape of each kind; "Sales" (001) reads the regions' revenue,
  // "Photos" (002) the pictures' files.
  PresentationBuilder unlinkedDeck() {
    PresentationBuilder b;
    // With version 12 the deck counts as current, so opening it brings no migration and no
    // compatibility message that the script would have to answer.
    b.presentationTags.emplace_back(QStringLiteral("MUNDARIX VERSION"), QStringLiteral("12"));
    const QString db = photos();
    int n = 0;
    for (const auto& [description, sql] : {std::pair{"Sales", "SELECT Region, Revenue FROM t"},
                                           std::pair{"Photos", "SELECT Region, File FROM photos"}}) {
      clsConnection c;
      // The number is padded to three digits, so n = 1 gives 001 and the record is stored under
      // MUNDARIX CONNECTION001.
      const QString key = QStringLiteral("%1").arg(++n, 3, 10, QLatin1Char('0'));
      c.ConnectionTagNumber(key);
      c.ConnectionType(clsConnection::kDatabase);
      c.ConnectionDescription(QString::fromLatin1(description));
      c.ConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + db);
      c.RecordsetSQL(QString::fromLatin1(sql));
      c.RecordsetColumns(QStringLiteral("*"));
      // TagString() turns the connection's settings into the text of the tag, so it is called
      // after the last setter; a value set later would not reach the deck.
      b.presentationTags.emplace_back(QStringLiteral("MUNDARIX CONNECTION") + key, c.TagString());
    }
    // The shapes are added in the order of ShapeAt, because shapeOf() finds them by position.
    // Adding one in between, or swapping two, means changing that enum as well.
    SlideSpec& slide = b.addSlide(QStringLiteral("Blank"));
    slide.add(ShapeSpec::textBox(QStringLiteral("Revenue"), QStringLiteral("typed")));
    // Three rows by two columns, while the query returns two records. The checks read rows 1 and 2
    // and leave the third alone.
    slide.add(ShapeSpec::table(QStringLiteral("Regions"),
                               std::vector<std::vector<QString>>(3, std::vector<QString>(2, QStringLiteral("x")))));
    ShapeSpec chart = ShapeSpec::of(ShapeSpec::Kind::Chart, QStringLiteral("Chart")).at(40, 200, 400, 300);
    // The series name, the categories and the numbers all differ from the query's result, so old
    // chart data can't be taken for linked data.
    chart.cells = {{"", "Old"}, {"a", "1"}, {"b", "2"}};
    slide.add(std::move(chart));
    ShapeSpec picture = ShapeSpec::of(ShapeSpec::Kind::LinkedPicture, QStringLiteral("Photo"));
    picture.target = QStringLiteral("file:///srv/none.png");
    slide.add(std::move(picture));
    slide.add(ShapeSpec::textBox(QStringLiteral("Clock"), QStringLiteral("(clock)")));
    return b;
  }

  QString cell(const std::shared_ptr<office::Presentation>& p, std::int32_t r, std::int32_t c) const {
    // Rows and columns count from 1. The expected values have North in row 1, so the data start in
    // the table's first row with no line of column names above them.
    return textOf(shapeOf(p, kTable)->Table()->Cell(r, c)->Shape());
  }
  QString pictureFile(const std::shared_ptr<office::Presentation>& p) const {
    const QString source = shapeOf(p, kPicture)->LinkFormat()->SourceFullName();
    const QString local = QUrl(source).toLocalFile();
    return local.isEmpty() ? source : local;
  }
  static QStringList categories(const std::shared_ptr<office::Shape>& chart) {
    QStringList out;
    for (const QVariant& v : chart->Chart()->ChartData()->Read().categories) out << v.toString();
    return out;
  }
  static QStringList firstSeries(const std::shared_ptr<office::Shape>& chart) {
    QStringList out;
    const auto table = chart->Chart()->ChartData()->Read();
    // Calling front() on an empty list is undefined, so a chart without series yields an empty
    // list and the comparison fails in the ordinary way.
    if (!table.values.empty())
      for (const QVariant& v : table.values.front()) out << v.toString();
    return out;
  }

  // What a user sees in the shapes once everything is linked, the clock showing the given date.
  void expectValues(const std::shared_ptr<office::Presentation>& p, const QString& date) {
    // 20 is the Revenue of the second record, South, because the text box is linked to row 2. The
    // picture is linked to row 2 of photos in the same way, hence South.png.
    EXPECT_EQ(textOf(shapeOf(p, kText)), QStringLiteral("20"));
    EXPECT_EQ((QStringList{cell(p, 1, 1), cell(p, 1, 2), cell(p, 2, 1), cell(p, 2, 2)}),
              (QStringList{"North", "10.5", "South", "20"}));
    EXPECT_EQ(categories(shapeOf(p, kChart)), (QStringList{"North", "South"}));
    EXPECT_EQ(firstSeries(shapeOf(p, kChart)), (QStringList{"10.5", "20"}));
    EXPECT_EQ(pictureFile(p), dir_ + QStringLiteral("/South.png"));
    EXPECT_EQ(textOf(shapeOf(p, kClock)), date);
  }

  // One step of the session: the shape selected, the toolbar's button clicked, the real page
  // answered by the script, and what the shape shows as soon as the page is closed.
  struct Step {
    // Names the step in a failure's trace, since all steps run through the same loop.
    const char* kind;
    ShapeAt shape;
    Button button;
    const char* page;
    // Runs while the page is open and has to close it, because the toolbar's Execute() is expected
    // to be over before check is called.
    std::function<void(QDialog&)> answer;
    std::function<void(const std::shared_ptr<office::Presentation>&)> check;
  };

  std::vector<Step> steps() {
    const auto pickConnection = [](QDialog& d, const QString& name) {
      auto* list = control<QListWidget>(d, "lstConnectionList");
      const auto found = list->findItems(name, Qt::MatchExactly);
      // ASSERT leaves only this lambda. The calling step still goes on to close its page, so a
      // missing connection is reported here and again by the step's check.
      ASSERT_EQ(found.size(), 1) << name.toStdString();
      focusInto(list);
      list->setCurrentItem(found.front());
    };
    return {
        {"text box", kText, kTextButton, "frmTextFieldPropertyPage",
         [](QDialog& d) {
           // Connection, column and row together pick one value: Sales, Revenue and row 2 give 20.
           chooseEntry(control<QComboBox>(d, "cmbActiveConnection"), QStringLiteral("Sales"));
           chooseEntry(control<QComboBox>(d, "cmbColumns"), QStringLiteral("Revenue"));
           auto* row = control<QLineEdit>(d, "txtRowIndex");
           typeInto(row, QStringLiteral("2"));
           // The focus leaves the row field before the preview is read, so the typed row has been
           // taken over by then.
           tabOut(row);
           EXPECT_EQ(control<QLineEdit>(d, "txtPreview")->text(), QStringLiteral("20"));
           click(control<QPushButton>(d, "cmdClose"));
         },
         [](const auto& p) { EXPECT_EQ(textOf(shapeOf(p, kText)), QStringLiteral("20")); }},
        {"table", kTable, kTableButton, "frmTablePropertyPage",
         [=](QDialog& d) {
           pickConnection(d, QStringLiteral("Sales"));
           click(control<QPushButton>(d, "cmdClose"));
         },
         [this](const auto& p) {
           EXPECT_EQ((QStringList{cell(p, 1, 1), cell(p, 1, 2), cell(p, 2, 1), cell(p, 2, 2)}),
                     (QStringList{"North", "10.5", "South", "20"}));
         }},
        {"chart", kChart, kGraphButton, "frmGraphPropertyPage",
         [=](QDialog& d) {
           pickConnection(d, QStringLiteral("Sales"));
           // This page is closed with Enter where the others click cmdClose, so the keyboard way
           // is covered too.
           pressEnter(d);
         },
         [](const auto& p) {
           EXPECT_EQ(categories(shapeOf(p, kChart)), (QStringList{"North", "South"}));
           EXPECT_EQ(firstSeries(shapeOf(p, kChart)), (QStringList{"10.5", "20"}));
         }},
        {"picture from a file column", kPicture, kObjectButton, "frmObjectFieldPropertyPage",
         [](QDialog& d) {
           chooseEntry(control<QComboBox>(d, "cmbActiveConnection"), QStringLiteral("Photos"));
           chooseEntry(control<QComboBox>(d, "cmbColumns"), QStringLiteral("File"));
           // The script does not click this option; it has to be preselected. It suits the File
           // column, which holds folder, name and extension together.
           EXPECT_TRUE(control<QRadioButton>(d, "optFolderFilenameExtension")->isChecked());
           auto* row = control<QLineEdit>(d, "txtRowIndex");
           typeInto(row, QStringLiteral("2"));
           tabOut(row);
           click(control<QPushButton>(d, "cmdClose"));
         },
         [this](const auto& p) { EXPECT_EQ(pictureFile(p), dir_ + QStringLiteral("/South.png")); }},
        {"clock", kClock, kClockButton, "frmClockPropertyPage",
         [](QDialog& d) {
           auto* formats = control<QListWidget>(d, "lstDatetimeFormats");
           focusInto(formats);
           // Rows of a list widget count from 0, so this is the third format. It is stored in the
           // shape's tag as Short Date, which the first test reads after reopening.
           formats->setCurrentRow(2);
           EXPECT_EQ(control<QLineEdit>(d, "txtPreview")->text(), QStringLiteral("6/2/2025"));
           click(control<QPushButton>(d, "cmdClose"));
         },
         [](const auto& p) { EXPECT_EQ(textOf(shapeOf(p, kClock)), QStringLiteral("6/2/2025")); }},
    };
  }

  // The whole deck linked from the toolbar, each shape checked the moment its page closes.
  std::shared_ptr<office::Presentation> linkEveryKind() {
    const auto p = openDeck(unlinkedDeck());
    for (const Step& s : steps()) {
      SCOPED_TRACE(s.kind);
      // The selection comes before the button is looked at, since it is what enables the button
      // and tells the page which shape to link.
      select(p, {s.shape});
      bool shown = false;
      // The answer is registered before Execute() opens the page. It captures s and shown by
      // reference, which holds because it runs within this pass of the loop.
      ui::ScriptedUi::current()->expectDialog(QString::fromLatin1(s.page), [&](QDialog& d) {
        shown = true;
        showActive(d);
        s.answer(d);
      });
      const auto button = toolbar()->Controls()->Item(s.button);
      EXPECT_TRUE(button->Enabled()) << "a selected shape enables its page's button";
      button->Execute();
      // Without this flag a button that opened no page would show up only as a wrong value in the
      // shape.
      EXPECT_TRUE(shown);
      s.check(p);
    }
    return p;
  }

  static QStringList dataTags(const std::shared_ptr<office::Tags>& tags, const QString& owner) {
    QStringList found;
    // Tags count from 1. Each hit is written with its owner, such as presentation:MUNDARIX
    // VERSION, so a failed comparison tells where a tag was left behind.
    for (std::int32_t i = 1; i <= tags->Count(); ++i)
      if (tags->Name(i).startsWith(QLatin1String("MUNDARIX"))) found << owner + QLatin1Char(':') + tags->Name(i);
    return found;
  }
  static QStringList everyDataTag(const std::shared_ptr<office::Presentation>& p) {
    // Tags sit on three levels, and all three are searched: the presentation, its slides, and the
    // shapes on each slide.
    QStringList found = dataTags(p->Tags(), QStringLiteral("presentation"));
    for (std::int32_t s = 1; s <= p->Slides()->Count(); ++s) {
      const auto slide = p->Slides()->Item(s);
      found << dataTags(slide->Tags(), QStringLiteral("slide %1").arg(s));
      for (std::int32_t i = 1; i <= slide->Shapes()->Count(); ++i)
        found << dataTags(slide->Shapes()->Item(i)->Tags(), slide->Shapes()->Item(i)->Name());
    }
    return found;
  }
};

TEST_F(PagesFromHostTest, EveryKindLinkedFromTheToolbarShowsItsValueAndKeepsItThroughSaveAndReopening) {
  connect();
  const auto p = linkEveryKind();
  expectValues(p, QStringLiteral("6/2/2025"));
  EXPECT_EQ(p->Saved(), office::msoFalse) << "linking changed the presentation";

  // The path is read while the presentation is open, as it is needed after close() to open the
  // same file again.
  const QString path = p->FullName();
  save(p);
  EXPECT_EQ(p->Saved(), office::msoTrue);
  // Saving puts blanks into the file, so this makes sure the open window got its values back.
  expectValues(p, QStringLiteral("6/2/2025"));
  close(p);

  // A day later the values come back from the data, the clock with the new day.
  clock().set(QDateTime(QDate(2025, 6, 3), QTime(9, 0, 0)));
  // The clock was moved on before opening, so 6/3/2025 can only come from a fresh fill and not
  // from text kept in the file.
  const auto again = openFile(path);
  expectValues(again, QStringLiteral("6/3/2025"));
  EXPECT_EQ(shapeOf(again, kText)->Tags()->Item(QStringLiteral("MUNDARIX COLUMN COLUMNNAME")), QStringLiteral("Revenue"));
  EXPECT_EQ(shapeOf(again, kClock)->Tags()->Item(QStringLiteral("MUNDARIX COLUMN DATE FORMAT")),
            QStringLiteral("Short Date"));
}

TEST_F(PagesFromHostTest, TheOffLineCopyOfTheLinkedDeckHoldsTheValuesAndNoDataSettings) {
  connect();
  const auto p = linkEveryKind();
  // The count from before the copy gives its position: a new presentation is appended, so it is
  // found at open + 1.
  const std::int32_t open = app_->Presentations()->Count();

  ui::ScriptedUi::current()->expectDialog<frmSplash>([](frmSplash&) {
    clock().advance(100);  // the progress window's first tick makes the copy
  });
  toolbar()->Controls()->Item(kOffLineButton)->Execute();

  // ASSERT rather than EXPECT, because the next line fetches the item at this very position.
  ASSERT_EQ(app_->Presentations()->Count(), open + 1);
  const auto copy = app_->Presentations()->Item(open + 1);
  EXPECT_EQ(copy->Slides()->Count(), p->Slides()->Count());
  EXPECT_EQ(textOf(shapeOf(copy, kText)), QStringLiteral("20"));
  EXPECT_EQ((QStringList{cell(copy, 1, 1), cell(copy, 1, 2), cell(copy, 2, 1), cell(copy, 2, 2)}),
            (QStringList{"North", "10.5", "South", "20"}));
  EXPECT_EQ(categories(shapeOf(copy, kChart)), (QStringList{"North", "South"}));
  EXPECT_EQ(firstSeries(shapeOf(copy, kChart)), (QStringList{"10.5", "20"}));
  EXPECT_EQ(textOf(shapeOf(copy, kClock)), QStringLiteral("6/2/2025"));
  EXPECT_EQ(shapeOf(copy, kPicture)->Type(), office::msoPicture) << "the linked picture is embedded";
  EXPECT_EQ(everyDataTag(copy), QStringList());
  // The original is still linked and shows the same.
  expectValues(p, QStringLiteral("6/2/2025"));
  // Also shows that everyDataTag() does find tags in a linked deck, so its empty result for the
  // copy means something.
  EXPECT_FALSE(everyDataTag(p).isEmpty());
}

}  // namespace
}  // namespace korrin::test
