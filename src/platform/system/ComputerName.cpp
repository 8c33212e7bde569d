// The computer name from the host name.
#include "platform/system/ComputerName.h"

#include <QSysInfo>

namespace korrin::sys {

QString computerName() {
  QString name = QSysInfo::machineHostName().trimmed();
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  if (dot > 0) name.truncate(dot);
  return name.toUpper().left(15);
}

}  // namespace korrin::sys
