// The value format dialog.
#include "pages/frmFormat.h"

#include "common/InterfaceTexts.h"
#include "filling/ValueFormat.h"
#include "pages/FormatFields.h"
#include "pages/PageSupport.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/Twips.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace korrin::pages {

// Edits one format spec through FormatFields and redraws a sample of MyValue at each change of the
// fields. A caller hands in the value and the spec, and after OK reads the spec back with sFormat.
// MyCancelled tells the two ways out apart.
frmFormat::frmFormat(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFormat"));
  setWindowTitle(txtFormat2);
  fields_ = new FormatFields(this);
  cmdClose = makeButton(this, "cmdClose");
  cmdClose->setText(txtOK);
  cmdClose->setDefault(true);
  cmdCancel = makeButton(this, "cmdCancel");
  cmdCancel->setText(txtCancel);
  auto* main = new QVBoxLayout(this);
  main->addLayout(fields_->layout());
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdClose);
  buttons->addWidget(cmdCancel);
  main->addLayout(buttons);
  connect(fields_, &FormatFields::changed, this, [this] { Refresh(); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  ui::resizeTwips(*this, 6600, 5200);
  ui::centreOnScreen(*this);
  // Only cmdClose_Click sets this to false, so Cancel and closing the window both count as
  // cancelled.
  MyCancelled = true;
  ready_ = true;
  Refresh();
}

void frmFormat::sValue(const QString& value) {
  MyValue = value;
  Refresh();
}

// The spec is split into separate settings, loaded into the fields, and then shown through the
// same Refresh as a user's change.
void frmFormat::sFormat(const QString& spec) {
  FormatSettings s;
  modGlobalFunctions::ParseFormatSpec(spec, s.category, s.decimals, s.thousands, s.dateType, s.timeType,
                                      s.symbol, s.position, s.custom);
  fields_->load(s);
  Refresh();
}

QString frmFormat::sFormat() const { return fields_->spec().value_or(QString()); }

void frmFormat::Refresh() {
  fields_->showCategoryFields();
  // The fields of the category are shown even before this point; only the sample waits until the
  // constructor is done.
  if (!ready_) return;
  // A decimals box that holds no number makes no spec: the sample says what the box takes.
  if (const auto spec = fields_->spec())
    fields_->setSample(modGlobalFunctions::FormatValue(MyValue, *spec));
  else
    fields_->showDecimalsRange();
}

void frmFormat::cmdClose_Click() {
  // Decimals that do not read would be lost: the box must hold a count a format can show.
  if (!fields_->spec()) {
    // The dialog stays open with the focus on the box at fault, and MyCancelled remains true.
    fields_->focusDecimals();
    return;
  }
  MyCancelled = false;
  accept();
}

void frmFormat::cmdCancel_Click() { reject(); }

void frmFormat::keyPressEvent(QKeyEvent* event) {
  // Keys other than the handled Escape must reach QDialog, which makes Enter press the default
  // button.
  if (!ui::escapePressesCancel(event, cmdCancel)) QDialog::keyPressEvent(event);
}

}  // namespace korrin::pages
