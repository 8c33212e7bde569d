// The table page.
#include "pages/frmTablePropertyPage.h"

#include "common/ErrorHandling.h"
#include "common/InterfaceTexts.h"
#include "common/TagSeparator.h"
#include "connections/ConnectionCollection.h"
#include "connections/clsConnection.h"
#include "filling/TableFill.h"
#include "filling/ValueFormat.h"
#include "model/SlideScrollSettings.h"
#include "model/clsPresentation.h"
#include "model/clsshape.h"
#include "pages/PageSupport.h"
#include "pages/frmTableFormat.h"
#include "platform/office/Cell.h"
#include "platform/office/Columns.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Presentation.h"
#include "platform/office/Rows.h"
#include "platform/office/Shape.h"
#include "platform/office/ShapeContainer.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/Table.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/ui/ListFill.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UpDownBuddy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace korrin::pages {

namespace {

// The format of a column entry as the dialog would build it again: a column without a format
// and one formatted General compare equal, and the column name's case does not count.
QString FormatOf(const QString& entry) {
  const QString sep = modGlobalFunctions::GetTagSeparator();
  const qsizetype at = entry.indexOf(sep);
  // The name is cut off here, which is why its case cannot matter. An entry without a separator
  // gives an empty spec.
  const QString spec = at < 0 ? QString() : entry.mid(at + sep.size());
  std::int32_t category = 0, decimals = 0, dateType = 0, timeType = 0, position = 0;
  bool thousands = false;
  QString symbol, custom;
  modGlobalFunctions::ParseFormatSpec(spec, category, decimals, thousands, dateType, timeType, symbol, position,
                                      custom);
  return modGlobalFunctions::BuildFormatSpec(category, decimals, thousands ? 1 : 0, dateType, timeType, symbol,
                                             position, custom);
}

}  // namespace

// The user's edits are staged on all selected shapes as they are made, through the handlers
// connected here. StageBeforeCommit stages the whole page again for one shape and merges its
// column formats, and FillShape then writes the cells. LoadStep comes last, when every widget and
// handler exists.
frmTablePropertyPage::frmTablePropertyPage(QWidget* parent) : ShapePage(clsshape::kTable, false, parent) {
  setObjectName(QStringLiteral("frmTablePropertyPage"));
  lstConnectionList = makeList(this, "lstConnectionList");
  lblAvailableConnections = makeLabel(this, "lblAvailableConnections", lstConnectionList);
  txtStartFillingRow = makeLineEdit(this, "txtStartFillingRow");
  lblStartFillingRow = makeLabel(this, "lblStartFillingRow", txtStartFillingRow);
  UpDownStartFillingRow = makeUpDown(this, "UpDownStartFillingRow", txtStartFillingRow, 1, 999);
  txtStartFillingColumn = makeLineEdit(this, "txtStartFillingColumn");
  lblStartFillingColumn = makeLabel(this, "lblStartFillingColumn", txtStartFillingColumn);
  UpDownStartFillingColumn = makeUpDown(this, "UpDownStartFillingColumn", txtStartFillingColumn, 1, 999);
  chkCopyFieldnames = makeCheck(this, "chkCopyFieldnames");
  chkExpandRows = makeCheck(this, "chkExpandRows");
  chkExpandColumns = makeCheck(this, "chkExpandColumns");
  btnFormat = makeButton(this, "btnFormat");
  // Keeps Enter in one of the boxes from opening the format dialog.
  btnFormat->setAutoDefault(false);

  auto* grid = new QGridLayout;
  grid->addWidget(lblStartFillingRow, 0, 0);
  grid->addWidget(txtStartFillingRow, 0, 1);
  grid->addWidget(UpDownStartFillingRow, 0, 2);
  grid->addWidget(lblStartFillingColumn, 1, 0);
  grid->addWidget(txtStartFillingColumn, 1, 1);
  grid->addWidget(UpDownStartFillingColumn, 1, 2);
  grid->setColumnStretch(3, 1);
  const int digits = txtStartFillingRow->fontMetrics().horizontalAdvance(QStringLiteral("000000"));
  txtStartFillingRow->setMaximumWidth(digits);
  txtStartFillingColumn->setMaximumWidth(digits);
  auto* main = new QVBoxLayout(this);
  main->addWidget(lblAvailableConnections);
  main->addWidget(lstConnectionList, 1);
  main->addLayout(grid);
  main->addWidget(chkCopyFieldnames);
  main->addWidget(chkExpandRows);
  main->addWidget(chkExpandColumns);
  auto* buttons = ButtonRow();
  buttons->insertWidget(0, btnFormat);
  main->addLayout(buttons);

  setWindowTitle(txtTablePropertyPage);
  lblAvailableConnections->setText(txtAvailableConnections2);
  lblStartFillingRow->setText(txtStartFillingAtRow);
  lblStartFillingColumn->setText(txtStartFillingAtColumn);
  chkCopyFieldnames->setText(txtCopyColumnNamesInFirst2);
  chkExpandRows->setText(txtAutomaticallyAdjustNumberOfRows);
  chkExpandColumns->setText(txtAutomaticallyAdjustNumberOfColumns2);
  btnFormat->setText(QStringLiteral("Format"));
  // Set before the signals are connected, so these starting texts do not run the change handlers.
  txtStartFillingRow->setText(QStringLiteral("1"));
  txtStartFillingColumn->setText(QStringLiteral("1"));
  columnFormats_.assign(1, QString());
  columnNames_.assign(1, QString());

  connect(lstConnectionList, &QListWidget::currentRowChanged, this, [this] { lstConnectionList_Click(); });
  connect(txtStartFillingRow, &QLineEdit::textChanged, this, [this] { txtStartFillingRow_Change(); });
  connect(txtStartFillingColumn, &QLineEdit::textChanged, this, [this] { txtStartFillingColumn_Change(); });
  connect(chkCopyFieldnames, &QCheckBox::toggled, this, [this] { chkCopyFieldnames_Click(); });
  connect(chkExpandRows, &QCheckBox::toggled, this, [this] { chkExpandRows_Click(); });
  connect(chkExpandColumns, &QCheckBox::toggled, this, [this] { chkExpandColumns_Click(); });
  connect(btnFormat, &QPushButton::clicked, this, [this] { btnFormat_Click(); });

  ui::resizeTwips(*this, 5600, 5600);
  LoadStep();
}

