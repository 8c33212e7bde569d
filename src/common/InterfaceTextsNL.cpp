// The Dutch interface texts, laid over the English ones; product names joined in at load time.
#include "common/InterfaceTexts.h"
#include "common/TextLoaders_p.h"
#include "common/modOEM.h"

namespace korrin::modDeclares {

void LoadTextsNL() {
  // What this language leaves in English, the shipped misspelling included, comes from there.
  LoadTextsEN();
  txtOffLinePresentationIsReady = QStringLiteral("De offline presentatie is klaar.");
  txtRetrievingValueFromData = QStringLiteral("Waarde ophalen uit gegevens...");
  txtNA = QStringLiteral("[nvt]");
  txtRowNotAvailableInCurrent = QStringLiteral("[Rij niet beschikbaar in het bestand]");
  txtEmpty = QStringLiteral("[Leeg]");
  txtNewTextFileConnection = QStringLiteral("Nieuw tekstbestand connectie");
  txtNewDataConnection = QStringLiteral("Nieuwe gegevensconnectie");
  txtNewExcelConnection = QStringLiteral("Nieuwe Excel-connectie");
  txtSlideShowProperties = QStringLiteral("&Diavoorstelling eigenschappen");
  txtSlideShowProperties2 = QStringLiteral("Diavoorstelling eigenschappen");
  txtSlideProperties = QStringLiteral("Dia eigenschappen");
  txtSlideProperties2 = QStringLiteral("Dia eigenschappen");
  txtClockShapeProperties = QStringLiteral("&Klok eigenschappen");
  txtClockShapeProperties2 = QStringLiteral("Klok eigenschappen");
  txtTextShapeProperties = QStringLiteral("&Tekstvak eigenschappen");
  txtTextShapeProperties2 = QStringLiteral("Tekstvak eigenschappen");
  txtObjectProperties = QStringLiteral("&Object eigenschappen");
  txtObjectProperties2 = QStringLiteral("Object eigenschappen");
  txtGraphProperties = QStringLiteral("&Grafiek eigenschappen");
  txtGraphProperties2 = QStringLiteral("Grafiek eigenschappen");
  txtTableProperties = QStringLiteral("Tab&el eigenschappen");
  txtTableProperties2 = QStringLiteral("Tabel eigenschappen");
  txtCreateOffLinePresentation = QStringLiteral("Offline presentatie &maken");
  txtDisplay = QStringLiteral("&Weergave");
  txtChooseWhatIsDisplayedIn = QStringLiteral("Kies wat er in de gegevensvormen wordt weergegeven");
  txtValue = QStringLiteral("Waarde");
  txtConnection = QStringLiteral("Connectie");
  txtColumn = QStringLiteral("Kolom");
  txtIndex = QStringLiteral("Rijnummer");
  txtColumnIndex = QStringLiteral("Kolom - Rijnummer");
  txtConnectionColumn = QStringLiteral("Connectie - Kolom");
  txtRefreshDataNow = QStringLiteral("Gegevens nu &vernieuwen");
  txtCheckForUpdates = QStringLiteral("Controleren op updates");
  txtVisitProductNameWebsite =
      QStringLiteral("&Bezoek ") + gProductName + QStringLiteral(" website");
  txtAboutProductLongName = gProductLongName + QStringLiteral(" info");
  txtClear = QStringLiteral("Wissen");
  txtCancel = QStringLiteral("Annuleren");
  txtEdit = QStringLiteral("Bewerken");
  txtEdit2 = QStringLiteral("Bewerken...");
  txtAdd = QStringLiteral("Toevoegen");
  txtDelete = QStringLiteral("Verwijderen");
  txtBrowse = QStringLiteral("Bladeren...");
  txtPreview2 = QStringLiteral("Voorbeeld");
  txtNoPreview = QStringLiteral("Geen voorbeeld");
  txtClockShapePropertyPage = QStringLiteral("Eigenschappenpagina klok");
  txtDateAndTime = QStringLiteral("Datum en tijd");
  txtAvailableFormats = QStringLiteral("Beschikbare formaten:");
  txtDatabaseConnection = QStringLiteral("Databaseconnectie");
  txtName = QStringLiteral("Naam:");
  txtRefreshRate2 = QStringLiteral("Vernieuwingsfrequentie:");
  txtMilliseconds = QStringLiteral("milliseconden");
  txtConnectionString2 = QStringLiteral("Connectiestring:");
  txtSource = QStringLiteral("Bron");
  txtStoredDataObject = QStringLiteral("Opgeslagen gegevensobject");
  txtSQLStatement2 = QStringLiteral("SQL-instructie");
  txtDataObject = QStringLiteral("Gegevensobject:");
  txtSQLStatementIsValidatedSuccessfully =
      QStringLiteral("De SQL-instructie is met succes gevalideerd.");
  txtCouldNotOpenConnectionTo = QStringLiteral("Kan geen connectie met de database maken.");
  txtSQLStatementIsInvalid = QStringLiteral("De SQL-instructie is ongeldig.");
  txtLinkedObjectPropertyPage = QStringLiteral("Eigenschappenpagina gekoppeld object");
  txtDataConnection = QStringLiteral("Gegevensconnectie");
  txtConnection2 = QStringLiteral("Connectie:");
  txtColumn2 = QStringLiteral("Kolom:");
  txtRow = QStringLiteral("Rij:");
  txtLinkedObjectReference = QStringLiteral("Verwijzing naar gekoppeld object");
  txtTheDataOfTheSelected = QStringLiteral("De gegevens van de gekozen kolom bevatten:");
  txtFolderFilenameAndExtension = QStringLiteral("Map, bestandsnaam en extensie");
  txtFolderAndFilename = QStringLiteral("Map en bestandsnaam");
  txtFilenameAndExtension = QStringLiteral("Bestandsnaam en extensie");
  txtFilenameOnly = QStringLiteral("Alleen bestandsnaam");
  txtFolder2 = QStringLiteral("Map:");
  txtExtension2 = QStringLiteral("Extensie:");
  txtSlideShowProperties3 = QStringLiteral("Diavoorstelling eigenschappen");
  txtTextFiles = QStringLiteral("Tekstbestanden");
  txtDatabases = QStringLiteral("Databanken");
  txtSlideProperties3 = QStringLiteral("Dia eigenschappen");
  txtHideThisSlideWhenThere =
      QStringLiteral("Deze dia verbergen wanneer er geen informatie van de gegevensconnectie(s) is.");
  txtRefreshLinkedObjectsAutomatically =
      QStringLiteral("Gekoppelde objecten automatisch vernieuwen wanneer het bronbestand wordt gewijzigd.");
  txtEnabled = QStringLiteral("Ingeschakeld");
  txtMasterScrollingConnection = QStringLiteral("Hoofdconnectie voor scrollen");
  txtStepSize = QStringLiteral("Stapgrootte:");
  txtStepTime = QStringLiteral("Staptijd:");
  txtMilliseconds2 = QStringLiteral("milliseconden");
  txtPagesOfflinePresentationsOnly = QStringLiteral("Pagina's (alleen offline presentaties)");
  txtPages = QStringLiteral("pagina('s)");
  txtTextShapePropertyPage = QStringLiteral("Eigenschappenpagina tekstvak");
  txtDataConnection2 = QStringLiteral("Gegevensconnectie");
  txtConnection3 = QStringLiteral("Connectie:");
  txtColumn3 = QStringLiteral("Kolom:");
  txtRow2 = QStringLiteral("Rij:");
  txtTextFileConnection = QStringLiteral("Tekstbestand connectie");
  txtName2 = QStringLiteral("Naam:");
  txtFile = QStringLiteral("Bestand:");
  txtTheFirstRowContainsField = QStringLiteral("De eerste rij bevat veldnamen.");
  txtExcelConnection = QStringLiteral("Excel-connectie");
  txtName3 = QStringLiteral("Naam:");
  txtFile2 = QStringLiteral("Bestand:");
  txtSheet = QStringLiteral("Werkblad:");
  txtRange2 = QStringLiteral("Bereik:");
  txtTheFirstRowContainsField2 = QStringLiteral("De eerste rij bevat veldnamen.");
  txtFormat = QStringLiteral("Opmaak");
  txtFormat2 = QStringLiteral("Opmaak");
  txtCategory = QStringLiteral("Categorie");
  txtSample = QStringLiteral("Voorbeeld");
  txtDecimalPlaces2 = QStringLiteral("Decimalen:");
  txtUse1000Separator = QStringLiteral("Scheidingsteken voor duizendtallen gebruiken");
  txtSymbol = QStringLiteral("Symbool");
  txtPosition = QStringLiteral("Positie");
  txtEnd = QStringLiteral("Einde");
  txtGraphPropertyPage = QStringLiteral("Eigenschappenpagina grafiek");
  txtAvailableConnections = QStringLiteral("Beschikbare connecties:");
  txtRefreshRate3 = QStringLiteral("Vernieuwingsfrequentie:");
  txtMilliseconds3 = QStringLiteral("milliseconden");
  txtCopyColumnNamesInFirst = QStringLiteral("Kolomnamen naar de eerste rij kopiëren");
  txtAutomaticallyAdjustNumberOfColumns = QStringLiteral("Aantal kolommen automatisch aanpassen");
  txtTablePropertyPage = QStringLiteral("Eigenschappenpagina tabel");
  txtAvailableConnections2 = QStringLiteral("Beschikbare connecties:");
  txtStartFillingAtRow = QStringLiteral("Vullen vanaf rij:");
  txtStartFillingAtColumn = QStringLiteral("Vullen vanaf kolom:");
  txtCopyColumnNamesInFirst2 = QStringLiteral("Kolomnamen naar de eerste rij kopiëren");
  txtAutomaticallyAdjustNumberOfRows = QStringLiteral("Aantal rijen automatisch aanpassen");
  txtAutomaticallyAdjustNumberOfColumns2 = QStringLiteral("Aantal kolommen automatisch aanpassen");
  txtOpeningNewPresentation = QStringLiteral("Openen nieuwe presentatie");
  txtProcessingSlides = QStringLiteral("Verwerken dia's");
  txtPublishingSlides = QStringLiteral("Publiceren dia's");
  txtOpeningConnection = QStringLiteral("Openen connectie %s");
  txtPopulatingSlide = QStringLiteral("Vullen dia %i");
  txtHour = QStringLiteral("uur");
  txtHours = QStringLiteral("uur");
  txtMinute = QStringLiteral("minuut");
  txtMinutes = QStringLiteral("minuten");
  txtSecond = QStringLiteral("seconde");
  txtSeconds = QStringLiteral("seconden");
  txtThereWereErrorsEncounteredDuring =
      QStringLiteral("Er zijn fouten opgetreden tijdens de presentatie. Wilt u het logbestand openen?");
  txtTheLogFileCannotBeOpened =
      QStringLiteral("Geen programma opent het logbestand hier. De laatste regels staan hieronder; het bestand staat in:");
}

}  // namespace korrin::modDeclares
