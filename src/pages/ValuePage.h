// What the text field and object pages share: the choice of one value of a connection, by
// connection, column and row, staged on the shapes of the page's source type.
#pragma once

#include "pages/ShapePage.h"

#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace korrin::ui {
class UpDownBuddy;
}

namespace korrin::pages {

class ValuePage : public ShapePage {
  Q_OBJECT

 protected:
  ValuePage(std::int32_t sourceType, QWidget* parent);

  // The frame of the connection, column and row fields, with their captions.
  QGroupBox* BuildDataConnection(const QString& frame, const QString& connection, const QString& column,
                                 const QString& row);

  // Fills the connection list and selects the shapes' common connection and column; returns
  // the common column ("" without a common connection).
  QString FeedConnectionAndColumn();
  // The shapes' common row, when above 0.
  void FeedRow();
  // With exactly one shape selected: the first connection, its first column and row 1.
  void FeedDefaults();
  void SelectColumn(const QString& column);

  // The row box as a number above 0; 0 otherwise.
  double RowNumber() const;
  // A connection, a column and a row above 0 are chosen.
  bool ValueChosen() const;
  // The chosen connection of the model, by its key.
  std::shared_ptr<clsConnection> ChosenConnection() const;
  // Empties the fields as Clear does and stages the unchanged markers of the value.
  void ClearValue();
  // How many shapes of the selection are of these kinds (a type that cannot be read counts),
  // stopping at 2.
  int CountSelected(const std::function<bool(std::int32_t type)>& counts) const;

  bool eventFilter(QObject* watched, QEvent* event) override;

  QStringList ConnectionNumbers;

  QGroupBox* frmDataConnection = nullptr;
  QLabel* lblActiveConnection = nullptr;
  QComboBox* cmbActiveConnection = nullptr;
  QLabel* lblColumn = nullptr;
  QComboBox* cmbColumns = nullptr;
  QLabel* lblRow = nullptr;
  QLineEdit* txtRowIndex = nullptr;
  ui::UpDownBuddy* udRow = nullptr;

 private:
  void cmbActiveConnection_Click();
  void cmbColumns_Click();
  void txtRowIndex_Change();
  void txtRowIndex_Validate();
  void udRow_Change();
};

}  // namespace korrin::pages
