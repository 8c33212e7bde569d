// The settings of one slide, or of the slide master: hiding it when its connections bring
// nothing, refreshing its linked objects, and per connection it uses how a show scrolls
// through the connection's rows. Edits a working copy; OK writes it into the tags and
// refills the slide's graphs.
#pragma once

#include "model/clsSlide.h"
#include "platform/ui/DialogRegistry.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QWidget;

namespace korrin {

class ConnectionCollection;
class clsConnection;
class clsPresentation;
class clsshape;

namespace office {
class Shape;
}

namespace ui {
class UpDownBuddy;
}

class frmSlidePropertyPage : public QDialog, public ui::DialogMembers {
  Q_OBJECT

 public:
  explicit frmSlidePropertyPage(QWidget* parent = nullptr);
  ~frmSlidePropertyPage() override;

  // Set before the dialog loads, in this order; each is only kept. The model is not owned.
  void ActivePresentation(clsPresentation* value) { presentation_ = value; }
  void Connections(const std::shared_ptr<ConnectionCollection>& value) { connections_ = value; }
  // 1-based slide position; 0 the slide master.
  void SlideIndex(double value) { slideIndex_ = value; }

  // Fills the controls from the slide's tags; runs once, at the latest when the dialog is
  // first shown.
  void Load();

  // Releases the connections, the model and the working settings.
  void Terminate() override;

  // Members by name: "ActivePresentation" (clsPresentation*), "Connections"
  // (std::shared_ptr<ConnectionCollection>), "SlideIndex" (double).
  bool SetMember(const QString& name, const std::any& value) override;
  std::any Member(const QString& name) const override;

  // The working settings (what OK would write).
  const clsSlide& SlideProperties() const { return slideProperties_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Activate();
  void ConnectionList_Click();
  void TabStrip1_Click();
  void chkHideWhenNoData_Click();
  void chkHideWhenNoData_LostFocus();
  void chkRefreshLinkedObjects_Click();
  void chkScrollingEnabled_Click();
  void chkScrollingEnabled_LostFocus();
  void chkMasterScrolling_Click();
  void txtScrollStep_Change();
  void txtScrollTime_Change();
  void txtScrollPages_Change();
  void cmdClose_Click();
  void cmdCancel_Click();

  void ShowConnectionSettings();
  void StoreSettings();
  void UpdateScrollControls();
  void ApplyTabState();
  bool IsContinuationPage() const;
  void SaveSlideTags();
  void RefillGraphs();
  // False, having said why and shown the step, when a step the user set for a scrolling
  // connection would leave rows out: below 1, or above the rows the slide shows of it at a time.
  bool StepsShowEveryRow();

  bool isMaster() const;
  // The selected row's connection number; "" when no row is selected.
  QString selectedNumber() const;
  // Computed once at loading: the stored tags it reads do not change while the dialog is open.
  bool computeContinuationPage() const;

  // Notes how many rows of connection number the shape shows at a time.
  void noteRowsShown(const clsshape& settings, const std::shared_ptr<office::Shape>& shape, std::int32_t number);
  // The largest step that leaves no row of the connection out; 0 when its shapes set none.
  std::int32_t largestStep(const QString& number) const;

  void buildControls();
  void assignCaptions();

  clsPresentation* presentation_ = nullptr;
  std::shared_ptr<ConnectionCollection> connections_;
  double slideIndex_ = 0;

  clsSlide slideProperties_;
  std::vector<std::shared_ptr<clsConnection>> allConnections_;
  std::vector<std::shared_ptr<clsConnection>> listedConnections_;
  double largestRow_ = 1;
  // Per connection number: the largest row of its fields, the fewest rows of its tables.
  struct RowsShown {
    std::int32_t fields = 0;
    std::int32_t table = 0;
  };
  std::map<std::int32_t, RowsShown> rowsShown_;
  // The settings as they were stored when the dialog opened.
  clsSlide loadedProperties_;
  bool isLoading_ = false;
  bool loaded_ = false;
  bool activated_ = false;
  bool continuationPage_ = false;

  QTabBar* TabStrip1 = nullptr;
  QStackedWidget* pages_ = nullptr;
  QWidget* pageGeneral_ = nullptr;
  QWidget* pageScrolling_ = nullptr;
  QCheckBox* chkHideWhenNoData = nullptr;
  QCheckBox* chkRefreshLinkedObjects = nullptr;
  QListWidget* ConnectionList = nullptr;
  QCheckBox* chkScrollingEnabled = nullptr;
  QCheckBox* chkMasterScrolling = nullptr;
  QGroupBox* frmScrollStep = nullptr;
  QLabel* lblScrollStep = nullptr;
  QLineEdit* txtScrollStep = nullptr;
  ui::UpDownBuddy* UpDown1 = nullptr;
  QLabel* lblScrollTime = nullptr;
  QLineEdit* txtScrollTime = nullptr;
  ui::UpDownBuddy* UpDown2 = nullptr;
  QLabel* lblRefreshRateUnits = nullptr;
  QGroupBox* frmScrollPages = nullptr;
  QLabel* lblScrollPages = nullptr;
  QLineEdit* txtScrollPages = nullptr;
  ui::UpDownBuddy* UpDown3 = nullptr;
  QLabel* lblScrollPagesUnit = nullptr;
  QPushButton* cmdClose = nullptr;
  QPushButton* cmdCancel = nullptr;
};

}  // namespace korrin
