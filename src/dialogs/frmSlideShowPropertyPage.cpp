// The connection manager.
#include "dialogs/frmSlideShowPropertyPage.h"

#include "common/DebugLog.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/InterfaceTexts.h"
#include "common/modOEM.h"
#include "connections/ConnectionCollection.h"
#include "connections/clsConnection.h"
#include "connections/frmDatabaseConnection.h"
#include "connections/frmExcelConnection.h"
#include "connections/frmTextFileConnection.h"
#include "dialogs/DialogTexts.h"
#include "dialogs/TabbedFrame.h"
#include "common/TagNumber.h"
#include "connections/QueryPlaceholders.h"
#include "model/clsshape.h"
#include "platform/office/CustomLayout.h"
#include "platform/office/CustomLayouts.h"
#include "platform/office/Design.h"
#include "platform/office/Designs.h"
#include "platform/office/GroupItems.h"
#include "platform/office/Master.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "model/clsPresentation.h"
#include "platform/format/Conversions.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/Presentation.h"
#include "platform/office/Tags.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/ListFill.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Twips.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace korrin {

namespace {

const QString kObjectName = QStringLiteral("frmSlideShowPropertyPage");

// The number keeps the object names of the per-tab controls apart: indexed("cmdNew", 2) gives
// "cmdNew_2".
QString indexed(const char* name, int index) {
  return QLatin1String(name) + QLatin1Char('_') + QString::number(index);
}

// The numeric value of a connection number's last three characters.
int numberValue(const QString& number) {
  // Leading zeros drop out, so "012" gives 12. Of a longer text only the tail counts: "1007" would
  // give 7, which is why cmdNew_Click refuses numbers of more than three characters.
  return fmt::CLng(fmt::Value(number.right(3)));
}

// A row that does not exist gives an empty string, so callers need not check the item first.
QString listText(const QListWidget* list, int row) {
  const QListWidgetItem* item = list->item(row);
  return item ? item->text() : QString();
}

}  // namespace

// The registration while the program starts; RegisterDialogs() does the same on demand.
static const ui::DialogRegistration registration(
    "frmSlideShowPropertyPage", [] { return std::make_unique<frmSlideShowPropertyPage>(); });

// The order matters: Form_Load sets texts on the controls that buildControls creates and picks the
// frame by the currentTab_ that Form_Initialize sets. The lists stay empty until
// ActivePresentation is called.
frmSlideShowPropertyPage::frmSlideShowPropertyPage(QWidget* parent) : QDialog(parent) {
  setObjectName(kObjectName);
  buildControls();
  Form_Initialize();
  Form_Load();
}

frmSlideShowPropertyPage::~frmSlideShowPropertyPage() { Terminate(); }

// Creates one set of controls per tab, in arrays used from index 1 to kTabs. That index is also
// what the click handlers receive, and it equals the connection type plus 1. Captions follow in
// Form_Load.
void frmSlideShowPropertyPage::buildControls() {
  TabStrip1 = dialogs::makeTabStrip(*this, kTabs);

  // The frames share one place below the tab strip; only the current tab's is shown.
  for (int i = 1; i <= kTabs; ++i) {
    auto* frame = new QFrame(this);
    frame->setObjectName(indexed("Frame1", i));
    frame->setFrameShape(QFrame::StyledPanel);
    Frame1[i] = frame;

    auto* list = new QListWidget(frame);
    list->setObjectName(indexed("ConnectionList", i));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are matched by position with the hidden TagList, so the widget must not reorder the
    // names by itself; SortConnectionList moves both lists together.
    list->setSortingEnabled(false);
    // Mouse events of a list widget arrive at its viewport, so a filter on the list itself would
    // not see the double click.
    list->viewport()->installEventFilter(this);
    ConnectionList[i] = list;

    // This list is never shown. Row n holds the connection number of row n in ConnectionList,
    // which is how a selected name leads back to its connection.
    auto* numbers = new QListWidget(frame);
    numbers->setObjectName(indexed("TagList", i));
    numbers->hide();
    TagList[i] = numbers;

    cmdNew[i] = new QPushButton(frame);
    cmdNew[i]->setObjectName(indexed("cmdNew", i));
    cmdEdit[i] = new QPushButton(frame);
    cmdEdit[i]->setObjectName(indexed("cmdEdit", i));
    cmdDelete[i] = new QPushButton(frame);
    cmdDelete[i]->setObjectName(indexed("cmdDelete", i));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // Add or Delete.
    for (QPushButton* b : {cmdNew[i], cmdEdit[i], cmdDelete[i]}) b->setAutoDefault(false);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdNew[i]);
    buttons->addWidget(cmdEdit[i]);
    buttons->addWidget(cmdDelete[i]);
    buttons->addStretch(1);
    auto* row = new QHBoxLayout(frame);
    row->addWidget(list, 1);
    row->addLayout(buttons);

    connect(cmdNew[i], &QPushButton::clicked, this, [this, i] { cmdNew_Click(i); });
    connect(cmdEdit[i], &QPushButton::clicked, this, [this, i] { cmdEdit_Click(i); });
    connect(cmdDelete[i], &QPushButton::clicked, this, [this, i] { cmdDelete_Click(i); });
    // Edit and Delete act on the selected connection: they follow the selection.
    connect(list, &QListWidget::itemSelectionChanged, this, [this, i] { UpdateTabButtons(i); });
  }

  dialogs::layOutTabbedFrame(*this, TabStrip1, pages_, cmdClose, cmdCancel);
  for (int i = 1; i <= kTabs; ++i) pages_->addWidget(Frame1[i]);

  connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmSlideShowPropertyPage::Form_Initialize() {
  cancelled_ = false;
  currentTab_ = 1;
}

