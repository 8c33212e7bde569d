// The progress window (running and in its error view) and the error list rendered offscreen in
// English and German: no caption, label or button is cut off, pushed outside its window or
// covered by another control. The pictures are saved for a person to look at (screens/).
#include "model/frmErrorList.h"
#include "model/frmSplash.h"

#include "model_splash/SplashFixture.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest/QTest>

#include <set>
#include <utility>

namespace korrin::test {
namespace {

// Controls that lie on one another by design: the product's name on the picture, and the bar
// and the buttons on the lower part of the status line, whose text stays on its first line.
const std::set<std::pair<QString, QString>> kMeantToOverlap = {
    {"Image1", "lblProduct"},     {"lblSplashMessage", "pbMeter"},   {"lblSplashMessage", "cmdCancel"},
    {"lblSplashMessage", "cmdClose"}, {"lblSplashMessage", "cmdErrors"}, {"lblSplashMessage", "lblErrors"},
};

bool MeantToOverlap(const QString& a, const QString& b) {
  return kMeantToOverlap.count({a, b}) || kMeantToOverlap.count({b, a});
}

void ExpectNothingCutOff(QWidget& window, const QString& what) {
  const std::string w = what.toStdString();
  QList<QWidget*> shown;
  for (QWidget* c : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (c->isVisibleTo(&window) && !c->objectName().isEmpty()) shown << c;
  }
  for (QWidget* c : shown) {
    const std::string name = c->objectName().toStdString();
    EXPECT_TRUE(window.rect().contains(c->geometry())) << w << ": " << name << " lies outside the window";
    if (auto* label = qobject_cast<QLabel*>(c); label && !label->text().isEmpty()) {
      if (label->wordWrap()) {
        EXPECT_LE(label->heightForWidth(label->width()), label->height())
            << w << ": " << name << " needs more lines than it has room for";
        // The longest word must fit on a line.
        const QFontMetrics fm(label->font());
        for (const QString& word : label->text().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
          EXPECT_LE(fm.horizontalAdvance(word), label->width()) << w << ": " << name << " cuts " << word.toStdString();
      } else {
        EXPECT_GE(label->width(), label->sizeHint().width()) << w << ": " << name << " is cut off";
      }
    }
    if (qobject_cast<QAbstractButton*>(c)) {
      EXPECT_GE(c->width(), c->minimumSizeHint().width()) << w << ": " << name << " is cut off ("
                                                          << c->width() << " < " << c->minimumSizeHint().width() << ")";
      EXPECT_GE(c->height(), c->minimumSizeHint().height()) << w << ": " << name << " is cut off in height";
    }
    for (QWidget* other : shown) {
      if (other <= c || MeantToOverlap(c->objectName(), other->objectName())) continue;
      EXPECT_FALSE(c->geometry().intersects(other->geometry()))
          << w << ": " << name << " overlaps " << other->objectName().toStdString();
    }
  }
}

void Save(QWidget& window, const QString& name) {
  QDir().mkpath(QStringLiteral(KORRIN_SCREENS_DIR));
  EXPECT_TRUE(window.grab().save(QStringLiteral(KORRIN_SCREENS_DIR "/") + name + ".png")) << name.toStdString();
}

class SplashScreens : public SplashTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    SplashTest::SetUp();
    language = QString::fromLatin1(GetParam());
    modDeclares::SetLanguage(language);
  }
  QString language;
};

TEST_P(SplashScreens, RunningWindow) {
  frmSplash w;
  w.ProgressMaxValue(5);
  w.Show();
  w.Message(QStringLiteral("Opening connection Sales figures 2024 (3 of 5)"));
  w.ProgressValue(3);
  QCoreApplication::processEvents();
  // The status line's first line must stay clear of the bar and the buttons below it.
  auto* message = Child<QLabel>(w, "lblSplashMessage");
  const int firstLineBottom = message->y() + message->fontMetrics().height();
  EXPECT_LE(firstLineBottom, Child<QWidget>(w, "cmdCancel")->y());
  EXPECT_LE(firstLineBottom, Child<QWidget>(w, "pbMeter")->y());
  ExpectNothingCutOff(w, "splash-running-" + language);
  Save(w, "splash-running-" + language);
  w.Hide();
}

TEST_P(SplashScreens, ErrorViewAndList) {
  frmSplash w;
  w.ProgressMaxValue(2);
  w.Show();
  w.AddError(QStringLiteral("Error while opening file Sales.txt. \r\nThe file /home/anna/data/Sales.txt does not exist."));
  w.ProgressValue(1);
  w.AddError(QStringLiteral("Error while retrieving value of column Price of row 3 (Sales).\r\nRow not available."));
  w.ProgressValue(2);
  ASSERT_TRUE(w.HasError());
  QCoreApplication::processEvents();
  ExpectNothingCutOff(w, "splash-error-" + language);
  Save(w, "splash-error-" + language);

  Script().expectDialog<frmErrorList>([&](frmErrorList& list) {
    QCoreApplication::processEvents();
    ExpectNothingCutOff(list, "errorlist-" + language);
    Save(list, "errorlist-" + language);
    QTest::mouseClick(list.cmdClose, Qt::LeftButton);
  });
  QTest::mouseClick(Child<QPushButton>(w, "cmdErrors"), Qt::LeftButton);
  EXPECT_EQ(Script().pending(), 0);
  w.Hide();
}

INSTANTIATE_TEST_SUITE_P(Languages, SplashScreens, ::testing::Values("EN", "DE"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace korrin::test
