// The distribution-list dialog: the period in which the presentation is shown and the computers
// it is shown on, loaded from the presentation's distribution tags and written back through the
// presentation model only when the user confirms with OK.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QStringList>

class QDateTimeEdit;
class QKeyEvent;
class QLabel;
class QListWidget;
class QPushButton;

namespace korrin {

class clsPresentation;

class frmDistribution : public QDialog {
  Q_OBJECT

 public:
  explicit frmDistribution(QWidget* parent = nullptr);

  // Keeps the model (not owned; it outlives the dialog) and loads the dialog from its
  // presentation's distribution tags. Missing or unreadable dates show the current time.
  void ActivePresentation(clsPresentation* value);

  // The entries as they stand.
  QDateTime StartDate() const;
  QDateTime StopDate() const;
  QStringList Computers() const;

  QLabel* lblStartDate = nullptr;
  QDateTimeEdit* dtpStartDate = nullptr;
  QLabel* lblStopDate = nullptr;
  QDateTimeEdit* dtpStopDate = nullptr;
  QListWidget* lstComputers = nullptr;
  QPushButton* cmdNew = nullptr;
  QPushButton* cmdDelete = nullptr;
  QPushButton* cmdClose = nullptr;
  QPushButton* cmdCancel = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Form_Load();
  void cmdNew_Click();
  void cmdDelete_Click();
  void cmdClose_Click();
  void cmdCancel_Click();

  clsPresentation* presentation_ = nullptr;
};

}  // namespace korrin
