// ShowMessage over the ui layer's message box.
#include "common/Message.h"

#include "common/Globals.h"
#include "common/Settings.h"
#include "platform/ui/MessageBox.h"

namespace korrin::modGlobalFunctions {

std::int32_t ShowMessage(const QString& prompt, std::int32_t buttons, const QString& title,
                         const QString& helpFile, const QString& context) {
  Q_UNUSED(helpFile);
  Q_UNUSED(context);
  if (GetSettingValue(QStringLiteral("HideMsgBoxErrorsDuringPresentation"), QString()) ==
      QLatin1String("1")) {
    return 0;
  }
  if (gAutomationRunning) return 0;
  return ui::MsgBox(prompt, buttons, title);
}

}  // namespace korrin::modGlobalFunctions
