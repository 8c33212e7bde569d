// Install: no arguments, no window. Registers the add-in library of its own folder and writes the
// add-in registration for the user and the machine (KORRIN_REGISTRY_DIR names the hives' folder).
// What fails goes to standard error; the exit status is 1 when the user's registration failed.
#include <cstdio>

#include "Registration.h"

int main() {
  const korrin::installer::Outcome outcome = korrin::installer::Install(korrin::installer::ProgramFolder());
  for (const QString& problem : outcome.problems) {
    std::fputs((QStringLiteral("Install: ") + problem + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
  }
  return outcome.userFailed ? 1 : 0;
}
