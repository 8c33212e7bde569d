// The connection-string editor: engine, fields, the resulting string, and a test.
#include "connections/ConnectionStringEditor.h"

#include "common/InterfaceLanguage.h"
#include "common/InterfaceTexts.h"
#include "common/modOEM.h"
#include "connections/ConnectionDialogSupport.h"
#include "common/DataPath.h"
#include "platform/AppError.h"
#include "platform/data/Connection.h"
#include "platform/data/ConnectionString.h"
#include "platform/data/OdbcDrivers.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/ListFill.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace korrin {

namespace {

// The editor's own texts; the interface texts have none for it.
struct EditorTexts {
  const char16_t* title;
  const char16_t* engine;
  const char16_t* sqliteFile;
  const char16_t* odbc;
  const char16_t* postgresServer;
  const char16_t* dataSource;
  const char16_t* odbcSource;
  const char16_t* attributes;
  const char16_t* host;
  const char16_t* port;
  const char16_t* database;
  const char16_t* user;
  const char16_t* password;
  const char16_t* success;
  const char16_t* pickTitle;
  const char16_t* pickFilter;
};

const EditorTexts& editorTexts() {
  static const EditorTexts en{u"Connection string", u"Database engine:", u"SQLite file", u"ODBC",
                              u"PostgreSQL server", u"Database file:", u"Driver or data source:",
                              u"Further attributes:", u"Server:", u"Port:", u"Database:",
                              u"User name:", u"Password:",
                              u"The connection was opened successfully.", u"Open SQLite database",
                              u"SQLite databases|*.db;*.sqlite;*.sqlite3|All files|*.*"};
  static const EditorTexts de{u"Verbindungszeichenfolge", u"Datenbanksystem:", u"SQLite-Datei",
                              u"ODBC", u"PostgreSQL-Server", u"Datenbankdatei:",
                              u"Treiber oder Datenquelle:", u"Weitere Attribute:", u"Server:",
                              u"Port:", u"Datenbank:", u"Benutzername:", u"Kennwort:",
                              u"Die Verbindung wurde erfolgreich geöffnet.",
                              u"SQLite-Datenbank öffnen",
                              u"SQLite-Datenbanken|*.db;*.sqlite;*.sqlite3|Alle Dateien|*.*"};
  static const EditorTexts dk{u"Forbindelsesstreng", u"Databasesystem:", u"SQLite-fil", u"ODBC",
                              u"PostgreSQL-server", u"Databasefil:", u"Driver eller datakilde:",
                              u"Yderligere attributter:", u"Server:", u"Port:", u"Database:",
                              u"Brugernavn:", u"Adgangskode:", u"Forbindelsen blev åbnet.",
                              u"Åbn SQLite-database",
                              u"SQLite-databaser|*.db;*.sqlite;*.sqlite3|Alle filer|*.*"};
  static const EditorTexts es{u"Cadena de conexión", u"Sistema de base de datos:",
                              u"Archivo SQLite", u"ODBC", u"Servidor PostgreSQL",
                              u"Archivo de base de datos:", u"Controlador u origen de datos:",
                              u"Otros atributos:", u"Servidor:", u"Puerto:", u"Base de datos:",
                              u"Nombre de usuario:", u"Contraseña:",
                              u"La conexión se abrió correctamente.",
                              u"Abrir base de datos SQLite",
                              u"Bases de datos SQLite|*.db;*.sqlite;*.sqlite3|Todos los archivos|*.*"};
  static const EditorTexts fr{u"Chaîne de connexion", u"Système de base de données :",
                              u"Fichier SQLite", u"ODBC", u"Serveur PostgreSQL",
                              u"Fichier de base de données :", u"Pilote ou source de données :",
                              u"Autres attributs :", u"Serveur :", u"Port :",
                              u"Base de données :", u"Nom d'utilisateur :", u"Mot de passe :",
                              u"La connexion a été ouverte.", u"Ouvrir une base SQLite",
                              u"Bases SQLite|*.db;*.sqlite;*.sqlite3|Tous les fichiers|*.*"};
  static const EditorTexts nl{u"Connectiestring", u"Databasesysteem:", u"SQLite-bestand", u"ODBC",
                              u"PostgreSQL-server", u"Databasebestand:",
                              u"Stuurprogramma of gegevensbron:", u"Overige attributen:",
                              u"Server:", u"Poort:", u"Database:", u"Gebruikersnaam:",
                              u"Wachtwoord:", u"De verbinding is geopend.",
                              u"SQLite-database openen",
                              u"SQLite-databases|*.db;*.sqlite;*.sqlite3|Alle bestanden|*.*"};
  const QString lang = modDeclares::GetLanguage();
  if (lang == QLatin1String("DE")) return de;
  if (lang == QLatin1String("DK")) return dk;
  if (lang == QLatin1String("ES")) return es;
  if (lang == QLatin1String("FR")) return fr;
  if (lang == QLatin1String("NL")) return nl;
  return en;
}

QString text(const char16_t* t) { return QString::fromUtf16(t); }

using Pair = data::ConnectionString::Pair;

bool isKey(const QString& key, const QStringList& names) { return names.contains(key, Qt::CaseInsensitive); }

// A value as it can stand in a string: braced when it could be misread bare.
QString quoted(const QString& value) {
  const bool plain = !value.contains(u';') && !value.contains(u'{') && !value.contains(u'}') &&
                     (value.isEmpty() || (!value.front().isSpace() && !value.back().isSpace() &&
                                          value.front() != u'"' && value.front() != u'\''));
  if (plain) return value;
  QString inner = value;
  inner.replace(QStringLiteral("}"), QStringLiteral("}}"));
  return u'{' + inner + u'}';
}

// Changes to a string that leave every other pair where and as it was written: the editor
// shows only some attributes, and the rest (TLS settings, timeouts, ...) must survive an edit.
class StringEdit {
 public:
  explicit StringEdit(const QString& text) : cs_(text) {}

