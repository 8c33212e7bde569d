// The German interface texts, laid over the English ones; product names joined in at load time.
#include "common/InterfaceTexts.h"
#include "common/TextLoaders_p.h"
#include "common/modOEM.h"

namespace korrin::modDeclares {

void LoadTextsDE() {
  // What this language leaves in English, the shipped misspelling included, comes from there.
  LoadTextsEN();
  txtOffLinePresentationIsReady = QStringLiteral("Die Offline-Präsentation ist fertig.");
  txtRetrievingValueFromData = QStringLiteral("Wert wird aus den Daten abgerufen...");
  txtNA = QStringLiteral("[n/v]");
  txtRowNotAvailableInCurrent = QStringLiteral("[Zeile in aktuellem Dataset nicht vorhanden]");
  txtEmpty = QStringLiteral("[Leer]");
  txtNewTextFileConnection = QStringLiteral("Neue Textdatei-Verbindung");
  txtNewDataConnection = QStringLiteral("Neue Datenverbindung");
  txtNewExcelConnection = QStringLiteral("Neue Excel-Verbindung");
  txtOpenFile = QStringLiteral("Datei öffnen");
  txtTextTxtAllFiles = QStringLiteral("Text (*.txt;*.csv;*.tab;*.prn)|*.txt;*.csv;*.tab;*.prn|Alle Dateien|*.*");
  txtOpenMicrosoftExcelFile = QStringLiteral("Microsoft Excel-Datei öffnen");
  txtExcelXlsAllFiles = QStringLiteral("Excel (*.xls*)|*.xls*|Alle Dateien|*.*");
  txtSlideShowProperties = QStringLiteral("&Verknüpfungen erstellen / bearbeiten");
  txtSlideShowProperties2 = QStringLiteral("Verknüpfungen erstellen / bearbeiten");
  txtSlideProperties = QStringLiteral("&Seiteneigenschaften");
  txtSlideProperties2 = QStringLiteral("Seiteneigenschaften");
  txtClockShapeProperties = QStringLiteral("Eigenschaften &Uhrfeld");
  txtClockShapeProperties2 = QStringLiteral("Eigenschaften Uhrfeld");
  txtTextShapeProperties = QStringLiteral("Eigenschaften &Textfeld");
  txtTextShapeProperties2 = QStringLiteral("Eigenschaften Textfeld");
  txtObjectProperties = QStringLiteral("Eigenschaften verknüpftes &Objekt");
  txtObjectProperties2 = QStringLiteral("Eigenschaften verknüpftes Objekt");
  txtGraphProperties = QStringLiteral("Eigenschaften &Diagramm");
  txtGraphProperties2 = QStringLiteral("Eigenschaften Diagramm");
  txtTableProperties = QStringLiteral("Eigenschaften Ta&belle");
  txtTableProperties2 = QStringLiteral("Eigenschaften Tabelle");
  txtCreateOffLinePresentation = QStringLiteral("Offline-Präsentation &erstellen");
  txtDisplay = QStringLiteral("&Anzeige");
  txtChooseWhatIsDisplayedIn = QStringLiteral("Wählen Sie, was in den Datenfeldern angezeigt wird");
  txtValue = QStringLiteral("Wert");
  txtConnection = QStringLiteral("Verbindung");
  txtColumn = QStringLiteral("Spalte");
  txtColumnIndex = QStringLiteral("Spalte - Index");
  txtConnectionColumn = QStringLiteral("Verbindung - Spalte");
  txtRefreshDataNow = QStringLiteral("Daten jetzt a&ktualisieren");
  txtProductNameHelp = gProductName + QStringLiteral(" &Hilfe");
  txtCheckForUpdates = QStringLiteral("Nach Updates suchen");
  txtVisitProductNameWebsite = gProductName + QStringLiteral(" website besuchen");
  txtAboutProductLongName = QStringLiteral("Info ") + gProductLongName;
  txtClear = QStringLiteral("Entfernen");
  txtCancel = QStringLiteral("Abbrechen");
  txtEdit = QStringLiteral("Bearbeiten");
  txtEdit2 = QStringLiteral("Bearbeiten...");
  txtAdd = QStringLiteral("Hinzufügen");
  txtDelete = QStringLiteral("Löschen");
  txtBrowse = QStringLiteral("Durchsuchen...");
  txtTest = QStringLiteral("Testen");
  txtPreview2 = QStringLiteral("Vorschau");
  txtNoPreview = QStringLiteral("Keine Vorschau");
  txtClockShapePropertyPage = QStringLiteral("Eigenschaftsseite Uhrfeld");
  txtDateAndTime = QStringLiteral("Datum und Uhrzeit");
  txtAvailableFormats = QStringLiteral("Verfügbare Formate:");
  txtDatabaseConnection = QStringLiteral("Datenbankverbindung");
  txtRefreshRate2 = QStringLiteral("Aktualisierungsrate:");
  txtMilliseconds = QStringLiteral("Millisekunden");
  txtConnectionString2 = QStringLiteral("Verbindungszeichenfolge:");
  txtSource = QStringLiteral("Quelle");
  txtStoredDataObject = QStringLiteral("Gespeichertes Datenobjekt");
  txtSQLStatement2 = QStringLiteral("SQL-Anweisung");
  txtDataObject = QStringLiteral("Datenobjekt:");
  txtSQLStatementIsValidatedSuccessfully =
      QStringLiteral("Die SQL-Anweisung wurde erfolgreich geprüft.");
  txtCouldNotOpenConnectionTo =
      QStringLiteral("Die Verbindung zur Datenbank konnte nicht geöffnet werden.");
  txtSQLStatementIsInvalid = QStringLiteral("Die SQL-Anweisung ist ungültig.");
  txtLinkedObjectPropertyPage = QStringLiteral("Eigenschaftsseite verknüpftes Objekt");
  txtDataConnection = QStringLiteral("Datenverbindung");
  txtConnection2 = QStringLiteral("Verbindung:");
  txtColumn2 = QStringLiteral("Spalte:");
  txtRow = QStringLiteral("Zeile:");
  txtLinkedObjectReference = QStringLiteral("Verweis auf verknüpftes Objekt");
  txtTheDataOfTheSelected = QStringLiteral("Die Daten der gewählten Spalte enthalten:");
  txtFolderFilenameAndExtension = QStringLiteral("Ordner, Dateiname und Erweiterung");
  txtFolderAndFilename = QStringLiteral("Ordner und Dateiname");
  txtFilenameAndExtension = QStringLiteral("Dateiname und Erweiterung");
  txtFilenameOnly = QStringLiteral("Nur Dateiname");
  txtFolder2 = QStringLiteral("Ordner:");
  txtExtension2 = QStringLiteral("Erweiterung:");
  txtSlideShowProperties3 = QStringLiteral("Verknüpfungen erstellen / bearbeiten");
  txtTextFiles = QStringLiteral("Textdateien");
  txtDatabases = QStringLiteral("Datenbanken");
  txtSlideProperties3 = QStringLiteral("Seiteneigenschaften");
  txtGeneral = QStringLiteral("Allgemein");
  txtScrolling = QStringLiteral("Bildlauf");
  txtHideThisSlideWhenThere =
      QStringLiteral("Diese Seite ausblenden, wenn die Datenverbindung(en) keine Informationen liefern.");
  txtRefreshLinkedObjectsAutomatically =
      QStringLiteral("Verknüpfte Objekte automatisch aktualisieren, wenn die Quelldatei geändert wird.");
  txtScrolling2 = QStringLiteral("Bildlauf");
  txtEnabled = QStringLiteral("Aktiviert");
  txtStepSize = QStringLiteral("Schrittweite:");
  txtStepTime = QStringLiteral("Schrittdauer:");
  txtMilliseconds2 = QStringLiteral("Millisekunden");
  txtPagesOfflinePresentationsOnly = QStringLiteral("Seiten (nur Offline-Präsentationen)");
  txtScrollOver = QStringLiteral("Blättern über:");
  txtPages = QStringLiteral("Seite(n)");
  txtTextShapePropertyPage = QStringLiteral("Eigenschaftsseite Textfeld");
  txtDataConnection2 = QStringLiteral("Datenverbindung");
  txtConnection3 = QStringLiteral("Verbindung:");
  txtColumn3 = QStringLiteral("Spalte:");
  txtRow2 = QStringLiteral("Zeile:");
  txtTextFileConnection = QStringLiteral("Textdatei-Verbindung");
  txtFile = QStringLiteral("Datei:");
  txtTheFirstRowContainsField = QStringLiteral("Die erste Zeile enthält Feldnamen.");
  txtExcelConnection = QStringLiteral("Excel-Verbindung");
  txtFile2 = QStringLiteral("Datei:");
  txtSheet = QStringLiteral("Tabellenblatt:");
  txtRange2 = QStringLiteral("Bereich:");
  txtTheFirstRowContainsField2 = QStringLiteral("Die erste Zeile enthält Feldnamen.");
  txtGraphPropertyPage = QStringLiteral("Eigenschaftsseite Diagramm");
  txtAvailableConnections = QStringLiteral("Verfügbare Verbindungen:");
  txtMilliseconds3 = QStringLiteral("Millisekunden");
  txtCopyColumnNamesInFirst = QStringLiteral("Spaltennamen in die erste Zeile kopieren");
  txtAutomaticallyAdjustNumberOfColumns = QStringLiteral("Anzahl der Spalten automatisch anpassen");
  txtTablePropertyPage = QStringLiteral("Eigenschaftsseite Tabelle");
  txtAvailableConnections2 = QStringLiteral("Verfügbare Verbindungen:");
  txtStartFillingAtRow = QStringLiteral("Füllen ab Zeile:");
  txtStartFillingAtColumn = QStringLiteral("Füllen ab Spalte:");
  txtCopyColumnNamesInFirst2 = QStringLiteral("Spaltennamen in die erste Zeile kopieren");
  txtAutomaticallyAdjustNumberOfRows = QStringLiteral("Anzahl der Zeilen automatisch anpassen");
  txtAutomaticallyAdjustNumberOfColumns2 =
      QStringLiteral("Anzahl der Spalten automatisch anpassen");
  txtOpeningNewPresentation = QStringLiteral("Neue Präsentation wird geöffnet");
  txtProcessingSlides = QStringLiteral("Seiten werden verarbeitet");
  txtPublishingSlides = QStringLiteral("Seiten werden veröffentlicht");
  txtOpeningConnection = QStringLiteral("Verbindung %s wird geöffnet.");
  txtPopulatingSlide = QStringLiteral("Aktualisiere Seite %i");
  txtHour = QStringLiteral("Stunde");
  txtHours = QStringLiteral("Stunden");
  txtMinute = QStringLiteral("Minute");
  txtMinutes = QStringLiteral("Minuten");
  txtSecond = QStringLiteral("Sekunde");
  txtSeconds = QStringLiteral("Sekunden");
  txtThereWereErrorsEncounteredDuring =
      QStringLiteral("Während der Präsentation sind Fehler aufgetreten. Möchten Sie die Protokolldatei öffnen?");
  txtTheLogFileCannotBeOpened =
      QStringLiteral("Kein Programm öffnet die Protokolldatei hier. Ihre letzten Zeilen stehen unten; die Datei liegt unter:");
}

}  // namespace korrin::modDeclares
