// The progress window and its error view.
#include "model/frmSplash.h"

#include "common/AppErrors.h"
#include "common/ErrorHandling.h"
#include "common/ButtonImage.h"
#include "common/DebugLog.h"
#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Settings.h"
#include "common/SystemUtilities.h"
#include "common/InterfaceTexts.h"
#include "common/modOEM.h"
#include "connections/BlockingPause.h"
#include "model/OfflineGeneration.h"
#include "model/OfflineRuntime.h"
#include "model/SplashFactory.h"
#include "model/frmErrorList.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/system/Clock.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <cmath>
#include <utility>

namespace korrin {
namespace {

constexpr double kClientWidth = 9060;
constexpr double kClientHeight = 6135;

QRect FromTwips(const QWidget* w, double left, double top, double width, double height) {
  const double tx = ui::twipsPerPixelX(w);
  const double ty = ui::twipsPerPixelY(w);
  auto px = [](double twips, double per) { return static_cast<int>(std::lround(twips / per)); };
  return {px(left, tx), px(top, ty), px(width, tx), px(height, ty)};
}

QFont TahomaFont(double points, bool bold = false) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

QLabel* NewLabel(QWidget* parent, const char* name, Qt::Alignment alignment) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(alignment);
  label->setWordWrap(true);
  return label;
}

QPushButton* NewButton(QWidget* parent, const char* name) {
  auto* button = new QPushButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

// Three rising bars in a rounded square, drawn into rect.
void DrawMark(QPainter& p, const QRectF& rect) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(31, 78, 140));
  p.drawRoundedRect(rect, rect.width() * 0.18, rect.height() * 0.18);
  const double unit = rect.width() / 8;
  const QColor bars[] = {QColor(120, 170, 230), QColor(170, 205, 245), QColor(255, 255, 255)};
  for (int i = 0; i < 3; ++i) {
    const double height = unit * (2 + i * 1.6);
    p.setBrush(bars[i]);
    p.drawRect(QRectF(rect.left() + unit * (1.2 + i * 2), rect.bottom() - unit - height, unit * 1.4, height));
  }
}

// The main picture when the reseller gives none: a light chart motif that leaves the top right
// free for the product's name.
QPixmap BuiltInPicture(const QSize& size) {
  QPixmap pixmap(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, size.height());
  sky.setColorAt(0, QColor(255, 255, 255));
  sky.setColorAt(1, QColor(226, 236, 248));
  p.fillRect(pixmap.rect(), sky);

  const double w = size.width();
  const double h = size.height();
  const double base = h * 0.86;
  p.setPen(QPen(QColor(205, 216, 230), 1));
  for (int i = 1; i <= 4; ++i) p.drawLine(QPointF(w * 0.05, base - i * h * 0.15), QPointF(w * 0.62, base - i * h * 0.15));
  p.setPen(QPen(QColor(150, 165, 185), 1.5));
  p.drawLine(QPointF(w * 0.05, base), QPointF(w * 0.62, base));

  const double values[] = {0.30, 0.45, 0.38, 0.58, 0.72, 0.64};
  const double slot = w * 0.57 / 6;
  QPainterPath trend;
  for (int i = 0; i < 6; ++i) {
    const double left = w * 0.05 + i * slot + slot * 0.2;
    const double top = base - values[i] * h * 0.75;
    p.setPen(Qt::NoPen);
    p.setBrush(i % 2 ? QColor(58, 118, 196) : QColor(98, 156, 222));
    p.drawRoundedRect(QRectF(left, top, slot * 0.6, base - top), 3, 3);
    const QPointF point(left + slot * 0.3, top - h * 0.08);
    if (i == 0)
      trend.moveTo(point);
    else
      trend.lineTo(point);
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(238, 140, 40), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(trend);

  DrawMark(p, QRectF(w * 0.72, h * 0.38, h * 0.42, h * 0.42));
  return pixmap;
}

// The small logo when the reseller gives none: the mark and the product's name.
QPixmap BuiltInLogo(const QSize& size, const QString& productName) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const double side = size.height() - 2;
  DrawMark(p, QRectF(1, 1, side, side));
  QFont font = TahomaFont(12, true);
  font.setPixelSize(static_cast<int>(side * 0.6));
  p.setFont(font);
  p.setPen(QColor(31, 78, 140));
  const QRectF text(side + 8, 0, size.width() - side - 8, size.height());
  p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(font).elidedText(productName, Qt::ElideRight, static_cast<int>(text.width())));
  return pixmap;
}

