// Install: no window. Registers the add-in library of its own folder and writes the add-in
// registration for the user and the machine (KORRIN_REGISTRY_DIR names the hives' folder), then
// says what it did. What fails goes to standard error; the exit status is 1 when the user's
// registration failed, 2 for an argument it does not know.
#include <cstdio>
#include <cstring>

#include "Registration.h"
#include "platform/registry/Registry.h"

namespace {

void Print(std::FILE* to, const QString& line) {
  std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), to);
}

constexpr char kHelp[] =
    "Usage: Install\n"
    "Registers the add-in library %1 of Install's own folder and writes the add-in's registration\n"
    "for the user and the machine into the registry folder ($KORRIN_REGISTRY_DIR, else\n"
    "$XDG_CONFIG_HOME/korrin/registry, else ~/.config/korrin/registry). Running it again writes\n"
    "the same again. Exit status 1 when the user's registration failed.";

}  // namespace

int main(int argc, char** argv) {
  using namespace korrin;
  if (argc > 1) {
    const bool help = argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
    Print(help ? stdout : stderr, QString::fromLatin1(kHelp).arg(QLatin1String(installer::kLibraryName)));
    return help ? 0 : 2;
  }
  const QString folder = installer::ProgramFolder();
  const installer::Outcome outcome = installer::Install(folder);
  for (const QString& problem : outcome.problems) Print(stderr, QStringLiteral("Install: ") + problem);
  if (!outcome.userFailed) {
    Print(stdout, QStringLiteral("Install: registered %1/%2 for the user in %3")
                      .arg(folder, QLatin1String(installer::kLibraryName), reg::hivePath(reg::Root::CurrentUser)));
    if (outcome.problems.isEmpty())
      Print(stdout, outcome.machineWritten
                      ? QStringLiteral("Install: registered it for the machine in %1").arg(reg::hivePath(reg::Root::LocalMachine))
                      : QStringLiteral("Install: not for the machine: this user may not write %1")
                            .arg(reg::hivePath(reg::Root::LocalMachine)));
  }
  return outcome.userFailed ? 1 : 0;
}
