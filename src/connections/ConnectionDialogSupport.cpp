// What the connection editors have in common.
#include "connections/ConnectionDialogSupport.h"

#include "common/DataPath.h"
#include "common/InterfaceLanguage.h"
#include "common/modOEM.h"
#include "connections/QueryPlaceholders.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace korrin {

namespace connection_dialog {

QLineEdit* lineEdit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  return e;
}

QLabel* label(QWidget* parent, const char* name, QWidget* buddy) {
  auto* l = new QLabel(parent);
  l->setObjectName(QLatin1String(name));
  l->setBuddy(buddy);
  return l;
}

QPushButton* button(QWidget* parent, const char* name) {
  auto* b = new QPushButton(parent);
  b->setObjectName(QLatin1String(name));
  return b;
}

QHBoxLayout* buttonRow(QPushButton* leading, QPushButton* ok, QPushButton* cancel) {
  auto* row = new QHBoxLayout;
  if (leading) row->addWidget(leading);
  row->addStretch(1);
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}

QString browseForDataFile(QWidget* owner, const QString& title, const QString& typed, const QString& filter,
                          const QString& presentationName) {
  QString start = modGlobalFunctions::ResolveDataPath(typed.trimmed(), presentationName);
  if (start.isEmpty()) start = modGlobalFunctions::PresentationFolder(presentationName);
  const QString chosen = ui::pickOpenFile(owner, title, start, filter);
  return chosen.isEmpty() ? chosen : modGlobalFunctions::StoredDataPath(chosen, presentationName);
}

}  // namespace connection_dialog

namespace {

// Why a name is refused, by interface language; the last row (English) serves any other.
struct NameRefusals {
  const char* language;
  const char* missing;
  const char* inUse;  // %1: the name
};
constexpr NameRefusals kNameRefusals[] = {
    {"DE", "Bitte geben Sie einen Namen für die Verbindung ein.",
     "Eine andere Verbindung heißt bereits \"%1\". Platzhalter wie ##FILTER= finden eine Verbindung über ihren "
     "Namen (ohne Rücksicht auf Groß- und Kleinschreibung): Bitte wählen Sie einen anderen Namen."},
    {"DK", "Angiv et navn til forbindelsen.",
     "En anden forbindelse hedder allerede \"%1\". Pladsholdere som ##FILTER= finder en forbindelse ud fra dens "
     "navn (uanset store og små bogstaver): vælg et andet navn."},
    {"ES", "Escriba un nombre para la conexión.",
     "Ya hay otra conexión llamada \"%1\". Los marcadores como ##FILTER= encuentran una conexión por su nombre "
     "(sin distinguir mayúsculas y minúsculas): elija otro nombre."},
    {"FR", "Veuillez saisir un nom pour la connexion.",
     "Une autre connexion s'appelle déjà « %1 ». Les espaces réservés comme ##FILTER= trouvent une connexion par "
     "son nom (sans tenir compte de la casse) : choisissez un autre nom."},
    {"NL", "Geef de verbinding een naam.",
     "Een andere verbinding heet al \"%1\". Plaatsaanduidingen zoals ##FILTER= vinden een verbinding op naam "
     "(hoofdletters en kleine letters gelijk): kies een andere naam."},
    {"EN", "Please enter a name for the connection.",
     "Another connection is already named \"%1\". Placeholders such as ##FILTER= find a connection by its name "
     "(in any case): please choose another name."},
};

const NameRefusals& nameRefusals() {
  const QString language = gLanguage.toUpper();
  for (const NameRefusals& texts : kNameRefusals)
    if (language == QLatin1String(texts.language)) return texts;
  return std::end(kNameRefusals)[-1];
}

}  // namespace

using namespace connection_dialog;

// ---- ConnectionDialog -----------------------------------------------------------------

ConnectionDialog::ConnectionDialog(QWidget* parent) : QDialog(parent) {}

QString ConnectionDialog::ConnectionName() const { return txtConnectionName->text(); }
void ConnectionDialog::ConnectionName(const QString& value) { txtConnectionName->setText(value); }

void ConnectionDialog::buildNameControls() {
  txtConnectionName = lineEdit(this, "txtConnectionName");
  lblConnectionName = label(this, "lblConnectionName", txtConnectionName);
  connect(txtConnectionName, &QLineEdit::textChanged, this, [this] { txtConnectionName_Change(); });
}