// A picture file, fitted into the control; null when it cannot be loaded.
QPixmap LoadPicture(const QString& path, const QSize& box) {
  QPixmap pixmap;
  if (path.isEmpty() || !pixmap.load(path) || pixmap.isNull()) return {};
  if (pixmap.width() > box.width() || pixmap.height() > box.height())
    pixmap = pixmap.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return pixmap;
}

}  // namespace

frmSplash::frmSplash(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmSplash"));
  buildControls();
  Form_Initialize();
  Form_Load();
}

frmSplash::~frmSplash() = default;

void frmSplash::buildControls() {
  setFont(TahomaFont(8.25));
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);
  setFixedSize(FromTwips(this, 0, 0, kClientWidth, kClientHeight).size());

  // Created in drawing order: the product's name lies on the picture, the bar and the
  // buttons on the lower part of the status line.
  Image1 = NewLabel(this, "Image1", Qt::AlignLeft | Qt::AlignTop);
  Image1->setGeometry(FromTwips(this, 120, 120, 8820, 3945));
  lblProduct = NewLabel(this, "lblProduct", Qt::AlignRight | Qt::AlignTop);
  lblProduct->setGeometry(FromTwips(this, 4560, 360, 4215, 375));
  lblProduct->setFont(TahomaFont(14.25));
  Image2 = NewLabel(this, "Image2", Qt::AlignLeft | Qt::AlignTop);
  Image2->setGeometry(FromTwips(this, 120, 4320, 2280, 480));
  lblWhatIs = NewLabel(this, "lblWhatIs", Qt::AlignLeft | Qt::AlignTop);
  lblWhatIs->setGeometry(FromTwips(this, 3240, 4200, 5655, 855));
  QPalette grey = lblWhatIs->palette();
  grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
  lblWhatIs->setPalette(grey);
  lblSplashMessage = NewLabel(this, "lblSplashMessage", Qt::AlignLeft | Qt::AlignTop);
  lblSplashMessage->setGeometry(FromTwips(this, 120, 5280, 8775, 735));

  pbMeter = new QProgressBar(this);
  pbMeter->setObjectName(QStringLiteral("pbMeter"));
  pbMeter->setGeometry(FromTwips(this, 120, 5640, 7335, 255));
  pbMeter->setTextVisible(false);
  pbMeter->setRange(0, 100);
  pbMeter->setValue(0);

  lblErrors = NewLabel(this, "lblErrors", Qt::AlignCenter);
  lblErrors->setGeometry(FromTwips(this, 120, 5520, 5895, 255));
  lblErrors->setFont(TahomaFont(9.75, true));
  QPalette red = lblErrors->palette();
  red.setColor(QPalette::WindowText, QColor(255, 0, 0));
  lblErrors->setPalette(red);

  cmdErrors = NewButton(this, "cmdErrors");
  cmdErrors->setGeometry(FromTwips(this, 6120, 5520, 1335, 375));
  cmdCancel = NewButton(this, "cmdCancel");
  cmdCancel->setGeometry(FromTwips(this, 7560, 5520, 1335, 375));
  cmdClose = NewButton(this, "cmdClose");
  cmdClose->setGeometry(FromTwips(this, 7560, 5520, 1335, 375));
  cmdClose->setDefault(true);

  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
  connect(cmdErrors, &QPushButton::clicked, this, [this] { cmdErrors_Click(); });
}

void frmSplash::Form_Initialize() {
  try {
    lblErrors->hide();
    cmdClose->hide();
    cmdErrors->hide();
    cmdClose->setText(txtOK);
    cmdErrors->setText(txtBrowse);
    cmdCancel->setText(txtCancel);
    lblErrors->setText(ErrorViewCaption());
    lblProduct->setText(gProductLongName);
    lblWhatIs->setText(gProductName +
                       QStringLiteral(" is a Microsoft PowerPoint add-on that enables one to make dynamic "
                                      "content presentations with Excel worksheets, text files and "
                                      "databases. \r\nThis information on your screen will be actualized as "
                                      "soon as a modification at the data source is detected."));
  } catch (...) {
    // The window still works with the captions it got.
  }
  FitTexts();
}

