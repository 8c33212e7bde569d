// The category fields of the value-format dialogs.
#include "pages/FormatFields.h"

#include "common/InterfaceLanguage.h"
#include "common/InterfaceTexts.h"
#include "filling/ValueFormat.h"
#include "pages/PageSupport.h"
#include "platform/format/Conversions.h"
#include "platform/format/Format.h"
#include "platform/system/Clock.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/ListFill.h"
#include "platform/ui/OptionButtons.h"
#include "platform/ui/UpDownBuddy.h"

#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace korrin::pages {

namespace {

// The arrows step through the usual places; a typed or stored count is taken as far as a
// format can show it.
constexpr std::int32_t kArrowDecimals = 10;

// The category names are the same in every language.
const char* const kCategories[] = {"General", "Number", "Currency", "Date", "Time", "Percentage", "Custom"};

}  // namespace

// Builds the controls first, because the later steps write into them. build() also makes the
// connections, so the filling that follows already emits changed(), but nobody outside can be
// connected yet. The owner therefore has to do its first refresh itself after construction. The
// dialog is the QObject parent and deletes this object with itself.
FormatFields::FormatFields(QDialog* dialog) : QObject(dialog) {
  build(dialog);
  fillEntries();
  assignCaptions();
  txtDecimalPlaces->setText(QStringLiteral("2"));
  txtCustom->clear();
  lblSample->clear();
}