void frmSlideShowPropertyPage::Form_Load() {
  ui::resizeTwips(*this, 7200, 4200);
  ui::centreOnScreen(*this);
  // The page is set here directly because TabStrip1_Click returns at once when the chosen tab
  // already equals currentTab_, as it does on the next line.
  pages_->setCurrentWidget(Frame1[currentTab_]);
  TabStrip1->setCurrentIndex(currentTab_ - 1);

  setWindowTitle(txtSlideShowProperties3);
  cmdClose->setText(txtOK);
  cmdCancel->setText(txtCancel);
  // Tab positions count from 0 and the control arrays from 1, so position 0 belongs to Frame1[1],
  // the text files.
  TabStrip1->setTabText(0, txtTextFiles);
  TabStrip1->setTabText(1, txtDatabases);
  TabStrip1->setTabText(2, txtExcel);
  for (int i = 1; i <= kTabs; ++i) {
    cmdNew[i]->setText(txtAdd);
    cmdEdit[i]->setText(txtEdit);
    cmdDelete[i]->setText(txtDelete);
  }
}

// Needs presentation_ to be set, so it may only be called after ActivePresentation and before
// Terminate.
QString frmSlideShowPropertyPage::presentationFullName() const {
  return presentation_->ActivePresentation()->FullName();
}