void frmSplash::FitTexts() {
  // Fonts differ from system to system: a caption that needs more room than its place gets
  // it from the empty space beside or below, never from another control.
  const int gap = FromTwips(this, 0, 0, 105, 0).width();
  auto growLeftwards = [](QWidget* w, int rightLimit) {
    QRect g = w->geometry();
    g.moveRight(qMin(g.right(), rightLimit));
    g.setLeft(qMin(g.left(), g.right() + 1 - w->minimumSizeHint().width()));
    w->setGeometry(g);
  };
  growLeftwards(cmdClose, cmdClose->geometry().right());
  growLeftwards(cmdCancel, cmdCancel->geometry().right());
  growLeftwards(cmdErrors, qMin(cmdClose->x(), cmdCancel->x()) - gap - 1);
  QRect errors = lblErrors->geometry();
  errors.setRight(qMin(errors.right(), cmdErrors->x() - gap - 1));
  lblErrors->setGeometry(errors);

  QRect whatIs = lblWhatIs->geometry();
  const int needed = lblWhatIs->heightForWidth(whatIs.width());
  if (needed > whatIs.height()) whatIs.setHeight(qMin(needed, lblSplashMessage->y() - whatIs.y()));
  lblWhatIs->setGeometry(whatIs);
}

void frmSplash::Form_Load() {
  try {
    QPixmap logo = LoadPicture(gSplashIcon, Image2->size());
    Image2->setPixmap(logo.isNull() ? BuiltInLogo(Image2->size(), gProductName) : logo);
    QPixmap picture = LoadPicture(gSplashImage, Image1->size());
    Image1->setPixmap(picture.isNull() ? BuiltInPicture(Image1->size()) : picture);

    ui::centreOnScreen(*this);
  } catch (...) {
    // Pictures and place are cosmetic: the window works without them.
  }
}

int frmSplash::ProgressMaxValue() const { return pbMeter->maximum(); }

void frmSplash::ProgressMaxValue(int value) {
  pbMeter->setValue(0);
  // The bar needs a maximum above its minimum; any other value is refused.
  if (value > pbMeter->minimum()) pbMeter->setMaximum(value);
}

int frmSplash::ProgressValue() const { return pbMeter->value(); }

void frmSplash::ProgressValue(int value) {
  IgnoringErrors([&] {
    if (value >= pbMeter->minimum() && value <= pbMeter->maximum()) pbMeter->setValue(value);
    if (pbMeter->value() == pbMeter->maximum()) CompletionStep();
  });
}

void frmSplash::CompletionStep() {
  cmdCancel->setEnabled(false);
  cmdCancel->hide();
  if (isVisible()) pbMeter->repaint();
  BlockingPause(kCompletionPauseMs);
  if (hasErrors_) ShowErrorView();
}

bool frmSplash::IsCancelled() const { return cancelled_; }

void frmSplash::Message(const QString& value) {
  lblSplashMessage->setText(value);
  // The caller keeps the thread busy; waiting for the event loop would show nothing.
  if (lblSplashMessage->isVisible()) lblSplashMessage->repaint();
}

bool frmSplash::HasError() const {
  if (hasErrors_) {
    ShowErrorView();
    cmdCancel->hide();
  }
  return hasErrors_;
}

void frmSplash::AddError(const QString& value) {
  hasErrors_ = true;
  errors_.append(value);
}

void frmSplash::ShowErrorView() const {
  lblSplashMessage->hide();
  lblErrors->show();
  pbMeter->hide();
  cmdClose->show();
  cmdErrors->show();
}

void frmSplash::Show() {
  IgnoringErrors([&] {
    modGlobalFunctions::SetWindowTopmost(*this, 0);
  });
}

void frmSplash::Hide() { hide(); }

namespace {

bool unwatchedErrors = false;

// The host opens a kiosk's deck with alerts off: nobody is there to click OK.
bool NobodyWatches() {
  try {
    return gPowerPoint && gPowerPoint->DisplayAlerts() == office::ppAlertsNone;
  } catch (...) {
    return false;
  }
}

}  // namespace

bool TakeUnwatchedOpeningErrors() { return std::exchange(unwatchedErrors, false); }

void frmSplash::ShowModal() {
  IgnoringErrors([&] {
    // The error view of an opening nobody watches would wait for ever: its errors go to the
    // error log, which the show's end offers.
    if (hasErrors_ && !presentation_ && NobodyWatches()) {
      for (const QString& error : std::as_const(errors_)) {
        QString line = error;
        line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
        modGlobalFunctions::LogError(line);
        unwatchedErrors = true;
      }
      hide();
      return;
    }
    // A window that is already up would not become modal; the user must be able to act on it.
    if (isVisible()) hide();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    ui::runModal(*this);
  });
}

