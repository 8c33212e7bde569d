// The graph page: links the selected charts to one connection whose whole result fills them,
// with the column names copied or not and the columns adjusted or not.
#pragma once

#include "pages/ShapePage.h"

class QCheckBox;
class QLabel;
class QListWidget;

namespace korrin::pages {

class frmGraphPropertyPage : public ShapePage {
  Q_OBJECT

 public:
  explicit frmGraphPropertyPage(QWidget* parent = nullptr);

 protected:
  void Feed() override;
  void StageBeforeCommit(clsshape& shape) override;
  void FillShape(clsshape& shape, bool manual) override;
  void ClearFields() override;
  void UpdateCloseButton() override;

 private:
  void lstConnectionList_Click();
  void chkCopyFieldnames_Click();
  void chkExpandColumns_Click();
  // Fills through the chart's connection, one scroll page when the slide scrolls it.
  void FillGraph(clsshape& shape, const char* debugLine);

  QLabel* lblAvailableConnections = nullptr;
  QListWidget* lstConnectionList = nullptr;
  QCheckBox* chkCopyFieldnames = nullptr;
  QCheckBox* chkExpandColumns = nullptr;
};

}  // namespace korrin::pages
