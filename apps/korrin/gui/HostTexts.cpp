/*
 * Supplies the host's own texts in German when the default locale is German, and loads Qt's
 * translations for the texts of its standard dialogs and buttons. The two ways are independent:
 * hostText looks up a fixed table at each call, while installQtTranslations puts a translator into
 * the application, which must exist by then.
 */
#include "HostTexts.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace korrin::gui {

namespace {

// The menus' letters differ from each other and from the add-in's "K&orrin" (O).
const QHash<QString, QString>& German() {
  // Built once, at the first call. The key is the whole English text, with its ampersand and dots,
  // so "&Open..." and "Open" are separate entries. Changing an English text in the code without
  // changing its key here makes it appear in English.
  static const QHash<QString, QString> table = {
      {QStringLiteral("&File"), QStringLiteral("&Datei")},
      {QStringLiteral("&Edit"), QStringLiteral("&Bearbeiten")},
      {QStringLiteral("&View"), QStringLiteral("&Ansicht")},
      {QStringLiteral("&Insert"), QStringLiteral("&Einfügen")},
      {QStringLiteral("Fo&rmat"), QStringLiteral("Forma&t")},
      {QStringLiteral("&Tools"), QStringLiteral("E&xtras")},
      {QStringLiteral("Sli&de Show"), QStringLiteral("Bildschirm&präsentation")},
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
      {QStringLiteral("&From Beginning"), QStringLiteral("Von &Beginn an")},
      {QStringLiteral("From &Current Slide"), QStringLiteral("Ab &aktueller Folie")},
      {QStringLiteral("&Add-ins..."), QStringLiteral("&Add-Ins...")},
      // Dialogs and messages.
      {QStringLiteral("Open"), QStringLiteral("Öffnen")},
      {QStringLiteral("Save As"), QStringLiteral("Speichern unter")},
      {QStringLiteral("Presentations (*.pptx);;All files (*)"), QStringLiteral("Präsentationen (*.pptx);;Alle Dateien (*)")},
      {QStringLiteral("A new presentation cannot be created.\n\n%1"),
       QStringLiteral("Es kann keine neue Präsentation erstellt werden.\n\n%1")},
      {QStringLiteral("%1 cannot be opened.\n\n%2"), QStringLiteral("%1 kann nicht geöffnet werden.\n\n%2")},
      {QStringLiteral("%1 has no slide to show."), QStringLiteral("%1 enthält keine Folie, die gezeigt werden kann.")},
      {QStringLiteral("%1 could not be saved.\n\n%2"), QStringLiteral("%1 konnte nicht gespeichert werden.\n\n%2")},
      {QStringLiteral("%1 was saved by someone else after you opened it.\n\nReplace their version with yours?"),
       QStringLiteral("%1 wurde nach dem Öffnen von jemand anderem gespeichert.\n\nDessen Fassung durch Ihre ersetzen?")},
      {QStringLiteral("Do you want to save the changes you made to %1?"),
       QStringLiteral("Möchten Sie die Änderungen an %1 speichern?")},
      {QStringLiteral("%1 is no longer there."), QStringLiteral("%1 ist nicht mehr vorhanden.")},
      {QStringLiteral("%1 [Read-Only]"), QStringLiteral("%1 [Schreibgeschützt]")},
      {QStringLiteral("No add-ins are registered."), QStringLiteral("Es sind keine Add-Ins registriert.")},
      {QStringLiteral("Add-ins"), QStringLiteral("Add-Ins")},
      {QStringLiteral("Add-ins available:"), QStringLiteral("Verfügbare Add-Ins:")},
      {QStringLiteral("Location: %1"), QStringLiteral("Speicherort: %1")},
      {QStringLiteral("(no class record)"), QStringLiteral("(keine Klassenregistrierung)")},
      {QStringLiteral("Load failed: %1"), QStringLiteral("Laden fehlgeschlagen: %1")},
  };
  return table;
}

// The translator is a child of the application and may be deleted with it; the guarded pointer
// then turns null instead of dangling.
QPointer<QTranslator>& Installed() {
  static QPointer<QTranslator> translator;
  return translator;
}

}  // namespace

// "&Save" becomes "&Speichern" in any German locale, whatever the country. A text without an entry
// comes back unchanged. Marks such as %1 are left for the caller to fill, so a translation has to
// keep them.
QString hostText(const QString& english) {
  if (QLocale().language() == QLocale::German) return German().value(english, english);
  return english;
}

void installQtTranslations(const QLocale& locale) {
  // Takes out the translator of an earlier call first, so that changing the locale does not pile
  // them up.
  if (Installed()) {
    QCoreApplication::removeTranslator(Installed());
    delete Installed().data();
  }
  auto* translator = new QTranslator(QCoreApplication::instance());
  // Looks for a file such as qtbase_de in Qt's translations folder, trying less specific names
  // when the full locale has none.
  if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
    Installed() = translator;
  } else {
    // Nothing is installed then, and as the earlier translator is already gone, Qt's texts appear
    // in their built-in English.
    delete translator;
  }
}

}  // namespace korrin::gui