void frmSplash::cmdCancel_Click() { cancelled_ = true; }

void frmSplash::cmdClose_Click() { hide(); }

void frmSplash::cmdErrors_Click() {
  IgnoringErrors([&] {
    const QString text = errors_.join(QStringLiteral("\r\n\r\n"));
    frmErrorList list(this);
    // The text box breaks lines at LF only.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    list.txtErrors->setPlainText(shown);
    ui::runModal(list);
  });
}

void frmSplash::keyPressEvent(QKeyEvent* event) {
  // The window has no cancel button: Esc must not hide it while the work runs.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// ---- off-line generation ----

namespace {

void DriverLog(const QString& text) { modDebug::WriteLog(2, QStringLiteral("frmSplash"), text); }

void EndGenerationFlags() {
  gOfflineGenerationRunning = false;
  gOfflinePresentation.reset();
}

}  // namespace

void frmSplash::ActivePresentation(const std::shared_ptr<office::Presentation>& value) {
  try {
    presentation_ = value;
    if (!presentation_)
      throw AppError(kErrObjectRequired, AddInErrorSource(u"frmSplash"), QStringLiteral("Object required"));
    if (!OfflineRuntimeFactoryHook())
      throw AppError(kErrObjectRequired, AddInErrorSource(u"frmSplash"),
                     QStringLiteral("Off-line copies cannot be made: no runtime is installed."));
    gOfflineGenerationRunning = true;
    sys::yield();
    gOfflinePresentation = presentation_;
    Message(txtOpeningNewPresentation);
    // The bar learns the copy's slide count from the copy's own model: the user's presentation
    // gets no model of its own, so building one changes nothing in it and every connection
    // opens once.
    ProgressMaxValue(2);
    tmrAction.setOnTimer([this] { tmrAction_Timer(); });
    tmrAction.setInterval(100);
    tmrAction.setEnabled(true);
    if (gAutomationRunning) setWindowState(windowState() | Qt::WindowMinimized);
  } catch (...) {
    CatchError();
    tmrAction.setEnabled(false);
    hide();
    RaiseKeptError();
  }
  ShowModal();
  // A window closed before its first tick made no copy.
  if (tmrAction.Enabled()) {
    tmrAction.setEnabled(false);
    EndGenerationFlags();
  }
  if (failure_ && gAutomationRunning) throw *failure_;
}

void frmSplash::Terminate() {
  tmrAction.setEnabled(false);
  presentation_.reset();
  copy_.reset();
}

void frmSplash::tmrAction_Timer() {
  // Only the first tick generates; the generation yields, and a tick must not start another.
  tmrAction.setEnabled(false);
  Generate();
}

void frmSplash::Generate() {
  try {
    copy_ = GenerateOfflineCopy(presentation_, *this);

    EndGenerationFlags();
    ProgressValue(ProgressMaxValue());
    copy_->SetSaved(office::msoFalse);
    hide();
    if (!gAutomationRunning &&
        modGlobalFunctions::GetSettingValue(QStringLiteral("ShowMsgBoxOfflineGeneration"), QString()) ==
            QLatin1String("1"))
      ui::MsgBox(txtOffLinePresentationIsReady, ui::vbOKOnly | ui::vbInformation, gProductLongName);
  } catch (...) {
    CatchError();
    failure_.emplace(static_cast<std::int32_t>(gErrNumber), gErrSource, gErrDescription);
    DriverLog(QStringLiteral("Err ") + QString::number(static_cast<std::int64_t>(gErrNumber)) + QStringLiteral(" ") +
              gErrDescription);
    tmrAction.setEnabled(false);
    EndGenerationFlags();
    hide();
    // An automation run gets the error from ActivePresentation instead of a box nobody answers.
    if (!gAutomationRunning)
      ui::MsgBox(AppErrorDescription(apperr::CreatingOfflinePresentation, {gErrDescription}),
                 ui::vbOKOnly | ui::vbCritical, gProductLongName);
  }
}

std::shared_ptr<SplashSink> CreateSplashWindow() { return std::make_shared<frmSplash>(); }

void InstallSplashWindow() { SplashWindowHook() = CreateSplashWindow; }

}  // namespace korrin
