// The column format dialog of a table link: the format of every column of the connection,
// one column at a time in the same category fields as the value format dialog, with a fixed
// sample value per category.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <vector>

class QComboBox;
class QKeyEvent;
class QLabel;
class QPushButton;

namespace korrin::pages {

class FormatFields;

class frmTableFormat : public QDialog {
  Q_OBJECT

 public:
  explicit frmTableFormat(QWidget* parent = nullptr);

  // Element 0 unused; element i belongs to entry i - 1 of ComboColumn and holds the column name
  // alone or a column-format entry. The caller fills ComboColumn and selects entry 0 first.
  void Formats(const std::vector<QString>& formats);
  std::vector<QString> Formats() const { return formats_; }
  // The entry the fields make for the selected column; "" when the decimals do not read.
  QString sFormat() const;

  bool MyCancelled = true;
  QString MyValue;

  QComboBox* ComboColumn = nullptr;
  FormatFields& fields() { return *fields_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ComboColumn_Click();
  void LoadColumnFormat(const QString& entry);
  // False when the shown column's fields cannot be stored (decimals that do not read).
  bool SwitchColumn();
  void ShowCategoryFields();
  void ShowSample();
  void cmdClose_Click();
  void cmdCancel_Click();

  FormatFields* fields_ = nullptr;
  QLabel* lblColumn = nullptr;
  QPushButton* cmdClose = nullptr;
  QPushButton* cmdCancel = nullptr;
  std::vector<QString> formats_;
  std::int32_t CurrentColumn = -1;
  bool switching_ = false;
};

}  // namespace korrin::pages
