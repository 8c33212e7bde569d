// The database connection dialog.
#include "connections/frmDatabaseConnection.h"

#include "common/AppErrors.h"
#include "common/ErrorHandling.h"
#include "common/InterfaceTexts.h"
#include "common/SystemUtilities.h"
#include "common/modOEM.h"
#include "connections/ConnectionDialogSupport.h"
#include "connections/ConnectionStringEditor.h"
#include "common/DataPath.h"
#include "connections/QueryPlaceholders.h"
#include "platform/AppError.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/format/Conversions.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/ListFill.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/OptionButtons.h"
#include "platform/ui/UpDownBuddy.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace korrin {
namespace {

constexpr int kRateMin = 1;
constexpr int kRateMax = 86'400'000;
constexpr int kRateStep = 100;

using ui::Hourglass;

// A multi-line box's text with CR LF line breaks, as the dialog's rules are written for.
QString boxText(const QPlainTextEdit& box) {
  QString t = box.toPlainText();
  t.replace(u'\n', QStringLiteral("\r\n"));
  return t;
}

void setBoxText(QPlainTextEdit& box, QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  box.setPlainText(text);
}

// The statement on one line. A "--" comment that a line break ends is dropped first: joined
// to the next line it would swallow the rest of the statement.
QString oneLineSql(const QString& text) {
  QString out;
  out.reserve(text.size());
  QChar quote;  // ', " or ] while inside a literal or quoted name
  bool blockComment = false;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (blockComment) {
      out += c;
      if (c == u'*' && i + 1 < n && text[i + 1] == u'/') {
        out += text[++i];
        blockComment = false;
      }
      continue;
    }
    if (!quote.isNull()) {
      out += c;
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (c == u'[') {
      quote = u']';
    } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
      blockComment = true;
      out += c;
      out += text[++i];
      continue;
    } else if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
      const qsizetype lineEnd = text.indexOf(u'\n', i);
      if (lineEnd >= 0) {
        i = (lineEnd > i && text[lineEnd - 1] == u'\r') ? lineEnd - 2 : lineEnd - 1;
        continue;
      }
    }
    out += c;
  }
  out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  return out;
}

}  // namespace

frmDatabaseConnection::frmDatabaseConnection(QWidget* parent) : ConnectionDialog(parent) {
  setObjectName(QStringLiteral("frmDatabaseConnection"));
  buildControls();
  assignCaptions();
  // Cancelled until OK succeeds.
  placeOnScreen(7800, 7200);
}

frmDatabaseConnection::~frmDatabaseConnection() {
  if (connection_) {
    IgnoringErrors([&] {
      if (connection_->State() == data::adStateOpen) connection_->Close();
    });
  }
}

