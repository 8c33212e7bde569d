// The dialogs' own texts, by the interface language (English for any other).
#include "dialogs/DialogTexts.h"

#include "common/InterfaceLanguage.h"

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

}  // namespace korrin::dialog_texts
