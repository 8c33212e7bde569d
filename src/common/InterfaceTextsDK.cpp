// The Danish interface texts, laid over the English ones; product names joined in at load time.
#include "common/InterfaceTexts.h"
#include "common/TextLoaders_p.h"
#include "common/modOEM.h"

namespace korrin::modDeclares {

// Fills the shared txt strings in two passes: the English loader assigns its whole set first, then
// the lines below overwrite the texts that have a Danish wording. The order decides the result,
// since LoadTextsEN called last would put English back over the Danish. The first pass also wipes
// out a language loaded earlier: after LoadTextsES has set txtTest to "Probar", this function
// leaves it at "Test", because it has no Danish line for it. The strings change one by one, so a
// text read in mid-call can come from either language.
void LoadTextsDK() {
  // What this language leaves in English, the shipped misspelling included, comes from there.
  LoadTextsEN();
  // A text with no line here keeps its English value and does not become empty, so a Danish line
  // can be added or dropped by itself. QStringLiteral takes its characters from the source as the
  // compiler reads them, so æ, ø and å survive only while the file is saved in the encoding the
  // compiler expects.
  txtOffLinePresentationIsReady = QStringLiteral("Offline-præsentationen er klar.");
  txtRetrievingValueFromData = QStringLiteral("Henter værdi fra data...");
  txtRowNotAvailableInCurrent =
      QStringLiteral("[Rækken er ikke til rådighed i det aktuelle datasæt]");
  txtEmpty = QStringLiteral("[Tom]");
  txtNewTextFileConnection = QStringLiteral("Ny tekstfil forbindelse");
  txtNewDataConnection = QStringLiteral("Ny dataforbindelse");
  txtNewExcelConnection = QStringLiteral("Ny Excel-forbindelse");
  txtOpenFile = QStringLiteral("Åbn fil");
  // The bars split the filter into pairs of label and pattern: the first label goes with
  // "*.txt;*.csv;*.tab;*.prn", and "Alle filer" with "*.*". Only labels are for translation; a
  // lost bar would shift the pairs, and a changed pattern would list other files.
  txtTextTxtAllFiles = QStringLiteral("Text (*.txt;*.csv;*.tab;*.prn)|*.txt;*.csv;*.tab;*.prn|Alle filer|*.*");
  txtOpenMicrosoftExcelFile = QStringLiteral("Åbn Microsoft Excel-fil");
  txtExcelXlsAllFiles = QStringLiteral("Excel (*.xls*)|*.xls*|All filer|*.*");
  // The ampersand marks the letter after it as the keyboard shortcut, here D. The thirteen marks
  // in this function fall on different letters (D, A, U, E, J, G, T, F, V, R, H, B and O), so a
  // new mark needs a letter outside that set to stay distinct.
  txtSlideShowProperties = QStringLiteral("&Diasshow egenskaber");
  // Same words without the shortcut mark, which suits places where an ampersand would show as a
  // plain character. The two are separate literals, so a new wording has to be entered in both,
  // and in txtSlideShowProperties3 further down.
  txtSlideShowProperties2 = QStringLiteral("Diasshow egenskaber");
  txtSlideProperties = QStringLiteral("Di&as egenskaber");
  txtSlideProperties2 = QStringLiteral("Dias egenskaber");
  txtClockShapeProperties = QStringLiteral("&Urfelt egenskaber");
  txtClockShapeProperties2 = QStringLiteral("Urfelt egenskaber");
  txtTextShapeProperties = QStringLiteral("T&ekstboks egenskaber");
  txtTextShapeProperties2 = QStringLiteral("Tekstboks egenskaber");
  txtObjectProperties = QStringLiteral("Ob&jekt egenskaber");
  txtObjectProperties2 = QStringLiteral("Objekt egenskaber");
  txtGraphProperties = QStringLiteral("&Graf egenskaber");
  txtGraphProperties2 = QStringLiteral("Graf egenskaber");
  txtTableProperties = QStringLiteral("&Tabel egenskaber");
  txtTableProperties2 = QStringLiteral("Tabel egenskaber");
  txtCreateOffLinePresentation = QStringLiteral("Opret o&ffline-præsentation");
  txtDisplay = QStringLiteral("&Vis");
  txtChooseWhatIsDisplayedIn = QStringLiteral("Vælg, hvad der vises i datafelterne");
  txtValue = QStringLiteral("Værdi");
  txtConnection = QStringLiteral("Forbindelse");
  txtColumn = QStringLiteral("Kolonne");
  txtIndex = QStringLiteral("Indeks");
  // Written out in full and not built from txtColumn and txtIndex, so a new Danish word for either
  // must be changed here too.
  txtColumnIndex = QStringLiteral("Kolonne - Indeks");
  txtConnectionColumn = QStringLiteral("Forbindelse - Kolonne");
  txtRefreshDataNow = QStringLiteral("Opdate&r data nu");
  txtProductNameHelp = gProductName + QStringLiteral(" &Hjælp");
  txtCheckForUpdates = QStringLiteral("Søg efter opdateringer");
  // The literals bring the spaces around the name: a product name of X gives "&Besøg X
  // hjemmesiden". Without them the words would run together.
  txtVisitProductNameWebsite =
      QStringLiteral("&Besøg ") + gProductName + QStringLiteral(" hjemmesiden");
  txtAboutProductLongName = QStringLiteral("&Om ") + gProductLongName;
  txtClear = QStringLiteral("Ryd");
  txtCancel = QStringLiteral("Annuller");
  txtEdit = QStringLiteral("Rediger");
  txtEdit2 = QStringLiteral("Rediger...");
  txtAdd = QStringLiteral("Tilføj");
  txtDelete = QStringLiteral("Slet");
  txtBrowse = QStringLiteral("Gennemse...");
  txtPreview2 = QStringLiteral("Eksempel");
  txtNoPreview = QStringLiteral("Intet eksempel");
  txtClockShapePropertyPage = QStringLiteral("Egenskabsside for urfelt");
  txtDateAndTime = QStringLiteral("Dato og klokkeslæt");
  txtAvailableFormats = QStringLiteral("Tilgængelige formater:");
  txtDatabaseConnection = QStringLiteral("Databaseforbindelse");
  txtName = QStringLiteral("Navn:");
  txtRefreshRate2 = QStringLiteral("Opdateringshastighed:");
  txtMilliseconds = QStringLiteral("millisekunder");
  txtConnectionString2 = QStringLiteral("Forbindelsesstreng:");
  txtSource = QStringLiteral("Kilde");
  txtStoredDataObject = QStringLiteral("Gemt dataobjekt");
  txtSQLStatement2 = QStringLiteral("SQL-sætning");
  txtDataObject = QStringLiteral("Dataobjekt:");
  txtSQLStatementIsValidatedSuccessfully = QStringLiteral("SQL-sætningen er valideret.");
  // A failed connection has its own message, apart from the one for an invalid statement, so the
  // user can tell a database that cannot be reached from SQL that is wrong.
  txtCouldNotOpenConnectionTo = QStringLiteral("Forbindelsen til databasen kunne ikke åbnes.");
  txtSQLStatementIsInvalid = QStringLiteral("SQL-sætningen er ugyldig.");
  txtLinkedObjectPropertyPage = QStringLiteral("Egenskabsside for sammenkædet objekt");
  txtDataConnection = QStringLiteral("Dataforbindelse");
  txtConnection2 = QStringLiteral("Forbindelse:");
  txtColumn2 = QStringLiteral("Kolonne:");
  txtRow = QStringLiteral("Række:");
  txtLinkedObjectReference = QStringLiteral("Reference til sammenkædet objekt");
  txtTheDataOfTheSelected = QStringLiteral("Dataene i den valgte kolonne indeholder:");
  txtFolderFilenameAndExtension = QStringLiteral("Mappe, filnavn og filtypenavn");
  txtFolderAndFilename = QStringLiteral("Mappe og filnavn");
  txtFilenameAndExtension = QStringLiteral("Filnavn og filtypenavn");
  txtFilenameOnly = QStringLiteral("Kun filnavn");
  txtExtension2 = QStringLiteral("Filtypenavn:");
  txtSlideShowProperties3 = QStringLiteral("Diasshow egenskaber");
  txtTextFiles = QStringLiteral("Tekstfiler");
  txtDatabases = QStringLiteral("Databaser");
  txtSlideProperties3 = QStringLiteral("Dias egenskaber");
  txtGeneral = QStringLiteral("Generelt");
  txtScrolling = QStringLiteral("Rulning");
  // The "(e)" lets one text serve for a single connection and for several, so no count is needed
  // to choose the wording.
  txtHideThisSlideWhenThere =
      QStringLiteral("Skjul dette dias, når dataforbindelsen(e) ikke leverer oplysninger.");
  txtRefreshLinkedObjectsAutomatically =
      QStringLiteral("Opdater sammenkædede objekter automatisk, når kildefilen ændres.");
  txtScrolling2 = QStringLiteral("Rulning");
  txtEnabled = QStringLiteral("Aktiveret");
  txtStepSize = QStringLiteral("Trinstørrelse:");
  txtStepTime = QStringLiteral("Trintid:");
  txtMilliseconds2 = QStringLiteral("millisekunder");
  txtTextShapePropertyPage = QStringLiteral("Egenskabsside for tekstboks");
  txtDataConnection2 = QStringLiteral("Dataforbindelse");
  txtConnection3 = QStringLiteral("Forbindelse:");
  txtColumn3 = QStringLiteral("Kolonne:");
  txtRow2 = QStringLiteral("Række:");
  txtTextFileConnection = QStringLiteral("Tekstfilforbindelse");
  txtName2 = QStringLiteral("Navn:");
  txtFile = QStringLiteral("Fil:");
  txtTheFirstRowContainsField = QStringLiteral("Den første række indeholder feltnavne.");
  txtExcelConnection = QStringLiteral("Excel-forbindelse");
  txtName3 = QStringLiteral("Navn:");
  txtFile2 = QStringLiteral("Fil:");
  txtSheet = QStringLiteral("Ark:");
  txtRange2 = QStringLiteral("Område:");
  txtTheFirstRowContainsField2 = QStringLiteral("Første række indeholder feltnavne.");
  txtGraphPropertyPage = QStringLiteral("Egenskabsside for graf");
  txtAvailableConnections = QStringLiteral("Tilgængelige forbindelser:");
  txtRefreshRate3 = QStringLiteral("Opdateringshastighed:");
  txtMilliseconds3 = QStringLiteral("millisekunder");
  txtAutomaticallyAdjustNumberOfRows = QStringLiteral("Tilpas automatisk antallet af rækker");
  txtAutomaticallyAdjustNumberOfColumns2 = QStringLiteral("Tilpas automatisk antallet af kolonner");
  txtOpeningNewPresentation = QStringLiteral("Åbner ny præsentation");
  txtProcessingSlides = QStringLiteral("Behandler dias");
  txtPublishingSlides = QStringLiteral("Publicerer dias");
  // The %s is a printf-style slot for text, and the %i in the next line one for a whole number:
  // slide 3 gives "Fremstiller dias 3". Translations share the variable, and so its arguments,
  // which means the slot must keep its type and number.
  txtOpeningConnection = QStringLiteral("Åbner forbindelsen %s");
  txtPopulatingSlide = QStringLiteral("Fremstiller dias %i");
  // Singular and plural are stored as whole words because the Danish endings differ: time adds r,
  // minut adds ter and sekund adds er. Code that built the plural by adding a fixed ending would
  // get some of them wrong.
  txtHour = QStringLiteral("time");
  txtHours = QStringLiteral("timer");
  txtMinute = QStringLiteral("minut");
  txtMinutes = QStringLiteral("minutter");
  txtSecond = QStringLiteral("sekund");
  txtSeconds = QStringLiteral("sekunder");
  txtThereWereErrorsEncounteredDuring =
      QStringLiteral("Der opstod fejl under præsentationen. Vil du åbne logfilen?");
  // Ends in a colon with no path after it; the location has to be supplied by whoever shows the
  // text.
  txtTheLogFileCannotBeOpened =
      QStringLiteral("Intet program åbner logfilen her. Dens sidste linjer står nedenfor; filen ligger i:");
}

}  // namespace korrin::modDeclares