// List rows count from 0 and connections from 1, so row 0 is Item(1). No list, no picked row, a
// row past the end or a failing lookup all give nullptr, which callers must test for.
std::shared_ptr<clsConnection> frmTablePropertyPage::SelectedConnection() const {
  const int row = lstConnectionList->currentRow();
  const auto list = PageConnections();
  if (!list || row < 0 || row >= list->Count()) return nullptr;
  std::shared_ptr<clsConnection> c;
  IgnoringErrors([&] { c = list->Item(row + 1); });
  return c;
}

// Filling the widgets raises their change signals, so the handlers below also run while loading.
// feeding_ does not silence them; it only keeps chkCopyFieldnames_Click from moving the start row.
void frmTablePropertyPage::Feed() {
  // Loading what the shapes store changes nothing of it (a start row of 1 stays 1).
  feeding_ = true;
  QStringList names;
  if (const auto list = PageConnections()) {
    // A null entry still gets an empty line, since SelectedConnection relies on row and list
    // position matching.
    for (const auto& entry : *list) names << (entry.item ? entry.item->ConnectionDescription() : QString());
  }
  ui::fillList(*lstConnectionList, names);
  WrapSelection(false);
  const auto modelConnections = ModelConnections();
  if (modelConnections && modelConnections->Count() > 0 && !SelectedShapes().empty()) {
    // An empty result picks no connection.
    const QString common = CommonText([](const clsshape& s) { return s.ConnectionTagNumber(); });
    if (!common.isEmpty() && lstConnectionList->count() > 0) {
      const auto list = PageConnections();
      for (std::int32_t i = 1; list && i <= lstConnectionList->count() && i <= list->Count(); ++i) {
        if (list->Item(i)->ConnectionTagNumber() == common) {
          // A change of row runs lstConnectionList_Click, which loads the column names and formats
          // that the rest of the page works with.
          lstConnectionList->setCurrentRow(i - 1);
          break;
        }
      }
    }
  }
  if (const auto connection = SelectedConnection()) {
    for (const auto& s : SelectedShapes()) {
      if (s->ConnectionTagNumber() != connection->ConnectionTagNumber()) continue;
      // The start is held as a floating-point number; this notation prints 2 as "2", without
      // decimals.
      txtStartFillingRow->setText(QString::number(s->StartFillingRowAt(), 'g', 15));
      txtStartFillingColumn->setText(QString::number(s->StartFillingColumnAt(), 'g', 15));
      chkCopyFieldnames->setChecked(s->CopyFieldNames());
      chkExpandRows->setChecked(s->ExpandRows());
      chkExpandColumns->setChecked(s->ExpandColumns());
    }
  }
  // Covers selections where no shape is linked to the picked connection, or where the stored start
  // is 0.
  DefaultStartCells();
  UpdateControls();
  feeding_ = false;
}

