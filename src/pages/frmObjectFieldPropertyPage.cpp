// The linked object page.
#include "pages/frmObjectFieldPropertyPage.h"
#include "platform/system/FileNames.h"

#include "common/DataPath.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/InterfaceTexts.h"
#include "connections/ConnectionCollection.h"
#include "connections/clsConnection.h"
#include "filling/LinkedObject.h"
#include "model/clsPresentation.h"
#include "model/clsshape.h"
#include "pages/PageSupport.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/LinkFormat.h"
#include "platform/office/Presentation.h"
#include "platform/office/Shape.h"
#include "platform/office/ShapeContainer.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/OptionButtons.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace korrin::pages {

namespace {

// The preview reads local pictures only, and none whose claimed size is beyond this.
constexpr qint64 kPreviewMaxBytes = 32ll * 1024 * 1024;
// Holds for each side in pixels: 8192 by 8192 passes, 8193 by 1 does not. Decoded in full at 4
// bytes a pixel, the largest accepted picture would take 256 MiB.
constexpr int kPreviewMaxSide = 8192;

// These kinds decide in UpdateCloseButton whether a complete value is needed for OK. Embedded
// objects are not among them, although FillShape handles them.
bool isLinkKind(std::int32_t type) {
  return type == office::msoOLEControlObject || type == office::msoMedia || type == office::msoLinkedPicture ||
         type == office::msoLinkedOLEObject;
}

}  // namespace