// Besides keeping the pointer, this loads the dialog: it turns each connection tag into a
// clsConnection in working_, fills and sorts the lists, selects the first rows and sets the
// buttons. It appends without clearing, so it is meant to run once per dialog. The edits that
// follow change working_; the tags are written again in SaveConnections.
void frmSlideShowPropertyPage::ActivePresentation(clsPresentation* Pres) {
  presentation_ = Pres;
  const QString object = kObjectName;
  modDebug::WriteLog(2, object, QStringLiteral("frmSlideShowPropertyPage1"));

  // The version is read for the log alone. It has its own guard so that an error here does not
  // stop the connections from loading.
  IgnoringErrors([&] {
    QString version;
    const auto tags = presentation_->ActivePresentation()->Tags();
    for (std::int32_t t = 1; t <= tags->Count(); ++t) {
      if (tags->Name(t).startsWith(QLatin1String("MUNDARIX VERSION"))) {
        version = QString::number(fmt::CLng(fmt::Value(tags->Value(t))));
        break;
      }
    }
    modDebug::WriteLog(2, object, QStringLiteral("frmSlideShowPropertyPage2version: ") + version);
  });

  IgnoringErrors([&] {
    const QString prefix = QString::fromUtf16(clsPresentation::kConnectionTagPrefix);
    const QString fullName = presentationFullName();
    const auto tags = presentation_->ActivePresentation()->Tags();
    const std::int32_t count = tags->Count();
    for (std::int32_t t = 1; t <= count; ++t) {
      // Each tag has its own guard, so one that fails does not keep the later ones out. The return
      // inside leaves just this lambda and moves on to the next tag.
      IgnoringErrors([&] {
        const QString name = tags->Name(t);
        if (!name.startsWith(prefix)) return;
        modDebug::WriteLog(2, object, QStringLiteral("connection:") + name);
        const QString record = tags->Value(t);
        auto connection = std::make_shared<clsConnection>();
        bool read = true;
        IgnoringErrors([&] {
          connection->ActivePresentationName(fullName);
          // What follows the prefix in the tag's name is the connection number: the prefix
          // followed by "007" gives "007".
          connection->ConnectionTagNumber(name.mid(prefix.size()));
        });
        // A failure is recorded here instead of being ignored, because it decides whether the
        // original text of the record must be kept for saving.
        try {
          connection->TagString(record);
        } catch (...) {
          read = false;
        }
        const std::int32_t type = connection->ConnectionType();
        // Writing such a record from the object would lose the fields it could not hold.
        if (!read || type < clsConnection::kTextFile || type > clsConnection::kWorkbook)
          storedRecords_[connection.get()] = record;
        // The type plus 1 is the tab, so type 1 goes to tab 2, the databases. A record of a type
        // outside the range gets no row but still joins working_ below, so it is saved again and
        // its number stays taken.
        if (type >= clsConnection::kTextFile && type <= clsConnection::kWorkbook)
          appendRow(type + 1, connection->ConnectionDescription(), connection->ConnectionTagNumber());
        working_.push_back(connection);
      });
    }
  });

  // Sorting comes before selecting: it swaps texts between rows, and a selection made earlier
  // would end up on another connection.
  for (int i = 1; i <= kTabs; ++i) IgnoringErrors([&] { SortConnectionList(i); });
  for (int i = 1; i <= kTabs; ++i)
    if (ConnectionList[i]->count() > 0) ConnectionList[i]->setCurrentRow(0);
  // Called explicitly because an empty list sends no selection signal, and its buttons would
  // otherwise keep their initial state.
  for (int i = 1; i <= kTabs; ++i) UpdateTabButtons(i);
}

// Adds to both lists in one step so that their rows keep matching. newIndex_ remembers the new
// row, 2 for the third one, for cmdNew_Click to select.
void frmSlideShowPropertyPage::appendRow(int Index, const QString& name, const QString& number) {
  ui::addListItem(*ConnectionList[Index], name);
  ui::addListItem(*TagList[Index], number);
  newIndex_[Index] = ConnectionList[Index]->count() - 1;
}

// Both lists must lose the same row, or every later name would point to the wrong number. takeItem
// hands the item over to the caller, hence the delete. The remembered new row is dropped because
// the positions after the removed one have shifted.
void frmSlideShowPropertyPage::removeRow(int Index, int row) {
  delete ConnectionList[Index]->takeItem(row);
  delete TagList[Index]->takeItem(row);
  newIndex_[Index] = -1;
}

// Exchanges the texts of neighbouring rows, the names and their numbers together. The comparison
// goes by character, so "Sales 10" comes before "Sales 2". It runs at loading; rows added later
// stay at the end, and renamed ones keep their place.
void frmSlideShowPropertyPage::SortConnectionList(int Index) {
  QListWidget* names = ConnectionList[Index];
  QListWidget* numbers = TagList[Index];
  const int n = names->count();
  // A stable exchange sort by the upper-cased name, compared by character code.
  for (int p = 0; p < n; ++p) {
    // After pass p the last p + 1 rows are in their final place, so each pass ends one row
    // earlier.
    for (int k = 0; k + 1 < n - p; ++k) {
      // The strict comparison leaves equal names in their order; with "less or equal" they would
      // be exchanged on each pass.
      if (names->item(k + 1)->text().toUpper() < names->item(k)->text().toUpper()) {
        const QString name = names->item(k)->text();
        names->item(k)->setText(names->item(k + 1)->text());
        names->item(k + 1)->setText(name);
        const QString number = numbers->item(k)->text();
        numbers->item(k)->setText(numbers->item(k + 1)->text());
        numbers->item(k + 1)->setText(number);
      }
    }
  }
}

int frmSlideShowPropertyPage::listedCount() const {
  int total = 0;
  for (int i = 1; i <= kTabs; ++i) total += ConnectionList[i]->count();
  return total;
}

