// The error list window.
#include "model/frmErrorList.h"

#include "common/AppErrors.h"
#include "common/InterfaceTexts.h"
#include "common/modOEM.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/Twips.h"

#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>

namespace korrin {
namespace {

// Sets up a window with a large text box, txtErrors, and a single button that hides it. The
// constructor creates the controls at twips positions converted to pixels, then Form_Load adds the
// caption, the icon and the button text. The caption is derived from an application error's
// description, and the icon falls back to one drawn here.
QRect FromTwips(const QWidget* w, double left, double top, double width, double height) {
  const double tx = ui::twipsPerPixelX(w);
  const double ty = ui::twipsPerPixelY(w);
  auto px = [](double twips, double per) { return static_cast<int>(std::lround(twips / per)); };
  return {px(left, tx), px(top, ty), px(width, tx), px(height, ty)};
}

// A sheet with lines and a red mark: the window icon when the reseller gives none.
QIcon BuiltInIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(96, 96, 96), 1.5));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(5.5, 2.5, 21, 27), 2, 2);
  p.setPen(QPen(QColor(150, 150, 150), 2));
  // Draws three lines, at y 9, 14 and 19; the next step, 24, is past the limit.
  for (int y = 9; y <= 23; y += 5) p.drawLine(10, y, 22, y);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(204, 0, 0));
  p.drawEllipse(QRectF(17, 17, 13, 13));
  p.setPen(QPen(Qt::white, 2));
  p.drawLine(QPointF(23.5, 20), QPointF(23.5, 24.5));
  p.drawPoint(QPointF(23.5, 27));
  return QIcon(pixmap);
}

}  // namespace

// Turns the message template into a title by removing its line breaks, the "%1" placeholder and
// every full stop.
QString ErrorViewCaption() {
  QString caption = QString::fromUtf16(apperr::OpeningPresentation.description);
  caption.remove(QStringLiteral("\r\n"));
  caption.remove(QStringLiteral("%1"));
  caption.remove(u'.');
  return caption;
}

frmErrorList::frmErrorList(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmErrorList"));
  setSizeGripEnabled(true);
  resize(FromTwips(this, 0, 0, 9540, 5550).size());

  txtErrors = new QPlainTextEdit(this);
  txtErrors->setObjectName(QStringLiteral("txtErrors"));
  txtErrors->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtErrors->setGeometry(FromTwips(this, 120, 120, 9255, 4695));

  cmdClose = new QPushButton(this);
  cmdClose->setObjectName(QStringLiteral("cmdClose"));
  cmdClose->setGeometry(FromTwips(this, 8040, 5040, 1335, 375));
  cmdClose->setDefault(true);
  connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });

  Form_Load();
}

void frmErrorList::Form_Load() {
  try {
    setWindowTitle(ErrorViewCaption());
    QIcon icon;
    if (!gSplashIcon.isEmpty()) icon = QIcon(QPixmap(gSplashIcon));
    // The icon is null both when no splash icon is named and when its picture does not load, so
    // either case gets the drawn one.
    setWindowIcon(icon.isNull() ? BuiltInIcon() : icon);
    cmdClose->setText(txtOK);
  } catch (...) {
    // A failing step leaves the window as it is; it can still be closed.
  }
}

// Hiding does not destroy the window, so its text is still there if it is shown again.
void frmErrorList::cmdClose_Click() { hide(); }

void frmErrorList::keyPressEvent(QKeyEvent* event) {
  // OK is also the cancel button.
  if (ui::escapePressesCancel(event, cmdClose)) return;
  QDialog::keyPressEvent(event);
}

}  // namespace korrin
