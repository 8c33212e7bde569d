// The clock page: makes the selected shapes clocks showing the current moment in one of six
// named formats.
#pragma once

#include "pages/ShapePage.h"

#include <QStringList>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace korrin::pages {

class frmClockPropertyPage : public ShapePage {
  Q_OBJECT

 public:
  explicit frmClockPropertyPage(QWidget* parent = nullptr);

  void GetPreview() override;

 protected:
  void Feed() override;
  void FillShape(clsshape& shape, bool manual) override;
  void ClearFields() override;
  void UpdateCloseButton() override;
  void PreviewOff() override;

 private:
  void lstDatetimeFormats_Click();
  // The format of the selected entry; "" with none selected.
  QString SelectedFormat() const;

  QStringList DateFormats;
  // The format the shapes share when the list cannot show it (a pattern of their own).
  QString keptFormat_;

  QGroupBox* frmClock = nullptr;
  QLabel* lblDateTimeFormats = nullptr;
  QListWidget* lstDatetimeFormats = nullptr;
  QLineEdit* txtPreview = nullptr;
};

}  // namespace korrin::pages