  const data::ConnectionString& parsed() const { return cs_; }

  // The last pair named one of keys, which is the one a connection reads; null when none.
  const Pair* last(const QStringList& keys) const {
    const auto& pairs = cs_.pairs();
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
      if (isKey(it->key, keys)) return &*it;
    return nullptr;
  }

  void setValue(const Pair& pair, const QString& written) {
    if (pair.assigned)
      edits_.push_back({pair.valueStart, pair.valueEnd, written});
    else
      edits_.push_back({pair.end, pair.end, u'=' + written});
  }
  void replace(const Pair& pair, const QString& piece) {
    edits_.push_back({pair.start, pair.end, piece});
  }
  // The pair goes with the ";" after it.
  void remove(const Pair& pair) {
    const qsizetype n = cs_.text().size();
    edits_.push_back({pair.start, pair.end < n ? pair.end + 1 : pair.end, QString()});
  }
  void append(const QString& piece) { appended_ << piece; }
  void prepend(const QString& piece) {
    const bool alone = cs_.text().trimmed().isEmpty();
    edits_.push_back({0, alone ? cs_.text().size() : 0, alone ? piece : piece + u';'});
  }

  // The value of the last pair named one of keys set, its key kept as written; without such
  // a pair, newKey=value is appended. An empty value of an optional field drops every pair of
  // those keys.
  void setField(const QStringList& keys, const QString& newKey, const QString& value, bool optional) {
    if (optional && value.isEmpty()) {
      for (const Pair& p : cs_.pairs())
        if (isKey(p.key, keys)) remove(p);
      return;
    }
    if (const Pair* p = last(keys))
      setValue(*p, quoted(value));
    else
      append(newKey + u'=' + quoted(value));
  }

  QString result() const {
    const QString& text = cs_.text();
    std::vector<Edit> edits = edits_;
    std::sort(edits.begin(), edits.end(), [](const Edit& x, const Edit& y) { return x.from > y.from; });
    QString out = text;
    for (const Edit& e : edits) out.replace(e.from, e.to - e.from, e.with);
    // A last pair removed leaves the ";" before it behind.
    if (!endsWithSeparator(text))
      while (endsWithSeparator(out)) out.chop(1);
    for (const QString& piece : appended_) {
      if (!out.trimmed().isEmpty() && !endsWithSeparator(out)) out += u';';
      out += piece;
    }
    return out;
  }

