// Every page and both format dialogs (each category) rendered offscreen in English and German:
// nothing shown is cut off or outside its window. The pictures are saved for a person to look
// at (the build folder's screens/pages/).
#include "pages/PageFixture.h"

#include "common/InterfaceLanguage.h"
#include "pages/frmClockPropertyPage.h"
#include "pages/FormatFields.h"
#include "pages/frmFormat.h"
#include "pages/frmGraphPropertyPage.h"
#include "pages/frmObjectFieldPropertyPage.h"
#include "pages/frmTableFormat.h"
#include "pages/frmTablePropertyPage.h"
#include "pages/frmTextFieldPropertyPage.h"
#include "platform/ui/ListFill.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>

using namespace korrin;
using namespace korrin::test;

namespace {

// Renders the property pages and format dialogs once per language and checks the layout of each.
// shoot shows a window, lets Qt finish the layout, has expectNothingCutOff measure its controls,
// and saves the picture under the view's name and the language. The fixture sets the language
// before a test makes its windows, and puts a text field, a table, a chart and a linked picture on
// the slide in that order. The select calls rely on those positions, 1 to 4.
void expectNothingCutOff(QWidget& window, const std::string& what) {
  const QRect inside = window.rect();
  for (QWidget* w : window.findChildren<QWidget*>()) {
    // Controls hidden inside the window and those without an object name are left out, the latter
    // because a failure could not say which one it means.
    if (!w->isVisibleTo(&window) || w->objectName().isEmpty()) continue;
    // A control's own position is relative to its parent, so it is mapped to the window: one at
    // (10, 5) in a group at (100, 40) lies at (110, 45).
    const QRect at(w->mapTo(&window, QPoint(0, 0)), w->size());
    EXPECT_TRUE(inside.contains(at)) << what << ": " << w->objectName().toStdString() << " lies outside the window";
    // An arrow button has no text to cut off. It has still passed the check against the window's
    // edges.
    if (auto* arrow = qobject_cast<QToolButton*>(w); arrow && arrow->arrowType() != Qt::NoArrow) continue;
    QSize needed;
    if (auto* l = qobject_cast<QLabel*>(w)) {
      // A wrapped label can trade width for height, so its size hint is no fixed need, and a label
      // with a picture has no text to measure.
      if (l->wordWrap() || !l->pixmap().isNull()) continue;
      needed = l->sizeHint();
    } else if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) {
      // The size hint of a line edit asks for room for many characters, more than it must have.
      // The minimum hint is the fair limit for fields and buttons.
      needed = w->minimumSizeHint();
    } else {
      continue;
    }
    EXPECT_GE(w->width(), needed.width()) << what << ": " << w->objectName().toStdString() << " is cut off";
    EXPECT_GE(w->height(), needed.height()) << what << ": " << w->objectName().toStdString() << " is cut off in height";
  }
}

void shoot(QWidget& window, const QString& name) {
  showActive(window);
  // Pending layout and paint events run first, so that sizes are final when they are measured and
  // grabbed.
  QCoreApplication::processEvents();
  const QString what = name + QLatin1Char('-') + gLanguage;
  expectNothingCutOff(window, what.toStdString());
  QDir().mkpath(QStringLiteral(KORRIN_SCREENS_DIR));
  EXPECT_TRUE(window.grab().save(QStringLiteral(KORRIN_SCREENS_DIR "/") + what + QStringLiteral(".png")));
}

class ScreenshotTest : public PageFixture,
                       public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    // Set before any window exists, so that the texts and the sizes measured are those of the
    // tested language.
    modDeclares::SetLanguage(QString::fromLatin1(GetParam()));
    PresentationBuilder b = dataDeck();
    SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
    s.add(textField(QStringLiteral("Text"), QStringLiteral("001"), QStringLiteral("Amount"), 1));
    s.add(ShapeSpec::table(QStringLiteral("Table"), {{"a", "b"}, {"c", "d"}}));
    ShapeSpec chart = ShapeSpec::of(ShapeSpec::Kind::Chart, QStringLiteral("Chart")).at(300, 40, 300, 200);
    chart.cells = {{"", "S"}, {"a", "1"}};
    s.add(chart);
    ShapeSpec picture = ShapeSpec::of(ShapeSpec::Kind::LinkedPicture, QStringLiteral("Picture"));
    picture.target = QStringLiteral("file:///srv/none.png");
    s.add(picture);
    openModel(b);
    addConnection(QStringLiteral("001"), figures(), QStringLiteral("SELECT Region, Amount, Day FROM t"),
                  QStringLiteral("Sales figures of the regions"));
  }
  void TearDown() override {
    // The language outlasts the fixture, so English is restored for tests that run afterwards.
    modDeclares::SetLanguage(QStringLiteral("EN"));
    PageFixture::TearDown();
  }
};