// The page joins a value from a connection with an optional folder and extension into the
// reference of a linked object. The four options say which parts the column itself supplies, and
// the boxes supply the rest. FolderPart and ExtensionPart turn options and boxes into the parts to
// use, and staging and preview both go through them, so the two agree. Typed text is only marked
// as changed and is staged when the box is left or OK is pressed.
frmObjectFieldPropertyPage::frmObjectFieldPropertyPage(QWidget* parent) : ValuePage(clsshape::kLinkedObject, parent) {
  setObjectName(QStringLiteral("frmObjectFieldPropertyPage"));
  // Creates frmDataConnection, which the layout below places, so it has to come first.
  BuildDataConnection(txtDataConnection, txtConnection2, txtColumn2, txtRow);

  frmFile = makeFrame(this, "frmFile");
  lblReferenceIntro = makeLabel(frmFile, "lblReferenceIntro", nullptr);
  optFolderFilenameExtension = makeOption(frmFile, "optFolderFilenameExtension");
  optFolderFilename = makeOption(frmFile, "optFolderFilename");
  optFilenameExtension = makeOption(frmFile, "optFilenameExtension");
  optFilename = makeOption(frmFile, "optFilename");
  txtFolder = makeLineEdit(frmFile, "txtFolder");
  lblFolder = makeLabel(frmFile, "lblFolder", txtFolder);
  cmdBrowseFolder = makeButton(frmFile, "cmdBrowseFolder");
  // Keeps the dialog from treating the browse button as its default when Enter is pressed in a
  // field.
  cmdBrowseFolder->setAutoDefault(false);
  txtExtension = makeLineEdit(frmFile, "txtExtension");
  lblExtension = makeLabel(frmFile, "lblExtension", txtExtension);
  auto* file = new QGridLayout(frmFile);
  file->addWidget(lblReferenceIntro, 0, 0, 1, 3);
  file->addWidget(optFolderFilenameExtension, 1, 0, 1, 3);
  file->addWidget(optFolderFilename, 2, 0, 1, 3);
  file->addWidget(optFilenameExtension, 3, 0, 1, 3);
  file->addWidget(optFilename, 4, 0, 1, 3);
  file->addWidget(lblFolder, 5, 0);
  file->addWidget(txtFolder, 5, 1);
  file->addWidget(cmdBrowseFolder, 5, 2);
  file->addWidget(lblExtension, 6, 0);
  file->addWidget(txtExtension, 6, 1);
  file->setColumnStretch(1, 1);

  lblPreview = makeLabel(frmPreview, "lblPreview", nullptr);
  lblPreview->setWordWrap(true);
  lblPreview->setTextInteractionFlags(Qt::TextSelectableByMouse);
  olePreview = makeLabel(frmPreview, "olePreview", nullptr);
  olePreview->setAlignment(Qt::AlignCenter);
  olePreview->setMinimumSize(160, 100);
  auto* preview = new QVBoxLayout(frmPreview);
  preview->addWidget(lblPreview);
  preview->addWidget(olePreview, 1);

  auto* main = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(frmDataConnection);
  left->addWidget(frmFile);
  top->addLayout(left, 3);
  top->addWidget(frmPreview, 2);
  main->addLayout(top, 1);
  main->addLayout(ButtonRow());

  setWindowTitle(txtLinkedObjectPropertyPage);
  frmFile->setTitle(txtLinkedObjectReference);
  lblReferenceIntro->setText(txtTheDataOfTheSelected);
  optFolderFilenameExtension->setText(txtFolderFilenameAndExtension);
  optFolderFilename->setText(txtFolderAndFilename);
  optFilenameExtension->setText(txtFilenameAndExtension);
  optFilename->setText(txtFilenameOnly);
  lblFolder->setText(txtFolder2);
  cmdBrowseFolder->setText(QStringLiteral("..."));
  lblExtension->setText(txtExtension2);

  // Created with the complete reference chosen and the parts' boxes disabled.
  optFolderFilenameExtension->setChecked(true);
  for (QWidget* w : std::initializer_list<QWidget*>{lblFolder, txtFolder, cmdBrowseFolder, lblExtension, txtExtension})
    w->setEnabled(false);
  // A switch toggles two buttons, one off and one on. Acting only on the one switched on runs
  // Option_Click once for each choice.
  for (QRadioButton* o : {optFolderFilenameExtension, optFolderFilename, optFilenameExtension, optFilename})
    connect(o, &QRadioButton::toggled, this, [this](bool on) { if (on) Option_Click(); });
  connect(txtFolder, &QLineEdit::textChanged, this, [this] { folderChanged_ = true; });
  connect(txtExtension, &QLineEdit::textChanged, this, [this] { extensionChanged_ = true; });
  connect(cmdBrowseFolder, &QPushButton::clicked, this, [this] { cmdBrowseFolder_Click(); });
  // The filter notices when the user leaves a box, which is when its text is applied.
  txtFolder->installEventFilter(this);
  txtExtension->installEventFilter(this);

  ui::resizeTwips(*this, 9000, 6000);
  LoadStep();
}

// The event always goes on to ValuePage, which watches fields of its own; swallowing it here would
// cut those off.
bool frmObjectFieldPropertyPage::eventFilter(QObject* watched, QEvent* event) {
  if (ui::leavesForAnotherControl(event)) {
    if (watched == txtFolder) txtFolder_Validate();
    if (watched == txtExtension) txtExtension_Validate();
  }
  return ValuePage::eventFilter(watched, event);
}

// The folder counts only with the two options whose column holds no folder. With the others the
// result is empty, even if the disabled box still has text.
QString frmObjectFieldPropertyPage::FolderPart() const {
  return optFilename->isChecked() || optFilenameExtension->isChecked() ? txtFolder->text() : QString();
}

QString frmObjectFieldPropertyPage::ExtensionPart() const {
  if (!optFilename->isChecked() && !optFolderFilename->isChecked()) return QString();
  // The preview shows the reference OK will store: without a leading dot.
  QString extension = txtExtension->text();
  // Removes one dot only: ".jpg" becomes "jpg".
  if (extension.startsWith(QLatin1Char('.'))) extension.remove(0, 1);
  return extension;
}