void frmDatabaseConnection::buildControls() {
  using connection_dialog::button;
  using connection_dialog::label;
  buildNameControls();

  txtRefreshRate = connection_dialog::lineEdit(this, "txtRefreshRate");
  udRefreshRate = new ui::UpDownBuddy(this);
  udRefreshRate->setObjectName(QStringLiteral("udRefreshRate"));
  udRefreshRate->setMin(kRateMin);
  udRefreshRate->setMax(kRateMax);
  udRefreshRate->setIncrement(kRateStep);
  udRefreshRate->setBuddy(txtRefreshRate);
  udRefreshRate->setValue(5000);
  lblRefreshRate = label(this, "lblRefreshRate", txtRefreshRate);
  lblRefreshRateUnit = new QLabel(this);
  lblRefreshRateUnit->setObjectName(QStringLiteral("lblRefreshRateUnit"));

  txtConnectionString = new QPlainTextEdit(this);
  txtConnectionString->setObjectName(QStringLiteral("txtConnectionString"));
  txtConnectionString->setTabChangesFocus(true);
  txtConnectionString->setLineWrapMode(QPlainTextEdit::NoWrap);
  lblConnectionString = label(this, "lblConnectionString", txtConnectionString);
  cmdEditConnectionString = button(this, "cmdEditConnectionString");

  frmSQL = new QGroupBox(this);
  frmSQL->setObjectName(QStringLiteral("frmSQL"));
  optTable = new QRadioButton(frmSQL);
  optTable->setObjectName(QStringLiteral("optTable"));
  cmbDataObject = new QComboBox(frmSQL);
  cmbDataObject->setObjectName(QStringLiteral("cmbDataObject"));
  cmbDataObject->setEnabled(false);
  cmbDataObject->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  lblDataObject = label(frmSQL, "lblDataObject", cmbDataObject);
  optSQLStatement = new QRadioButton(frmSQL);
  optSQLStatement->setObjectName(QStringLiteral("optSQLStatement"));
  txtSQLStatement = new QPlainTextEdit(frmSQL);
  txtSQLStatement->setObjectName(QStringLiteral("txtSQLStatement"));
  txtSQLStatement->setTabChangesFocus(true);
  txtSQLStatement->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  cmdTest = button(this, "cmdTest");
  buildOkCancel();
  cmdClose->setEnabled(false);

  auto* rate = new QHBoxLayout;
  rate->setSpacing(2);
  rate->addWidget(txtRefreshRate);
  rate->addWidget(udRefreshRate);
  rate->addSpacing(6);
  rate->addWidget(lblRefreshRateUnit);
  rate->addStretch(1);
  txtRefreshRate->setMaximumWidth(txtRefreshRate->fontMetrics().horizontalAdvance(u'0') * 12 + 12);
  udRefreshRate->setFixedHeight(txtRefreshRate->sizeHint().height());

  auto* top = new QGridLayout;
  top->addWidget(lblConnectionName, 0, 0);
  top->addWidget(txtConnectionName, 0, 1, 1, 2);
  top->addWidget(lblRefreshRate, 1, 0);
  top->addLayout(rate, 1, 1, 1, 2);
  top->addWidget(lblConnectionString, 2, 0, Qt::AlignTop);
  top->addWidget(txtConnectionString, 2, 1);
  top->addWidget(cmdEditConnectionString, 2, 2, Qt::AlignTop);
  top->setColumnStretch(1, 1);
  top->setRowStretch(2, 1);

  auto* source = new QGridLayout(frmSQL);
  source->addWidget(optTable, 0, 0, 1, 2);
  source->addWidget(lblDataObject, 1, 0);
  source->addWidget(cmbDataObject, 1, 1);
  source->addWidget(optSQLStatement, 2, 0, 1, 2);
  source->addWidget(txtSQLStatement, 3, 0, 1, 2);
  source->setColumnStretch(1, 1);
  source->setRowStretch(3, 1);
  const int indent = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) + 6;
  lblDataObject->setIndent(indent);

  auto* main = new QVBoxLayout(this);
  main->addLayout(top, 2);
  main->addWidget(frmSQL, 3);
  main->addLayout(connection_dialog::buttonRow(cmdTest, cmdClose, cmdCancel));

  connect(txtRefreshRate, &QLineEdit::textChanged, this, [this] { txtRefreshRate_Change(); });
  connect(udRefreshRate, &ui::UpDownBuddy::changed, this, [this] { udRefreshRate_Change(); });
  connect(txtConnectionString, &QPlainTextEdit::textChanged, this,
          [this] { txtConnectionString_Change(); });
  txtConnectionString->installEventFilter(this);
  connect(cmdEditConnectionString, &QPushButton::clicked, this,
          [this] { cmdEditConnectionString_Click(); });
  connect(optTable, &QRadioButton::toggled, this, [this](bool on) {
    if (on) optTable_Click();
  });
  connect(optSQLStatement, &QRadioButton::toggled, this, [this](bool on) {
    if (on) optSQLStatement_Click();
  });
  connect(cmbDataObject, &QComboBox::currentIndexChanged, this, [this] { cmbDataObject_Click(); });
  connect(txtSQLStatement, &QPlainTextEdit::textChanged, this, [this] { txtSQLStatement_Change(); });
  connect(cmdTest, &QPushButton::clicked, this, [this] { cmdTest_Click(); });
}

void frmDatabaseConnection::assignCaptions() {
  setWindowTitle(txtDatabaseConnection);
  lblConnectionName->setText(txtName);
  lblRefreshRate->setText(txtRefreshRate2);
  lblRefreshRateUnit->setText(txtMilliseconds);
  lblConnectionString->setText(txtConnectionString2);
  cmdEditConnectionString->setText(txtEdit2);
  frmSQL->setTitle(txtSource);
  optTable->setText(txtStoredDataObject);
  lblDataObject->setText(txtDataObject);
  optSQLStatement->setText(txtSQLStatement2);
  cmdTest->setText(txtTest);
  cmdClose->setText(txtOK);
  cmdCancel->setText(txtCancel);
}

data::Connection& frmDatabaseConnection::connection() {
  if (!connection_) connection_ = std::make_shared<data::Connection>();
  return *connection_;
}

// ---- Public members -------------------------------------------------------------------

QString frmDatabaseConnection::storedConnectionString() const {
  QString t = boxText(*txtConnectionString);
  t.replace(QStringLiteral(";\r\n"), QStringLiteral(";"));
  // A mask left standing stands for the password of the string shown.
  return ConnectionStringEditor::Unmasked(t, shownString_);
}

QString frmDatabaseConnection::ConnectionString() const { return storedConnectionString(); }

void frmDatabaseConnection::ConnectionString(const QString& value) {
  IgnoringErrors([&] {
    connection().setConnectionString(
        modGlobalFunctions::ResolveDataPath(value, activePresentationName_));
  });
  FillDataObjects();
  ShowConnectionString(value);
}

