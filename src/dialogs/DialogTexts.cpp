// The dialogs' own texts, by the interface language (English for any other).
#include "dialogs/DialogTexts.h"

#include "common/InterfaceLanguage.h"

#include <iterator>

namespace korrin::dialog_texts {

QString ConnectionNumbersUsedUp() {
  const QString language = gLanguage.toUpper();
  if (language == QLatin1String("DE"))
    return QStringLiteral("Es kann keine weitere Verbindung hinzugefügt werden: Verbindungsnummern "
                          "enden bei 999, und die Nummer 999 ist bereits vergeben.");
  if (language == QLatin1String("DK"))
    return QStringLiteral("Der kan ikke tilføjes flere forbindelser: forbindelsesnumre slutter ved "
                          "999, og nummer 999 er allerede brugt.");
  if (language == QLatin1String("ES"))
    return QStringLiteral("No se pueden añadir más conexiones: los números de conexión terminan en "
                          "999 y el número 999 ya se ha usado.");
  if (language == QLatin1String("FR"))
    return QStringLiteral("Impossible d'ajouter une autre connexion : les numéros de connexion "
                          "s'arrêtent à 999 et le numéro 999 est déjà utilisé.");
  if (language == QLatin1String("NL"))
    return QStringLiteral("Er kan geen verbinding meer worden toegevoegd: verbindingsnummers eindigen "
                          "bij 999 en nummer 999 is al gebruikt.");
  return QStringLiteral("No further connection can be added: connection numbers end at 999, and "
                        "number 999 has already been used.");
}

QString ScrollStepLeavesRowsOut(const QString& connection, std::int32_t step, std::int32_t largest) {
  const QString language = gLanguage.toUpper();
  const bool tooSmall = step < 1;
  QString text;
  if (language == QLatin1String("DE")) {
    text = tooSmall ? QStringLiteral("Die Schrittweite %2 für \"%1\" geht nie weiter: Wählen Sie eine Schrittweite von mindestens 1.")
                    : QStringLiteral("Die Schrittweite %2 für \"%1\" lässt Zeilen aus: Die Folie zeigt %3 Zeilen davon auf einmal. "
                                     "Wählen Sie eine Schrittweite von 1 bis %3.");
  } else if (language == QLatin1String("DK")) {
    text = tooSmall ? QStringLiteral("Trinstørrelsen %2 for \"%1\" kommer aldrig videre: vælg en trinstørrelse på mindst 1.")
                    : QStringLiteral("Trinstørrelsen %2 for \"%1\" springer rækker over: diasset viser %3 rækker ad gangen. "
                                     "Vælg en trinstørrelse fra 1 til %3.");
  } else if (language == QLatin1String("ES")) {
    text = tooSmall ? QStringLiteral("El tamaño del paso %2 de \"%1\" nunca avanza: elija un paso de 1 como mínimo.")
                    : QStringLiteral("El tamaño del paso %2 de \"%1\" omite filas: la diapositiva muestra %3 filas a la vez. "
                                     "Elija un paso de 1 a %3.");
  } else if (language == QLatin1String("FR")) {
    text = tooSmall ? QStringLiteral("La taille du pas %2 de « %1 » n'avance jamais : choisissez un pas d'au moins 1.")
                    : QStringLiteral("La taille du pas %2 de « %1 » saute des lignes : la diapositive en montre %3 à la fois. "
                                     "Choisissez un pas de 1 à %3.");
  } else if (language == QLatin1String("NL")) {
    text = tooSmall ? QStringLiteral("Stapgrootte %2 voor \"%1\" komt nooit verder: kies een stapgrootte van minstens 1.")
                    : QStringLiteral("Stapgrootte %2 voor \"%1\" slaat rijen over: de dia toont er %3 rijen tegelijk van. "
                                     "Kies een stapgrootte van 1 tot %3.");
  } else {
    text = tooSmall ? QStringLiteral("The step size %2 for \"%1\" never moves on: choose a step size of at least 1.")
                    : QStringLiteral("The step size %2 for \"%1\" leaves rows out: the slide shows %3 rows of it at a time. "
                                     "Choose a step size from 1 to %3.");
  }
  return tooSmall ? text.arg(connection).arg(step) : text.arg(connection).arg(step).arg(largest);
}

namespace {

struct InUseTexts {
  const char* language;
  const char* oneShape;
  const char* shapes;  // %1: the count
  const char* on;      // joins the shapes and where they are
  const char* slide;   // %1: slides' numbers
  const char* slides;
  const char* master;  // %1: its name
  const char* layout;  // %1: its name
  const char* filters; // %1: the connections' names
  const char* question;  // %1: the connection, %2: its uses
};
constexpr InUseTexts kInUse[] = {
    {"DE", "1 Form", "%1 Formen", " auf ", "Folie %1", "Folien %1", "Master \"%1\"", "Layout \"%1\"",
     "die ##FILTER=-Platzhalter von %1",
     "\"%1\" wird noch verwendet: %2. Ohne die Verbindung zeigen sie keine Daten mehr, und eine Aktualisierung "
     "meldet sie als Fehler. Trotzdem löschen?"},
    {"DK", "1 figur", "%1 figurer", " på ", "dias %1", "dias %1", "master \"%1\"", "layout \"%1\"",
     "##FILTER=-pladsholderne i %1",
     "\"%1\" bruges stadig: %2. Uden forbindelsen viser de ingen data, og en opdatering melder dem som fejl. "
     "Slet den alligevel?"},
    {"ES", "1 forma", "%1 formas", " en ", "la diapositiva %1", "las diapositivas %1", "el patrón \"%1\"",
     "el diseño \"%1\"", "los marcadores ##FILTER= de %1",
     "\"%1\" todavía se usa: %2. Sin la conexión no mostrarán datos y una actualización los indicará como "
     "errores. ¿Eliminarla de todos modos?"},
    {"FR", "1 forme", "%1 formes", " sur ", "la diapositive %1", "les diapositives %1", "le masque « %1 »",
     "la disposition « %1 »", "les espaces réservés ##FILTER= de %1",
     "« %1 » est encore utilisée : %2. Sans la connexion, ils n'affichent plus de données et une actualisation "
     "les signale comme erreurs. La supprimer quand même ?"},
    {"NL", "1 vorm", "%1 vormen", " op ", "dia %1", "dia's %1", "model \"%1\"", "indeling \"%1\"",
     "de ##FILTER=-plaatsaanduidingen van %1",
     "\"%1\" wordt nog gebruikt: %2. Zonder de verbinding tonen ze geen gegevens meer en een vernieuwing meldt "
     "ze als fouten. Toch verwijderen?"},
    {"EN", "1 shape", "%1 shapes", " on ", "slide %1", "slides %1", "master \"%1\"", "layout \"%1\"",
     "the ##FILTER= placeholders of %1",
     "\"%1\" is still used: %2. Without it they show no data, and a refresh reports them as failures. "
     "Delete it anyway?"},
};

}  // namespace

QString DeleteConnectionInUse(const QString& connection, const ConnectionUses& uses) {
  const QString language = gLanguage.toUpper();
  const InUseTexts* t = &std::end(kInUse)[-1];
  for (const InUseTexts& texts : kInUse)
    if (language == QLatin1String(texts.language)) t = &texts;
  const auto tr = [](const char* text) { return QString::fromUtf8(text); };
  QStringList parts;
  if (uses.shapes > 0) {
    QStringList where;
    if (!uses.slides.isEmpty()) {
      QStringList numbers;
      for (int n : uses.slides) numbers << QString::number(n);
      where << tr(uses.slides.size() == 1 ? t->slide : t->slides).arg(numbers.join(QStringLiteral(", ")));
    }
    for (const QString& name : uses.masters) where << tr(t->master).arg(name);
    for (const QString& name : uses.layouts) where << tr(t->layout).arg(name);
    QString shapes = uses.shapes == 1 ? tr(t->oneShape) : tr(t->shapes).arg(uses.shapes);
    if (!where.isEmpty()) shapes += tr(t->on) + where.join(QStringLiteral(", "));
    parts << shapes;
  }
  if (!uses.filters.isEmpty()) {
    QStringList quoted;
    for (const QString& name : uses.filters) quoted << QLatin1Char('"') + name + QLatin1Char('"');
    parts << tr(t->filters).arg(quoted.join(QStringLiteral(", ")));
  }
  return tr(t->question).arg(connection, parts.join(QStringLiteral("; ")));
}

}  // namespace korrin::dialog_texts