void frmObjectFieldPropertyPage::Feed() {
  IgnoringErrors([&] { fullName_ = Model()->ActivePresentation()->FullName(); });
  WrapSelection(false);
  const QString column = FeedConnectionAndColumn();
  FeedRow();
  const QString folder = CommonText([](const clsshape& s) { return s.ObjectFolder(); });
  const QString extension = CommonText([](const clsshape& s) { return s.ObjectExtension(); });
  // The boxes are filled before the option is selected, because Option_Click stages the text they
  // hold at that moment.
  if (!folder.isEmpty()) txtFolder->setText(folder);
  if (!extension.isEmpty()) txtExtension->setText(extension);
  // A part stored with the shapes is one the column lacks. A shared folder without a shared
  // extension therefore selects the option for file name and extension, and neither of them
  // selects the complete reference.
  QRadioButton* option = !folder.isEmpty() && !extension.isEmpty() ? optFilename
                         : !folder.isEmpty()                      ? optFilenameExtension
                         : !extension.isEmpty()                   ? optFolderFilename
                                                                  : optFolderFilenameExtension;
  ui::selectOption(option);
  FeedDefaults();
  // Comes after the defaults, so that a column shared by the shapes has the last word.
  SelectColumn(column);
  UpdateCloseButton();
  GetPreview();
}

void frmObjectFieldPropertyPage::Option_Click() {
  const bool folder = optFilename->isChecked() || optFilenameExtension->isChecked();
  const bool extension = optFilename->isChecked() || optFolderFilename->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{lblFolder, txtFolder, cmdBrowseFolder}) w->setEnabled(folder);
  for (QWidget* w : std::initializer_list<QWidget*>{lblExtension, txtExtension}) w->setEnabled(extension);
  // Marks both boxes as changed, so leaving either one applies the reference again even if nothing
  // was typed.
  folderChanged_ = true;
  extensionChanged_ = true;
  ApplyObjectReference();
}

// Stages both parts on all selected shapes, whichever box changed, since an option can affect the
// two together. An empty part is staged as well and so replaces an earlier one.
void frmObjectFieldPropertyPage::ApplyObjectReference() {
  for (const auto& s : SelectedShapes()) {
    s->NewObjectFolder(FolderPart());
    s->NewObjectExtension(ExtensionPart());
  }
  UpdateCloseButton();
  GetPreview();
}

void frmObjectFieldPropertyPage::txtFolder_Validate() {
  // The filter calls this each time the box is left. Without the flag, merely passing through the
  // box would stage the parts and rebuild the preview.
  if (!folderChanged_) return;
  ApplyObjectReference();
  folderChanged_ = false;
}

void frmObjectFieldPropertyPage::txtExtension_Validate() {
  if (!extensionChanged_) return;
  ApplyObjectReference();
  extensionChanged_ = false;
}

void frmObjectFieldPropertyPage::cmdBrowseFolder_Click() {
  const QString chosen = ui::pickFolder(this, txtSelectAFolderWhereThe, txtFolder->text());
  if (chosen.isEmpty()) return;
  // Set by hand because setText sends no change signal when the same folder is picked again, and
  // txtFolder_Validate would then do nothing.
  folderChanged_ = true;
  txtFolder->setText(chosen);
  txtFolder_Validate();
  GetPreview();
}

void frmObjectFieldPropertyPage::UpdateCloseButton() {
  if (!HasSelection()) return;
  // The count stops at 2, so 2 stands for two or more. A single linked shape needs a connection,
  // column and row, while several may be confirmed without a common value. With none of these
  // kinds the button stays as it is.
  const int count = CountSelected(isLinkKind);
  if (count == 1)
    cmdClose->setEnabled(ValueChosen());
  else if (count >= 2)
    cmdClose->setEnabled(true);
}