double frmDatabaseConnection::RefreshRate() const {
  const QString t = txtRefreshRate->text();
  try {
    if (fmt::IsNumeric(fmt::Value(t))) return fmt::CDbl(fmt::Value(t));
  } catch (...) {
  }
  return 0;
}

void frmDatabaseConnection::RefreshRate(double value) {
  const double whole = fmt::roundHalfEven(value);
  // The arrows take the value only within their range.
  if (whole >= kRateMin && whole <= kRateMax) udRefreshRate->setValue(static_cast<int>(whole));
  txtRefreshRate->setText(fmt::CStr(fmt::Value(value)));
}

QString frmDatabaseConnection::SQL() const {
  const QString text =
      optSQLStatement->isChecked() ? boxText(*txtSQLStatement) : cmbDataObject->currentText();
  return oneLineSql(text);
}

void frmDatabaseConnection::SQL(const QString& value) {
  rememberedSql_ = value;
  const int found = cmbDataObject->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (found >= 0) {
    cmbDataObject->setCurrentIndex(found);
    cmdTest->setEnabled(false);
    ui::selectOption(optTable);
    cmbDataObject->setEnabled(true);
  } else {
    setBoxText(*txtSQLStatement, value);
    ui::selectOption(optSQLStatement);
    cmdTest->setEnabled(true);
    cmbDataObject->setEnabled(false);
  }
}

// ---- Private operations ---------------------------------------------------------------

void frmDatabaseConnection::ShowConnectionString(const QString& value) {
  shownString_ = value;
  QString display = ConnectionStringEditor::Masked(value);
  display.replace(u';', QStringLiteral(";\r\n"));
  setBoxText(*txtConnectionString, display);
}

void frmDatabaseConnection::FillDataObjects() {
  Hourglass wait;
  try {
    data::Connection& c = connection();
    c.Open();
    c.Close();

    QString keep = cmbDataObject->currentIndex() >= 0 ? cmbDataObject->currentText() : QString();
    if (keep.isEmpty()) keep = rememberedSql_;

    c.Open();
    data::Recordset schema = c.OpenSchema(data::adSchemaTables);
    ui::clearList(*cmbDataObject);
    const auto pass = [&](const QStringList& types) {
      while (!schema.Eof()) {
        const QString type = schema.Fields()[QStringLiteral("TABLE_TYPE")].Value().toString();
        if (types.contains(type))
          ui::addListItem(*cmbDataObject, schema.Fields()[QStringLiteral("TABLE_NAME")].Value().toString());
        schema.MoveNext();
      }
    };
    pass({QStringLiteral("TABLE"), QStringLiteral("PASS-THROUGH"), QStringLiteral("LINK")});
    IgnoringErrors([&] {
      schema.MoveFirst();
    });
    pass({QStringLiteral("VIEW")});
    schema.Close();
    c.Close();

    if (!optTable->isChecked() && !optSQLStatement->isChecked()) ui::selectOption(optTable);
    // A list read again after a failure is usable again under its option.
    if (optTable->isChecked()) cmbDataObject->setEnabled(true);

    const int found = cmbDataObject->findText(keep, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0)
      cmbDataObject->setCurrentIndex(found);
    else if (cmbDataObject->count() > 0)
      cmbDataObject->setCurrentIndex(0);
  } catch (...) {
    cmbDataObject->setEnabled(false);
    // Left open by the failure, the connection would refuse the next string.
    IgnoringErrors([&] {
      if (connection_ && connection_->State() == data::adStateOpen) connection_->Close();
    });
  }
}

void frmDatabaseConnection::UpdateOkButton() {
  const bool filled = !txtConnectionName->text().isEmpty() &&
                      !txtConnectionString->toPlainText().isEmpty() &&
                      !txtRefreshRate->text().isEmpty();
  const bool source = cmbDataObject->currentIndex() >= 0 || !txtSQLStatement->toPlainText().isEmpty();
  cmdClose->setEnabled(filled && source);
}