void FormatFields::build(QDialog* dialog) {
  lbCategory = makeList(dialog, "lbCategory");
  lblCategory = makeLabel(dialog, "lblCategory", lbCategory);
  lblType = makeLabel(dialog, "lblType", nullptr);
  lbTypeDate = makeList(dialog, "lbTypeDate");
  lbTypeTime = makeList(dialog, "lbTypeTime");
  txtDecimalPlaces = makeLineEdit(dialog, "txtDecimalPlaces");
  lblDecimalPlaces = makeLabel(dialog, "lblDecimalPlaces", txtDecimalPlaces);
  udDecimalPlaces = makeUpDown(dialog, "udDecimalPlaces", txtDecimalPlaces, 0, kArrowDecimals);
  chkUse1000Separator = makeCheck(dialog, "chkUse1000Separator");
  txtCurrencySymbol = makeLineEdit(dialog, "txtCurrencySymbol");
  lblCurrencySymbol = makeLabel(dialog, "lblCurrencySymbol", txtCurrencySymbol);
  frmCurrencyPosition = makeFrame(dialog, "frmCurrencyPosition");
  optBegin = makeOption(frmCurrencyPosition, "optBegin");
  optEnd = makeOption(frmCurrencyPosition, "optEnd");
  auto* position = new QHBoxLayout(frmCurrencyPosition);
  position->addWidget(optBegin);
  position->addWidget(optEnd);
  txtCustom = makeLineEdit(dialog, "txtCustom");
  frmSample = makeFrame(dialog, "frmSample");
  lblSample = makeLabel(frmSample, "lblSample", nullptr);
  // Room for two lines is kept even while the sample is empty, so the layout does not jump when a
  // text wraps onto a second line.
  lblSample->setMinimumHeight(lblSample->fontMetrics().height() * 2);
  lblSample->setWordWrap(true);
  auto* sample = new QVBoxLayout(frmSample);
  sample->addWidget(lblSample);

  // Category at the left; the fields of the category at the right, each category's fields
  // sharing the same rows since only one category shows at a time.
  auto* grid = new QGridLayout;
  grid->addWidget(lblCategory, 0, 0);
  grid->addWidget(lbCategory, 1, 0, 6, 1);
  auto* decimals = new QHBoxLayout;
  decimals->addWidget(lblDecimalPlaces);
  decimals->addWidget(txtDecimalPlaces);
  decimals->addWidget(udDecimalPlaces);
  decimals->addStretch(1);
  grid->addWidget(lblType, 0, 1);
  grid->addWidget(lbTypeDate, 1, 1, 6, 1);
  grid->addWidget(lbTypeTime, 1, 1, 6, 1);
  grid->addWidget(txtCustom, 1, 1);
  grid->addLayout(decimals, 1, 1);
  grid->addWidget(chkUse1000Separator, 2, 1);
  auto* symbol = new QHBoxLayout;
  symbol->addWidget(lblCurrencySymbol);
  symbol->addWidget(txtCurrencySymbol);
  symbol->addStretch(1);
  grid->addLayout(symbol, 3, 1);
  grid->addWidget(frmCurrencyPosition, 4, 1);
  // Row 6 takes the spare height. The lists span rows 1 to 6 and grow with it, while the single
  // fields in rows 1 to 4 stay together at the top.
  grid->setRowStretch(6, 1);
  grid->setColumnStretch(1, 1);
  grid->addWidget(frmSample, 7, 0, 1, 2);
  txtDecimalPlaces->setMaximumWidth(txtDecimalPlaces->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
  txtCurrencySymbol->setMaximumWidth(txtCurrencySymbol->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWW")));
  // The grid is not attached to the dialog here; it is only kept in layout_, and the controls get
  // their places once it is put into a layout of the dialog.
  layout_ = grid;

  const auto refresh = [this] { Q_EMIT changed(); };
  connect(lbCategory, &QListWidget::currentRowChanged, this, refresh);
  connect(lbTypeDate, &QListWidget::currentRowChanged, this, refresh);
  connect(lbTypeTime, &QListWidget::currentRowChanged, this, refresh);
  // When the choice moves, one button reports off and the other on. Answering only to on gives one
  // changed() for each switch instead of two.
  connect(optBegin, &QRadioButton::toggled, this, [this](bool on) { if (on) Q_EMIT changed(); });
  connect(optEnd, &QRadioButton::toggled, this, [this](bool on) { if (on) Q_EMIT changed(); });
  connect(chkUse1000Separator, &QCheckBox::toggled, this, refresh);
  // This fires on every keystroke, so whoever handles changed() meets half-typed counts and must
  // be ready for decimals() to return nothing.
  connect(txtDecimalPlaces, &QLineEdit::textChanged, this, refresh);
  // The symbol and the pattern reach the sample when the focus leaves their boxes.
  chkUse1000Separator->installEventFilter(this);
  txtCurrencySymbol->installEventFilter(this);
  txtCustom->installEventFilter(this);
}

// Does not look at which control is left and does not compare texts, so changed() can come without
// any change of value. The event is passed on, not consumed, so the control still handles its own
// loss of focus.
bool FormatFields::eventFilter(QObject* watched, QEvent* event) {
  if (ui::leavesForAnotherControl(event)) Q_EMIT changed();
  return QObject::eventFilter(watched, event);
}

void FormatFields::fillEntries() {
  QStringList categories;
  for (const char* c : kCategories) categories << QString::fromLatin1(c);
  // The row number serves as the category number: load() and category() use it directly, and
  // showCategoryFields() compares it with the fmt constants. The order of kCategories must
  // therefore match those constants.
  ui::fillList(*lbCategory, categories);
  lbCategory->setCurrentRow(0);
  // The moment of creation in each type; not refreshed while the dialog is open.
  const fmt::Value now(sys::Now());
  // The row is what settings() stores as dateType, and the list of times works the same way for
  // timeType. Reordering the entries would change the meaning of formats already stored.
  ui::fillList(*lbTypeDate, {fmt::Format(now, gFmtGeneralDate), fmt::Format(now, gFmtLongDate),
                             fmt::Format(now, gFmtShortDate)});
  lbTypeDate->setCurrentRow(0);
  ui::fillList(*lbTypeTime, {fmt::Format(now, gFmtLongTime), fmt::Format(now, gFmtShortTime),
                             fmt::Format(now, gFmtSystemShortTime)});
  lbTypeTime->setCurrentRow(0);
}

void FormatFields::assignCaptions() {
  lblCategory->setText(txtCategory);
  lblType->setText(QStringLiteral("Type"));
  // txtDecimalPlaces2 is the caption text; txtDecimalPlaces without the digit is this class's
  // input box.
  lblDecimalPlaces->setText(txtDecimalPlaces2);
  chkUse1000Separator->setText(txtUse1000Separator);
  lblCurrencySymbol->setText(txtSymbol);
  frmCurrencyPosition->setTitle(txtPosition);
  optBegin->setText(txtBegin);
  optEnd->setText(txtEnd);
  frmSample->setTitle(txtSample);
}

// Index values outside a list leave its current row alone: a dateType of 3 with three entries
// changes nothing. The setters can emit changed() one after the other, so a handler may see new
// and old values mixed. The symbol and the pattern emit nothing when set here, so a caller cannot
// rely on the signal to show the final state.
void FormatFields::load(const FormatSettings& s) {
  if (s.category >= 0 && s.category < lbCategory->count()) lbCategory->setCurrentRow(s.category);
  txtDecimalPlaces->setText(QString::number(s.decimals));
  chkUse1000Separator->setChecked(s.thousands);
  if (s.dateType >= 0 && s.dateType < lbTypeDate->count()) lbTypeDate->setCurrentRow(s.dateType);
  if (s.timeType >= 0 && s.timeType < lbTypeTime->count()) lbTypeTime->setCurrentRow(s.timeType);
  txtCurrencySymbol->setText(s.symbol);
  // Any position other than 0 selects optEnd, and settings() reads that back as 1; a stored 5 thus
  // becomes 1.
  ui::selectOption(s.position != 0 ? optEnd : optBegin);
  txtCustom->setText(s.custom);
}

// Parses an empty format spec to obtain the defaults, then applies only the symbol and its
// position. The other parsed values are dropped, so the chosen category and the decimals stay as
// they are.
void FormatFields::loadDefaultCurrency() {
  FormatSettings defaults;
  std::int32_t category = 0;
  modGlobalFunctions::ParseFormatSpec(QString(), category, defaults.decimals, defaults.thousands,
                                      defaults.dateType, defaults.timeType, defaults.symbol,
                                      defaults.position, defaults.custom);
  txtCurrencySymbol->setText(defaults.symbol);
  ui::selectOption(defaults.position != 0 ? optEnd : optBegin);
}

// Gives -1 when no row is selected.
std::int32_t FormatFields::category() const { return lbCategory->currentRow(); }

// Must name the same categories for which showCategoryFields() shows the decimals box; otherwise
// settings() could refuse because of a box the user does not see.
bool FormatFields::categoryUsesDecimals() const {
  const std::int32_t c = category();
  return c == modGlobalFunctions::fmtNumber || c == modGlobalFunctions::fmtCurrency ||
         c == modGlobalFunctions::fmtPercentage;
}

std::optional<std::int32_t> FormatFields::decimals() const {
  const QString text = txtDecimalPlaces->text().trimmed();
  if (text.isEmpty() || !fmt::IsNumeric(fmt::Value(text))) return std::nullopt;
  // Rounding comes before the range check, so 2.5 counts as 2, and -0.4 becomes zero and is
  // accepted.
  const double n = fmt::roundHalfEven(fmt::CDbl(fmt::Value(text)));
  // NaN would pass both comparisons, and casting it to an integer is undefined, hence the separate
  // finite test.
  if (!std::isfinite(n) || n < 0 || n > modGlobalFunctions::kMostDecimalPlaces) return std::nullopt;
  return static_cast<std::int32_t>(n);
}

std::optional<FormatSettings> FormatFields::settings() const {
  FormatSettings s;
  s.category = category();
  // A category without decimals stores none, so a box left unreadable there does not matter.
  const auto d = decimals();
  // With Date chosen and "abc" in the box, decimals becomes 0 and the settings are returned; with
  // Number chosen, the same text returns nothing.
  if (!d && categoryUsesDecimals()) return std::nullopt;
  s.decimals = d.value_or(0);
  s.thousands = chkUse1000Separator->isChecked();
  s.dateType = lbTypeDate->currentRow();
  s.timeType = lbTypeTime->currentRow();
  s.symbol = txtCurrencySymbol->text();
  // If neither button is checked, the position counts as 1.
  s.position = optBegin->isChecked() ? 0 : 1;
  s.custom = txtCustom->text();
  return s;
}

// Returns nothing exactly when settings() does, so a caller must check the result before storing
// it.
std::optional<QString> FormatFields::spec() const {
  const auto s = settings();
  if (!s) return std::nullopt;
  return modGlobalFunctions::BuildFormatSpec(s->category, s->decimals, s->thousands ? 1 : 0, s->dateType,
                                             s->timeType, s->symbol, s->position, s->custom);
}

// Nothing in this class calls this: a new category only emits changed(), and the handler has to
// call it. General hides every field at the right, while the sample stays visible in all
// categories.
void FormatFields::showCategoryFields() {
  using namespace modGlobalFunctions;
  const std::int32_t c = category();
  // Without a selected row the fields stay as they were last shown.
  if (c < fmtGeneral || c > fmtCustom) return;
  const bool number = c == fmtNumber || c == fmtCurrency || c == fmtPercentage;
  const bool currency = c == fmtCurrency;
  lblType->setVisible(c == fmtDate || c == fmtTime || c == fmtCustom);
  lbTypeDate->setVisible(c == fmtDate);
  lbTypeTime->setVisible(c == fmtTime);
  lblDecimalPlaces->setVisible(number);
  txtDecimalPlaces->setVisible(number);
  udDecimalPlaces->setVisible(number);
  chkUse1000Separator->setVisible(number);
  lblCurrencySymbol->setVisible(currency);
  txtCurrencySymbol->setVisible(currency);
  frmCurrencyPosition->setVisible(currency);
  txtCustom->setVisible(c == fmtCustom);
}

void FormatFields::setSample(const QString& text) { lblSample->setText(text); }

// Writes into the sample's own label, so the next setSample() replaces the hint. The upper limit
// is the constant that decimals() checks against, which keeps hint and check in step.
void FormatFields::showDecimalsRange() {
  lblSample->setText(QStringLiteral("%1 0 – %2").arg(txtDecimalPlaces2).arg(modGlobalFunctions::kMostDecimalPlaces));
}

void FormatFields::focusDecimals() {
  txtDecimalPlaces->setFocus(Qt::OtherFocusReason);
  // With the whole text selected, the next typed digit replaces the old entry.
  txtDecimalPlaces->selectAll();
}

}  // namespace korrin::pages
