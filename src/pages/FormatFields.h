// The category fields both value-format dialogs show: the category list, the date and time
// types, decimals with their arrows, the 1000 separator, the currency symbol and position, the
// custom pattern and the sample, with the rule that shows only the fields of the chosen
// category. The dialog that owns them lays them out and decides what a refresh computes.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

class QCheckBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace korrin::ui {
class UpDownBuddy;
}

namespace korrin::pages {

// The fields of one format spec.
struct FormatSettings {
  std::int32_t category = 0;
  std::int32_t decimals = 0;
  bool thousands = false;
  std::int32_t dateType = 0;
  std::int32_t timeType = 0;
  QString symbol;
  std::int32_t position = 0;
  QString custom;
};

class FormatFields : public QObject {
  Q_OBJECT

 public:
  // Makes the controls as children of the dialog, named as the dialogs name them, with the
  // entries and captions of creation (General, the first date and time types, decimals "2").
  explicit FormatFields(QDialog* dialog);

  // The fields in their place; the owner adds it to its own layout.
  QLayout* layout() const { return layout_; }

  // Sets every control from the settings; each change raises its handler as the user's would.
  void load(const FormatSettings& s);
  // The default currency of the interface language, as an empty spec has it.
  void loadDefaultCurrency();

  // The selected category, -1 for none.
  std::int32_t category() const;
  // Whether the shown category carries the decimal places.
  bool categoryUsesDecimals() const;
  // The decimals box as a whole number (halves to even); none when it holds no number or one
  // that no format can show.
  std::optional<std::int32_t> decimals() const;
  // The settings of the controls; none when the decimals do not read (see decimals()).
  std::optional<FormatSettings> settings() const;
  // The spec the controls make; none when the decimals do not read.
  std::optional<QString> spec() const;

  // Shows the fields of the selected category and hides the others; nothing without one.
  void showCategoryFields();
  void setSample(const QString& text);
  // In place of the sample while the decimals do not read: what the box takes.
  void showDecimalsRange();
  // Puts the focus into the decimals box with its text selected.
  void focusDecimals();

 Q_SIGNALS:
  // After every change that refreshes the dialog (click, key, typing, leaving a box).
  void changed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build(QDialog* dialog);
  void assignCaptions();
  void fillEntries();

 public:
  QLabel* lblCategory = nullptr;
  QListWidget* lbCategory = nullptr;
  QLabel* lblType = nullptr;
  QListWidget* lbTypeDate = nullptr;
  QListWidget* lbTypeTime = nullptr;
  QLabel* lblDecimalPlaces = nullptr;
  QLineEdit* txtDecimalPlaces = nullptr;
  ui::UpDownBuddy* udDecimalPlaces = nullptr;
  QCheckBox* chkUse1000Separator = nullptr;
  QLabel* lblCurrencySymbol = nullptr;
  QLineEdit* txtCurrencySymbol = nullptr;
  QGroupBox* frmCurrencyPosition = nullptr;
  QRadioButton* optBegin = nullptr;
  QRadioButton* optEnd = nullptr;
  QLineEdit* txtCustom = nullptr;
  QGroupBox* frmSample = nullptr;
  QLabel* lblSample = nullptr;

 private:
  QLayout* layout_ = nullptr;
};

}  // namespace korrin::pages
