// System utilities over the platform's system layer.
#include "common/SystemUtilities.h"
#include "platform/system/FileNames.h"

#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/InterfaceLanguage.h"
#include "common/Message.h"
#include "common/modOEM.h"
#include "common/Settings.h"
#include "platform/AppError.h"
#include "platform/system/Clock.h"
#include "platform/system/ComputerName.h"
#include "platform/system/DesktopOpener.h"
#include "platform/system/Folders.h"
#include "platform/system/TempFiles.h"

#include <QRegularExpression>
#include <QUrl>

#include <cmath>
#include <limits>

namespace korrin {

namespace modDeclares {

std::int32_t GetAutoSaveInterval() {
  const QString text = modGlobalFunctions::GetSettingValue(QStringLiteral("AutoSave"), QStringLiteral("30")).trimmed();
  bool ok = false;
  double value = text.toDouble(&ok);
  if (!ok) value = QLocale().toDouble(text, &ok);
  if (!ok || !std::isfinite(value)) return 30;
  // Whole minutes, halves to even, as the language's conversion to a long does.
  const double rounded = std::nearbyint(value);
  if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::int32_t>::max())
    return 30;
  // A negative interval would put every next save in the past, so that the show saved at every
  // tick; it counts as 0, no automatic save.
  if (rounded < 0) return 0;
  return static_cast<std::int32_t>(rounded);
}

QString GetFileExtension(const QString& path) {
  const qsizetype sep = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  const QString name = path.mid(sep + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot);
}

}  // namespace modDeclares

namespace modGlobalFunctions {

QString GetTempFolder() { return sys::tempFolder() + QLatin1Char('/'); }

QString CreateTempFileName(QString& prefix, const QString& extension) {
  if (prefix.isEmpty()) prefix = QStringLiteral("TMP");
  // Only names that stay inside the folder.
  QString stem = prefix.left(3);
  stem.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
  QString ext = extension;
  ext.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
  try {
    return sys::createTempFile(stem, ext);
  } catch (const AppError&) {
    return {};
  }
}

QString GetDistributionFolder() { return {}; }

QString GetComputerName() {
  try {
    return sys::computerName();
  } catch (...) {
    return {};
  }
}

bool IsNotProjectProvider(const QString& connectionString) {
  return !connectionString.contains(QStringLiteral("Microsoft.Project.OLEDB."), Qt::CaseSensitive);
}

std::int16_t GetFileState(const QString& path) {
  if (path.isEmpty()) return -1;
  qint64 size = 0;
  if (!sys::isRegularFile(path, &size)) return -1;
  return size > 0 ? 1 : 0;
}

QString CompleteURL(const QString& address) {
  // A scheme followed by "//", or a mail address; anything else is taken for a web address.
  static const QRegularExpression scheme(QStringLiteral("^(?:[A-Za-z][A-Za-z0-9+.-]*://|mailto:)"),
                                         QRegularExpression::CaseInsensitiveOption);
  if (scheme.match(address).hasMatch()) return address;
  return QStringLiteral("http://") + address;
}

namespace {

// Said when no program here opens web addresses, so that the user knows where to look.
QString NoBrowserText(const QString& address) {
  const QString language = gLanguage.toUpper();
  QString text;
  if (language == QLatin1String("DE"))
    text = QStringLiteral("Kein Programm öffnet hier Webadressen. Öffnen Sie diese Adresse selbst in einem Browser:\n\n%1");
  else if (language == QLatin1String("DK"))
    text = QStringLiteral("Intet program åbner webadresser her. Åbn selv denne adresse i en browser:\n\n%1");
  else if (language == QLatin1String("ES"))
    text = QStringLiteral("Ningún programa abre direcciones web aquí. Abra usted mismo esta dirección en un navegador:\n\n%1");
  else if (language == QLatin1String("FR"))
    text = QStringLiteral("Aucun programme n'ouvre les adresses web ici. Ouvrez vous-même cette adresse dans un navigateur :\n\n%1");
  else if (language == QLatin1String("NL"))
    text = QStringLiteral("Geen programma opent hier webadressen. Open dit adres zelf in een browser:\n\n%1");
  else
    text = QStringLiteral("No program opens web addresses here. Open this address in a browser yourself:\n\n%1");
  return text.arg(address);
}

}  // namespace

void OpenURL(const QString& address) {
  bool opened = false;
  const QString complete = CompleteURL(address);
  IgnoringErrors([&] { opened = sys::openUrl(QUrl(complete, QUrl::TolerantMode)); });
  if (!opened) ShowMessage(NoBrowserText(complete), 64, gProductLongName);
}

void YieldForWindow() {
  if (!gAutomationRunning) sys::yield();
}

}  // namespace modGlobalFunctions

}  // namespace korrin