// Add depends on the rows of all tabs together, Edit and Delete on this tab's selection alone.
// Whoever changes the number of rows must therefore refresh Add on the other tabs too, as
// cmdNew_Click and cmdDelete_Click do.
void frmSlideShowPropertyPage::UpdateTabButtons(int Index) {
  cmdNew[Index]->setEnabled(listedCount() < kMaxConnections);
  // A list can have a current row that is not selected, for instance after a Ctrl+click that
  // deselects it, so both are checked.
  const bool selected = ConnectionList[Index]->currentRow() >= 0 &&
                        ConnectionList[Index]->currentItem() &&
                        ConnectionList[Index]->currentItem()->isSelected();
  cmdEdit[Index]->setEnabled(selected);
  cmdDelete[Index]->setEnabled(selected);
}

// The first connection of a tab gets the plain text; with two rows present the suggestion ends in
// " 3". It goes by the row count and does not look for a free name; the names taken reach the
// editor through NamesInUse.
QString frmSlideShowPropertyPage::DefaultConnectionName(int Index) const {
  QString name;
  switch (Index) {
    case 1: name = txtNewTextFileConnection; break;
    case 2: name = txtNewDataConnection; break;
    default: name = txtNewExcelConnection; break;
  }
  const int n = ConnectionList[Index]->count();
  if (n > 0) name += QLatin1Char(' ') + QString::number(n + 1);
  return name;
}

// Takes one more than the highest number in use or deleted in this dialog, padded to three digits:
// with 002 and 007 present and 009 deleted, the result is 010. Deleted numbers count because
// shapes refer to a connection by its number, and a shape left over from a deleted one would
// otherwise read the new one. After 999 the result has four characters.
QString frmSlideShowPropertyPage::NewConnectionTagNumber() const {
  int highest = highestDeleted_;
  for (const auto& connection : working_) {
    IgnoringErrors([&] { highest = std::max(highest, numberValue(connection->ConnectionTagNumber())); });
  }
  return QStringLiteral("%1").arg(highest + 1, 3, 10, QLatin1Char('0'));
}

// Compares the numbers as text and returns the first match, or null when there is none.
std::shared_ptr<clsConnection> frmSlideShowPropertyPage::findConnection(const QString& number) const {
  for (const auto& connection : working_)
    if (connection->ConnectionTagNumber() == number) return connection;
  return nullptr;
}

// Centres the editor over the PowerPoint window, whose position comes in points, 20 twips each. A
// window at 100 points, 720 wide, and an editor of 6000 twips give 2000 + (14400 - 6000) / 2 =
// 6200. Without an application object the editor stays where it is.
void frmSlideShowPropertyPage::placeEditor(ConnectionDialog& editor) const {
  if (!gPowerPoint) return;
  const ui::TwipsRect size = ui::geometryTwips(editor);
  const double left = ui::pointsToTwips(gPowerPoint->Left()) +
                      (ui::pointsToTwips(gPowerPoint->Width()) - size.width) / 2;
  const double top = ui::pointsToTwips(gPowerPoint->Top()) +
                     (ui::pointsToTwips(gPowerPoint->Height()) - size.height) / 2;
  ui::moveTwips(editor, left, top);
}

void frmSlideShowPropertyPage::TabStrip1_Click() {
  const int selected = TabStrip1->currentIndex() + 1;
  // With no current tab the index is -1 and selected becomes 0, which the range check stops before
  // Frame1 is accessed.
  if (selected == currentTab_ || selected < 1 || selected > kTabs) return;
  // The stack shows the selected frame and hides the current one.
  pages_->setCurrentWidget(Frame1[selected]);
  currentTab_ = selected;
}

void frmSlideShowPropertyPage::ConnectionList_DblClick(int Index) { cmdEdit_Click(Index); }

