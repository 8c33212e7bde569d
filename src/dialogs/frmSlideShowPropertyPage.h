// The connection manager: the presentation's connections on three tabs by type (text files,
// databases, workbooks), made, changed and removed through the three connection editors on a
// working list of the dialog's own, and handed to the presentation model only on OK.
//
// Controls that exist once per tab are named with the tab's number: "ConnectionList_1",
// "TagList_2", "cmdNew_3", "Frame1_1"...
#pragma once

#include "dialogs/DialogTexts.h"
#include "platform/ui/DialogRegistry.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <memory>
#include <vector>

class QFrame;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace korrin {

class clsConnection;
class clsPresentation;
class ConnectionDialog;

class frmSlideShowPropertyPage : public QDialog, public ui::DialogMembers {
  Q_OBJECT

 public:
  // The window with its captions, centred on the screen; nothing listed yet.
  explicit frmSlideShowPropertyPage(QWidget* parent = nullptr);
  ~frmSlideShowPropertyPage() override;

  // True after Cancel, Esc or the close box: nothing was handed to the model.
  bool Cancelled() const { return cancelled_; }
  void Cancelled(bool value) { cancelled_ = value; }

  // Binds the dialog to the model (not owned; kept until Terminate) and lists the connections
  // its presentation's tags hold.
  void ActivePresentation(clsPresentation* Pres);

  // The number of the next new connection in three-digit form: one above every number used
  // in this dialog, deleted ones included ("1000" when 999 is among them).
  QString NewConnectionTagNumber() const;

  // The working list in its order: what OK hands to the model.
  const std::vector<std::shared_ptr<clsConnection>>& WorkingConnections() const { return working_; }

  // Releases the working list and the model.
  void Terminate() override;

  // Members by name: "ActivePresentation" (clsPresentation*), "Cancelled" (bool).
  bool SetMember(const QString& name, const std::any& value) override;
  std::any Member(const QString& name) const override;

  // Cancel, Esc and the close box end here.
  void reject() override;

  static constexpr int kTabs = 3;
  static constexpr int kMaxConnections = 999;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Initialize();
  void Form_Load();
  void TabStrip1_Click();
  void ConnectionList_DblClick(int Index);
  void cmdNew_Click(int Index);
  void cmdEdit_Click(int Index);
  void cmdDelete_Click(int Index);
  void cmdClose_Click();
  void cmdCancel_Click();

  void SortConnectionList(int Index);
  void UpdateTabButtons(int Index);
  // The shapes of every slide, master and layout, and the other connections' ##FILTER=
  // placeholders, that read the connection.
  dialog_texts::ConnectionUses UsesOf(const clsConnection& connection) const;
  QString DefaultConnectionName(int Index) const;
  void SaveConnections();

  // Row handling that keeps the names list and the numbers list of a tab aligned.
  void appendRow(int Index, const QString& name, const QString& number);
  void removeRow(int Index, int row);
  int listedCount() const;
  std::shared_ptr<clsConnection> findConnection(const QString& number) const;
  // The names of the listed connections of every kind but `except`, which an editor refuses.
  QStringList namesInUse(const clsConnection* except) const;
  // Places a connection editor on the host's window.
  void placeEditor(ConnectionDialog& editor) const;
  QString presentationFullName() const;
  void buildControls();

  clsPresentation* presentation_ = nullptr;
  std::vector<std::shared_ptr<clsConnection>> working_;
  // Records that did not read, or are of a type this dialog does not know: written back as
  // they were stored, unless the user changes the connection.
  std::map<const clsConnection*, QString> storedRecords_;
  // The highest number deleted in this dialog, so that no new connection takes it over.
  int highestDeleted_ = 0;
  bool cancelled_ = false;
  int currentTab_ = 1;
  // Per tab: the row last appended (-1 when none, or after a row was removed).
  std::array<int, kTabs + 1> newIndex_{-1, -1, -1, -1};

  QTabBar* TabStrip1 = nullptr;
  QStackedWidget* pages_ = nullptr;
  std::array<QFrame*, kTabs + 1> Frame1{};
  std::array<QListWidget*, kTabs + 1> ConnectionList{};
  std::array<QListWidget*, kTabs + 1> TagList{};
  std::array<QPushButton*, kTabs + 1> cmdNew{};
  std::array<QPushButton*, kTabs + 1> cmdEdit{};
  std::array<QPushButton*, kTabs + 1> cmdDelete{};
  QPushButton* cmdClose = nullptr;
  QPushButton* cmdCancel = nullptr;
};

}  // namespace korrin
