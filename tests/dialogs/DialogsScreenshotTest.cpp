// Both dialogs rendered offscreen on every tab in English and German: no caption, list, box
// or button is cut off or pushed outside its window. The pictures are saved for a person to
// look at (the build folder's screens/).
#include "DialogsFixture.h"

#include "common/InterfaceLanguage.h"
#include "dialogs/frmSlidePropertyPage.h"
#include "dialogs/frmSlideShowPropertyPage.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace korrin::test {
namespace {

// Fails for every shown control whose text needs more room than it got, or that lies
// (partly) outside the window.
void expectNothingCutOff(QWidget& window, const QString& what) {
  const QRect inside = window.rect();
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&window) || w->objectName().isEmpty()) continue;
    const QRect at(w->mapTo(&window, QPoint(0, 0)), w->size());
    EXPECT_TRUE(inside.contains(at)) << what.toStdString() << ": " << w->objectName().toStdString()
                                     << " lies outside the window";
    QSize needed;
    if (auto* arrow = qobject_cast<QToolButton*>(w); arrow && arrow->arrowType() != Qt::NoArrow) continue;
    if (auto* tabs = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < tabs->count(); ++i) {
        const int text = tabs->fontMetrics().horizontalAdvance(tabs->tabText(i));
        EXPECT_GT(tabs->tabRect(i).width(), text) << what.toStdString() << ": tab " << i << " is cut off";
      }
      continue;
    }
    if (auto* frame = qobject_cast<QGroupBox*>(w)) {
      EXPECT_GE(frame->width(), frame->fontMetrics().horizontalAdvance(frame->title()))
          << what.toStdString() << ": " << w->objectName().toStdString() << " title is cut off";
      continue;
    }
    if (auto* l = qobject_cast<QLabel*>(w))
      needed = l->sizeHint();
    else if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w))
      needed = w->minimumSizeHint();
    else
      continue;
    EXPECT_GE(w->width(), needed.width()) << what.toStdString() << ": " << w->objectName().toStdString()
                                          << " is cut off (" << w->width() << " < " << needed.width() << ")";
    EXPECT_GE(w->height(), needed.height()) << what.toStdString() << ": " << w->objectName().toStdString()
                                            << " is cut off in height";
  }
  // Every list row fits its list.
  for (QListWidget* list : window.findChildren<QListWidget*>()) {
    if (!list->isVisibleTo(&window)) continue;
    for (int r = 0; r < list->count(); ++r)
      EXPECT_LE(list->fontMetrics().horizontalAdvance(list->item(r)->text()), list->viewport()->width())
          << what.toStdString() << ": row " << r << " of " << list->objectName().toStdString();
  }
}

void shoot(QWidget& window, const QString& what) {
  QCoreApplication::processEvents();
  expectNothingCutOff(window, what);
  QDir().mkpath(QStringLiteral(KORRIN_SCREENS_DIR));
  EXPECT_TRUE(window.grab().save(QStringLiteral(KORRIN_SCREENS_DIR "/") + what + QStringLiteral(".png")));
}

void chooseTab(QTabBar* tabs, int index) {
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
  QCoreApplication::processEvents();
}

class DialogsScreenshots : public DialogsFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    DialogsFixture::SetUp();
    language = QString::fromUtf8(GetParam());
    modDeclares::SetLanguage(language);
    PresentationBuilder builder = deckWith({{1, textRecord(QStringLiteral("Prices of the week"))},
                                            {2, textRecord(QStringLiteral("Beverages"))},
                                            {3, databaseRecord(QStringLiteral("Sales by region"))},
                                            {4, databaseRecord(QStringLiteral("Sales targets"))},
                                            {5, workbookRecord(QStringLiteral("Figures"))}});
    SlideSpec& slide = builder.addSlide(QStringLiteral("Blank"));
    slide.add(linkedText(QStringLiteral("Price"), 1));
    slide.add(linkedGraph(QStringLiteral("Chart"), 3));
    slide.add(linkedTable(QStringLiteral("Table"), 5));
    builder.addSlide(QStringLiteral("Blank"));
    openDeck(builder);
  }
  QString language;
};

TEST_P(DialogsScreenshots, ConnectionManagerOnEveryTab) {
  frmSlideShowPropertyPage d;
  d.ActivePresentation(model_.get());
  showActive(d);
  auto* tabs = control<QTabBar>(d, "TabStrip1");
  const char* names[] = {"manager-textfiles", "manager-databases", "manager-excel"};
  for (int tab = 0; tab < 3; ++tab) {
    chooseTab(tabs, tab);
    shoot(d, QLatin1String(names[tab]) + QLatin1Char('-') + language);
  }
  d.reject();
}

TEST_P(DialogsScreenshots, SlidePropertiesOnEveryTab) {
  frmSlidePropertyPage d;
  d.ActivePresentation(model_.get());
  d.Connections(model_->Connections());
  d.SlideIndex(1);
  showActive(d);
  auto* tabs = control<QTabBar>(d, "TabStrip1");
  shoot(d, QStringLiteral("slide-general-") + language);
  chooseTab(tabs, 1);
  click(control<QCheckBox>(d, "chkScrollingEnabled"));
  shoot(d, QStringLiteral("slide-scrolling-") + language);
  d.reject();
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogsScreenshots, ::testing::Values("EN", "DE"));

}  // namespace
}  // namespace korrin::test