// A double click anywhere in a list counts as Edit on that tab. It is consumed here, so the list
// does not handle it as well. With no row selected cmdEdit_Click just refreshes the buttons.
bool frmSlideShowPropertyPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    for (int i = 1; i <= kTabs; ++i) {
      if (watched == ConnectionList[i]->viewport()) {
        ConnectionList_DblClick(i);
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Runs the editor for the tab's kind of connection and, unless it is cancelled, builds a
// connection from its fields. The number is only worked out, not reserved: after a cancel the next
// call arrives at the same one.
void frmSlideShowPropertyPage::cmdNew_Click(int Index) {
  const QString number = NewConnectionTagNumber();
  // Numbers have three digits everywhere else; one above 999 would be read as another.
  if (number.size() > 3) {
    ui::MsgBox(dialog_texts::ConnectionNumbersUsedUp(), ui::vbExclamation, gProductLongName);
    UpdateTabButtons(Index);
    return;
  }

  // The editor has this dialog as parent but belongs to the pointer. Deleting it here first also
  // removes it from the parent's children, so it is not deleted twice.
  std::unique_ptr<ConnectionDialog> editor;
  // If the editor cannot be created the pointer stays null, and the steps up to the selection at
  // the end are skipped.
  IgnoringErrors([&] {
    switch (Index) {
      case 1: {
        auto d = std::make_unique<frmTextFileConnection>(this);
        d->ActivePresentationName(presentationFullName());
        d->ConnectionName(DefaultConnectionName(Index));
        editor = std::move(d);
        break;
      }
      case 2: {
        auto d = std::make_unique<frmDatabaseConnection>(this);
        d->ActivePresentationName(presentationFullName());
        d->ConnectionName(DefaultConnectionName(Index));
        editor = std::move(d);
        break;
      }
      default: {
        auto d = std::make_unique<frmExcelConnection>(this);
        d->ConnectionName(DefaultConnectionName(Index));
        d->ActivePresentationName(presentationFullName());
        editor = std::move(d);
        break;
      }
    }
  });
  if (editor) {
    // Nothing is excluded, since the new connection is not in working_ yet.
    editor->NamesInUse(namesInUse(nullptr));
    IgnoringErrors([&] { placeEditor(*editor); });
    IgnoringErrors([&] { ui::runModal(*editor); });
  }

  if (editor && !editor->Cancelled()) {
    IgnoringErrors([&] {
      auto connection = std::make_shared<clsConnection>();
      IgnoringErrors([&] { connection->ActivePresentationName(presentationFullName()); });
      connection->ConnectionTagNumber(number);
      connection->ConnectionType(Index - 1);
      // The inner guard covers the editor's fields only: an error there still adds the connection
      // with what was set so far, while one in the number or type above leaves it out entirely.
      IgnoringErrors([&] {
        switch (Index) {
          case 1: {
            // The cast relies on Index being the same one that chose the editor's class above.
            auto& d = static_cast<frmTextFileConnection&>(*editor);
            connection->ConnectionDescription(d.ConnectionName());
            connection->ConnectionFileString(d.TextFileString());
            connection->ConnectionFirstRowFieldNames(d.FirstRowFieldNames());
            break;
          }
          case 2: {
            auto& d = static_cast<frmDatabaseConnection&>(*editor);
            connection->ConnectionDescription(d.ConnectionName());
            connection->ConnectionString(d.ConnectionString());
            connection->RecordsetRefreshRate(d.RefreshRate());
            connection->RecordsetSQL(d.SQL());
            connection->RecordsetColumns(QStringLiteral("*"));
            break;
          }
          default: {
            auto& d = static_cast<frmExcelConnection&>(*editor);
            connection->ConnectionDescription(d.ConnectionName());
            connection->ConnectionFileString(d.ExcelFileString());
            connection->ConnectionFirstRowFieldNames(d.FirstRowFieldNames());
            connection->ConnectionSheet(d.ExcelSheet());
            connection->ConnectionRange(d.ExcelRange());
            break;
          }
        }
      });
      working_.push_back(connection);
      appendRow(Index, connection->ConnectionDescription(), connection->ConnectionTagNumber());
    });
  }

  editor.reset();
  // When nothing was added this is still the row appended last, or -1 after a deletion, which
  // clears the selection.
  const int row = newIndex_[Index];
  if (row >= 0 && row < ConnectionList[Index]->count())
    ConnectionList[Index]->setCurrentRow(row);
  else
    ConnectionList[Index]->setCurrentRow(-1);
  UpdateTabButtons(Index);
  // The limit applies to all tabs together, so a row added here can exhaust it for the others.
  for (int i = 1; i <= kTabs; ++i)
    if (i != Index) cmdNew[i]->setEnabled(listedCount() < kMaxConnections);
}

// Copies the selected connection into an editor, and the editor's values back into the same object
// on OK. The number and the type never change here, so shapes that use the connection keep finding
// it.
void frmSlideShowPropertyPage::cmdEdit_Click(int Index) {
  QListWidget* list = ConnectionList[Index];
  const int row = list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1;
  const std::shared_ptr<clsConnection> connection =
      row >= 0 ? findConnection(listText(TagList[Index], row)) : nullptr;
  if (!connection) {
    UpdateTabButtons(Index);
    return;
  }

  std::unique_ptr<ConnectionDialog> editor;
  try {
    switch (Index) {
      case 1: {
        editor = std::make_unique<frmTextFileConnection>(this);
        auto& e = static_cast<frmTextFileConnection&>(*editor);
        e.ActivePresentationName(presentationFullName());
        e.ConnectionName(connection->ConnectionDescription());
        e.TextFileString(connection->ConnectionFileString());
        e.FirstRowFieldNames(connection->ConnectionFirstRowFieldNames());
        break;
      }
      case 2: {
        editor = std::make_unique<frmDatabaseConnection>(this);
        auto& e = static_cast<frmDatabaseConnection&>(*editor);
        e.ActivePresentationName(presentationFullName());
        e.ConnectionName(connection->ConnectionDescription());
        e.ConnectionString(connection->ConnectionString());
        e.RefreshRate(connection->RecordsetRefreshRate());
        e.SQL(connection->RecordsetSQL());
        break;
      }
      default: {
        editor = std::make_unique<frmExcelConnection>(this);
        auto& e = static_cast<frmExcelConnection&>(*editor);
        e.ActivePresentationName(presentationFullName());
        e.ConnectionName(connection->ConnectionDescription());
        e.ExcelFileString(connection->ConnectionFileString());
        // Excel sheet names can come wrapped in apostrophes: 'Plan A$' is shown as Plan A$. The
        // text is copied first because remove changes the string it is called on.
        e.ExcelSheet(QString(connection->ConnectionSheet()).remove(QLatin1Char('\'')));
        e.ExcelRange(connection->ConnectionRange());
        e.FirstRowFieldNames(connection->ConnectionFirstRowFieldNames());
        break;
      }
    }
    // The connection's own name is left out, so keeping it does not count as a clash.
    editor->NamesInUse(namesInUse(connection.get()));
    placeEditor(*editor);
    ui::runModal(*editor);

    if (!editor->Cancelled()) {
      switch (Index) {
        case 1: {
          auto& e = static_cast<frmTextFileConnection&>(*editor);
          connection->ConnectionDescription(e.ConnectionName());
          connection->ConnectionFileString(e.TextFileString());
          connection->ConnectionFirstRowFieldNames(e.FirstRowFieldNames());
          break;
        }
        case 2: {
          auto& e = static_cast<frmDatabaseConnection&>(*editor);
          connection->ConnectionDescription(e.ConnectionName());
          connection->ConnectionString(e.ConnectionString());
          connection->RecordsetRefreshRate(e.RefreshRate());
          connection->RecordsetSQL(e.SQL());
          break;
        }
        default: {
          auto& e = static_cast<frmExcelConnection&>(*editor);
          connection->ConnectionDescription(e.ConnectionName());
          connection->ConnectionFileString(e.ExcelFileString());
          connection->ConnectionSheet(e.ExcelSheet());
          connection->ConnectionRange(e.ExcelRange());
          connection->ConnectionFirstRowFieldNames(e.FirstRowFieldNames());
          break;
        }
      }
      // The user has now defined it: the record is written from the object again.
      storedRecords_.erase(connection.get());
      // The row keeps its place even if the new name would sort elsewhere, which leaves it matched
      // with its number in TagList.
      if (QListWidgetItem* item = list->item(row)) item->setText(editor->ConnectionName());
      // A database connection is opened straight away, and an exception from either call is
      // reported by the handler below. The new values are already in the connection by then and
      // stay there.
      if (Index == 2) {
        connection->OpenConnection();
        connection->OpenRecordset();
      }
    }
  } catch (...) {
    CatchError();
    editor.reset();
    ui::MsgBox(gErrDescription, ui::vbExclamation, gProductLongName);
    return;
  }
  UpdateTabButtons(Index);
  editor.reset();
}

// Covers the connections of all tabs, and those without a row too, since it goes through working_
// and not the lists.
QStringList frmSlideShowPropertyPage::namesInUse(const clsConnection* except) const {
  QStringList names;
  for (const auto& c : working_)
    if (c.get() != except) IgnoringErrors([&] { names << c->ConnectionDescription(); });
  return names;
}

// Finds what depends on a connection: shapes on slides, masters and layouts by its number, and the
// SQL of other connections by its name. Parts that raise an error are skipped, so the result holds
// what could be read.
dialog_texts::ConnectionUses frmSlideShowPropertyPage::UsesOf(const clsConnection& connection) const {
  dialog_texts::ConnectionUses uses;
  const QString number = modGlobalFunctions::FormatTagNumber(connection.ConnectionTagNumber());
  // Adds the container's matching shapes to the total and tells whether there were any. A slide 3
  // with two such shapes adds 2 to uses.shapes and a single 3 to uses.slides.
  const auto countIn = [&](const std::shared_ptr<office::ShapeContainer>& container) {
    int found = 0;
    const auto count = [&](const std::shared_ptr<office::Shape>& shape) {
      // A fresh object for each shape, so that no settings carry over from the one before.
      clsshape settings;
      IgnoringErrors([&] { settings.ShapeItem(shape); });
      const std::int32_t type = settings.SourceType();
      if (settings.KorrinEnabled() && type >= clsshape::kTextField && type <= clsshape::kTable &&
          settings.ConnectionTagNumber() == number)
        ++found;
    };
    IgnoringErrors([&] {
      const auto shapes = container->Shapes();
      for (std::int32_t i = 1; i <= shapes->Count(); ++i)
        IgnoringErrors([&] {
          const auto shape = shapes->Item(i);
          // A group is not counted itself; its members are, since each carries its own settings.
          if (shape->Type() != office::msoGroup) return count(shape);
          const auto items = shape->GroupItems();
          for (std::int32_t j = 1; j <= items->Count(); ++j) count(items->Item(j));
        });
    });
    uses.shapes += found;
    return found > 0;
  };
  IgnoringErrors([&] {
    const auto presentation = presentation_->ActivePresentation();
    const auto slides = presentation->Slides();
    for (std::int32_t s = 1; s <= slides->Count(); ++s)
      IgnoringErrors([&] {
        if (countIn(slides->Item(s))) uses.slides << s;
      });
    const auto designs = presentation->Designs();
    for (std::int32_t d = 1; d <= designs->Count(); ++d)
      IgnoringErrors([&] {
        // A master and its layouts each have shapes of their own, so both levels are searched and
        // reported by name.
        const auto master = designs->Item(d)->SlideMaster();
        if (countIn(master)) uses.masters << master->Name();
        const auto layouts = master->CustomLayouts();
        for (std::int32_t l = 1; l <= layouts->Count(); ++l)
          IgnoringErrors([&] {
            const auto layout = layouts->Item(l);
            if (countIn(layout)) uses.layouts << layout->Name();
          });
      });
  });
  for (const auto& other : working_) {
    if (other.get() == &connection) continue;
    IgnoringErrors([&] {
      // Filters refer to another connection by name, not number. The break lists a connection once
      // even if its SQL names this one several times.
      for (const QString& named : modGlobalFunctions::FilterConnectionNames(other->RecordsetSQL()))
        if (modGlobalFunctions::SameConnectionName(named, connection.ConnectionDescription())) {
          uses.filters << other->ConnectionDescription();
          break;
        }
    });
  }
  return uses;
}

// Removes the selected connection from working_ and from both lists, after a question if something
// still uses it. The presentation's tags are untouched until the dialog is closed with OK.
void frmSlideShowPropertyPage::cmdDelete_Click(int Index) {
  QListWidget* list = ConnectionList[Index];
  const int r = list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1;
  // Shapes and placeholders that still read the connection would show nothing without it.
  if (r >= 0) {
    if (const auto connection = findConnection(listText(TagList[Index], r))) {
      dialog_texts::ConnectionUses uses;
      IgnoringErrors([&] { uses = UsesOf(*connection); });
      // No is the default button, so a hasty Enter keeps the connection, as does any answer other
      // than Yes.
      if (uses.any() &&
          ui::MsgBox(dialog_texts::DeleteConnectionInUse(connection->ConnectionDescription(), uses),
                     ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2, gProductLongName) != ui::vbYes)
        return;
    }
  }
  IgnoringErrors([&] {
    if (r < 0) return;
    const QString number = listText(TagList[Index], r);
    const auto found = std::find_if(working_.begin(), working_.end(), [&](const auto& c) {
      return c->ConnectionTagNumber() == number;
    });
    if (found != working_.end()) {
      // Remembered before the connection goes, so that NewConnectionTagNumber does not hand the
      // number out again.
      IgnoringErrors([&] { highestDeleted_ = std::max(highestDeleted_, numberValue(number)); });
      // storedRecords_ is keyed by the object's address, so its entry must go before the object
      // does. A connection created later could get the same address and would then be saved with
      // the old record.
      storedRecords_.erase(found->get());
      working_.erase(found);
    }
    removeRow(Index, r);
  });
  IgnoringErrors([&] {
    const int left = list->count();
    // Selects the row that moved up into the gap, or the new last one. Deleting row 2 of three
    // leaves two, and 3 > 2 selects row 1; deleting the only row selects -1, which is none.
    if (r + 1 > left)
      list->setCurrentRow(left - 1);
    else if (r >= 0)
      list->setCurrentRow(r);
  });
  UpdateTabButtons(Index);
  for (int i = 1; i <= kTabs; ++i)
    if (i != Index) cmdNew[i]->setEnabled(listedCount() < kMaxConnections);
}

// Hands all of working_ to the model, then puts back the original text of records that could not
// be fully read. Unlisted connections are included. After Terminate there is no presentation and
// it does nothing.
void frmSlideShowPropertyPage::SaveConnections() {
  if (!presentation_) return;
  ConnectionCollection list;
  for (std::size_t k = 0; k < working_.size(); ++k) {
    const auto& connection = working_[k];
    const QString key = connection->ConnectionTagNumber();
    // Two records naming one number ("7" and "007") still both reach the model.
    try {
      list.Add(connection, key);
    } catch (...) {
      // The position k makes the key unique, for example "007#4". The key serves this temporary
      // list; the connection keeps its own number.
      IgnoringErrors([&] { list.Add(connection, key + QLatin1Char('#') + QString::number(k)); });
    }
  }
  presentation_->SetConnectionTags(list);

  // This must come after SetConnectionTags, so that the original texts are what remains in the
  // tags.
  if (storedRecords_.empty()) return;
  IgnoringErrors([&] {
    const auto tags = presentation_->ActivePresentation()->Tags();
    const QString prefix = QString::fromUtf16(clsPresentation::kConnectionTagPrefix);
    // Goes through working_ and not the map, because the tag's name is built from the connection's
    // number.
    for (const auto& connection : working_) {
      const auto stored = storedRecords_.find(connection.get());
      if (stored == storedRecords_.end()) continue;
      IgnoringErrors([&] { tags->Add(prefix + connection->ConnectionTagNumber(), stored->second); });
    }
  });
}

// accept leaves cancelled_ as it is, false from Form_Initialize, which is how the caller tells OK
// from Cancel.
void frmSlideShowPropertyPage::cmdClose_Click() {
  IgnoringErrors([&] { SaveConnections(); });
  accept();
}

void frmSlideShowPropertyPage::cmdCancel_Click() { reject(); }

void frmSlideShowPropertyPage::reject() {
  // The close box ends here too: it writes nothing, so it must not be reported as OK.
  cancelled_ = true;
  QDialog::reject();
}

// Escape is first offered to the Cancel button; keys not handled that way keep the dialog's usual
// behaviour.
void frmSlideShowPropertyPage::keyPressEvent(QKeyEvent* event) {
  if (!ui::escapePressesCancel(event, cmdCancel)) QDialog::keyPressEvent(event);
}

// The records go together with the connections whose addresses are their keys. Running it twice
// does no harm, which matters because the destructor calls it again.
void frmSlideShowPropertyPage::Terminate() {
  working_.clear();
  storedRecords_.clear();
  presentation_ = nullptr;
}

// The type held by value must match exactly, or the call returns false and changes nothing.
// Setting "ActivePresentation" also loads the lists, with the same once-only rule as the method.
bool frmSlideShowPropertyPage::SetMember(const QString& name, const std::any& value) {
  if (name == QLatin1String("ActivePresentation") && value.type() == typeid(clsPresentation*)) {
    ActivePresentation(std::any_cast<clsPresentation*>(value));
    return true;
  }
  if (name == QLatin1String("Cancelled") && value.type() == typeid(bool)) {
    cancelled_ = std::any_cast<bool>(value);
    return true;
  }
  return false;
}

// Only "Cancelled" can be read; any other name gives an empty value, not an error.
std::any frmSlideShowPropertyPage::Member(const QString& name) const {
  if (name == QLatin1String("Cancelled")) return cancelled_;
  return {};
}

}  // namespace korrin