 private:
  struct Edit {
    qsizetype from;
    qsizetype to;
    QString with;
  };
  static bool endsWithSeparator(const QString& text) {
    qsizetype i = text.size();
    while (i > 0 && text[i - 1].isSpace()) --i;
    return i > 0 && text[i - 1] == u';';
  }

  data::ConnectionString cs_;
  std::vector<Edit> edits_;
  QStringList appended_;
};

const QString kDsn = QStringLiteral("DSN");
const QString kDriver = QStringLiteral("Driver");

// The keys each field of the editor stands for, the one it writes first.
const QStringList kDataSourceKeys{QStringLiteral("Data Source")};
const QStringList kHostKeys{QStringLiteral("Host"), QStringLiteral("Server")};
const QStringList kPortKeys{QStringLiteral("Port")};
const QStringList kDatabaseKeys{QStringLiteral("Database"), QStringLiteral("Dbname")};
const QStringList kUserKeys{QStringLiteral("User ID"), QStringLiteral("User"), QStringLiteral("UID"),
                            QStringLiteral("Username")};
const QStringList kPasswordKeys{QStringLiteral("Password"), QStringLiteral("PWD")};
const QStringList kOdbcEntryKeys{kDriver, kDsn};
const QStringList kOdbcUserKeys{QStringLiteral("UID"), QStringLiteral("User ID")};
const QStringList kOdbcPasswordKeys{QStringLiteral("PWD"), QStringLiteral("Password")};

// Whatever the ODBC page has no field of its own for: its further attributes.
bool isOdbcAttribute(const QString& key) {
  return !isKey(key, kOdbcEntryKeys) && !isKey(key, kOdbcUserKeys) && !isKey(key, kOdbcPasswordKeys);
}

// The kind of ODBC entry a string names: a data source when it has one.
QString odbcKind(const data::ConnectionString& cs) { return cs.has(kDsn) ? kDsn : kDriver; }

QString odbcEntryText(const QString& kind, const QString& name) {
  if (kind == kDsn) return QStringLiteral("DSN=") + quoted(name);
  QString inner = name;
  inner.replace(QStringLiteral("}"), QStringLiteral("}}"));
  return QStringLiteral("Driver={") + inner + u'}';
}

// The string with one field's value written in.
QString withField(const QString& text, const QStringList& keys, const QString& newKey, const QString& value,
                  bool optional) {
  StringEdit edit(text);
  edit.setField(keys, newKey, value, optional);
  return edit.result();
}

// The string naming another ODBC driver or data source, in the place of the one it named.
QString withOdbcEntry(const QString& text, const QString& kind, const QString& name) {
  StringEdit edit(text);
  const data::ConnectionString& cs = edit.parsed();
  const Pair* named = edit.last({odbcKind(cs)});
  // One entry: others would compete with the chosen one.
  for (const Pair& p : cs.pairs())
    if (isKey(p.key, kOdbcEntryKeys) && &p != named) edit.remove(p);
  const QString entry = odbcEntryText(kind, name);
  if (!named)
    edit.prepend(entry);
  else if (named->key.compare(kind, Qt::CaseInsensitive) == 0)
    edit.setValue(*named, entry.mid(kind.size() + 1));
  else
    edit.replace(*named, entry);
  return edit.result();
}

// The pieces the ODBC page has no field for, as written.
QString odbcAttributes(const data::ConnectionString& cs) {
  QStringList rest;
  for (const Pair& p : cs.pairs())
    if (isOdbcAttribute(p.key)) rest << cs.text().mid(p.start, p.end - p.start).trimmed();
  return rest.join(u';');
}

// The string with its further attributes as typed, after the pairs the page has fields for.
QString withOdbcAttributes(const QString& text, const QString& typed) {
  const data::ConnectionString cs(text);
  QStringList pieces;
  for (const Pair& p : cs.pairs())
    if (!isOdbcAttribute(p.key)) pieces << text.mid(p.start, p.end - p.start).trimmed();
  QString rest = typed.trimmed();
  while (rest.startsWith(u';')) rest.remove(0, 1);
  while (rest.endsWith(u';')) rest.chop(1);
  if (!rest.isEmpty()) pieces << rest;
  return pieces.join(u';');
}

}  // namespace