bool frmDatabaseConnection::TestConnection(bool silent) {
  const QString resolved =
      modGlobalFunctions::ResolveDataPath(storedConnectionString(), activePresentationName_);
  auto test = std::make_shared<data::Connection>(resolved);
  QString failure;
  {
    Hourglass wait;
    try {
      test->Open();
    } catch (...) {
      failure = CaughtDescription();
    }
  }
  if (!failure.isNull()) {
    ui::MsgBox(txtCouldNotOpenConnectionTo + QStringLiteral("\r\n") + failure, ui::vbExclamation,
               gProductLongName);
    return false;
  }

  bool opened = false;
  {
    Hourglass wait;
    try {
      data::Recordset rs;
      rs.setCursorLocation(data::adUseClient);
      rs.setCursorType(data::adOpenForwardOnly);
      rs.setLockType(data::adLockReadOnly);
      rs.setActiveConnection(test);
      if (optSQLStatement->isChecked()) {
        rs.Open(modGlobalFunctions::ExpandPlaceholders(boxText(*txtSQLStatement), activePresentationName_,
                                                       true, nullptr, test->Dialect()));
      } else {
        const int options = modGlobalFunctions::IsNotProjectProvider(resolved) ? data::adCmdTableDirect
                                                                               : data::adCmdUnspecified;
        rs.Open(cmbDataObject->currentText(), nullptr, data::adOpenUnspecified,
                data::adLockUnspecified, options);
      }
      opened = true;
    } catch (...) {
      failure = CaughtDescription();
    }
    IgnoringErrors([&] {
      test->Close();
    });
  }
  if (!opened) {
    ui::MsgBox(txtSQLStatementIsInvalid + QStringLiteral("\r\n") + failure, ui::vbExclamation,
               gProductLongName);
    return false;
  }
  if (!silent) ui::MsgBox(txtSQLStatementIsValidatedSuccessfully, ui::vbInformation, gProductLongName);
  return true;
}

void frmDatabaseConnection::showOpeningFailure(const QString& description) {
  ui::MsgBox(AppErrorDescription(apperr::OpeningDatabase, {QString(), description}),
             ui::vbExclamation, gProductLongName);
}

// ---- Handlers -------------------------------------------------------------------------

void frmDatabaseConnection::txtRefreshRate_Change() { UpdateOkButton(); }
void frmDatabaseConnection::udRefreshRate_Change() { UpdateOkButton(); }
void frmDatabaseConnection::txtConnectionString_Change() { UpdateOkButton(); }
void frmDatabaseConnection::txtSQLStatement_Change() { UpdateOkButton(); }
void frmDatabaseConnection::cmbDataObject_Click() {}

void frmDatabaseConnection::txtConnectionString_Validate() {
  try {
    QString resolved;
    if (!txtConnectionString->toPlainText().isEmpty())
      resolved = modGlobalFunctions::ResolveDataPath(storedConnectionString(), activePresentationName_);
    data::Connection& c = connection();
    if (resolved.toUpper() != c.ConnectionString().toUpper()) {
      TryConnectionAndList(resolved);
      UpdateOkButton();
    }
  } catch (...) {
    showOpeningFailure(CaughtDescription());
  }
}

// Takes a resolved string, proves it opens (the hourglass while it tries) and lists its objects.
void frmDatabaseConnection::TryConnectionAndList(const QString& resolved) {
  data::Connection& c = connection();
  c.setConnectionString(resolved);
  {
    Hourglass wait;
    c.Open();
    c.Close();
  }
  FillDataObjects();
}

void frmDatabaseConnection::cmdEditConnectionString_Click() {
  try {
    data::Connection& c = connection();
    const QString before = c.ConnectionString().toUpper();
    if (c.State() == data::adStateOpen) c.Close();
    const QString typed = storedConnectionString();
    c.setConnectionString(typed);

    ConnectionStringEditor editor(this);
    editor.ActivePresentationName(activePresentationName_);
    editor.ConnectionString(typed);
    ui::runModal(editor);

    QString chosen;
    if (typed.isEmpty()) {
      if (!editor.Cancelled() && editor.ConnectionString() != ConnectionStringEditor::SQLitePreset())
        chosen = editor.ConnectionString();
    } else if (!editor.Cancelled() && editor.ConnectionString().toUpper() != before) {
      chosen = editor.ConnectionString();
    }
    if (!chosen.isEmpty()) {
      repaint();
      ShowConnectionString(chosen);
      TryConnectionAndList(modGlobalFunctions::ResolveDataPath(chosen, activePresentationName_));
    }
    UpdateOkButton();
  } catch (...) {
    showOpeningFailure(CaughtDescription());
  }
}

void frmDatabaseConnection::optTable_Click() {
  cmdTest->setEnabled(false);
  cmbDataObject->setEnabled(true);
  txtSQLStatement->setEnabled(false);
  UpdateOkButton();
}

void frmDatabaseConnection::optSQLStatement_Click() {
  cmdTest->setEnabled(true);
  cmbDataObject->setEnabled(false);
  txtSQLStatement->setEnabled(true);
  UpdateOkButton();
}

void frmDatabaseConnection::cmdTest_Click() { TestConnection(false); }

bool frmDatabaseConnection::Complete() { return TestConnection(true); }

// ---- Events ---------------------------------------------------------------------------

bool frmDatabaseConnection::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtConnectionString && isVisible() && ui::leavesForAnotherControl(event))
    txtConnectionString_Validate();
  return QDialog::eventFilter(watched, event);
}

}  // namespace korrin
