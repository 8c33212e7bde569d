// The English interface texts; product names are joined in as they stand when this runs.
#include "common/InterfaceTexts.h"
#include "common/TextLoaders_p.h"
#include "common/modOEM.h"

namespace korrin::modDeclares {

// Assigns the English wording to the shared txt strings and serves as the base layer for the other
// languages: LoadTextsDK and LoadTextsES call it first and then replace part of what it set. A new
// text therefore needs a line here even when it is translated elsewhere, or a language without its
// own line would go on showing the variable's earlier value. Each run replaces the values and adds
// nothing to them, so loading again, or switching languages back and forth, ends in the same state
// as a single load. Rewording a line here also changes the languages that do not override it.
void LoadTextsEN() {
  // The messages from here to the question about clearing the distribution list have no Danish or
  // Spanish line, so those languages show them in this wording.
  txtNoValidStartDateSpecified =
      QStringLiteral("No valid start date specified. Please specify date and time.");
  txtNoValidEndDateSpecified =
      QStringLiteral("No valid end date specified. Please specify date and time.");
  // The wording rules out an end date equal to the start as well as an earlier one, so it matches
  // a strict comparison: the same date and time for both does not count as greater.
  txtEndDateMustBeGreater = QStringLiteral("End date must be greater than the start date.");
  txtSelectAComputerOnWhich =
      QStringLiteral("Select a computer on which the presentation will be shown.");
  txtSelectAFolderWhereThe = QStringLiteral("Select a folder where the file can be found.");
  // Shipped wording, misspelling included; the same in every language.
  txtThisComputerWasAlreadyAdded =
      QStringLiteral("This computer was already added to the distrubtion list.");
  txtAreYouSureYouWant = QStringLiteral("Are you sure you want to clear the distribution list?");
  txtOffLinePresentationIsReady = QStringLiteral("Off-line presentation is ready.");
  txtRetrievingValueFromData = QStringLiteral("Retrieving value from data...");
  txtPresentationSuccessfullySent = QStringLiteral("Presentation successfully sent.");
  txtDistributionFolderNotSpecifiedIn =
      QStringLiteral("Distribution folder not specified in Korrin.INI file.");
  // Neither translation replaces this bracketed word or the "[n/a]" below it, so both read the
  // same whichever loader ran last. Code may compare with them without regard to the language, as
  // long as they stay out of the other loaders.
  txtKorrinFolder = QStringLiteral("[KORRINFOLDER]");
  txtNA = QStringLiteral("[n/a]");
  txtRowNotAvailableInCurrent = QStringLiteral("[Row not available in current dataset]");
  txtEmpty = QStringLiteral("[Empty]");
  txtNewTextFileConnection = QStringLiteral("New text file connection");
  txtNewDataConnection = QStringLiteral("New data connection");
  txtNewExcelConnection = QStringLiteral("New Excel connection");
  txtOpenFile = QStringLiteral("Open file");
  // A bare extension, with no dot and no star, unlike the patterns in the filter below. It is not
  // a word to translate, and the Danish and Spanish loaders leave it alone, as they do txtXls.
  txtTxt = QStringLiteral("txt");
  // Reads as label, pattern, label, pattern, with bars between them. Semicolons separate the
  // patterns within one entry, so the first entry lists four kinds of file at once. The brackets
  // in the label only show the user the same list; adding an extension means changing both the
  // label and the pattern.
  txtTextTxtAllFiles = QStringLiteral("Text (*.txt;*.csv;*.tab;*.prn)|*.txt;*.csv;*.tab;*.prn|All files|*.*");
  txtOpenMicrosoftExcelFile = QStringLiteral("Open Microsoft Excel file");
  txtXls = QStringLiteral("xls");
  // The star after xls takes in longer extensions too: book.xls, book.xlsx and book.xlsm all match
  // "*.xls*", while book.csv needs the second entry.
  txtExcelXlsAllFiles = QStringLiteral("Excel (*.xls*)|*.xls*|All files|*.*");
  // Takes the name's value at this moment. If gProductName changes later, this string and the
  // joined ones below keep the old name until a loader runs again, so the names have to be set
  // before the texts are loaded.
  txtProductName = gProductName;
  txtProductNameAmpersand = gProductNameAmpersand;
  // The ampersand makes S the shortcut letter and is not meant to be seen. The property texts
  // below come in pairs, one with the mark and one, ending in 2, without it.
  txtSlideShowProperties = QStringLiteral("&Slide show properties");
  txtSlideShowProperties2 = QStringLiteral("Slide show properties");
  // The mark may stand inside a word. Here it picks I, since S is already marked in the slide show
  // text above.
  txtSlideProperties = QStringLiteral("Sl&ide properties");
  txtSlideProperties2 = QStringLiteral("Slide properties");
  txtClockShapeProperties = QStringLiteral("&Clock shape properties");
  txtClockShapeProperties2 = QStringLiteral("Clock shape properties");
  txtTextShapeProperties = QStringLiteral("&Text shape properties");
  txtTextShapeProperties2 = QStringLiteral("Text shape properties");
  txtObjectProperties = QStringLiteral("&Object properties");
  txtObjectProperties2 = QStringLiteral("Object properties");
  txtGraphProperties = QStringLiteral("&Graph properties");
  txtGraphProperties2 = QStringLiteral("Graph properties");
  txtTableProperties = QStringLiteral("Ta&ble properties");
  txtTableProperties2 = QStringLiteral("Table properties");
  txtCreateOffLinePresentation = QStringLiteral("Create &off-line presentation");
  txtDisplay = QStringLiteral("&Display");
  txtChooseWhatIsDisplayedIn = QStringLiteral("Choose what is displayed in the data shapes");
  txtValue = QStringLiteral("Value");
  txtConnection = QStringLiteral("Connection");
  txtColumn = QStringLiteral("Column");
  txtIndex = QStringLiteral("Index");
  txtColumnIndex = QStringLiteral("Column - Index");
  txtConnectionColumn = QStringLiteral("Connection - Column");
  txtRefreshDataNow = QStringLiteral("&Refresh data now");
  txtProductNameHelp = gProductName + QStringLiteral(" &Help");
  txtCheckForUpdates = QStringLiteral("Check for updates");
  // Each loader joins this sentence itself, since the place of the name depends on the language:
  // English has it before "website", Spanish at the end. A shared pattern of prefix, name and
  // suffix would not fit them equally.
  txtVisitProductNameWebsite =
      QStringLiteral("&Visit ") + gProductName + QStringLiteral(" website");
  // Uses the long product name, whereas the help and website texts above use the short one.
  txtAboutProductLongName = QStringLiteral("&About ") + gProductLongName;
  txtClear = QStringLiteral("Clear");
  txtOK = QStringLiteral("OK");
  txtCancel = QStringLiteral("Cancel");
  txtEdit = QStringLiteral("Edit");
  txtEdit2 = QStringLiteral("Edit...");
  txtAdd = QStringLiteral("Add");
  txtDelete = QStringLiteral("Delete");
  txtBrowse = QStringLiteral("Browse...");
  txtTest = QStringLiteral("Test");
  txtPreview2 = QStringLiteral("Preview");
  txtNoPreview = QStringLiteral("No preview");
  txtClockShapePropertyPage = QStringLiteral("Clock shape property page");
  txtDateAndTime = QStringLiteral("Date and Time");
  txtAvailableFormats = QStringLiteral("Available formats:");
  txtDatabaseConnection = QStringLiteral("Database connection");
  txtName = QStringLiteral("Name:");
  txtRefreshRate2 = QStringLiteral("Refresh rate:");
  txtMilliseconds = QStringLiteral("milliseconds");
  txtConnectionString2 = QStringLiteral("Connection string:");
  txtSource = QStringLiteral("Source");
  txtStoredDataObject = QStringLiteral("Stored data object");
  txtSQLStatement2 = QStringLiteral("SQL statement");
  txtDataObject = QStringLiteral("Data object:");
  // This text and the next two cover three outcomes of testing a statement: it is valid, the
  // database could not be opened, or the statement itself is wrong.
  txtSQLStatementIsValidatedSuccessfully =
      QStringLiteral("SQL statement is validated successfully.");
  txtCouldNotOpenConnectionTo = QStringLiteral("Could not open connection to database.");
  txtSQLStatementIsInvalid = QStringLiteral("SQL statement is invalid.");
  // This title and the Start and Stop labels after it stay English under the Danish and Spanish
  // loaders too.
  txtSetDistributionList3 = QStringLiteral("Set distribution list");
  txtStart = QStringLiteral("Start:");
  txtStop = QStringLiteral("Stop:");
  txtLinkedObjectPropertyPage = QStringLiteral("Linked object property page");
  txtDataConnection = QStringLiteral("Data connection");
  // The colon is part of the label and is what sets it apart from txtConnection, which is the bare
  // word. Code that adds its own colon would show two.
  txtConnection2 = QStringLiteral("Connection:");
  txtColumn2 = QStringLiteral("Column:");
  txtRow = QStringLiteral("Row:");
  txtLinkedObjectReference = QStringLiteral("Linked object reference");
  // Leads in to the four choices that follow, which differ in the parts of a path a column holds.
  // For C:\docs\plan.txt they stand for the whole path, C:\docs\plan, plan.txt and plan. The
  // Folder and Extension labels after them name the parts that some choices leave out.
  txtTheDataOfTheSelected = QStringLiteral("The data of the selected column contains:");
  txtFolderFilenameAndExtension = QStringLiteral("Folder, filename and extension");
  txtFolderAndFilename = QStringLiteral("Folder and filename");
  txtFilenameAndExtension = QStringLiteral("Filename and extension");
  txtFilenameOnly = QStringLiteral("Filename only");
  txtFolder2 = QStringLiteral("Folder:");
  txtExtension2 = QStringLiteral("Extension:");
  txtSlideShowProperties3 = QStringLiteral("Slide show properties");
  txtTextFiles = QStringLiteral("Text files");
  txtDatabases = QStringLiteral("Databases");
  txtExcel = QStringLiteral("Excel");
  txtSlideProperties3 = QStringLiteral("Slide properties");
  txtGeneral = QStringLiteral("General");
  txtScrolling = QStringLiteral("Scrolling");
  txtHideThisSlideWhenThere =
      QStringLiteral("Hide this slide when there is no information from the data connection(s).");
  txtRefreshLinkedObjectsAutomatically =
      QStringLiteral("Refresh linked objects automatically when the source file is changed.");
  txtScrolling2 = QStringLiteral("Scrolling");
  txtEnabled = QStringLiteral("Enabled");
  txtMasterScrollingConnection = QStringLiteral("Master scrolling connection");
  txtStepSize = QStringLiteral("Step size:");
  txtStepTime = QStringLiteral("Step time:");
  txtMilliseconds2 = QStringLiteral("milliseconds");
  txtPagesOfflinePresentationsOnly = QStringLiteral("Pages (offline presentations only)");
  txtScrollOver = QStringLiteral("Scroll over:");
  txtPages = QStringLiteral("page(s)");
  txtTextShapePropertyPage = QStringLiteral("Text shape property page");
  txtDataConnection2 = QStringLiteral("Data connection");
  txtConnection3 = QStringLiteral("Connection:");
  txtColumn3 = QStringLiteral("Column:");
  txtRow2 = QStringLiteral("Row:");
  txtTextFileConnection = QStringLiteral("Text file connection");
  txtName2 = QStringLiteral("Name:");
  txtFile = QStringLiteral("File:");
  txtTheFirstRowContainsField = QStringLiteral("The first row contains field names.");
  txtExcelConnection = QStringLiteral("Excel connection");
  txtName3 = QStringLiteral("Name:");
  txtFile2 = QStringLiteral("File:");
  txtSheet = QStringLiteral("Sheet:");
  txtRange2 = QStringLiteral("Range:");
  txtTheFirstRowContainsField2 = QStringLiteral("The first row contains field names.");
  // The ten texts from here to txtEnd are set in this loader alone, so a change to them shows in
  // Danish and Spanish as well.
  txtFormat = QStringLiteral("Format");
  txtFormat2 = QStringLiteral("Format");
  txtCategory = QStringLiteral("Category");
  txtSample = QStringLiteral("Sample");
  txtDecimalPlaces2 = QStringLiteral("Decimal places:");
  txtUse1000Separator = QStringLiteral("Use 1000 separator");
  txtSymbol = QStringLiteral("Symbol");
  txtPosition = QStringLiteral("Position");
  txtBegin = QStringLiteral("Begin");
  txtEnd = QStringLiteral("End");
  txtGraphPropertyPage = QStringLiteral("Graph property page");
  txtAvailableConnections = QStringLiteral("Available connections:");
  txtRefreshRate3 = QStringLiteral("Refresh rate:");
  txtMilliseconds3 = QStringLiteral("milliseconds");
  txtCopyColumnNamesInFirst = QStringLiteral("Copy column names in first row");
  txtAutomaticallyAdjustNumberOfColumns = QStringLiteral("Automatically adjust number of columns");
  txtTablePropertyPage = QStringLiteral("Table property page");
  txtAvailableConnections2 = QStringLiteral("Available connections:");
  txtStartFillingAtRow = QStringLiteral("Start filling at row:");
  txtStartFillingAtColumn = QStringLiteral("Start filling at column:");
  txtCopyColumnNamesInFirst2 = QStringLiteral("Copy column names in first row");
  txtAutomaticallyAdjustNumberOfRows = QStringLiteral("Automatically adjust number of rows");
  txtAutomaticallyAdjustNumberOfColumns2 = QStringLiteral("Automatically adjust number of columns");
  txtOpeningNewPresentation = QStringLiteral("Opening new presentation");
  txtProcessingSlides = QStringLiteral("Processing slides");
  txtPublishingSlides = QStringLiteral("Publishing slides");
  // The caller fills %s with text, so a connection called Sales gives "Opening connection Sales".
  // Dropping the slot would lose the name, and turning it into %i would misread the argument.
  txtOpeningConnection = QStringLiteral("Opening connection %s");
  txtPopulatingSlide = QStringLiteral("Populating slide %i");
  txtHour = QStringLiteral("hour");
  txtHours = QStringLiteral("hours");
  txtMinute = QStringLiteral("minute");
  txtMinutes = QStringLiteral("minutes");
  txtSecond = QStringLiteral("second");
  txtSeconds = QStringLiteral("seconds");
  // A question to be answered with yes or no, where yes means opening the log. A new wording must
  // keep that sense, or the answer would do the opposite of what the user chose.
  txtThereWereErrorsEncounteredDuring =
      QStringLiteral("There were errors encountered during the presentation. Do you want to open the log file?");
  // Promises two things that are not in the string: the last lines of the log and, after the
  // colon, its location. Whoever shows the text has to add both.
  txtTheLogFileCannotBeOpened =
      QStringLiteral("No program opens the log file here. Its last lines are below; the log is kept at:");
}

}  // namespace korrin::modDeclares