void frmObjectFieldPropertyPage::GetPreview() {
  if (!HasSelection()) return;
  // One media shape in the selection, or one whose type cannot be read, limits the preview to the
  // reference text.
  const bool objectAllowed = CountSelected([](std::int32_t type) { return type == office::msoMedia; }) == 0;
  if (chkNoPreview->isChecked()) return;
  if (!ValueChosen()) {
    olePreview->setEnabled(false);
    return;
  }
  IgnoringErrors([&] {
    const auto connection = ChosenConnection();
    const QString column = cmbColumns->currentText();
    if (connection->IsBlob(column)) {
      // The cell holds the picture itself, not a path: show it from the file OK would write.
      lblPreview->setText(column);
      if (objectAllowed) ShowObject(BlobPreviewPath(*connection, column));
      olePreview->setEnabled(true);
      return;
    }
    lblPreview->setText(modGlobalFunctions::ResolveDataPath(
        connection->GetValueObject(RowNumber(), column, FolderPart(), ExtensionPart(), 1, true), fullName_));
    // The second request differs from the first only in its last argument: the first result is the
    // text shown, this one is the reference to load.
    if (objectAllowed) {
      ShowObject(modGlobalFunctions::ResolveDataPath(
          connection->GetValueObject(RowNumber(), column, FolderPart(), ExtensionPart(), 1, false), fullName_));
    }
    olePreview->setEnabled(true);
  });
}

QString frmObjectFieldPropertyPage::BlobPreviewPath(clsConnection& connection, const QString& column) {
  // A file of the preview's own: the one OK writes may be a linked picture's source, which a
  // cancelled page must leave as it was.
  BlobPlace place;
  // FillShape names a slide and a shape position as the place instead, so the two files are kept
  // apart.
  place.container = QStringLiteral("preview");
  return connection.FillBlob(fullName_, place, RowNumber(), column);
}

void frmObjectFieldPropertyPage::ShowObject(const QString& reference) {
  olePreview->clear();
  // Nothing is fetched for an address; a local picture is read with its size checked first.
  const QUrl url(reference);
  // A drive path such as C:\a.png parses as a URL with the one-letter scheme "c". Requiring more
  // than one letter lets it through as a local path, while a web address is only shown as text.
  if (url.isValid() && url.scheme().size() > 1 && !url.isLocalFile()) {
    olePreview->setText(reference);
    return;
  }
  const QString path = url.isLocalFile() ? url.toLocalFile() : reference;
  qint64 bytes = 0;
  // The test also delivers the file size. A missing, irregular or too large file is shown by its
  // name alone.
  if (!sys::isRegularFile(path, &bytes) || bytes > kPreviewMaxBytes) {
    olePreview->setText(sys::lastNameOf(path));
    return;
  }
  QImageReader reader(path);
  // The reader takes the dimensions from the picture's header, before any pixels are decoded. A
  // file whose format does not give them is shown by name.
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > kPreviewMaxSide || size.height() > kPreviewMaxSide) {
    olePreview->setText(sys::lastNameOf(path));
    return;
  }
  // Limits the label's size to between 160 by 100 and 320 by 240. A label of 500 by 90 gives a box
  // of 320 by 100, in which a picture of 800 by 800 becomes 100 by 100.
  const QSize box = olePreview->size().boundedTo(QSize(320, 240)).expandedTo(QSize(160, 100));
  // Has to be set before reading, so that the picture is delivered at preview size. Pictures
  // smaller than the box are enlarged.
  reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio));
  const QImage image = reader.read();
  if (image.isNull())
    olePreview->setText(sys::lastNameOf(path));
  else
    olePreview->setPixmap(QPixmap::fromImage(image));
}

// The reference text is hidden, but the picture is only disabled and keeps its place in the
// layout.
void frmObjectFieldPropertyPage::PreviewOff() {
  olePreview->setEnabled(false);
  lblPreview->setVisible(false);
}

void frmObjectFieldPropertyPage::PreviewOn() {
  olePreview->setEnabled(true);
  lblPreview->setVisible(true);
}

void frmObjectFieldPropertyPage::ClearFields() {
  ClearValue();
  // The parts get the marker "-1" in addition to what ClearValue stages for connection, column and
  // row. cmdClose_Click must not stage the parts over it.
  for (const auto& s : SelectedShapes()) {
    s->NewObjectFolder(QStringLiteral("-1"));
    s->NewObjectExtension(QStringLiteral("-1"));
  }
}

