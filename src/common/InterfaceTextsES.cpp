// The Spanish interface texts, laid over the English ones; product names joined in at load time.
#include "common/InterfaceTexts.h"
#include "common/TextLoaders_p.h"
#include "common/modOEM.h"

namespace korrin::modDeclares {

// Puts Spanish over a fresh English base: LoadTextsEN resets the shared txt strings, and the
// assignments after it replace those that have a Spanish wording. Nothing may be assigned before
// that call, as it would be overwritten. Because the base is laid again on each load, a switch
// from Danish leaves no Danish behind: txtGeneral goes from "Generelt" back to "General", although
// no line below sets it. The product names are read during the call, so they must hold their final
// values by then.
void LoadTextsES() {
  // What this language leaves in English, the shipped misspelling included, comes from there.
  LoadTextsEN();
  // From here on the order of the lines does not matter, since each sets a different string and
  // none reads another txt string. They follow the order of the English loader, which makes a text
  // without a translation easy to find by comparing the two.
  txtOffLinePresentationIsReady = QStringLiteral("La presentación sin conexión está lista.");
  txtRetrievingValueFromData = QStringLiteral("Recuperando valor de los datos...");
  txtRowNotAvailableInCurrent = QStringLiteral("[Fila no disponible en el grupo de datos actual]");
  txtEmpty = QStringLiteral("[Vacío]");
  txtNewTextFileConnection = QStringLiteral("Nueva conexión archivo de texto");
  txtNewDataConnection = QStringLiteral("Nueva conexión de datos");
  txtNewExcelConnection = QStringLiteral("Nueva conexión Excel");
  txtOpenFile = QStringLiteral("Abrir archivo");
  txtTextTxtAllFiles = QStringLiteral("Texto (*.txt;*.csv;*.tab;*.prn)|*.txt;*.csv;*.tab;*.prn|Todos los archivos|*.*");
  txtOpenMicrosoftExcelFile = QStringLiteral("Abrir archivo de Microsoft Excel");
  txtExcelXlsAllFiles = QStringLiteral("Excel (*.xls*)|*.xls*|Todos los archivos|*.*");
  txtSlideShowProperties = QStringLiteral("&Propiedades de la presentación");
  txtSlideShowProperties2 = QStringLiteral("Propiedades de la presentación");
  txtSlideProperties = QStringLiteral("Pr&opiedades de la diapositiva");
  txtSlideProperties2 = QStringLiteral("Propiedades de la diapositiva");
  // Spanish puts the noun last, and the property texts share the same opening word, so the mark
  // sits on the word that tells them apart: R for reloj here, B inside tabla further down.
  txtClockShapeProperties = QStringLiteral("Propiedades de la forma &reloj");
  txtClockShapeProperties2 = QStringLiteral("Propiedades de la forma reloj");
  txtTextShapeProperties = QStringLiteral("&Propiedades de la forma &texto");
  txtTextShapeProperties2 = QStringLiteral("Propiedades de la forma texto");
  txtObjectProperties = QStringLiteral("&Propiedades del &objeto");
  txtObjectProperties2 = QStringLiteral("Propiedades del objeto");
  txtGraphProperties = QStringLiteral("&Propiedades del &gráfico");
  txtGraphProperties2 = QStringLiteral("Propiedades del gráfico");
  txtTableProperties = QStringLiteral("Propiedades de la ta&bla");
  txtTableProperties2 = QStringLiteral("Propiedades de la tabla");
  txtCreateOffLinePresentation = QStringLiteral("Crear presentación &sin conexión");
  txtDisplay = QStringLiteral("&Mostrar");
  txtChooseWhatIsDisplayedIn = QStringLiteral("Elija lo que se muestra en las formas de datos");
  txtValue = QStringLiteral("Valor");
  txtConnection = QStringLiteral("Conexión");
  txtColumn = QStringLiteral("Columna");
  txtIndex = QStringLiteral("Índice");
  // A literal of its own, so it does not follow a change to txtColumna or txtIndex; the three have
  // to be kept in step by hand.
  txtColumnIndex = QStringLiteral("Columna - Índice");
  txtConnectionColumn = QStringLiteral("Conexión - Columna");
  txtRefreshDataNow = QStringLiteral("Actuali&zar datos ahora");
  txtProductNameHelp = gProductName + QStringLiteral(" &Ayuda");
  txtCheckForUpdates = QStringLiteral("Buscar actualizaciones");
  // The name follows "de " here, whose space keeps them apart: a product name of X gives "&Visite
  // el website de X" and not "deX".
  txtVisitProductNameWebsite =
      QStringLiteral("&Visite el website de ") + gProductName + QStringLiteral(" ");
  txtAboutProductLongName = QStringLiteral("&Acerca de ") + gProductLongName;
  txtClear = QStringLiteral("Borrar");
  txtCancel = QStringLiteral("Cancelar");
  txtEdit = QStringLiteral("Editar");
  txtEdit2 = QStringLiteral("Editar...");
  txtAdd = QStringLiteral("Agregar");
  txtDelete = QStringLiteral("Eliminar");
  txtBrowse = QStringLiteral("Examinar...");
  // Spanish has its own word for this button, while the Danish loader keeps the English one.
  // txtOK, which comes just before txtCancel in the English loader, has no line here and stays
  // "OK".
  txtTest = QStringLiteral("Probar");
  txtPreview2 = QStringLiteral("Vista previa");
  txtNoPreview = QStringLiteral("Sin vista previa");
  txtClockShapePropertyPage = QStringLiteral("Página de propiedades de la forma reloj");
  txtDateAndTime = QStringLiteral("Fecha y hora");
  txtAvailableFormats = QStringLiteral("Formatos disponibles:");
  txtDatabaseConnection = QStringLiteral("Conexión de base de datos");
  // The same label is stored again as txtName2 and txtName3 for the text file and Excel
  // connections. They are independent strings, so a new wording here does not reach the other two.
  txtName = QStringLiteral("Nombre:");
  txtRefreshRate2 = QStringLiteral("Frecuencia de actualización:");
  txtMilliseconds = QStringLiteral("milisegundos");
  txtConnectionString2 = QStringLiteral("Cadena de conexión:");
  txtSource = QStringLiteral("Origen");
  txtStoredDataObject = QStringLiteral("Objeto de datos almacenado");
  txtSQLStatement2 = QStringLiteral("Instrucción SQL");
  txtDataObject = QStringLiteral("Objeto de datos:");
  txtSQLStatementIsValidatedSuccessfully =
      QStringLiteral("La instrucción SQL se ha validado correctamente.");
  // Speaks only of the connection and says nothing about the statement, which at that point has
  // been found neither valid nor invalid.
  txtCouldNotOpenConnectionTo =
      QStringLiteral("No se pudo abrir la conexión con la base de datos.");
  txtSQLStatementIsInvalid = QStringLiteral("La instrucción SQL no es válida.");
  txtLinkedObjectPropertyPage = QStringLiteral("Página de propiedades del objeto vinculado");
  txtDataConnection = QStringLiteral("Conexión de datos");
  txtConnection2 = QStringLiteral("Conexión:");
  txtColumn2 = QStringLiteral("Columna:");
  txtRow = QStringLiteral("Fila:");
  txtLinkedObjectReference = QStringLiteral("Referencia del objeto vinculado");
  // The colon introduces the four choices below. They combine carpeta, nombre de archivo and
  // extensión, and these words should match the labels txtFolder2 and txtExtension2, so that the
  // user sees one term for each part of a path.
  txtTheDataOfTheSelected = QStringLiteral("Los datos de la columna seleccionada contienen:");
  txtFolderFilenameAndExtension = QStringLiteral("Carpeta, nombre de archivo y extensión");
  txtFolderAndFilename = QStringLiteral("Carpeta y nombre de archivo");
  txtFilenameAndExtension = QStringLiteral("Nombre de archivo y extensión");
  txtFilenameOnly = QStringLiteral("Solo nombre de archivo");
  txtFolder2 = QStringLiteral("Carpeta:");
  txtExtension2 = QStringLiteral("Extensión:");
  txtSlideShowProperties3 = QStringLiteral("Propiedades de la presentación");
  txtTextFiles = QStringLiteral("Archivos de texto");
  txtDatabases = QStringLiteral("Bases de datos");
  txtSlideProperties3 = QStringLiteral("Propiedades de la diapositiva");
  // txtGeneral comes before this text in the English loader and is left out here, as the word is
  // spelt the same in Spanish.
  txtScrolling = QStringLiteral("Desplazamiento");
  // Article and noun both change in the plural, so both carry an optional ending: "la(s)
  // conexión(es)" reads for one connection or several.
  txtHideThisSlideWhenThere =
      QStringLiteral("Ocultar esta diapositiva cuando no haya información de la(s) conexión(es) de datos.");
  txtRefreshLinkedObjectsAutomatically =
      QStringLiteral("Actualizar automáticamente los objetos vinculados cuando cambie el archivo de origen.");
  txtScrolling2 = QStringLiteral("Desplazamiento");
  txtEnabled = QStringLiteral("Activado");
  txtStepSize = QStringLiteral("Tamaño del paso:");
  txtStepTime = QStringLiteral("Tiempo del paso:");
  txtMilliseconds2 = QStringLiteral("milisegundos");
  // This text and the next two are translated here but not in the Danish loader. After a switch to
  // Danish they turn English, and do not stay Spanish, only because that loader starts from the
  // English base.
  txtPagesOfflinePresentationsOnly = QStringLiteral("Páginas (solo presentaciones sin conexión)");
  txtScrollOver = QStringLiteral("Desplazar sobre:");
  txtPages = QStringLiteral("página(s)");
  txtTextShapePropertyPage = QStringLiteral("Página de propiedades de la forma texto");
  txtDataConnection2 = QStringLiteral("Conexión de datos");
  txtConnection3 = QStringLiteral("Conexión:");
  txtColumn3 = QStringLiteral("Columna:");
  txtRow2 = QStringLiteral("Fila:");
  txtTextFileConnection = QStringLiteral("Conexión de archivo de texto");
  txtName2 = QStringLiteral("Nombre:");
  txtFile = QStringLiteral("Archivo:");
  txtTheFirstRowContainsField = QStringLiteral("La primera fila contiene los nombres de campo.");
  txtExcelConnection = QStringLiteral("Conexión Excel");
  txtName3 = QStringLiteral("Nombre:");
  txtFile2 = QStringLiteral("Archivo:");
  txtSheet = QStringLiteral("Hoja:");
  txtRange2 = QStringLiteral("Rango:");
  txtTheFirstRowContainsField2 = QStringLiteral("La primera fila contiene los nombres de campo.");
  txtGraphPropertyPage = QStringLiteral("Página de propiedades del gráfico");
  txtAvailableConnections = QStringLiteral("Conexiones disponibles:");
  txtRefreshRate3 = QStringLiteral("Frecuencia de actualización:");
  txtMilliseconds3 = QStringLiteral("milisegundos");
  // Stored twice, here and as txtCopyColumnNamesInFirst2 after the table page title. The same
  // holds for the text on adjusting the number of columns, so a correction to either has to be
  // made in two places.
  txtCopyColumnNamesInFirst = QStringLiteral("Copiar los nombres de columna en la primera fila");
  txtAutomaticallyAdjustNumberOfColumns =
      QStringLiteral("Ajustar automáticamente el número de columnas");
  txtTablePropertyPage = QStringLiteral("Página de propiedades de la tabla");
  txtAvailableConnections2 = QStringLiteral("Conexiones disponibles:");
  txtStartFillingAtRow = QStringLiteral("Empezar a rellenar en la fila:");
  txtStartFillingAtColumn = QStringLiteral("Empezar a rellenar en la columna:");
  txtCopyColumnNamesInFirst2 = QStringLiteral("Copiar los nombres de columna en la primera fila");
  txtAutomaticallyAdjustNumberOfRows = QStringLiteral("Ajustar automáticamente el número de filas");
  txtAutomaticallyAdjustNumberOfColumns2 =
      QStringLiteral("Ajustar automáticamente el número de columnas");
  txtOpeningNewPresentation = QStringLiteral("Abriendo nueva presentación");
  txtProcessingSlides = QStringLiteral("Procesando diapositivas");
  txtPublishingSlides = QStringLiteral("Publicando diapositivas");
  // The name replaces %s at the end of the sentence: Ventas gives "Abriendo conexión Ventas". The
  // slot may move to suit the grammar, but it must stay a single %s, because the caller passes the
  // same argument in each language.
  txtOpeningConnection = QStringLiteral("Abriendo conexión %s");
  txtPopulatingSlide = QStringLiteral("Generando diapositiva %i");
  // The Spanish plurals here all add s, but the words are still stored in pairs, because the same
  // variables hold Danish forms with other endings. Code should choose between the two strings by
  // the count.
  txtHour = QStringLiteral("hora");
  txtHours = QStringLiteral("horas");
  txtMinute = QStringLiteral("minuto");
  txtMinutes = QStringLiteral("minutos");
  txtSecond = QStringLiteral("segundo");
  txtSeconds = QStringLiteral("segundos");
  txtThereWereErrorsEncounteredDuring =
      QStringLiteral("Se produjeron errores durante la presentación. ¿Desea abrir el archivo de registro?");
  // "Abajo" tells the user to look for the log's last lines below the message, so they have to be
  // shown under it. The closing colon expects the file's location next.
  txtTheLogFileCannotBeOpened =
      QStringLiteral("Ningún programa abre aquí el archivo de registro. Sus últimas líneas están abajo; el archivo está en:");
}

}  // namespace korrin::modDeclares
