// The host's command bars as an add-in uses them: built-in bars, adding and finding controls,
// positions, deletion, handlers, lists, faces from the clipboard.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "platform/AppError.h"
#include "platform/office/CommandBars.h"
#include "platform/office/DocumentWindows.h"
#include "platform/pptx/PptxApplication.h"

namespace korrin::office {
namespace {

// Drives the command bar model through its public calls and checks the state it reports
// afterwards. The first test reaches the bars through an application object; the others build a
// separate set with CreateWithBuiltIns, so the tests share no bars. Bars hand out control
// collections, those hand out controls, and a popup has a collection of its own, so deleting a
// popup is also checked on the button inside it. Misuse is expected to surface as AppError.
TEST(CommandBars, TheHostHasItsMenuBarAndContextMenus) {
  auto app = pptx::PptxApplication::create();
  auto bars = app->CommandBars();
  ASSERT_TRUE(bars);
  auto menu = bars->Item(QStringLiteral("Menu Bar"));
  EXPECT_TRUE(menu->BuiltIn());
  // The insertion test relies on this position too: it adds a popup at 8 and expects this entry to
  // move to 9.
  EXPECT_EQ(menu->Controls()->Item(QStringLiteral("&Window"))->Index(), 8);
  for (const char* name : {"Shapes", "Pictures Context Menu", "OLE Object"})
    EXPECT_EQ(bars->Item(QString::fromLatin1(name))->Controls()->Count(), 0) << name;
  EXPECT_THROW(bars->Item(QStringLiteral("Nothing")), AppError);
  EXPECT_THROW(menu->Controls()->Item(QStringLiteral("&Nothing")), AppError);
  // A built-in bar refuses deletion, unlike the toolbar that the next test adds and deletes.
  EXPECT_THROW(menu->Delete(), AppError);
  EXPECT_EQ(app->Windows()->Count(), 0);
  EXPECT_EQ(app->DisplayAlerts(), 2);
}

TEST(CommandBars, ControlsGoWhereAskedAndLeaveWhenDeleted) {
  auto bars = CommandBars::CreateWithBuiltIns();
  std::uint64_t seen = 0;
  bars->AddListener([&] { ++seen; });
  auto toolbar = bars->Add(QStringLiteral("Korrin"), msoBarTop, false, true);
  // A bar name can be taken once: the second Add raises while the first bar exists.
  EXPECT_THROW(bars->Add(QStringLiteral("Korrin")), AppError);

  auto menu = bars->Item(QStringLiteral("Menu Bar"));
  // Inserting at 8 takes the slot of "&Window", which moves to 9 and drops back to 8 once the
  // popup is deleted.
  auto popup = menu->Controls()->Add(msoControlPopup, 1, QString(), 8, true);
  EXPECT_EQ(popup->Index(), 8);
  EXPECT_EQ(menu->Controls()->Item(QStringLiteral("&Window"))->Index(), 9);
  // A position past the end raises; it is not moved to the last slot.
  EXPECT_THROW(menu->Controls()->Add(msoControlButton, 1, QString(), 99), AppError);
  EXPECT_THROW(menu->Controls()->Add(7), AppError);

  auto item = popup->Controls()->Add(msoControlButton);
  item->Caption(QStringLiteral("&Refresh"));
  EXPECT_EQ(popup->Controls()->Item(QStringLiteral("&Refresh")), item);
  EXPECT_THROW(item->Controls(), AppError);
  EXPECT_GT(seen, 0u);

  popup->Delete();
  // The shared pointer keeps the button object alive after its popup is gone, so Deleted can still
  // be asked, while Caption raises.
  EXPECT_TRUE(item->Deleted());
  EXPECT_THROW(item->Caption(), AppError);
  EXPECT_EQ(menu->Controls()->Item(QStringLiteral("&Window"))->Index(), 8);
  toolbar->Delete();
  // Find reports a missing bar with an empty result, where Item raises.
  EXPECT_FALSE(bars->Find(QStringLiteral("Korrin")));
  EXPECT_THROW(toolbar->Controls(), AppError);
}

TEST(CommandBars, ClicksAndListChoicesReachTheHandlers) {
  auto bars = CommandBars::CreateWithBuiltIns();
  auto toolbar = bars->Add(QStringLiteral("Korrin"));
  auto button = toolbar->Controls()->Add(msoControlButton);
  int clicks = 0;
  button->AddClickHandler([&](const std::shared_ptr<CommandBarControl>& ctrl, bool& cancel) {
    EXPECT_EQ(ctrl, button);
    ++clicks;
    // Setting cancel does not end the round: the second handler still runs, giving two clicks for
    // one Execute.
    cancel = true;
  });
  const auto second = button->AddClickHandler([&](const auto&, bool&) { ++clicks; });
  EXPECT_TRUE(button->Execute());
  EXPECT_EQ(clicks, 2);
  // The value from AddClickHandler identifies the handler to remove. One handler is left, so the
  // next Execute brings the count from 2 to 3.
  button->RemoveHandler(second);
  button->Execute();
  EXPECT_EQ(clicks, 3);

  auto list = toolbar->Controls()->Add(msoControlComboBox);
  for (const char* text : {"Value", "Connection", "Column"}) list->AddItem(QString::fromLatin1(text));
  int changes = 0;
  list->AddChangeHandler([&](const auto&) { ++changes; });
  list->ListIndex(2);  // from code: no event
  EXPECT_EQ(changes, 0);
  list->Choose(3);  // by the user
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(list->ListIndex(), 3);
  EXPECT_EQ(list->List(3), QStringLiteral("Column"));
  // List positions count from 1, so 3 is the last of the three entries and 4 is out of range.
  EXPECT_THROW(list->ListIndex(4), AppError);
  EXPECT_THROW(button->AddItem(QStringLiteral("x")), AppError);

  // A handler that deletes its own control ends the round.
  auto once = toolbar->Controls()->Add(msoControlButton);
  int ran = 0;
  once->AddClickHandler([&](const auto& ctrl, bool&) { ++ran; ctrl->Delete(); });
  once->AddClickHandler([&](const auto&, bool&) { ++ran; });
  once->Execute();
  EXPECT_EQ(ran, 1);
}

TEST(CommandBars, PasteFaceTakesTheFaceAndMaskFromTheClipboard) {
  auto bars = CommandBars::CreateWithBuiltIns();
  auto button = bars->Add(QStringLiteral("Korrin"))->Controls()->Add(msoControlButton);
  // The clipboard outlives a single test, so it is emptied first to make the missing face certain.
  QGuiApplication::clipboard()->clear();
  EXPECT_THROW(button->PasteFace(), AppError);

  QImage face(16, 16, QImage::Format_RGB32);
  face.fill(Qt::red);
  QImage mask(16, 16, QImage::Format_Mono);
  mask.fill(0);
  auto png = [](const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  };
  // The clipboard takes ownership in setMimeData, so data must be on the heap and is not deleted
  // here.
  auto* data = new QMimeData;
  data->setData(QLatin1String(kButtonFaceFormat), png(face));
  data->setData(QLatin1String(kButtonMaskFormat), png(mask));
  QGuiApplication::clipboard()->setMimeData(data);
  button->PasteFace();
  EXPECT_EQ(button->Picture().size(), QSize(16, 16));
  // PNG is lossless, so the pasted pixel can be compared exactly.
  EXPECT_EQ(button->Picture().pixelColor(3, 3), QColor(Qt::red));
  EXPECT_FALSE(button->Mask().isNull());
}

}  // namespace
}  // namespace korrin::office