void ConnectionDialog::buildOkCancel() {
  cmdClose = button(this, "cmdClose");
  cmdClose->setDefault(true);
  cmdCancel = button(this, "cmdCancel");
  connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void ConnectionDialog::placeOnScreen(double widthTwips, double heightTwips) {
  ui::resizeTwips(*this, widthTwips, heightTwips);
  ui::centreOnScreen(*this);
  cancelled_ = true;
}

void ConnectionDialog::txtConnectionName_Change() { UpdateOkButton(); }

void ConnectionDialog::cmdClose_Click() {
  // Blanks around a name are dropped: a placeholder names the connection without them, and
  // " Focus " beside "Focus" would be two names for one.
  const QString name = txtConnectionName->text().trimmed();
  if (name != txtConnectionName->text()) txtConnectionName->setText(name);
  QString refusal;
  if (name.isEmpty()) {
    refusal = QString::fromUtf8(nameRefusals().missing);
  } else {
    for (const QString& other : namesInUse_)
      if (modGlobalFunctions::SameConnectionName(name, other.trimmed()))
        refusal = QString::fromUtf8(nameRefusals().inUse).arg(name);
  }
  if (!refusal.isEmpty()) {
    ui::MsgBox(refusal, ui::vbExclamation, gProductLongName);
    txtConnectionName->setFocus();
    txtConnectionName->selectAll();
    return;
  }
  if (!Complete()) return;
  cancelled_ = false;
  accept();
}

void ConnectionDialog::cmdCancel_Click() {
  txtConnectionName->clear();
  cancelled_ = true;
  reject();
}

void ConnectionDialog::keyPressEvent(QKeyEvent* event) {
  if (!ui::escapePressesCancel(event, cmdCancel)) QDialog::keyPressEvent(event);
}

// ---- FileConnectionDialog -------------------------------------------------------------

FileConnectionDialog::FileConnectionDialog(QWidget* parent) : ConnectionDialog(parent) {}

bool FileConnectionDialog::FirstRowFieldNames() const { return chkFirstRowFieldNames->isChecked(); }
void FileConnectionDialog::FirstRowFieldNames(bool value) { chkFirstRowFieldNames->setChecked(value); }

bool FileConnectionDialog::nameAndFileFilled() const {
  return !txtConnectionName->text().isEmpty() && !txtFilename->text().isEmpty();
}

void FileConnectionDialog::buildFileControls() {
  buildNameControls();
  txtFilename = lineEdit(this, "txtFilename");
  lblFilename = label(this, "lblFilename", txtFilename);
  cmdBrowseFileSystem = button(this, "cmdBrowseFileSystem");
  connect(txtFilename, &QLineEdit::textChanged, this, [this] { txtFilename_Change(); });
  connect(cmdBrowseFileSystem, &QPushButton::clicked, this, [this] { cmdBrowseFileSystem_Click(); });
}

void FileConnectionDialog::buildHeaderControl() {
  chkFirstRowFieldNames = new QCheckBox(this);
  chkFirstRowFieldNames->setObjectName(QStringLiteral("chkFirstRowFieldNames"));
  chkFirstRowFieldNames->installEventFilter(this);
}

QGridLayout* FileConnectionDialog::fileGrid() {
  auto* grid = new QGridLayout;
  grid->addWidget(lblConnectionName, 0, 0);
  grid->addWidget(txtConnectionName, 0, 1, 1, 2);
  grid->addWidget(lblFilename, 1, 0);
  grid->addWidget(txtFilename, 1, 1);
  grid->addWidget(cmdBrowseFileSystem, 1, 2);
  grid->setColumnStretch(1, 1);
  return grid;
}

void FileConnectionDialog::finishLayout(QGridLayout* grid, int headerRow) {
  grid->addWidget(chkFirstRowFieldNames, headerRow, 0, 1, 3);
  auto* main = new QVBoxLayout(this);
  main->addLayout(grid);
  main->addStretch(1);
  main->addLayout(buttonRow(nullptr, cmdClose, cmdCancel));
}

void FileConnectionDialog::txtFilename_Change() { UpdateOkButton(); }
void FileConnectionDialog::chkFirstRowFieldNames_Validate() { UpdateOkButton(); }

}  // namespace korrin