TEST_P(ScreenshotTest, EveryPage) {
  select({1});
  // The page is a temporary that is destroyed at the end of this statement, before the next one
  // opens.
  shoot(*openPage<pages::frmTextFieldPropertyPage>("frmTextFieldPropertyPage"), QStringLiteral("text-page"));
  shoot(*openPage<pages::frmClockPropertyPage>("frmClockPropertyPage"), QStringLiteral("clock-page"));
  select({2});
  {
    auto table = openPage<pages::frmTablePropertyPage>("frmTablePropertyPage", true);
    // Picking a connection enables OK and the format button, so they are rendered in their usable
    // state.
    control<QListWidget>(*table, "lstConnectionList")->setCurrentRow(0);
    shoot(*table, QStringLiteral("table-page"));
  }
  select({3});
  shoot(*openPage<pages::frmGraphPropertyPage>("frmGraphPropertyPage", true), QStringLiteral("graph-page"));
  select({4});
  {
    auto object = openPage<pages::frmObjectFieldPropertyPage>("frmObjectFieldPropertyPage");
    // This option makes the folder and extension boxes usable for the picture.
    click(control<QRadioButton>(*object, "optFilename"));
    shoot(*object, QStringLiteral("object-page"));
  }
}

TEST_P(ScreenshotTest, BothFormatDialogsInEveryCategory) {
  // The names follow the rows of lbCategory, as the loop uses one index for both.
  const char* const names[] = {"general", "number", "currency", "date", "time", "percentage", "custom"};
  for (int c = 0; c < 7; ++c) {
    pages::frmFormat value;
    value.sValue(QStringLiteral("1234.5"));
    value.sFormat(QString());
    value.fields().lbCategory->setCurrentRow(c);
    shoot(value, QStringLiteral("format-") + QLatin1String(names[c]));
    pages::frmTableFormat table;
    ui::fillList(*table.ComboColumn, {QStringLiteral("Region"), QStringLiteral("Amount")});
    table.ComboColumn->setCurrentIndex(0);
    // Entry 0 stays empty, so entry i belongs to the i-th column, counted from 1.
    table.Formats({QString(), QStringLiteral("Region"), QStringLiteral("Amount")});
    table.fields().lbCategory->setCurrentRow(c);
    shoot(table, QStringLiteral("table-format-") + QLatin1String(names[c]));
  }
}

// Decimals beyond the arrows' reach, and a box that holds no count: the sample, or the word
// that takes its place.
TEST_P(ScreenshotTest, DecimalsBeyondTheArrowsAndDecimalsThatDoNotRead) {
  const QString sep = QStringLiteral("\n");
  pages::frmFormat value;
  value.sValue(QStringLiteral("1234.5"));
  // The format's fields are joined by line feeds: category row 1, which is number, then 12 decimal
  // places, then a third field.
  value.sFormat("1" + sep + "12" + sep + "1");
  shoot(value, QStringLiteral("format-number-12-places"));
  value.fields().txtDecimalPlaces->setText(QStringLiteral("x"));
  shoot(value, QStringLiteral("format-number-unreadable"));
  pages::frmTableFormat table;
  ui::fillList(*table.ComboColumn, {QStringLiteral("Region"), QStringLiteral("Amount")});
  table.ComboColumn->setCurrentIndex(0);
  // A column's entry starts with its name, followed by the format: here category row 2, currency,
  // with 12 places.
  table.Formats({QString(), "Region" + sep + "2" + sep + "12" + sep + "1" + sep + "$" + sep + "1", QStringLiteral("Amount")});
  shoot(table, QStringLiteral("table-format-currency-12-places"));
  table.fields().txtDecimalPlaces->setText(QString());
  shoot(table, QStringLiteral("table-format-unreadable"));
}

// The object page with "No preview" ticked, then unticked again: the reference is shown.
TEST_P(ScreenshotTest, ObjectPageWithThePreviewOffAndOnAgain) {
  select({4});
  auto object = openPage<pages::frmObjectFieldPropertyPage>("frmObjectFieldPropertyPage");
  click(control<QRadioButton>(*object, "optFilename"));
  auto* noPreview = control<QCheckBox>(*object, "chkNoPreview");
  click(noPreview);
  shoot(*object, QStringLiteral("object-page-no-preview"));
  click(noPreview);
  // A name of its own keeps this picture from overwriting the one with the preview off.
  shoot(*object, QStringLiteral("object-page-preview-again"));
}

// Each test of the suite runs twice, and the parameter goes to SetLanguage in SetUp.
INSTANTIATE_TEST_SUITE_P(Languages, ScreenshotTest, ::testing::Values("EN", "DE"));

}  // namespace