// Replacing the text runs the box's change handler, so the default is also staged on the selected
// shapes.
void frmTablePropertyPage::DefaultStartCells() {
  for (QLineEdit* box : {txtStartFillingRow, txtStartFillingColumn}) {
    const auto n = numberOf(box->text());
    if (!n || *n == 0) box->setText(QStringLiteral("1"));
  }
}

// Stages the picked connection on every selected shape, an empty number when no row is picked, and
// then rebuilds the column names, formats and change flags for it. Without a connection those
// three lists keep their former contents.
void frmTablePropertyPage::lstConnectionList_Click() {
  const auto connection = SelectedConnection();
  const QString number = connection ? connection->ConnectionTagNumber() : QString();
  bool expandRowsAllowed = true;
  for (const auto& s : SelectedShapes()) {
    s->NewConnectionTagNumber(number);
    IgnoringErrors([&] {
      const auto parent = s->ShapeItem()->Parent();
      // Only a table lying directly on a slide can be ruled out by that slide's scrolling; for
      // other parents, or when the lookup fails, the flag is left as it was.
      if (parent->Kind() != office::ContainerKind::Slide) return;
      const auto slide = Model()->ActivePresentation()->Slides()->Item(parent->SlideIndex());
      // A slide that scrolls through this connection's rows does not let the table grow, so the
      // tick box is disabled.
      expandRowsAllowed = !modGlobalFunctions::GetSlideScrollEnabled(slide, number);
    });
  }
  chkExpandRows->setEnabled(expandRowsAllowed);
  if (connection) {
    // Emptied before the lookup, so a failure leaves just the unused element and not the columns
    // of the connection picked before.
    columnNames_.assign(1, QString());
    IgnoringErrors([&] {
      const auto keyed = ModelConnections()->Item(number);
      const std::vector<QString> columns = keyed->Columns();
      // The size is the column count plus the unused element 0, and a negative count is taken as
      // 0. The copy stops at the shorter list: with a count of 3 and names only up to index 2,
      // there are four elements and the last stays empty.
      columnNames_.assign(static_cast<std::size_t>(std::max<double>(keyed->ColumnCount(), 0)) + 1, QString());
      for (std::size_t i = 1; i < columns.size() && i < columnNames_.size(); ++i) columnNames_[i] = columns[i];
    });
    // Format edits made for the connection picked before are dropped here, together with their
    // change flags.
    columnFormats_ = SelectedShapes().empty() ? columnNames_ : StoredFormats(*SelectedShapes().front());
    formatChanged_.assign(columnFormats_.size(), false);
    // A start emptied by Clear starts at the first cell again, as an opened page does.
    DefaultStartCells();
  }
  UpdateControls();
}

// Starts from the bare column names, so the result has the connection's columns in its order. With
// columns City and Sales and a stored entry for SALES, element 2 becomes the stored entry and
// element 1 stays "City". Stored entries for columns the connection does not have are left out,
// and of two entries for one column the later one wins.
std::vector<QString> frmTablePropertyPage::StoredFormats(const clsshape& shape) const {
  std::vector<QString> formats = columnNames_;
  std::vector<QString> stored;
  shape.GetTableformats(stored);
  const QString sep = modGlobalFunctions::GetTagSeparator();
  for (std::size_t k = 1; k < stored.size(); ++k) {
    if (stored[k].isEmpty()) continue;
    const QString key = stored[k].section(sep, 0, 0);
    for (std::size_t i = 1; i < formats.size(); ++i) {
      // Only the connection's name is upper-cased here, so a match relies on the stored name being
      // in upper case already.
      if (!formats[i].isEmpty() && formats[i].section(sep, 0, 0).toUpper() == key) formats[i] = stored[k];
    }
  }
  return formats;
}