void frmObjectFieldPropertyPage::cmdClose_Click() {
  QString folder = txtFolder->text();
  // One separator at the end is dropped, so "D:\Pics\" is stored as "D:\Pics".
  if (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  QString extension = txtExtension->text();
  if (extension.startsWith(QLatin1Char('.'))) extension.remove(0, 1);
  {
    // The trimmed text is put back without change signals, so it does not count as an edit. The
    // blockers end with this block.
    const QSignalBlocker quietFolder(txtFolder);
    const QSignalBlocker quietExtension(txtExtension);
    txtFolder->setText(folder);
    txtExtension->setText(extension);
  }
  // Staged here because OK can be reached without leaving a box, for example with Enter. After
  // Clear this is skipped, so that the markers from ClearFields reach the commit.
  if (!WasCleared()) {
    for (const auto& s : SelectedShapes()) {
      s->NewObjectFolder(FolderPart());
      s->NewObjectExtension(ExtensionPart());
    }
  }
  ShapePage::cmdClose_Click();
}

void frmObjectFieldPropertyPage::FillShape(clsshape& s, bool manual) {
  if (!s.KorrinEnabled()) return;
  const auto item = s.ShapeItem();
  const std::int32_t type = item->Type();
  // Connection, column and a row above 0 are all required; a partly linked shape keeps its
  // content.
  const bool chosen = !s.ConnectionTagNumber().isEmpty() && !s.columnname().isEmpty() && s.Row() > 0;
  if (!chosen) return;
  const auto connection = ModelConnections()->Item(s.ConnectionTagNumber());
  // The shape itself is filled, so the slide it sits on is never looked up by its displayed
  // number.
  const auto fill = [&](const QString& value) {
    modGlobalFunctions::FillLinkedObjectShape(fullName_, item, value, false, false);
  };
  if (type == office::msoLinkedPicture || type == office::msoLinkedOLEObject || type == office::msoEmbeddedOLEObject) {
    if (!connection->IsBlob(s.columnname())) {
      // The column holds a reference, so nothing is written to disk, and a manual commit leaves
      // the shape's source alone.
      if (!manual)
        fill(connection->GetValueObject(s.Row(), s.columnname(), s.ObjectFolder(), s.ObjectExtension(), gDisplayType, false));
    } else {
      const auto parent = item->Parent();
      // The file's place is made up of the slide index and the shape's position in the stacking
      // order, so a shape outside a slide gets no file.
      if (parent->Kind() == office::ContainerKind::Slide) {
        BlobPlace place;
        place.container = BlobPlace::Slide(parent->SlideIndex());
        place.shape = item->ZOrderPosition();
        // The file is written even on a manual commit; only pointing the shape to it is held back.
        const QString path = connection->FillBlob(fullName_, place, s.Row(), s.columnname());
        if (!manual) fill(path);
      }
    }
    // An embedded object has no link to refresh. For the linked kinds automatic updating is
    // switched off, so the explicit update is what brings in the current source, on a manual
    // commit too. A link that cannot be refreshed does not stop the remaining shapes.
    if (type != office::msoEmbeddedOLEObject) {
      IgnoringErrors([&] {
        const auto link = item->LinkFormat();
        link->SetAutoUpdate(office::ppUpdateOptionManual);
        link->Update();
      });
    }
  } else if (type == office::msoMedia && !manual) {
    // Media shapes get their new source but skip the link refresh above.
    fill(connection->GetValueObject(s.Row(), s.columnname(), s.ObjectFolder(), s.ObjectExtension(), gDisplayType, false));
  }
}

void frmObjectFieldPropertyPage::AfterCommit(bool manual) {
  // The other shapes of the selection (plain pictures, browser and player controls) take their
  // new source at once too, as the text page refills.
  if (!manual && Model()) Model()->FillValues(false);
}

}  // namespace korrin::pages
