/*
 * Fills the host's command bars with an add-in's controls and records what is done with them.
 * OnConnection adds a popup to three context menus, builds a toolbar and inserts a popup into the
 * menu bar, with captions from Text() and pictures from Face(). Clicked buttons leave their
 * caption in clicked, and the combo box leaves its index in chosen, for tests to read.
 * OnDisconnection deletes the popups and the toolbar and lets the application go; it has to run
 * while the add-in lives, since the handlers hold its address.
 */
#include "gui/StandInAddIn.h"

#include "platform/office/OfficeApplication.h"

#include <QHash>
#include <QPainter>

#include <functional>

namespace korrin::test {

namespace {

using office::CommandBarControl;

// Looks the English caption up as a key, ampersand included, so a changed caption needs the same
// change in the table. For "de", "&Refresh data now" gives "Daten jetzt &aktualisieren"; a caption
// without an entry, or another language, gives the English text back.
QString Text(const QString& language, const char* english) {
  static const QHash<QString, QString> german = {
      {QStringLiteral("&Slide show properties"), QStringLiteral("&Präsentationseigenschaften")},
      {QStringLiteral("Sl&ide properties"), QStringLiteral("&Folieneigenschaften")},
      {QStringLiteral("&Clock shape properties"), QStringLiteral("&Uhreigenschaften")},
      {QStringLiteral("&Text shape properties"), QStringLiteral("&Textfeldeigenschaften")},
      {QStringLiteral("&Object properties"), QStringLiteral("&Objekteigenschaften")},
      {QStringLiteral("&Graph properties"), QStringLiteral("&Diagrammeigenschaften")},
      {QStringLiteral("Ta&ble properties"), QStringLiteral("Ta&belleneigenschaften")},
      {QStringLiteral("Create &off-line presentation"), QStringLiteral("&Offline-Präsentation erstellen")},
      {QStringLiteral("&Refresh data now"), QStringLiteral("Daten jetzt &aktualisieren")},
      {QStringLiteral("&Display"), QStringLiteral("A&nzeige")},
      {QStringLiteral("Choose what is displayed in the data shapes"),
       QStringLiteral("Wählen Sie, was die Datenformen anzeigen")},
      {QStringLiteral("Value"), QStringLiteral("Wert")},
      {QStringLiteral("Connection"), QStringLiteral("Verbindung")},
      {QStringLiteral("Column"), QStringLiteral("Spalte")},
      {QStringLiteral("Index"), QStringLiteral("Index")},
      {QStringLiteral("Column - Index"), QStringLiteral("Spalte - Index")},
      {QStringLiteral("Connection - Column"), QStringLiteral("Verbindung - Spalte")},
      {QStringLiteral("&Visit Korrin website"), QStringLiteral("Korrin-&Website besuchen")},
      {QStringLiteral("Korrin &Help"), QStringLiteral("Korrin-&Hilfe")},
      {QStringLiteral("Check for updates"), QStringLiteral("Nach Updates suchen")},
      {QStringLiteral("Connection: Region totals"), QStringLiteral("Verbindung: Region totals")},
  };
  const QString text = QString::fromUtf8(english);
  return language == QLatin1String("de") ? german.value(text, text) : text;
}

// A 16 x 16 face drawn by `draw` on magenta, and its mask: white where magenta shows.
std::pair<QImage, QImage> Face(const std::function<void(QPainter&)>& draw) {
  QImage glyph(16, 16, QImage::Format_ARGB32);
  // Starts fully transparent, so that alpha alone tells afterwards which pixels were drawn on.
  glyph.fill(Qt::transparent);
  {
    // The inner block ends the painter before the pixels are read.
    QPainter p(&glyph);
    // With smoothing, a partly covered edge pixel would have an alpha above 0 and count as full
    // ink below.
    p.setRenderHint(QPainter::Antialiasing, false);
    draw(p);
  }
  QImage picture(16, 16, QImage::Format_RGB32);
  QImage mask(16, 16, QImage::Format_RGB32);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const QRgb c = glyph.pixel(x, y);
      const bool ink = qAlpha(c) > 0;
      // Ink keeps its colour and is made opaque; everything else turns magenta here and white in
      // the mask, so the two images agree pixel for pixel.
      picture.setPixel(x, y, ink ? (c | 0xff000000u) : qRgb(255, 0, 255));
      mask.setPixel(x, y, ink ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
  return {picture, mask};
}

// The hands start at (8, 8), one going up to y 3 and one right to x 11: three o'clock.
std::pair<QImage, QImage> ClockFace() {
  return Face([](QPainter& p) {
    p.setPen(QPen(QColor(0x20, 0x40, 0x80), 1));
    p.setBrush(QColor(0xf0, 0xf0, 0xff));
    p.drawEllipse(QRect(1, 1, 13, 13));
    p.drawLine(8, 8, 8, 3);
    p.drawLine(8, 8, 11, 8);
  });
}

// A white page with a dark outline and a coloured bar near its top, shared by several buttons
// below.
std::pair<QImage, QImage> SlideFace() {
  return Face([](QPainter& p) {
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.setBrush(Qt::white);
    p.drawRect(QRect(1, 3, 13, 10));
    p.fillRect(QRect(3, 5, 9, 2), QColor(0xc0, 0x50, 0x20));
  });
}

// The three bars start at different heights but end together, as 9 + 5, 5 + 9 and 2 + 12 all make
// 14, the row of the base line.
std::pair<QImage, QImage> GraphFace() {
  return Face([](QPainter& p) {
    p.fillRect(QRect(2, 9, 3, 5), QColor(0x2f, 0x80, 0x40));
    p.fillRect(QRect(6, 5, 3, 9), QColor(0x2f, 0x55, 0x97));
    p.fillRect(QRect(10, 2, 3, 12), QColor(0xc0, 0x50, 0x20));
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.drawLine(1, 14, 14, 14);
  });
}

// Qt counts arc angles in sixteenths of a degree, hence the factor 16: the arc starts at 30
// degrees and sweeps 280 anticlockwise, leaving a gap of 80. The two lines form the arrowhead at
// the upper right.
std::pair<QImage, QImage> RefreshFace() {
  return Face([](QPainter& p) {
    p.setPen(QPen(QColor(0x2f, 0x80, 0x40), 2));
    p.drawArc(QRect(2, 2, 11, 11), 30 * 16, 280 * 16);
    p.drawLine(11, 1, 12, 5);
    p.drawLine(12, 5, 8, 5);
  });
}

}  // namespace

StandInAddIn::StandInAddIn(QString language) : language_(std::move(language)) {}

// Drawn afresh at each call by the same code that gives clockButton its face, so a test can
// compare the two.
QImage StandInAddIn::clockPicture() { return ClockFace().first; }
QImage StandInAddIn::clockMask() { return ClockFace().second; }

// Adds a button at no particular position, with a handler that logs each click. The caption is
// expected in the add-in's language already, as it is set unchanged.
std::shared_ptr<CommandBarControl> StandInAddIn::button(const std::shared_ptr<office::CommandBarControls>& controls,
                                                       const QString& caption, bool enabled) {
  auto b = controls->Add(office::msoControlButton, 1, QString(), 0, true);
  b->Caption(caption);
  b->Enabled(enabled);
  // Reads the caption at the time of the click, so a caption changed later is logged in its new
  // form, and a German add-in logs German text.
  b->AddClickHandler([this](const std::shared_ptr<CommandBarControl>& c, bool&) { clicked << c->Caption(); });
  return b;
}

void StandInAddIn::OnConnection(const std::shared_ptr<office::Application>& Application, std::int32_t,
                                const QVariantList&) {
  // Held until OnDisconnection resets it.
  app_ = Application;
  const auto bars = app_->CommandBars();
  auto t = [this](const char* english) { return Text(language_, english); };
  // Kept in English because the loops below compare these strings to choose groups and enabled
  // states; t() translates them only when a button is made.
  const char* items[] = {"&Slide show properties", "Sl&ide properties", "&Clock shape properties",
                         "&Text shape properties", "&Object properties", "&Graph properties"};

  for (const char* name : {"Shapes", "Pictures Context Menu", "OLE Object"}) {
    auto popup = bars->Item(QString::fromLatin1(name))->Controls()->Add(office::msoControlPopup, 1, QString(), 0, true);
    popup->BeginGroup(true);
    popup->Caption(QStringLiteral("K&orrin"));
    for (const char* item : items) {
      auto b = button(popup->Controls(), t(item), true);
      // Starts a new group at the third entry, which parts the two slide entries from those for
      // shapes.
      if (QLatin1String(item) == QLatin1String("&Clock shape properties")) b->BeginGroup(true);
    }
    // Remembered so that OnDisconnection can take the popup out of its menu again.
    contextPopups.push_back(popup);
  }

  toolbar = bars->Add(QStringLiteral("Korrin"), office::msoBarTop, false, true);
  const auto tools = toolbar->Controls();
  auto slideShow = button(tools, t("&Slide show properties"), true);
  // The ampersand marks the access key in a caption; the tooltip is plain text and drops it.
  slideShow->TooltipText(t("&Slide show properties").remove(u'&'));
  auto slide = button(tools, t("Sl&ide properties"), true);
  // Starts disabled, like the text, graph and table buttons. It is kept in a member, whereas
  // buttons held in local variables are needed only within this method.
  clockButton = button(tools, t("&Clock shape properties"), false);
  auto textShape = button(tools, t("&Text shape properties"), false);
  auto graph = button(tools, t("&Graph properties"), false);
  tableButton = button(tools, t("Ta&ble properties"), false);
  offlineButton = button(tools, t("Create &off-line presentation"), true);
  offlineButton->BeginGroup(true);
  auto refresh = button(tools, t("&Refresh data now"), true);
  refresh->BeginGroup(true);
  displayCombo = tools->Add(office::msoControlComboBox, 1, QString(), 0, false);
  displayCombo->Caption(t("&Display"));
  displayCombo->TooltipText(t("Choose what is displayed in the data shapes"));
  for (const char* v : {"Value", "Connection", "Column", "Index", "Column - Index", "Connection - Column"})
    displayCombo->AddItem(t(v));
  // List indexes count from 1, so this picks "Value". It is set before the change handler is
  // attached, so chosen does not record it.
  displayCombo->ListIndex(1);
  displayCombo->Width(140);
  displayCombo->AddChangeHandler([this](const std::shared_ptr<CommandBarControl>& c) { chosen.push_back(c->ListIndex()); });
  infoButton = button(tools, t("Connection: Region totals"), true);
  // Shows the text without a picture, which is why this button gets none below.
  infoButton->Style(office::msoButtonCaption);
  infoButton->BeginGroup(true);

  const auto [clockPic, clockMaskImage] = ClockFace();
  clockButton->Picture(clockPic);
  clockButton->Mask(clockMaskImage);
  // Each picture is set together with the mask drawn for it; a mask from another face would cut
  // out the wrong pixels.
  for (const auto& [control, face] : {std::pair{slideShow, SlideFace()}, std::pair{slide, SlideFace()},
                                      std::pair{textShape, SlideFace()}, std::pair{graph, GraphFace()},
                                      std::pair{refresh, RefreshFace()}, std::pair{offlineButton, SlideFace()}}) {
    control->Picture(face.first);
    control->Mask(face.second);
  }
  // Uses a face chosen by number instead of a picture and mask of its own.
  tableButton->FaceId(8);
  toolbar->Visible(true);

  const auto menuBar = bars->Item(QStringLiteral("Menu Bar"));
  // The place to fall back on when the menu bar has no "&Window" entry: the lookup then throws,
  // the exception is swallowed and 8 stays. Otherwise the popup goes directly before that entry.
  std::int32_t before = 8;
  try {
    before = menuBar->Controls()->Item(QStringLiteral("&Window"))->Index();
  } catch (...) {
  }
  menuPopup = menuBar->Controls()->Add(office::msoControlPopup, 1, QString(), before, true);
  menuPopup->Caption(QStringLiteral("K&orrin"));
  const auto menu = menuPopup->Controls();
  // Only "&Slide show properties" begins with "&Slide"; "Sl&ide properties" has its ampersand
  // elsewhere, so it is disabled with the other four. The test uses the English key, so the
  // outcome is the same in German.
  for (const char* item : items) button(menu, t(item), QLatin1String(item).startsWith(QLatin1String("&Slide")));
  button(menu, t("Ta&ble properties"), false);
  displayPopup = menu->Add(office::msoControlPopup, 1, QString(), 0, true);
  displayPopup->Caption(t("&Display"));
  displayPopup->BeginGroup(true);
  for (const char* v : {"Value", "Connection", "Column", "Index", "Column - Index", "Connection - Column"}) {
    auto b = button(displayPopup->Controls(), t(v), true);
    // Marks the same entry that the combo box starts with.
    if (QLatin1String(v) == QLatin1String("Value")) b->State(office::msoButtonDown);
  }
  button(menu, t("&Refresh data now"), true);
  button(menu, t("Create &off-line presentation"), true)->BeginGroup(true);
  button(menu, t("&Visit Korrin website"), true)->BeginGroup(true);
  button(menu, t("Korrin &Help"), true);
  button(menu, t("Check for updates"), true);
}

// Undoes OnConnection. Controls that are already deleted are skipped, and the null checks let it
// run when OnConnection never did.
void StandInAddIn::OnDisconnection(std::int32_t, const QVariantList&) {
  for (auto& popup : contextPopups)
    if (!popup->Deleted()) popup->Delete();
  if (menuPopup && !menuPopup->Deleted()) menuPopup->Delete();
  if (toolbar && !toolbar->Deleted()) toolbar->Delete();
  contextPopups.clear();
  app_.reset();
}

}  // namespace korrin::test
