// The interface texts: one shared variable per caption, label, prompt and message, assigned
// for the interface language at start-up (modDeclares::SetLanguage) and read directly by
// every dialog, command bar and message. Values may hold "&" (accelerator), "%s" or "%i"
// (filled with FillPlaceholders) and "|" (file-dialog filter pairs).
#pragma once

#include <QString>

#include <vector>

// Every interface text, in the order of the text tables.
#define KORRIN_INTERFACE_TEXTS(X) \
  X(txtNoValidStartDateSpecified) \
  X(txtNoValidEndDateSpecified) \
  X(txtEndDateMustBeGreater) \
  X(txtSelectAComputerOnWhich) \
  X(txtSelectAFolderWhereThe) \
  X(txtThisComputerWasAlreadyAdded) \
  X(txtAreYouSureYouWant) \
  X(txtOffLinePresentationIsReady) \
  X(txtRetrievingValueFromData) \
  X(txtPresentationSuccessfullySent) \
  X(txtDistributionFolderNotSpecifiedIn) \
  X(txtKorrinFolder) \
  X(txtNA) \
  X(txtRowNotAvailableInCurrent) \
  X(txtEmpty) \
  X(txtNewTextFileConnection) \
  X(txtNewDataConnection) \
  X(txtNewExcelConnection) \
  X(txtOpenFile) \
  X(txtTxt) \
  X(txtTextTxtAllFiles) \
  X(txtOpenMicrosoftExcelFile) \
  X(txtXls) \
  X(txtExcelXlsAllFiles) \
  X(txtProductName) \
  X(txtProductNameAmpersand) \
  X(txtSlideShowProperties) \
  X(txtSlideShowProperties2) \
  X(txtSlideProperties) \
  X(txtSlideProperties2) \
  X(txtClockShapeProperties) \
  X(txtClockShapeProperties2) \
  X(txtTextShapeProperties) \
  X(txtTextShapeProperties2) \
  X(txtObjectProperties) \
  X(txtObjectProperties2) \
  X(txtGraphProperties) \
  X(txtGraphProperties2) \
  X(txtTableProperties) \
  X(txtTableProperties2) \
  X(txtCreateOffLinePresentation) \
  X(txtDisplay) \
  X(txtChooseWhatIsDisplayedIn) \
  X(txtValue) \
  X(txtConnection) \
  X(txtColumn) \
  X(txtIndex) \
  X(txtColumnIndex) \
  X(txtConnectionColumn) \
  X(txtRefreshDataNow) \
  X(txtProductNameHelp) \
  X(txtCheckForUpdates) \
  X(txtVisitProductNameWebsite) \
  X(txtAboutProductLongName) \
  X(txtClear) \
  X(txtOK) \
  X(txtCancel) \
  X(txtEdit) \
  X(txtEdit2) \
  X(txtAdd) \
  X(txtDelete) \
  X(txtBrowse) \
  X(txtTest) \
  X(txtPreview2) \
  X(txtNoPreview) \
  X(txtClockShapePropertyPage) \
  X(txtDateAndTime) \
  X(txtAvailableFormats) \
  X(txtDatabaseConnection) \
  X(txtName) \
  X(txtRefreshRate2) \
  X(txtMilliseconds) \
  X(txtConnectionString2) \
  X(txtSource) \
  X(txtStoredDataObject) \
  X(txtSQLStatement2) \
  X(txtDataObject) \
  X(txtSQLStatementIsValidatedSuccessfully) \
  X(txtCouldNotOpenConnectionTo) \
  X(txtSQLStatementIsInvalid) \
  X(txtSetDistributionList3) \
  X(txtStart) \
  X(txtStop) \
  X(txtLinkedObjectPropertyPage) \
  X(txtDataConnection) \
  X(txtConnection2) \
  X(txtColumn2) \
  X(txtRow) \
  X(txtLinkedObjectReference) \
  X(txtTheDataOfTheSelected) \
  X(txtFolderFilenameAndExtension) \
  X(txtFolderAndFilename) \
  X(txtFilenameAndExtension) \
  X(txtFilenameOnly) \
  X(txtFolder2) \
  X(txtExtension2) \
  X(txtSlideShowProperties3) \
  X(txtTextFiles) \
  X(txtDatabases) \
  X(txtExcel) \
  X(txtSlideProperties3) \
  X(txtGeneral) \
  X(txtScrolling) \
  X(txtHideThisSlideWhenThere) \
  X(txtRefreshLinkedObjectsAutomatically) \
  X(txtScrolling2) \
  X(txtEnabled) \
  X(txtMasterScrollingConnection) \
  X(txtStepSize) \
  X(txtStepTime) \
  X(txtMilliseconds2) \
  X(txtPagesOfflinePresentationsOnly) \
  X(txtScrollOver) \
  X(txtPages) \
  X(txtTextShapePropertyPage) \
  X(txtDataConnection2) \
  X(txtConnection3) \
  X(txtColumn3) \
  X(txtRow2) \
  X(txtTextFileConnection) \
  X(txtName2) \
  X(txtFile) \
  X(txtTheFirstRowContainsField) \
  X(txtExcelConnection) \
  X(txtName3) \
  X(txtFile2) \
  X(txtSheet) \
  X(txtRange2) \
  X(txtTheFirstRowContainsField2) \
  X(txtFormat) \
  X(txtFormat2) \
  X(txtCategory) \
  X(txtSample) \
  X(txtDecimalPlaces2) \
  X(txtUse1000Separator) \
  X(txtSymbol) \
  X(txtPosition) \
  X(txtBegin) \
  X(txtEnd) \
  X(txtGraphPropertyPage) \
  X(txtAvailableConnections) \
  X(txtRefreshRate3) \
  X(txtMilliseconds3) \
  X(txtCopyColumnNamesInFirst) \
  X(txtAutomaticallyAdjustNumberOfColumns) \
  X(txtTablePropertyPage) \
  X(txtAvailableConnections2) \
  X(txtStartFillingAtRow) \
  X(txtStartFillingAtColumn) \
  X(txtCopyColumnNamesInFirst2) \
  X(txtAutomaticallyAdjustNumberOfRows) \
  X(txtAutomaticallyAdjustNumberOfColumns2) \
  X(txtOpeningNewPresentation) \
  X(txtProcessingSlides) \
  X(txtPublishingSlides) \
  X(txtOpeningConnection) \
  X(txtPopulatingSlide) \
  X(txtHour) \
  X(txtHours) \
  X(txtMinute) \
  X(txtMinutes) \
  X(txtSecond) \
  X(txtSeconds) \
  X(txtThereWereErrorsEncounteredDuring) \
  X(txtTheLogFileCannotBeOpened)

namespace korrin {

#define KORRIN_DECLARE_TEXT(name) extern QString name;
KORRIN_INTERFACE_TEXTS(KORRIN_DECLARE_TEXT)
#undef KORRIN_DECLARE_TEXT

// One interface text by its variable name, for code that walks all of them.
struct InterfaceText {
  const char* name;
  QString* value;
};

// All interface texts, in table order.
const std::vector<InterfaceText>& AllInterfaceTexts();

}  // namespace korrin
