#include "HostTexts.h"

#include <QHash>
#include <QLocale>

namespace korrin::gui {

namespace {

const QHash<QString, QString>& German() {
  static const QHash<QString, QString> table = {
      {QStringLiteral("&File"), QStringLiteral("&Datei")},
      {QStringLiteral("&Edit"), QStringLiteral("&Bearbeiten")},
      {QStringLiteral("&View"), QStringLiteral("&Ansicht")},
      {QStringLiteral("&Insert"), QStringLiteral("&Einfügen")},
      {QStringLiteral("F&ormat"), QStringLiteral("F&ormat")},
      {QStringLiteral("&Tools"), QStringLiteral("E&xtras")},
      {QStringLiteral("Sli&de Show"), QStringLiteral("&Bildschirmpräsentation")},
      {QStringLiteral("&Window"), QStringLiteral("&Fenster")},
      {QStringLiteral("&Help"), QStringLiteral("&Hilfe")},
      {QStringLiteral("&New"), QStringLiteral("&Neu")},
      {QStringLiteral("&Open..."), QStringLiteral("Ö&ffnen...")},
      {QStringLiteral("&Save"), QStringLiteral("&Speichern")},
      {QStringLiteral("Save &As..."), QStringLiteral("Speichern &unter...")},
      {QStringLiteral("&Close"), QStringLiteral("S&chließen")},
      {QStringLiteral("&Recent Files"), QStringLiteral("&Zuletzt geöffnet")},
      {QStringLiteral("E&xit"), QStringLiteral("&Beenden")},
      {QStringLiteral("&Normal"), QStringLiteral("&Normal")},
      {QStringLiteral("Slide &Master"), QStringLiteral("&Folienmaster")},
      {QStringLiteral("Slide &Sorter"), QStringLiteral("Foliens&ortierung")},
      {QStringLiteral("&Add-ins..."), QStringLiteral("&Add-Ins...")},
  };
  return table;
}

}  // namespace

QString hostText(const QString& english) {
  if (QLocale().language() == QLocale::German) return German().value(english, english);
  return english;
}

}  // namespace korrin::gui