// The text is staged as typed, even when it is empty or no number; FillShape checks it before
// filling.
void frmTablePropertyPage::txtStartFillingRow_Change() {
  for (const auto& s : SelectedShapes()) s->NewStartFillingRowAt(txtStartFillingRow->text());
  UpdateControls();
}

void frmTablePropertyPage::txtStartFillingColumn_Change() {
  for (const auto& s : SelectedShapes()) s->NewStartFillingColumnAt(txtStartFillingColumn->text());
  UpdateControls();
}

// Moving the start to 2 runs txtStartFillingRow_Change, which stages the new row as well. Removing
// the tick does not move the start back to 1.
void frmTablePropertyPage::chkCopyFieldnames_Click() {
  for (const auto& s : SelectedShapes()) s->NewCopyFieldNames(chkCopyFieldnames->isChecked() ? -1 : 0);
  // The user's tick moves a first-row start below the names; a stored start is left as it is.
  if (!feeding_ && chkCopyFieldnames->isChecked() && txtStartFillingRow->text() == QLatin1String("1"))
    txtStartFillingRow->setText(QStringLiteral("2"));
  UpdateControls();
}

void frmTablePropertyPage::chkExpandRows_Click() {
  for (const auto& s : SelectedShapes()) s->NewExpandRows(chkExpandRows->isChecked() ? -1 : 0);
  UpdateControls();
}

void frmTablePropertyPage::chkExpandColumns_Click() {
  for (const auto& s : SelectedShapes()) s->NewExpandColumns(chkExpandColumns->isChecked() ? -1 : 0);
  UpdateControls();
}

void frmTablePropertyPage::UpdateControls() {
  if (!HasSelection()) return;
  const bool chosen = lstConnectionList->currentRow() >= 0;
  cmdClose->setEnabled(chosen);
  // With names copied and a start of 2 or more, the arrows cannot go down into row 1, which the
  // names take. A start of exactly 1 keeps the minimum at 1, so the minimum does not exceed the
  // value shown.
  UpDownStartFillingRow->setMin(chkCopyFieldnames->isChecked() && txtStartFillingRow->text() != QLatin1String("1") ? 2 : 1);
  btnFormat->setEnabled(chosen);
}

// The combo has to be filled and its first entry selected before Formats is called, because
// Formats loads element 1 and takes the combo's current index as the shown column.
void frmTablePropertyPage::btnFormat_Click() {
  frmTableFormat dialog(this);
  if (const auto selected = SelectedConnection()) {
    IgnoringErrors([&] {
      const auto connection = ModelConnections()->Item(selected->ConnectionTagNumber());
      const std::vector<QString> columns = connection->Columns();
      // Starting at 1 skips the unused element, so combo entry i - 1 matches format element i.
      for (std::size_t i = 1; i < columns.size(); ++i) ui::addListItem(*dialog.ComboColumn, columns[i]);
    });
  }
  if (dialog.ComboColumn->count() > 0) dialog.ComboColumn->setCurrentIndex(0);
  dialog.Formats(columnFormats_);
  centreOnPowerPoint(dialog);
  ui::runModal(dialog);
  if (!dialog.MyCancelled) {
    const std::vector<QString> edited = dialog.Formats();
    formatChanged_.resize(edited.size(), false);
    for (std::size_t i = 1; i < edited.size(); ++i) {
      const QString before = i < columnFormats_.size() ? columnFormats_[i] : QString();
      // Flags are set here but not taken back. A column changed to a percentage in one run of the
      // dialog and back to General in the next stays marked, so General is given to every table.
      if (FormatOf(edited[i]) != FormatOf(before)) formatChanged_[i] = true;
    }
    // Replaced only after the loop, which compares against the formats from before the dialog.
    columnFormats_ = edited;
    UpdateControls();
  }
}

