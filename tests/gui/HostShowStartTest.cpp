// The host started as `korrin --show DECK` starts it: straight into the show.
#include "HostWindow.h"
#include "SlideShow.h"
#include "support/TestEnvironment.h"
#include "support/builder/PresentationBuilder.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace korrin::test {
namespace {

QList<QPointer<QWidget>> VisibleWindows() {
  QList<QPointer<QWidget>> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) out << w;
  return out;
}

// The show is the only window that comes up: the editing window holds the presentation for it but
// never shows, not even for the moment before the show. Esc ends the show and the program.
TEST(HostShowStart, TheShowComesUpAloneAndEscEndsItAndTheProgram) {
  const QString path = freshDir(QStringLiteral("show-start")) + QStringLiteral("/deck.pptx");
  PresentationBuilder b;
  b.addSlide().add(ShapeSpec::textBox(QStringLiteral("Title"), QStringLiteral("First")).at(72, 72, 400, 80));
  b.addSlide().add(ShapeSpec::textBox(QStringLiteral("Body"), QStringLiteral("Second")).at(72, 200, 400, 80));
  b.save(path);

  const QList<QPointer<QWidget>> before = VisibleWindows();
  QStringList shown;  // as the program waits for the user
  bool fullScreen = false;
  QTimer::singleShot(0, [&] {
    QPointer<gui::SlideShowScreen> screen;
    for (const QPointer<QWidget>& w : VisibleWindows()) {
      if (before.contains(w)) continue;
      shown << w->objectName();
      if (auto* s = qobject_cast<gui::SlideShowScreen*>(w.data())) screen = s;
    }
    if (!screen) {
      QCoreApplication::quit();  // nothing else would end the program
      return;
    }
    fullScreen = screen->isFullScreen();
    QTest::keyClick(screen.data(), Qt::Key_Escape);
  });
  EXPECT_EQ(gui::RunShow(*qApp, path), 0);
  EXPECT_EQ(shown.join(u' ').toStdString(), "slideShowWindow");
  EXPECT_TRUE(fullScreen);
}

}  // namespace
}  // namespace korrin::test
