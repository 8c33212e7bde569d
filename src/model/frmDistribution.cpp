// The distribution-list dialog.
#include "model/frmDistribution.h"

#include "common/Browsers.h"
#include "common/ErrorHandling.h"
#include "common/InterfaceTexts.h"
#include "common/TagSeparator.h"
#include "common/modOEM.h"
#include "model/clsPresentation.h"
#include "platform/format/Conversions.h"
#include "platform/format/DateSerial.h"
#include "platform/office/Presentation.h"
#include "platform/office/Tags.h"
#include "platform/system/Clock.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Twips.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <cmath>

namespace korrin {
namespace {

// Lets the user edit a start time, a stop time and a list of computers held only in the widgets
// until OK. The constructor lays out the controls from twips converted to pixels, and Form_Load
// fills in captions and the current time. ActivePresentation then replaces those defaults with
// whatever the presentation's tags supply. On OK, cmdClose_Click checks the dates and passes the
// three entries to the model; with no model set, it only closes the dialog.
QRect FromTwips(const QWidget* w, double left, double top, double width, double height) {
  const double tx = ui::twipsPerPixelX(w);
  const double ty = ui::twipsPerPixelY(w);
  auto px = [](double twips, double per) { return static_cast<int>(std::lround(twips / per)); };
  return {px(left, tx), px(top, ty), px(width, tx), px(height, ty)};
}

// The parent passed to the constructor owns the widget, so nothing here deletes it. The object
// name makes it findable through Qt's lookup by name.
template <class W>
W* Named(QWidget* parent, const char* name) {
  auto* w = new W(parent);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// Goes from text to a date serial and then to a QDateTime. A text that does not convert raises, so
// the caller has to catch it.
QDateTime DateFromTag(const QString& text) {
  return fmt::dateTimeFromSerial(fmt::CDate(fmt::Value(text)));
}

}  // namespace

frmDistribution::frmDistribution(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDistribution"));
  resize(FromTwips(this, 0, 0, 5400, 4500).size());

  lblStartDate = Named<QLabel>(this, "lblStartDate");
  lblStartDate->setGeometry(FromTwips(this, 120, 150, 1000, 285));
  dtpStartDate = Named<QDateTimeEdit>(this, "dtpStartDate");
  dtpStartDate->setGeometry(FromTwips(this, 1200, 120, 2600, 315));
  lblStopDate = Named<QLabel>(this, "lblStopDate");
  lblStopDate->setGeometry(FromTwips(this, 120, 570, 1000, 285));
  dtpStopDate = Named<QDateTimeEdit>(this, "dtpStopDate");
  dtpStopDate->setGeometry(FromTwips(this, 1200, 540, 2600, 315));
  for (QDateTimeEdit* edit : {dtpStartDate, dtpStopDate}) {
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
  }
  lstComputers = Named<QListWidget>(this, "lstComputers");
  lstComputers->setGeometry(FromTwips(this, 120, 1020, 3680, 3300));
  cmdNew = Named<QPushButton>(this, "cmdNew");
  cmdNew->setGeometry(FromTwips(this, 3960, 1020, 1335, 375));
  cmdDelete = Named<QPushButton>(this, "cmdDelete");
  cmdDelete->setGeometry(FromTwips(this, 3960, 1500, 1335, 375));
  cmdClose = Named<QPushButton>(this, "cmdClose");
  cmdClose->setGeometry(FromTwips(this, 3960, 3480, 1335, 375));
  // Enter presses OK through this; Escape is handled in keyPressEvent.
  cmdClose->setDefault(true);
  cmdCancel = Named<QPushButton>(this, "cmdCancel");
  cmdCancel->setGeometry(FromTwips(this, 3960, 3960, 1335, 375));

  connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
  connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

  // Must stay last, since it writes into the labels, buttons and date fields created above.
  Form_Load();
}

void frmDistribution::Form_Load() {
  IgnoringErrors([&] {
    setWindowTitle(txtSetDistributionList3);
    lblStartDate->setText(txtStart);
    lblStopDate->setText(txtStop);
    cmdNew->setText(txtAdd);
    cmdDelete->setText(txtDelete);
    cmdClose->setText(txtOK);
    cmdCancel->setText(txtCancel);
  });
  // One clock reading serves both fields, so they start out equal. OK refuses equal dates, so at
  // least one must change, by tag or by hand, before the dialog can be confirmed.
  const QDateTime now = sys::Now();
  dtpStartDate->setDateTime(now);
  dtpStopDate->setDateTime(now);
}

void frmDistribution::ActivePresentation(clsPresentation* value) {
  presentation_ = value;
  if (!presentation_) return;
  std::shared_ptr<office::Tags> tags;
  // If the tags cannot be fetched, the pointer stays null and the dialog keeps its defaults.
  IgnoringErrors([&] { tags = presentation_->ActivePresentation()->Tags(); });
  if (!tags) return;
  const QString start = QString::fromUtf16(clsPresentation::kDistributionStartTag);
  const QString stop = QString::fromUtf16(clsPresentation::kDistributionStopTag);
  const QString computers = QString::fromUtf16(clsPresentation::kDistributionComputerTag);
  for (std::int32_t i = 1; i <= tags->Count(); ++i) {
    // Caught per tag, so an unreadable start date does not keep the stop date or the computers
    // from loading.
    IgnoringErrors([&] {
      const QString name = tags->Name(i);
      const QString text = tags->Value(i);
      if (name.startsWith(start)) {
        dtpStartDate->setDateTime(DateFromTag(text));
      } else if (name.startsWith(stop)) {
        dtpStopDate->setDateTime(DateFromTag(text));
      } else if (name.startsWith(computers) && !text.isEmpty()) {
        // Each name is followed by the separator.
        const QStringList names = modGlobalFunctions::SplitTagRecord(
            text, [](const QStringList& pieces) { return pieces.size() > 1; });
        // Clearing first means the tag replaces the list rather than adding to it; if several tags
        // match, the last one read wins.
        lstComputers->clear();
        // Stops one short because the piece after the final separator is not a name: the pieces
        // "A", "B" and "" give two entries.
        for (qsizetype n = 0; n + 1 < names.size(); ++n) lstComputers->addItem(names[n]);
      }
    });
  }
}

QDateTime frmDistribution::StartDate() const { return dtpStartDate->dateTime(); }
QDateTime frmDistribution::StopDate() const { return dtpStopDate->dateTime(); }

QStringList frmDistribution::Computers() const {
  QStringList out;
  for (int i = 0; i < lstComputers->count(); ++i) out << lstComputers->item(i)->text();
  return out;
}

void frmDistribution::cmdNew_Click() {
  const QString name = modBrowsers::BrowseForComputer(this, txtSelectAComputerOnWhich).trimmed();
  if (name.isEmpty()) return;
  // Case is ignored, so "pc1" is refused when "PC1" is already listed.
  if (Computers().contains(name, Qt::CaseInsensitive)) {
    ui::MsgBox(txtThisComputerWasAlreadyAdded, ui::vbOKOnly | ui::vbExclamation, gProductLongName);
    return;
  }
  lstComputers->addItem(name);
  // Selects the new entry, so Delete would act on it straight away.
  lstComputers->setCurrentRow(lstComputers->count() - 1);
}

void frmDistribution::cmdDelete_Click() {
  const int row = lstComputers->currentRow();
  // takeItem hands the item over to the caller, which must delete it. The row is -1 when nothing
  // is selected.
  if (row >= 0) delete lstComputers->takeItem(row);
}

// Each failed check returns with the dialog still open and nothing written. Validity is tested
// before the order, so only valid dates are compared.
void frmDistribution::cmdClose_Click() {
  if (!StartDate().isValid()) {
    ui::MsgBox(txtNoValidStartDateSpecified, ui::vbOKOnly | ui::vbExclamation, gProductLongName);
    return;
  }
  if (!StopDate().isValid()) {
    ui::MsgBox(txtNoValidEndDateSpecified, ui::vbOKOnly | ui::vbExclamation, gProductLongName);
    return;
  }
  if (StopDate() <= StartDate()) {
    ui::MsgBox(txtEndDateMustBeGreater, ui::vbOKOnly | ui::vbExclamation, gProductLongName);
    return;
  }
  // Runs before accept, so if writing the tags raises, the dialog is not accepted.
  if (presentation_) presentation_->SetDistributionListTags(StartDate(), StopDate(), Computers());
  accept();
}

void frmDistribution::cmdCancel_Click() { reject(); }

void frmDistribution::keyPressEvent(QKeyEvent* event) {
  // Escape is offered to the Cancel button first; other keys keep the standard dialog handling.
  if (ui::escapePressesCancel(event, cmdCancel)) return;
  QDialog::keyPressEvent(event);
}

}  // namespace korrin
