// The French interface texts, laid over the English ones; product names joined in at load time.
#include "common/InterfaceTexts.h"
#include "common/TextLoaders_p.h"
#include "common/modOEM.h"

namespace korrin::modDeclares {

void LoadTextsFR() {
  // What this language leaves in English, the shipped misspelling included, comes from there.
  LoadTextsEN();
  txtOffLinePresentationIsReady = QStringLiteral("La présentation hors ligne est prête.");
  txtRetrievingValueFromData = QStringLiteral("Récupération de la valeur depuis les données...");
  txtNA = QStringLiteral("[non dispo]");
  txtRowNotAvailableInCurrent =
      QStringLiteral("[Ligne non disponible dans l'ensemble des données actuelles]");
  txtEmpty = QStringLiteral("[Vide]");
  txtNewTextFileConnection = QStringLiteral("Nouvelle connexion de fichier texte");
  txtNewDataConnection = QStringLiteral("Nouvelle connexion de données");
  txtNewExcelConnection = QStringLiteral("Nouvelle connexion Excel");
  txtOpenFile = QStringLiteral("Ouvrir un fichier");
  txtTextTxtAllFiles = QStringLiteral("Text (*.txt;*.csv;*.tab;*.prn)|*.txt;*.csv;*.tab;*.prn|Tous les fichiers|*.*");
  txtOpenMicrosoftExcelFile = QStringLiteral("Ouvrir un fichier Microsoft Excel");
  txtExcelXlsAllFiles = QStringLiteral("Excel (*.xls*)|*.xls*|Tous les fichiers|*.*");
  txtSlideShowProperties = QStringLiteral("&Propriétés du Diaporama");
  txtSlideShowProperties2 = QStringLiteral("Propriétés du Diaporama");
  txtSlideProperties = QStringLiteral("Propriété de la D&iapositive");
  txtSlideProperties2 = QStringLiteral("Propriété de la Diapositive");
  txtClockShapeProperties = QStringLiteral("Propriétés du format &Horloge");
  txtClockShapeProperties2 = QStringLiteral("Propriétés du format Horloge");
  txtTextShapeProperties = QStringLiteral("Propriétés du format &Texte");
  txtTextShapeProperties2 = QStringLiteral("Propriétés du format Texte");
  txtObjectProperties = QStringLiteral("Propriétés de l'objet");
  txtObjectProperties2 = QStringLiteral("Propriétés de l'objet");
  txtGraphProperties = QStringLiteral("Propriétés du graphique");
  txtGraphProperties2 = QStringLiteral("Propriétés du graphique");
  txtTableProperties = QStringLiteral("Propriétés du ta&bleau");
  txtTableProperties2 = QStringLiteral("Propriétés du tableau");
  txtCreateOffLinePresentation = QStringLiteral("&Créer une présentation hors ligne");
  txtDisplay = QStringLiteral("A&ffichage");
  txtChooseWhatIsDisplayedIn =
      QStringLiteral("Choisissez ce qui est affiché dans les formes de données");
  txtValue = QStringLiteral("Valeur");
  txtConnection = QStringLiteral("Connexion");
  txtColumn = QStringLiteral("Colonne");
  txtColumnIndex = QStringLiteral("Colonne - Index");
  txtConnectionColumn = QStringLiteral("Connexion - Colonne");
  txtRefreshDataNow = QStringLiteral("Act&ualiser les données maintenant");
  txtProductNameHelp = gProductName + QStringLiteral(" &Aide");
  txtCheckForUpdates = QStringLiteral("Rechercher des mises à jour");
  txtVisitProductNameWebsite = QStringLiteral("&Visiter le site web ") + gProductName;
  txtAboutProductLongName = QStringLiteral("&A propos de ") + gProductLongName;
  txtClear = QStringLiteral("Effacer");
  txtCancel = QStringLiteral("Annuler");
  txtEdit = QStringLiteral("Modifier");
  txtEdit2 = QStringLiteral("Modifier...");
  txtAdd = QStringLiteral("Ajouter");
  txtDelete = QStringLiteral("Supprimer");
  txtBrowse = QStringLiteral("Parcourir...");
  txtTest = QStringLiteral("Tester");
  txtPreview2 = QStringLiteral("Aperçu");
  txtNoPreview = QStringLiteral("Pas d'aperçu");
  txtClockShapePropertyPage = QStringLiteral("Page de propriétés du format Horloge");
  txtDateAndTime = QStringLiteral("Date et heure");
  txtAvailableFormats = QStringLiteral("Formats disponibles :");
  txtDatabaseConnection = QStringLiteral("Connexion à la base de données");
  txtName = QStringLiteral("Nom :");
  txtRefreshRate2 = QStringLiteral("Fréquence d'actualisation :");
  txtMilliseconds = QStringLiteral("millisecondes");
  txtConnectionString2 = QStringLiteral("Chaîne de connexion :");
  txtStoredDataObject = QStringLiteral("Objet de données stocké");
  txtSQLStatement2 = QStringLiteral("Instruction SQL");
  txtDataObject = QStringLiteral("Objet de données :");
  txtSQLStatementIsValidatedSuccessfully =
      QStringLiteral("L'instruction SQL a été validée avec succès.");
  txtCouldNotOpenConnectionTo =
      QStringLiteral("Impossible d'ouvrir la connexion à la base de données.");
  txtSQLStatementIsInvalid = QStringLiteral("L'instruction SQL n'est pas valide.");
  txtLinkedObjectPropertyPage = QStringLiteral("Page de propriétés de l'objet lié");
  txtDataConnection = QStringLiteral("Connexion de données");
  txtConnection2 = QStringLiteral("Connexion :");
  txtColumn2 = QStringLiteral("Colonne :");
  txtRow = QStringLiteral("Ligne :");
  txtLinkedObjectReference = QStringLiteral("Référence de l'objet lié");
  txtTheDataOfTheSelected = QStringLiteral("Les données de la colonne sélectionnée contiennent :");
  txtFolderFilenameAndExtension = QStringLiteral("Dossier, nom de fichier et extension");
  txtFolderAndFilename = QStringLiteral("Dossier et nom de fichier");
  txtFilenameAndExtension = QStringLiteral("Nom de fichier et extension");
  txtFilenameOnly = QStringLiteral("Nom de fichier seul");
  txtFolder2 = QStringLiteral("Dossier :");
  txtSlideShowProperties3 = QStringLiteral("Propriétés du Diaporama");
  txtTextFiles = QStringLiteral("Fichiers texte");
  txtDatabases = QStringLiteral("Bases de données");
  txtSlideProperties3 = QStringLiteral("Propriétés de la diapositive");
  txtGeneral = QStringLiteral("Général");
  txtScrolling = QStringLiteral("Défilement");
  txtHideThisSlideWhenThere =
      QStringLiteral("Masquer cette diapositive lorsque la ou les connexions de données ne fournissent aucune information.");
  txtRefreshLinkedObjectsAutomatically =
      QStringLiteral("Actualiser automatiquement les objets liés lorsque le fichier source est modifié.");
  txtScrolling2 = QStringLiteral("Défilement");
  txtEnabled = QStringLiteral("Activé");
  txtStepSize = QStringLiteral("Taille du pas :");
  txtStepTime = QStringLiteral("Durée du pas :");
  txtMilliseconds2 = QStringLiteral("millisecondes");
  txtTextShapePropertyPage = QStringLiteral("Page de propriétés du format Texte");
  txtDataConnection2 = QStringLiteral("Connexion de données");
  txtConnection3 = QStringLiteral("Connexion :");
  txtColumn3 = QStringLiteral("Colonne :");
  txtRow2 = QStringLiteral("Ligne :");
  txtTextFileConnection = QStringLiteral("Connexion de fichier texte");
  txtName2 = QStringLiteral("Nom :");
  txtFile = QStringLiteral("Fichier :");
  txtTheFirstRowContainsField = QStringLiteral("La première ligne contient les noms de champs.");
  txtExcelConnection = QStringLiteral("Connexion Excel");
  txtName3 = QStringLiteral("Nom :");
  txtFile2 = QStringLiteral("Fichier :");
  txtSheet = QStringLiteral("Feuille :");
  txtRange2 = QStringLiteral("Plage :");
  txtTheFirstRowContainsField2 = QStringLiteral("La première ligne contient les noms de champs.");
  txtGraphPropertyPage = QStringLiteral("Page de propriétés du graphique");
  txtAvailableConnections = QStringLiteral("Connexions disponibles :");
  txtAvailableConnections2 = QStringLiteral("Connexions disponibles :");
  txtAutomaticallyAdjustNumberOfRows =
      QStringLiteral("Ajuster automatiquement le nombre de lignes");
  txtAutomaticallyAdjustNumberOfColumns2 =
      QStringLiteral("Ajuster automatiquement le nombre de colonnes");
  txtOpeningNewPresentation = QStringLiteral("Ouverture de la nouvelle présentation");
  txtProcessingSlides = QStringLiteral("Traitement des diapositives");
  txtPublishingSlides = QStringLiteral("Publication des diapositives");
  txtOpeningConnection = QStringLiteral("Ouverture de la connexion %s");
  txtPopulatingSlide = QStringLiteral("Génération de diapos %i");
  txtHour = QStringLiteral("heure");
  txtHours = QStringLiteral("heures");
  txtSecond = QStringLiteral("seconde");
  txtSeconds = QStringLiteral("secondes");
  txtThereWereErrorsEncounteredDuring =
      QStringLiteral("Des erreurs se sont produites pendant la présentation. Voulez-vous ouvrir le fichier journal ?");
  txtTheLogFileCannotBeOpened =
      QStringLiteral("Aucun programme n'ouvre ici le fichier journal. Ses dernières lignes suivent ; le fichier se trouve dans :");
}

}  // namespace korrin::modDeclares
