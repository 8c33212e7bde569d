// Every connection editor rendered offscreen in English and German: no caption, label, box or
// button is cut off or pushed outside its window. The pictures are saved for a person to look
// at (the build folder's screens/).
#include "connection_dialogs/DialogDriver.h"
#include "connections/ConnectionStringEditor.h"
#include "connections/frmDatabaseConnection.h"
#include "connections/frmExcelConnection.h"
#include "connections/frmTextFileConnection.h"

#include "common/InterfaceLanguage.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace korrin;
using namespace korrin::test;

namespace {

// Fails for every shown control whose text needs more room than it got, or that lies
// (partly) outside the window.
void expectNothingCutOff(QWidget& window, const QString& what) {
  const QRect inside = window.rect();
  for (QWidget* w : window.findChildren<QWidget*>()) {
    // isVisibleTo ignores whether the window itself is on screen, so only controls hidden within
    // the dialog are left out.
    if (!w->isVisibleTo(&window) || w->objectName().isEmpty()) continue;
    // Controls inside a group box have positions relative to that box, so they are mapped to the
    // window before the comparison.
    const QRect at(w->mapTo(&window, QPoint(0, 0)), w->size());
    EXPECT_TRUE(inside.contains(at)) << what.toStdString() << ": " << w->objectName().toStdString()
                                     << " lies outside the window";
    QSize needed;
    // Must come before the button branch below: a QToolButton is a QAbstractButton too and would
    // be measured there.
    if (auto* arrow = qobject_cast<QToolButton*>(w); arrow && arrow->arrowType() != Qt::NoArrow)
      continue;  // an arrow is drawn to the size it gets
    if (auto* l = qobject_cast<QLabel*>(w))
      needed = l->sizeHint();
    else if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))
      needed = w->minimumSizeHint();
    else
      continue;
    // A button that asks for 80 pixels and got 72 fails here.
    EXPECT_GE(w->width(), needed.width()) << what.toStdString() << ": " << w->objectName().toStdString()
                                          << " is cut off (" << w->width() << " < " << needed.width() << ")";
    EXPECT_GE(w->height(), needed.height()) << what.toStdString() << ": " << w->objectName().toStdString()
                                            << " is cut off in height";
  }
}

// Shows the window, checks its layout and saves the picture as name-language.png. A failed check
// does not stop the picture, so the fault can be seen in it.
void shoot(QWidget& window, const QString& name, const QString& language) {
  showActive(window);
  QCoreApplication::processEvents();
  const QString what = name + "-" + language;
  expectNothingCutOff(window, what);
  QDir().mkpath(QStringLiteral(KORRIN_SCREENS_DIR));
  EXPECT_TRUE(window.grab().save(QStringLiteral(KORRIN_SCREENS_DIR "/") + what + ".png"));
}

class Screenshots : public DialogTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    // The base sets the language to English, so the test's own language has to follow it, and both
    // come before any dialog is built.
    DialogTest::SetUp();
    language = QString::fromUtf8(GetParam());
    modDeclares::SetLanguage(language);
    makeSqliteDatabase(dir + "/sales.db", {"CREATE TABLE Sales(Region TEXT, Amount REAL)",
                                           "CREATE TABLE Products(Name TEXT)",
                                           "CREATE VIEW BigSales AS SELECT * FROM Sales"});
    makeWorkbook(dir + "/figures.xlsx", {{"Sheet1", {{"Region"}, {"North"}}}, {"My Sheet", {{"Name"}}}});
  }
  QString language;
};

}  // namespace

TEST_P(Screenshots, DatabaseConnection) {
  // "Products" is the name of a table and selects the table option; the statement has three lines
  // and fills the other box. The two layouts get a picture each.
  for (const bool statement : {false, true}) {
    frmDatabaseConnection d;
    d.ActivePresentationName(presentation);
    d.ConnectionName(QStringLiteral("Sales figures"));
    d.ConnectionString(QStringLiteral("Provider=SQLite;Data Source=sales.db"));
    d.RefreshRate(5000);
    d.SQL(statement ? QStringLiteral("SELECT Region, SUM(Amount) AS Total\r\nFROM Sales\r\nGROUP BY Region")
                    : QStringLiteral("Products"));
    shoot(d, statement ? "database-statement" : "database-table", language);
  }
}

TEST_P(Screenshots, ExcelConnection) {
  frmExcelConnection d;
  d.ActivePresentationName(presentation);
  d.ConnectionName(QStringLiteral("Figures"));
  d.ExcelFileString(QStringLiteral("figures.xlsx"));
  // The sheet is named with a "$" after the name it has in the workbook, "My Sheet".
  d.ExcelSheet(QStringLiteral("My Sheet$"));
  d.ExcelRange(QStringLiteral("A1:D20"));
  d.FirstRowFieldNames(true);
  shoot(d, "excel", language);
}

TEST_P(Screenshots, TextFileConnection) {
  frmTextFileConnection d;
  d.ConnectionName(QStringLiteral("Prices"));
  // The fixture creates no such file, so the picture shows the dialog with a path that leads
  // nowhere.
  d.TextFileString(QStringLiteral("../data/prices.txt"));
  d.FirstRowFieldNames(true);
  shoot(d, "textfile", language);
}

TEST_P(Screenshots, ConnectionStringEditor) {
  // One string for each form of the editor: a SQLite file, an ODBC driver in braces with the short
  // UID and PWD keys, and a PostgreSQL server with host and port. None of them is connected to
  // here.
  const struct {
    const char* name;
    const char* string;
  } cases[] = {
      {"editor-sqlite", "Provider=SQLite;Data Source=sales.db"},
      {"editor-odbc", "Driver={SQLite3};UID=ann;PWD=secret;Database=/srv/data/sales.db"},
      {"editor-postgresql", "Provider=PostgreSQL;Host=db.example.org;Port=5432;Database=sales;User ID=ann;Password=secret"},
  };
  for (const auto& k : cases) {
    ConnectionStringEditor e;
    e.ConnectionString(QString::fromUtf8(k.string));
    shoot(e, k.name, language);
  }
}

// Runs the four tests once per language. Each language gives seven pictures: two of the database
// dialog, one each of the workbook and text-file dialogs and three of the editor.
INSTANTIATE_TEST_SUITE_P(Languages, Screenshots, ::testing::Values("EN", "DE"));
