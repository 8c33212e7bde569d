// The column format dialog.
#include "pages/frmTableFormat.h"

#include "common/InterfaceTexts.h"
#include "common/TagSeparator.h"
#include "filling/ValueFormat.h"
#include "pages/FormatFields.h"
#include "pages/PageSupport.h"
#include "platform/AppError.h"
#include "platform/format/Conversions.h"
#include "platform/system/Clock.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korrin::pages {

// Edits one format entry per column through a single set of category fields that every column
// shares. CurrentColumn says which column those fields belong to. Picking another column first
// stores the fields in the entry of the column being left, then loads the entry of the new one; OK
// goes through the same store step, so decimals that do not read keep the dialog open. Whenever
// the fields report a change, the sample is formatted again from the entry they would make.
frmTableFormat::frmTableFormat(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTableFormat"));
  setWindowTitle(txtFormat2);
  ComboColumn = makeCombo(this, "ComboColumn");
  lblColumn = makeLabel(this, "lblColumn", ComboColumn);
  lblColumn->setText(txtColumn3);
  fields_ = new FormatFields(this);
  cmdClose = makeButton(this, "cmdClose");
  cmdClose->setText(txtOK);
  cmdClose->setDefault(true);
  cmdCancel = makeButton(this, "cmdCancel");
  cmdCancel->setText(txtCancel);
  auto* main = new QVBoxLayout(this);
  auto* column = new QHBoxLayout;
  column->addWidget(lblColumn);
  column->addWidget(ComboColumn, 1);
  main->addLayout(column);
  main->addLayout(fields_->layout());
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdClose);
  buttons->addWidget(cmdCancel);
  main->addLayout(buttons);
  connect(fields_, &FormatFields::changed, this, [this] { ShowCategoryFields(); });
  connect(ComboColumn, &QComboBox::currentIndexChanged, this, [this] { ComboColumn_Click(); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  formats_.assign(1, QString());
  ShowCategoryFields();
  ui::resizeTwips(*this, 6600, 5800);
  ui::centreOnScreen(*this);
  // Closing the window without OK counts as a cancel, because cmdClose_Click is the one handler
  // that sets this to false.
  MyCancelled = true;
}

// Loads element 1 straight into the fields and sets CurrentColumn by hand instead of calling
// SwitchColumn, which would first write the old field contents over the entries just received.
void frmTableFormat::Formats(const std::vector<QString>& formats) {
  formats_ = formats;
  if (formats_.empty()) formats_.assign(1, QString());
  fields_->loadDefaultCurrency();
  if (formats_.size() > 1) LoadColumnFormat(formats_[1]);
  // The column the fields now show is the selected one.
  CurrentColumn = ComboColumn->currentIndex();
}

QString frmTableFormat::sFormat() const {
  const auto s = fields_->settings();
  if (!s) return QString();
  return modGlobalFunctions::BuildColumnFormatSpec(ComboColumn->currentText(), s->category, s->decimals,
                                                   s->thousands ? 1 : 0, s->dateType, s->timeType, s->symbol,
                                                   s->position, s->custom);
}

// The column name found in the entry is dropped, since the combo already tells which column is
// shown. A failed parse may have set some of the settings, so they are reset before the empty spec
// fills them.
void frmTableFormat::LoadColumnFormat(const QString& entry) {
  FormatSettings s;
  QString column;
  bool parsed = true;
  try {
    modGlobalFunctions::ParseColumnFormatSpec(entry, column, s.category, s.decimals, s.thousands, s.dateType,
                                              s.timeType, s.symbol, s.position, s.custom);
  } catch (const AppError&) {
    parsed = false;
  }
  if (!parsed) {
    // A column name alone reads as an empty spec.
    s = FormatSettings{};
    modGlobalFunctions::ParseFormatSpec(QString(), s.category, s.decimals, s.thousands, s.dateType, s.timeType,
                                        s.symbol, s.position, s.custom);
  }
  fields_->load(s);
  ShowCategoryFields();
}

void frmTableFormat::ComboColumn_Click() {
  if (switching_) return;
  if (!SwitchColumn()) {
    // Back to the column whose fields are shown, so its edits stay until the box reads.
    switching_ = true;
    // Setting the index back raises the same signal again; switching_ makes that nested call
    // return at once. With column 0 shown, unreadable decimals and column 2 picked, the combo
    // returns to 0 and no entry has changed.
    ComboColumn->setCurrentIndex(CurrentColumn);
    switching_ = false;
    fields_->focusDecimals();
  }
}

bool frmTableFormat::SwitchColumn() {
  // While CurrentColumn is -1 the fields belong to no column, so there is nothing to store.
  if (CurrentColumn != -1) {
    const QString entry = [this] {
      const auto s = fields_->settings();
      if (!s) return QString();
      // The name comes from CurrentColumn and not from the combo's current text as in sFormat,
      // because the combo already shows the newly picked column here.
      return modGlobalFunctions::BuildColumnFormatSpec(ComboColumn->itemText(CurrentColumn), s->category,
                                                       s->decimals, s->thousands ? 1 : 0, s->dateType,
                                                       s->timeType, s->symbol, s->position, s->custom);
    }();
    // Leaves before anything is changed, so the fields, formats_ and CurrentColumn still agree.
    if (entry.isEmpty()) return false;
    // Combo entry 0 belongs to element 1. An entry past the end of the list is dropped, not
    // appended.
    const std::size_t at = static_cast<std::size_t>(CurrentColumn) + 1;
    if (at < formats_.size()) formats_[at] = entry;
  }
  const std::int32_t selected = ComboColumn->currentIndex();
  if (formats_.size() > 1 && selected >= 0 && static_cast<std::size_t>(selected) + 1 < formats_.size())
    LoadColumnFormat(formats_[static_cast<std::size_t>(selected) + 1]);
  CurrentColumn = selected;
  return true;
}

void frmTableFormat::ShowCategoryFields() {
  fields_->showCategoryFields();
  ShowSample();
}

void frmTableFormat::ShowSample() {
  using namespace modGlobalFunctions;
  switch (fields_->category()) {
    case fmtGeneral: MyValue = fmt::CStr(fmt::Value(3724.35789)); break;
    case fmtNumber: MyValue = fmt::CStr(fmt::Value(13427.6812892)); break;
    case fmtCurrency: MyValue = fmt::CStr(fmt::Value(7.6832489378)); break;
    // Date and time samples come from the clock; the other categories use constants.
    case fmtDate: MyValue = fmt::CStr(fmt::Value(sys::Date())); break;
    case fmtTime: MyValue = fmt::CStr(fmt::Value(sys::Now())); break;
    case fmtPercentage: MyValue = fmt::CStr(fmt::Value(73.2538973)); break;
    case fmtCustom: MyValue = fmt::CStr(fmt::Value(8)); break;
    default: break;
  }
  if (MyValue.isEmpty()) return;
  const QString entry = sFormat();
  // When the decimals do not read, the allowed range is shown and setSample is not reached.
  if (entry.isEmpty()) {
    if (!fields_->settings()) fields_->showDecimalsRange();
    return;
  }
  const QString sep = GetTagSeparator();
  const qsizetype cut = entry.indexOf(sep);
  // The entry is the column name, a separator and the spec; FormatValue gets the spec alone.
  const QString spec = cut < 0 ? QString() : entry.mid(cut + sep.size());
  fields_->setSample(FormatValue(MyValue, spec));
}

// The fields reach formats_ only through SwitchColumn, so without this call the edits of the last
// shown column would be lost.
void frmTableFormat::cmdClose_Click() {
  if (!SwitchColumn()) {
    fields_->focusDecimals();
    return;
  }
  MyCancelled = false;
  accept();
}

// Entries stored by earlier column switches stay in formats_, so a caller has to look at
// MyCancelled before using Formats().
void frmTableFormat::cmdCancel_Click() {
  MyCancelled = true;
  reject();
}

void frmTableFormat::keyPressEvent(QKeyEvent* event) {
  if (!ui::escapePressesCancel(event, cmdCancel)) QDialog::keyPressEvent(event);
}

}  // namespace korrin::pages
