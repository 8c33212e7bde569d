// The progress window as the roads drive it: captions, the bar and its completion step, Cancel,
// the collected errors and the switch to the error view, showing without activation and the
// modal error view with its list, played by a script.
#include "model/frmSplash.h"

#include "model/frmErrorList.h"
#include "model_splash/SplashFixture.h"
#include "support/TestEnvironment.h"

#include "common/InterfaceTexts.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest/QTest>

namespace korrin::test {
namespace {

// Which of the controls that change between the two views are shown.
struct View {
  // The order of these members matters: the constants below and ViewOf fill them by position.
  bool message;
  bool meter;
  bool cancel;
  bool errors;
  bool close;
  bool browse;
  bool operator==(const View&) const = default;
};

// Lets googletest print a failed comparison by control name, with 1 for shown and 0 for hidden.
std::ostream& operator<<(std::ostream& os, const View& v) {
  return os << "{message " << v.message << ", meter " << v.meter << ", cancel " << v.cancel
            << ", errors " << v.errors << ", close " << v.close << ", browse " << v.browse << "}";
}

// The running and the complete view differ only in Cancel, and the error view is the reverse of
// the running view in every member.
constexpr View kRunning{true, true, true, false, false, false};
constexpr View kComplete{true, true, false, false, false, false};
constexpr View kErrorView{false, false, false, true, true, true};

// Reads the view from the real controls. isVisibleTo asks whether a control would be seen if the
// window were shown, so this also works on a window that is still hidden. The member browse is
// filled from the button cmdErrors.
View ViewOf(frmSplash& w) {
  auto shown = [&](const char* name) {
    QWidget* c = Child<QWidget>(w, name);
    // A missing control has already failed the test in Child and then counts as hidden, so the
    // null pointer is never used.
    return c && c->isVisibleTo(&w);
  };
  return {shown("lblSplashMessage"), shown("pbMeter"), shown("cmdCancel"),
          shown("lblErrors"),        shown("cmdClose"), shown("cmdErrors")};
}

using SplashWindow = SplashTest;

TEST_F(SplashWindow, StartsHiddenAndRunningWithItsCaptions) {
  frmSplash w;
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(ViewOf(w), kRunning);
  EXPECT_TRUE(w.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(w.size(), QSize(604, 409));  // 9060 x 6135 twips at 96 dpi
  EXPECT_EQ(w.ProgressMaxValue(), 100);
  EXPECT_EQ(w.ProgressValue(), 0);
  EXPECT_FALSE(w.IsCancelled());

  // The product label uses the long name, while the description below is built from the short one.
  EXPECT_EQ(Child<QLabel>(w, "lblProduct")->text(), "Korrin Enterprise Edition");
  EXPECT_EQ(Child<QLabel>(w, "lblErrors")->text(), "Error while opening presentation ");
  EXPECT_EQ(Child<QLabel>(w, "lblWhatIs")->text(),
            "Korrin is a Microsoft PowerPoint add-on that enables one to make dynamic content "
            "presentations with Excel worksheets, text files and databases. \r\nThis information on "
            "your screen will be actualized as soon as a modification at the data source is detected.");
  EXPECT_TRUE(Child<QPushButton>(w, "cmdClose")->isDefault());
  // A default QImage is null, so this checks that a picture was loaded at all, not which one.
  EXPECT_NE(Child<QLabel>(w, "Image1")->pixmap().toImage(), QImage());
  EXPECT_NE(Child<QLabel>(w, "Image2")->pixmap().toImage(), QImage());
}

TEST_F(SplashWindow, ButtonsAreCaptionedInTheChosenLanguageAndTheErrorCaptionStaysEnglish) {
  struct Case {
    const char* language;
    const char* ok;
    const char* cancel;
    const char* browse;
  } cases[] = {
      {"EN", "OK", "Cancel", "Browse..."},
      {"DE", "OK", "Abbrechen", "Durchsuchen..."},
      {"FR", "OK", "Annuler", "Parcourir..."},
  };
  for (const Case& c : cases) {
    // The language is set before the window is built, so the captions are those chosen at
    // construction.
    modDeclares::SetLanguage(QString::fromLatin1(c.language));
    frmSplash w;
    EXPECT_EQ(Child<QPushButton>(w, "cmdClose")->text(), c.ok) << c.language;
    EXPECT_EQ(Child<QPushButton>(w, "cmdCancel")->text(), c.cancel) << c.language;
    EXPECT_EQ(Child<QPushButton>(w, "cmdErrors")->text(), c.browse) << c.language;
    EXPECT_EQ(Child<QLabel>(w, "lblErrors")->text(), "Error while opening presentation ") << c.language;
  }
}

TEST_F(SplashWindow, MaximumResetsTheValueFirstSoALowerMaximumNeverFails) {
  frmSplash w;
  w.ProgressMaxValue(10);
  w.ProgressValue(7);
  // The value 7 would not fit under a maximum of 5, so it has to be back at 0 before the maximum
  // is lowered.
  w.ProgressMaxValue(5);
  EXPECT_EQ(w.ProgressMaxValue(), 5);
  EXPECT_EQ(w.ProgressValue(), 0);
  // A maximum the bar cannot take is refused; the value is still reset.
  w.ProgressValue(3);
  for (int refused : {0, -4}) {
    w.ProgressMaxValue(refused);
    EXPECT_EQ(w.ProgressMaxValue(), 5) << refused;
    EXPECT_EQ(w.ProgressValue(), 0) << refused;
  }
  // The bar stood at 7 of 10 and 3 of 5 and was never full, so there was no completion pause.
  EXPECT_TRUE(pauses.empty());
}

TEST_F(SplashWindow, ValuesOutsideTheBarAreRefusedSilently) {
  frmSplash w;
  w.ProgressMaxValue(5);
  w.ProgressValue(2);
  // The bar runs from 0 to 5, so -1 and 6 lie just outside either end. A refused value leaves the
  // 2 in place and is not clamped to the nearest end.
  for (int refused : {-1, 6, 32767}) {
    w.ProgressValue(refused);
    EXPECT_EQ(w.ProgressValue(), 2) << refused;
  }
  EXPECT_EQ(ViewOf(w), kRunning);
  EXPECT_TRUE(pauses.empty());
}

TEST_F(SplashWindow, AFullBarRemovesCancelAndPausesOnEveryAssignmentThatLeavesItFull) {
  frmSplash w;
  w.ProgressMaxValue(3);
  w.ProgressValue(1);
  w.ProgressValue(2);
  EXPECT_TRUE(pauses.empty());
  // Time is read from the virtual clock, so the difference below is exact and the test does not
  // really wait.
  const QDateTime before = clock->now();
  w.ProgressValue(3);
  EXPECT_EQ(pauses, std::vector<int>{250});
  EXPECT_EQ(before.msecsTo(clock->now()), 250);  // a blocking pause, not an event-loop wait
  EXPECT_EQ(ViewOf(w), kComplete);
  // Cancel is disabled as well as hidden.
  EXPECT_FALSE(Child<QPushButton>(w, "cmdCancel")->isEnabled());
  // A refused value on a full bar completes it again.
  w.ProgressValue(4);
  w.ProgressValue(3);
  // One pause each for reaching 3, for the refused 4 that leaves the bar at 3, and for assigning 3
  // again. What counts is that the bar is full after the assignment, not that its value changed.
  EXPECT_EQ(pauses, (std::vector<int>{250, 250, 250}));
  EXPECT_EQ(ViewOf(w), kComplete);
}

TEST_F(SplashWindow, ErrorsChangeNothingUntilTheBarIsFull) {
  frmSplash w;
  w.ProgressMaxValue(2);
  w.ProgressValue(1);
  w.AddError("first");
  w.AddError("second");
  EXPECT_EQ(ViewOf(w), kRunning);
  w.ProgressValue(2);
  // The view is compared before HasError is asked, because that question switches the view too and
  // would hide a completion step that does not.
  EXPECT_EQ(ViewOf(w), kErrorView);
  EXPECT_TRUE(w.HasError());
  EXPECT_EQ(ViewOf(w), kErrorView);
}

TEST_F(SplashWindow, AskingHasErrorSwitchesToTheErrorViewOnlyWhenErrorsWereAdded) {
  frmSplash w;
  w.ProgressMaxValue(4);
  w.ProgressValue(1);
  // HasError is more than a query: once an error was added it also changes the view. With no
  // errors it leaves the running view alone, even in the middle of the bar.
  EXPECT_FALSE(w.HasError());
  EXPECT_EQ(ViewOf(w), kRunning);
  w.AddError("lost connection");
  EXPECT_TRUE(w.HasError());
  EXPECT_EQ(ViewOf(w), kErrorView);
  // The bar was never completed, so no pause was taken.
  EXPECT_TRUE(pauses.empty());
}

TEST_F(SplashWindow, WithoutAFullBarOrTheQuestionTheErrorViewNeverComes) {
  frmSplash w;
  w.ProgressMaxValue(5);
  // The values run from 0 to 3 of 5, so the bar never fills although four errors are waiting.
  // HasError must not be called in this test, since it would bring up the error view.
  for (int i = 0; i < 4; ++i) {
    w.AddError(QStringLiteral("error %1").arg(i));
    w.ProgressValue(i);
  }
  w.Message("still working");
  EXPECT_EQ(ViewOf(w), kRunning);
}

TEST_F(SplashWindow, CancelOnlySetsTheFlagForGood) {
  frmSplash w;
  w.ProgressMaxValue(3);
  w.Show();
  QPushButton* cancel = Child<QPushButton>(w, "cmdCancel");
  QTest::mouseClick(cancel, Qt::LeftButton);
  EXPECT_TRUE(w.IsCancelled());
  // The click neither hides the window nor stops the progress; whoever drives the window has to
  // ask IsCancelled and act on it.
  EXPECT_EQ(ViewOf(w), kRunning);
  EXPECT_TRUE(w.isVisible());
  // Completing the bar takes the Cancel button away but must not clear the flag.
  w.ProgressValue(3);
  EXPECT_TRUE(w.IsCancelled());
  w.Hide();
}

TEST_F(SplashWindow, MessageSetsTheStatusLine) {
  frmSplash w;
  w.Show();
  w.Message("Opening connection Sales");
  EXPECT_EQ(Child<QLabel>(w, "lblSplashMessage")->text(), "Opening connection Sales");
  // An empty message clears the line instead of leaving the old text.
  w.Message("");
  EXPECT_EQ(Child<QLabel>(w, "lblSplashMessage")->text(), "");
  w.Hide();
}

TEST_F(SplashWindow, ShowsWithoutTakingTheFocusAndNotAboveOtherWindows) {
  QWidget other;
  // Another window is made active first, so that there is a focus the progress window could
  // wrongly take.
  other.show();
  other.activateWindow();
  QApplication::setActiveWindow(&other);
  frmSplash w;
  w.Show();
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(w.testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(w.isActiveWindow());
  w.Hide();
  EXPECT_FALSE(w.isVisible());
}

TEST_F(SplashWindow, CentredOnTheScreen) {
  frmSplash w;
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // QRect::center gives whole pixels and a width of 604 has no middle pixel, so a difference of 1
  // is allowed.
  EXPECT_NEAR(w.frameGeometry().center().x(), screen.center().x(), 1);
  EXPECT_NEAR(w.frameGeometry().center().y(), screen.center().y(), 1);
}

TEST_F(SplashWindow, EscDoesNotHideTheRunningWindow) {
  frmSplash w;
  w.Show();
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_TRUE(w.isVisible());
  // Esc must not count as Cancel either.
  EXPECT_FALSE(w.IsCancelled());
  w.Hide();
}

// The end of the open road: the bar is completed, HasError asked, the window hidden and shown
// again modally; the user opens the list, reads it, closes it and then leaves with OK.
TEST_F(SplashWindow, ModalErrorViewListsTheErrorsInOrderAndClosesWithOk) {
  frmSplash w;
  w.ProgressMaxValue(3);
  w.Show();
  w.ProgressValue(1);
  w.AddError("Error while opening file Sales. \r\nno such file");
  w.ProgressValue(2);
  w.AddError("second");
  w.AddError("third");
  // The last step fills the bar from 2 to 3, which already brings up the error view; HasError then
  // confirms it to the caller.
  w.ProgressValue(w.ProgressMaxValue());
  ASSERT_TRUE(w.HasError());
  w.Hide();

  QString listed;
  QString listCaption;
  QString listButton;
  // Both scripts are registered before ShowModal, which blocks until the window closes. They run
  // nested: the click on cmdErrors opens the list, the second script plays it, and only then does
  // the click return to this one.
  Script().expectDialog<frmSplash>([&](frmSplash& shown) {
    EXPECT_EQ(&shown, &w);
    EXPECT_TRUE(shown.isVisible());
    EXPECT_EQ(ViewOf(shown), kErrorView);
    QTest::mouseClick(Child<QPushButton>(shown, "cmdErrors"), Qt::LeftButton);
    // The list is released when it is closed; the window stays in its error view.
    EXPECT_TRUE(shown.findChildren<frmErrorList*>().isEmpty());
    EXPECT_TRUE(shown.isVisible());
    QTest::mouseClick(Child<QPushButton>(shown, "cmdClose"), Qt::LeftButton);
  });
  Script().expectDialog<frmErrorList>([&](frmErrorList& list) {
    listed = list.txtErrors->toPlainText();
    listCaption = list.windowTitle();
    listButton = list.cmdClose->text();
    QTest::mouseClick(list.cmdClose, Qt::LeftButton);
    EXPECT_FALSE(list.isVisible());
  });
  w.ShowModal();

  // Nothing pending means that both dialogs really appeared; a script that never ran would have
  // checked nothing.
  EXPECT_EQ(Script().pending(), 0);
  EXPECT_FALSE(w.isVisible());
  // A blank line separates the errors. The line break inside the first one was added as CR LF and
  // comes back as a single newline from the text box.
  EXPECT_EQ(listed, "Error while opening file Sales. \nno such file\n\nsecond\n\nthird");
  EXPECT_EQ(listCaption, "Error while opening presentation ");
  EXPECT_EQ(listButton, "OK");
}

TEST_F(SplashWindow, EnterInTheErrorViewPressesOk) {
  frmSplash w;
  w.AddError("x");
  // Asking HasError is enough to reach the error view here; the bar was never moved.
  ASSERT_TRUE(w.HasError());
  Script().expectDialog<frmSplash>([&](frmSplash& shown) {
    // The key goes to the window and not to a button, so it works only through the default button,
    // cmdClose.
    QTest::keyClick(&shown, Qt::Key_Return);
    EXPECT_FALSE(shown.isVisible());
  });
  w.ShowModal();
  EXPECT_EQ(Script().pending(), 0);
}

TEST_F(SplashWindow, ResellerPicturesReplaceTheBuiltInOnesUnlessTheyCannotBeLoaded) {
  const QString dir = freshDir("splash-pictures");
  QImage red(40, 20, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(dir + "/logo.png"));
  // This file exists but holds no picture, so it covers a failed decode, while missing.png below
  // covers a failed open.
  QFile broken(dir + "/broken.png");
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a picture");
  broken.close();

  // Taken before the loop sets the globals, which the fixture left empty. Each temporary window
  // lives to the end of its statement, long enough for the image to be copied out.
  const QImage builtIn1 = frmSplash().findChild<QLabel*>("Image1")->pixmap().toImage();
  const QImage builtIn2 = frmSplash().findChild<QLabel*>("Image2")->pixmap().toImage();

  struct Case {
    QString image;
    QString icon;
    bool ownImage;
    bool ownIcon;
  } cases[] = {
      {dir + "/logo.png", "", true, false},
      {"", dir + "/logo.png", false, true},
      {dir + "/broken.png", dir + "/missing.png", false, false},
  };
  for (const Case& c : cases) {
    // gSplashImage feeds Image1 and gSplashIcon feeds Image2, independently: the first case must
    // change Image1 and leave Image2 built in.
    gSplashImage = c.image;
    gSplashIcon = c.icon;
    frmSplash w;
    const QImage image1 = Child<QLabel>(w, "Image1")->pixmap().toImage();
    const QImage image2 = Child<QLabel>(w, "Image2")->pixmap().toImage();
    // Each picture must equal the built-in one exactly when no replacement is expected, so both a
    // missed and an unwanted replacement fail.
    EXPECT_EQ(image1 == builtIn1, !c.ownImage) << c.image.toStdString();
    EXPECT_EQ(image2 == builtIn2, !c.ownIcon) << c.icon.toStdString();
    if (c.ownImage) {
      // Differing from the built-in picture is not enough; a red pixel shows that it is the file's
      // own.
      EXPECT_EQ(image1.pixelColor(0, 0), QColor(Qt::red));
    }
  }
}

TEST_F(SplashWindow, TheFactoryMakesAHiddenFreshWindow) {
  std::shared_ptr<SplashSink> sink = CreateSplashWindow();
  // The cast pointer is only borrowed; sink owns the window and has to outlive its use.
  auto* w = dynamic_cast<frmSplash*>(sink.get());
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->isVisible());
  EXPECT_FALSE(sink->HasError());
  EXPECT_FALSE(sink->IsCancelled());
  EXPECT_EQ(ViewOf(*w), kRunning);
}

}  // namespace
}  // namespace korrin::test