// The widgets are emptied first because their signals run the handlers, which stage an empty
// connection number, unticked boxes and empty starts. The loop then puts the cleared values over
// those; in the other order the handlers would overwrite them.
void frmTablePropertyPage::ClearFields() {
  lstConnectionList->setCurrentRow(-1);
  chkCopyFieldnames->setChecked(false);
  chkExpandColumns->setChecked(false);
  chkExpandRows->setChecked(false);
  txtStartFillingRow->clear();
  txtStartFillingColumn->clear();
  for (const auto& s : SelectedShapes()) {
    s->NewConnectionTagNumber(QStringLiteral("-1"));
    s->NewCopyFieldNames(-2);
    s->NewExpandRows(-2);
    s->NewExpandColumns(-2);
    s->NewStartFillingRowAt(QStringLiteral("-1"));
    s->NewStartFillingColumnAt(QStringLiteral("-1"));
  }
}

void frmTablePropertyPage::StageBeforeCommit(clsshape& s) {
  // With no connection picked nothing is staged, so what ClearFields put on the shape stays.
  if (lstConnectionList->currentRow() < 0) return;
  s.NewCopyFieldNames(chkCopyFieldnames->isChecked() ? 1 : 0);
  s.NewExpandRows(chkExpandRows->isChecked() ? 1 : 0);
  s.NewExpandColumns(chkExpandColumns->isChecked() ? 1 : 0);
  s.NewStartFillingRowAt(txtStartFillingRow->text());
  s.NewStartFillingColumnAt(txtStartFillingColumn->text());
  // Staged again: after Clear the commit would otherwise keep the old link, or none.
  if (const auto connection = SelectedConnection()) s.NewConnectionTagNumber(connection->ConnectionTagNumber());
  // Both lists follow columnNames_, so index i is the same column in each. If only column 2 was
  // changed on the page, this table takes column 2 from the page and keeps its own format for
  // column 1.
  std::vector<QString> formats = StoredFormats(s);
  for (std::size_t i = 1; i < formats.size() && i < columnFormats_.size(); ++i) {
    if (i < formatChanged_.size() && formatChanged_[i]) formats[i] = columnFormats_[i];
  }
  s.NewTableFormat(formats);
  // Kept by the shape's address, so FillShape uses this table's own merged formats and not those
  // of the first shape.
  stagedFormats_[&s] = formats;
  s.SourceType(clsshape::kTable);
}

// A linked table is filled from its connection unless the commit is manual. A shape whose link is
// off has its cells emptied, but only after Clear; otherwise its contents are left alone.
void frmTablePropertyPage::FillShape(clsshape& s, bool manual) {
  const auto item = s.ShapeItem();
  if (!item) return;
  if (s.KorrinEnabled()) {
    const std::int32_t type = item->Type();
    if ((type == office::msoTable || type == office::msoPlaceholder) && !s.ConnectionTagNumber().isEmpty() && !manual) {
      const auto startRow = numberOf(txtStartFillingRow->text());
      const auto startColumn = numberOf(txtStartFillingColumn->text());
      // A start that does not read as a number skips the fill and leaves the cells as they are.
      if (!startRow || !startColumn) return;
      const auto connection = ModelConnections()->Item(s.ConnectionTagNumber());
      QStringList formats;
      const auto staged = stagedFormats_.find(&s);
      // Falls back to the page's formats for a shape that StageBeforeCommit has not staged.
      for (const QString& f : staged != stagedFormats_.end() ? staged->second : columnFormats_) formats << f;
      bool noData = false;
      const std::int32_t first = 1;
      modGlobalFunctions::FillLinkedTable(item, *connection, first, chkCopyFieldnames->isChecked(), *startRow,
                                          *startColumn, chkExpandRows->isChecked(), chkExpandColumns->isChecked(),
                                          formats, noData, 0);
    }
  } else if (WasCleared()) {
    const auto table = item->Table();
    const std::int32_t rows = table->Rows()->Count();
    const std::int32_t columns = table->Columns()->Count();
    for (std::int32_t r = 1; r <= rows; ++r) {
      // Errors are ignored cell by cell, so one cell that cannot be written does not keep the rest
      // from being emptied.
      for (std::int32_t c = 1; c <= columns; ++c)
        IgnoringErrors([&] { table->Cell(r, c)->Shape()->TextFrame()->TextRange()->SetText(QString()); });
    }
  }
}

}  // namespace korrin::pages