using connection_dialog::button;
using ui::Hourglass;
using connection_dialog::label;
using connection_dialog::lineEdit;

ConnectionStringEditor::ConnectionStringEditor(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ConnectionStringEditor"));
  buildControls();
  assignCaptions();
  fillOdbcSources();
  ConnectionString(QString());

  ui::resizeTwips(*this, 7200, 5400);
  if (parent) {
    const ui::TwipsRect owner = ui::geometryTwips(*parent->window());
    const ui::TwipsRect self = ui::geometryTwips(*this);
    ui::moveTwips(*this, owner.left + (owner.width - self.width) / 2,
                  owner.top + (owner.height - self.height) / 2);
  }
}

void ConnectionStringEditor::buildControls() {
  cmbEngine = new QComboBox(this);
  cmbEngine->setObjectName(QStringLiteral("cmbEngine"));
  lblEngine = label(this, "lblEngine", cmbEngine);

  pages_ = new QStackedWidget(this);

  // SQLite: one file.
  auto* sqlite = new QWidget(pages_);
  txtDataSource = lineEdit(sqlite, "txtDataSource");
  lblDataSource = label(sqlite, "lblDataSource", txtDataSource);
  cmdBrowseFileSystem = button(sqlite, "cmdBrowseFileSystem");
  cmdBrowseFileSystem->setAutoDefault(false);
  auto* sqliteGrid = new QGridLayout(sqlite);
  sqliteGrid->setContentsMargins(0, 0, 0, 0);
  sqliteGrid->addWidget(lblDataSource, 0, 0);
  sqliteGrid->addWidget(txtDataSource, 0, 1);
  sqliteGrid->addWidget(cmdBrowseFileSystem, 0, 2);
  sqliteGrid->setColumnStretch(1, 1);
  sqliteGrid->setRowStretch(1, 1);

  // ODBC: a driver or data source, credentials and whatever else the driver wants.
  auto* odbc = new QWidget(pages_);
  cmbOdbcSource = new QComboBox(odbc);
  cmbOdbcSource->setObjectName(QStringLiteral("cmbOdbcSource"));
  lblOdbcSource = label(odbc, "lblOdbcSource", cmbOdbcSource);
  txtOdbcUser = lineEdit(odbc, "txtOdbcUser");
  lblOdbcUser = label(odbc, "lblOdbcUser", txtOdbcUser);
  txtOdbcPassword = lineEdit(odbc, "txtOdbcPassword");
  txtOdbcPassword->setEchoMode(QLineEdit::Password);
  lblOdbcPassword = label(odbc, "lblOdbcPassword", txtOdbcPassword);
  txtOdbcAttributes = lineEdit(odbc, "txtOdbcAttributes");
  lblOdbcAttributes = label(odbc, "lblOdbcAttributes", txtOdbcAttributes);
  auto* odbcGrid = new QGridLayout(odbc);
  odbcGrid->setContentsMargins(0, 0, 0, 0);
  odbcGrid->addWidget(lblOdbcSource, 0, 0);
  odbcGrid->addWidget(cmbOdbcSource, 0, 1);
  odbcGrid->addWidget(lblOdbcUser, 1, 0);
  odbcGrid->addWidget(txtOdbcUser, 1, 1);
  odbcGrid->addWidget(lblOdbcPassword, 2, 0);
  odbcGrid->addWidget(txtOdbcPassword, 2, 1);
  odbcGrid->addWidget(lblOdbcAttributes, 3, 0);
  odbcGrid->addWidget(txtOdbcAttributes, 3, 1);
  odbcGrid->setColumnStretch(1, 1);
  odbcGrid->setRowStretch(4, 1);

  // PostgreSQL: a server.
  auto* postgres = new QWidget(pages_);
  txtHost = lineEdit(postgres, "txtHost");
  lblHost = label(postgres, "lblHost", txtHost);
  txtPort = lineEdit(postgres, "txtPort");
  lblPort = label(postgres, "lblPort", txtPort);
  txtDatabase = lineEdit(postgres, "txtDatabase");
  lblDatabase = label(postgres, "lblDatabase", txtDatabase);
  txtUser = lineEdit(postgres, "txtUser");
  lblUser = label(postgres, "lblUser", txtUser);
  txtPassword = lineEdit(postgres, "txtPassword");
  txtPassword->setEchoMode(QLineEdit::Password);
  lblPassword = label(postgres, "lblPassword", txtPassword);
  auto* pgGrid = new QGridLayout(postgres);
  pgGrid->setContentsMargins(0, 0, 0, 0);
  pgGrid->addWidget(lblHost, 0, 0);
  pgGrid->addWidget(txtHost, 0, 1);
  pgGrid->addWidget(lblPort, 1, 0);
  pgGrid->addWidget(txtPort, 1, 1);
  pgGrid->addWidget(lblDatabase, 2, 0);
  pgGrid->addWidget(txtDatabase, 2, 1);
  pgGrid->addWidget(lblUser, 3, 0);
  pgGrid->addWidget(txtUser, 3, 1);
  pgGrid->addWidget(lblPassword, 4, 0);
  pgGrid->addWidget(txtPassword, 4, 1);
  pgGrid->setColumnStretch(1, 1);
  pgGrid->setRowStretch(5, 1);

  pages_->addWidget(sqlite);
  pages_->addWidget(odbc);
  pages_->addWidget(postgres);
  // Shown while the string names an engine the editor has no fields for.
  pages_->addWidget(new QWidget(pages_));

  txtConnectionString = new QPlainTextEdit(this);
  txtConnectionString->setObjectName(QStringLiteral("txtConnectionString"));
  txtConnectionString->setTabChangesFocus(true);
  txtConnectionString->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  txtConnectionString->setWordWrapMode(QTextOption::WrapAnywhere);
  lblConnectionString = label(this, "lblConnectionString", txtConnectionString);

  cmdTest = button(this, "cmdTest");
  cmdClose = button(this, "cmdClose");
  cmdClose->setDefault(true);
  cmdCancel = button(this, "cmdCancel");

  auto* top = new QGridLayout;
  top->addWidget(lblEngine, 0, 0);
  top->addWidget(cmbEngine, 0, 1);
  top->setColumnStretch(1, 1);
  auto* main = new QVBoxLayout(this);
  main->addLayout(top);
  main->addWidget(pages_);
  main->addWidget(lblConnectionString);
  main->addWidget(txtConnectionString, 1);
  main->addLayout(connection_dialog::buttonRow(cmdTest, cmdClose, cmdCancel));

  connect(cmbEngine, &QComboBox::currentIndexChanged, this, [this] { cmbEngine_Click(); });
  connect(txtDataSource, &QLineEdit::textChanged, this, [this] { txtDataSource_Change(); });
  connect(cmdBrowseFileSystem, &QPushButton::clicked, this, [this] { cmdBrowseFileSystem_Click(); });
  connect(cmbOdbcSource, &QComboBox::currentIndexChanged, this, [this] { cmbOdbcSource_Click(); });
  connect(txtOdbcUser, &QLineEdit::textChanged, this, [this] { txtOdbcUser_Change(); });
  connect(txtOdbcPassword, &QLineEdit::textChanged, this, [this] { txtOdbcPassword_Change(); });
  connect(txtOdbcAttributes, &QLineEdit::textChanged, this, [this] { txtOdbcAttributes_Change(); });
  connect(txtHost, &QLineEdit::textChanged, this, [this] { txtHost_Change(); });
  connect(txtPort, &QLineEdit::textChanged, this, [this] { txtPort_Change(); });
  connect(txtDatabase, &QLineEdit::textChanged, this, [this] { txtDatabase_Change(); });
  connect(txtUser, &QLineEdit::textChanged, this, [this] { txtUser_Change(); });
  connect(txtPassword, &QLineEdit::textChanged, this, [this] { txtPassword_Change(); });
  connect(txtConnectionString, &QPlainTextEdit::textChanged, this,
          [this] { txtConnectionString_Change(); });
  connect(cmdTest, &QPushButton::clicked, this, [this] { cmdTest_Click(); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void ConnectionStringEditor::assignCaptions() {
  const EditorTexts& t = editorTexts();
  setWindowTitle(text(t.title));
  lblEngine->setText(text(t.engine));
  {
    const QSignalBlocker block(cmbEngine);
    ui::fillList(*cmbEngine, {text(t.sqliteFile), text(t.odbc), text(t.postgresServer)});
  }
  lblDataSource->setText(text(t.dataSource));
  cmdBrowseFileSystem->setText(txtBrowse);
  lblOdbcSource->setText(text(t.odbcSource));
  lblOdbcUser->setText(text(t.user));
  lblOdbcPassword->setText(text(t.password));
  lblOdbcAttributes->setText(text(t.attributes));
  lblHost->setText(text(t.host));
  lblPort->setText(text(t.port));
  lblDatabase->setText(text(t.database));
  lblUser->setText(text(t.user));
  lblPassword->setText(text(t.password));
  lblConnectionString->setText(txtConnectionString2);
  cmdTest->setText(txtTest);
  cmdClose->setText(txtOK);
  cmdCancel->setText(txtCancel);

  // The engine's label and those of every page form one column.
  const QList<QLabel*> column{lblEngine, lblDataSource, lblOdbcSource, lblOdbcUser, lblOdbcPassword,
                              lblOdbcAttributes, lblHost, lblPort, lblDatabase, lblUser, lblPassword};
  int widest = 0;
  for (QLabel* l : column) widest = std::max(widest, l->sizeHint().width());
  for (QLabel* l : column) l->setMinimumWidth(widest);
}

void ConnectionStringEditor::fillOdbcSources() {
  ui::clearList(*cmbOdbcSource);
  QStringList dsns = data::installedOdbcDataSources();
  dsns.sort(Qt::CaseInsensitive);
  for (const QString& name : dsns) {
    const QSignalBlocker block(cmbOdbcSource);
    ui::addListItem(*cmbOdbcSource, odbcEntryText(kDsn, name));
    cmbOdbcSource->setItemData(cmbOdbcSource->count() - 1, QStringList{kDsn, name});
  }
  for (const QString& name : data::installedOdbcDrivers()) {
    const QSignalBlocker block(cmbOdbcSource);
    ui::addListItem(*cmbOdbcSource, odbcEntryText(kDriver, name));
    cmbOdbcSource->setItemData(cmbOdbcSource->count() - 1, QStringList{kDriver, name});
  }
}

void ConnectionStringEditor::ConnectionString(const QString& value) {
  connectionString_ = value.trimmed().isEmpty() ? SQLitePreset() : value;
  loadFields(connectionString_);
  showString();
}

void ConnectionStringEditor::showString() {
  const bool wasLoading = std::exchange(loading_, true);
  shownString_ = connectionString_;
  // One attribute a line, as the database dialog shows strings; the breaks are not part of it.
  const QString shown = Masked(connectionString_).replace(u';', QStringLiteral(";\n"));
  if (txtConnectionString->toPlainText() != shown) txtConnectionString->setPlainText(shown);
  loading_ = wasLoading;
}

void ConnectionStringEditor::selectOdbcSource(const QString& kind, const QString& name) {
  int found = -1;
  for (int i = 0; i < cmbOdbcSource->count(); ++i) {
    const QStringList d = cmbOdbcSource->itemData(i).toStringList();
    if (d.size() == 2 && d[0] == kind && d[1].compare(name, Qt::CaseInsensitive) == 0) {
      found = i;
      break;
    }
  }
  if (found < 0 && !name.isEmpty()) {
    // Named by the string but not installed here: kept, so that the string survives.
    ui::addListItem(*cmbOdbcSource, odbcEntryText(kind, name));
    found = cmbOdbcSource->count() - 1;
    cmbOdbcSource->setItemData(found, QStringList{kind, name});
  }
  cmbOdbcSource->setCurrentIndex(found);
}

void ConnectionStringEditor::loadFields(const QString& text) {
  const bool wasLoading = std::exchange(loading_, true);
  const data::ConnectionString cs(text);
  const QString provider = cs.value(QStringLiteral("Provider"));
  int engine = -1;
  if (provider.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0) {
    engine = EngineSQLite;
    txtDataSource->setText(cs.value(kDataSourceKeys));
  } else if (provider.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0) {
    engine = EnginePostgreSQL;
    txtHost->setText(cs.value(kHostKeys));
    txtPort->setText(cs.value(kPortKeys));
    txtDatabase->setText(cs.value(kDatabaseKeys));
    txtUser->setText(cs.value(kUserKeys));
    txtPassword->setText(cs.value(kPasswordKeys));
  } else if (provider.isEmpty() && cs.has(kOdbcEntryKeys)) {
    engine = EngineOdbc;
    selectOdbcSource(odbcKind(cs), cs.value(odbcKind(cs)));
    txtOdbcUser->setText(cs.value(kOdbcUserKeys));
    txtOdbcPassword->setText(cs.value(kOdbcPasswordKeys));
    txtOdbcAttributes->setText(odbcAttributes(cs));
  }
  cmbEngine->setCurrentIndex(engine);
  pages_->setCurrentIndex(engine < 0 ? pages_->count() - 1 : engine);
  loading_ = wasLoading;
}

void ConnectionStringEditor::rebuildFromFields() {
  if (loading_) return;
  QStringList parts;
  switch (cmbEngine->currentIndex()) {
    case EngineSQLite:
      parts << QStringLiteral("Provider=SQLite") << QStringLiteral("Data Source=") + quoted(txtDataSource->text());
      break;
    case EngineOdbc: {
      const QStringList d = cmbOdbcSource->currentData().toStringList();
      if (d.size() == 2) parts << odbcEntryText(d[0], d[1]);
      if (!txtOdbcUser->text().isEmpty()) parts << QStringLiteral("UID=") + quoted(txtOdbcUser->text());
      if (!txtOdbcPassword->text().isEmpty())
        parts << QStringLiteral("PWD=") + quoted(txtOdbcPassword->text());
      QString rest = txtOdbcAttributes->text().trimmed();
      while (rest.startsWith(u';')) rest.remove(0, 1);
      while (rest.endsWith(u';')) rest.chop(1);
      if (!rest.isEmpty()) parts << rest;
      break;
    }
    case EnginePostgreSQL:
      parts << QStringLiteral("Provider=PostgreSQL") << QStringLiteral("Host=") + quoted(txtHost->text());
      if (!txtPort->text().isEmpty()) parts << QStringLiteral("Port=") + quoted(txtPort->text());
      parts << QStringLiteral("Database=") + quoted(txtDatabase->text());
      if (!txtUser->text().isEmpty()) parts << QStringLiteral("User ID=") + quoted(txtUser->text());
      if (!txtPassword->text().isEmpty())
        parts << QStringLiteral("Password=") + quoted(txtPassword->text());
      break;
    default:
      return;
  }
  connectionString_ = parts.join(u';');
  showString();
}

void ConnectionStringEditor::editString(const QString& text) {
  if (loading_) return;
  connectionString_ = text;
  showString();
}

void ConnectionStringEditor::cmbEngine_Click() {
  if (loading_) return;
  const int engine = cmbEngine->currentIndex();
  pages_->setCurrentIndex(engine < 0 ? pages_->count() - 1 : engine);
  if (engine == EnginePostgreSQL && txtHost->text().isEmpty() && txtPort->text().isEmpty()) {
    const bool wasLoading = std::exchange(loading_, true);
    txtHost->setText(QStringLiteral("localhost"));
    txtPort->setText(QStringLiteral("5432"));
    loading_ = wasLoading;
  }
  rebuildFromFields();
}

void ConnectionStringEditor::txtDataSource_Change() {
  editString(withField(connectionString_, kDataSourceKeys, QStringLiteral("Data Source"), txtDataSource->text(), false));
}

void ConnectionStringEditor::cmdBrowseFileSystem_Click() {
  const EditorTexts& t = editorTexts();
  const QString chosen = connection_dialog::browseForDataFile(this, text(t.pickTitle), txtDataSource->text(),
                                                              ui::PickerFilter(text(t.pickFilter)), activePresentationName_);
  if (!chosen.isEmpty()) txtDataSource->setText(chosen);
}

void ConnectionStringEditor::cmbOdbcSource_Click() {
  const QStringList d = cmbOdbcSource->currentData().toStringList();
  if (d.size() == 2) editString(withOdbcEntry(connectionString_, d[0], d[1]));
}

void ConnectionStringEditor::txtOdbcUser_Change() {
  editString(withField(connectionString_, kOdbcUserKeys, QStringLiteral("UID"), txtOdbcUser->text(), true));
}

void ConnectionStringEditor::txtOdbcPassword_Change() {
  editString(withField(connectionString_, kOdbcPasswordKeys, QStringLiteral("PWD"), txtOdbcPassword->text(), true));
}

void ConnectionStringEditor::txtOdbcAttributes_Change() {
  editString(withOdbcAttributes(connectionString_, txtOdbcAttributes->text()));
}

void ConnectionStringEditor::txtHost_Change() {
  editString(withField(connectionString_, kHostKeys, QStringLiteral("Host"), txtHost->text(), false));
}

void ConnectionStringEditor::txtPort_Change() {
  editString(withField(connectionString_, kPortKeys, QStringLiteral("Port"), txtPort->text(), true));
}

void ConnectionStringEditor::txtDatabase_Change() {
  editString(withField(connectionString_, kDatabaseKeys, QStringLiteral("Database"), txtDatabase->text(), false));
}

void ConnectionStringEditor::txtUser_Change() {
  editString(withField(connectionString_, kUserKeys, QStringLiteral("User ID"), txtUser->text(), true));
}

void ConnectionStringEditor::txtPassword_Change() {
  editString(withField(connectionString_, kPasswordKeys, QStringLiteral("Password"), txtPassword->text(), true));
}

void ConnectionStringEditor::txtConnectionString_Change() {
  if (loading_) return;
  // A connection string is one line: the box's line breaks are not part of it.
  QString typed = txtConnectionString->toPlainText();
  typed.remove(u'\n');
  typed.remove(u'\r');
  // A mask still standing means the password of the string shown last, also while the user
  // is half-way through typing over it.
  connectionString_ = Unmasked(typed, shownString_);
  loadFields(connectionString_);
}

void ConnectionStringEditor::cmdTest_Click() {
  bool opened = false;
  QString failure;
  {
    Hourglass wait;
    try {
      data::Connection connection(
          modGlobalFunctions::ResolveDataPath(connectionString_, activePresentationName_));
      connection.Open();
      connection.Close();
      opened = true;
    } catch (const AppError& e) {
      failure = e.description();
    } catch (const std::exception& e) {
      failure = QString::fromUtf8(e.what());
    }
  }
  if (opened) {
    ui::MsgBox(text(editorTexts().success), ui::vbInformation, gProductLongName);
  } else {
    ui::MsgBox(txtCouldNotOpenConnectionTo + QStringLiteral("\r\n") + failure, ui::vbExclamation,
               gProductLongName);
  }
}

void ConnectionStringEditor::cmdClose_Click() {
  cancelled_ = false;
  accept();
}

void ConnectionStringEditor::cmdCancel_Click() {
  cancelled_ = true;
  reject();
}

QString ConnectionStringEditor::Masked(const QString& text) {
  QString out = text;
  const data::ConnectionString cs(text);
  for (auto it = cs.pairs().rbegin(); it != cs.pairs().rend(); ++it) {
    if (data::ConnectionString::isSecretKey(it->key) && it->valueEnd > it->valueStart)
      out.replace(it->valueStart, it->valueEnd - it->valueStart, PasswordMask());
  }
  return out;
}

QString ConnectionStringEditor::Unmasked(const QString& typed, const QString& before) {
  const data::ConnectionString old(before);
  QString out = typed;
  const data::ConnectionString now(typed);
  for (auto it = now.pairs().rbegin(); it != now.pairs().rend(); ++it) {
    if (!data::ConnectionString::isSecretKey(it->key)) continue;
    if (QStringView(typed).mid(it->valueStart, it->valueEnd - it->valueStart) != PasswordMask()) continue;
    if (!old.has(it->key)) continue;
    out.replace(it->valueStart, it->valueEnd - it->valueStart, quoted(old.value(it->key)));
  }
  return out;
}

}  // namespace korrin
