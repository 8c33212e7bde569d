// The presentation model's dialog openers: the connection manager, the slide dialog and the
// shape property pages, opened by the command handlers on the model of the active presentation.
//
// The dialogs live in libraries above the model; each registers its class with the ui layer, and
// the openers make them by class name and hand them their members by name. A class nobody
// registered makes no dialog: its opener then shows nothing, writes nothing and reports nothing.
#include "model/clsPresentation.h"

#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/ProductPresentation.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/DocumentWindow.h"
#include "platform/office/Presentation.h"
#include "platform/office/Selection.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Twips.h"

#include <QDialog>

#include <any>
#include <functional>
#include <utility>
#include <vector>

namespace korrin {

namespace {

using Members = std::vector<std::pair<QString, std::any>>;

// Whether the selection of the active window of the presentation's application is a selection
// of shapes; false when there is no window or no selection.
bool ShapesSelected(const std::shared_ptr<office::Presentation>& presentation) {
  bool shapes = false;
  IgnoringErrors([&] {
    shapes = presentation->Application()->ActiveWindow()->Selection()->Type() == office::ppSelectionShapes;
  });
  return shapes;
}

// Centres the dialog on the host's window at the size it has now. Single precision and no
// clamping: a dialog wider than the window starts left of it, off the screen if need be.
void CentreOnHost(QDialog& dialog) {
  if (!gPowerPoint) throw AppError(kErrObjectRequired, QStringLiteral("clsPresentation"), QStringLiteral("No host window."));
  const ui::TwipsRect size = ui::geometryTwips(dialog);
  const float twips = static_cast<float>(ui::kTwipsPerPoint);
  const float left = static_cast<float>(gPowerPoint->Left()) * twips +
                     (static_cast<float>(gPowerPoint->Width()) * twips - static_cast<float>(size.width)) / 2.0f;
  const float top = static_cast<float>(gPowerPoint->Top()) * twips +
                    (static_cast<float>(gPowerPoint->Height()) * twips - static_cast<float>(size.height)) / 2.0f;
  ui::moveTwips(dialog, left, top);
}

// The protocol every opener follows: make the dialog, set its members in the given order, centre
// it, run it modally, do the after-close step, release it. A failing step is skipped. False when
// the dialog could not be made (nothing was shown).
bool OpenDialog(const QString& className, const Members& members,
                const std::function<void(QDialog&, int result)>& afterClose = {}) {
  std::unique_ptr<QDialog> dialog;
  IgnoringErrors([&] { dialog = ui::createDialog(className); });
  if (!dialog) return false;
  ui::DialogMembers* named = ui::membersOf(dialog.get());
  // Not a structured binding: clang before 16 cannot capture one in the lambda.
  for (const auto& member : members)
    IgnoringErrors([&] {
      if (named) named->SetMember(member.first, member.second);
    });
  IgnoringErrors([&] { CentreOnHost(*dialog); });
  int result = QDialog::Rejected;
  IgnoringErrors([&] { result = ui::runModal(*dialog); });
  if (afterClose) IgnoringErrors([&] { afterClose(*dialog, result); });
  IgnoringErrors([&] { dialog.reset(); });
  return true;
}

void TerminateDialog(QDialog& dialog) {
  if (ui::DialogMembers* named = ui::membersOf(&dialog)) named->Terminate();
}

}  // namespace

bool clsPresentation::ShowSlideShowProperties() {
  bool confirmed = false;
  OpenDialog(QStringLiteral("frmSlideShowPropertyPage"), {{QStringLiteral("ActivePresentation"), this}},
             [&](QDialog& dialog, int) {
               IgnoringErrors([&] {
                 const ui::DialogMembers* named = ui::membersOf(&dialog);
                 if (named) confirmed = !std::any_cast<bool>(named->Member(QStringLiteral("Cancelled")));
               });
               TerminateDialog(dialog);
             });
  return confirmed;
}

void clsPresentation::ShowSlideProperties(double SlideIndex) {
  OpenDialog(QStringLiteral("frmSlidePropertyPage"),
             {{QStringLiteral("ActivePresentation"), this},
              {QStringLiteral("Connections"), connections_},
              {QStringLiteral("SlideIndex"), SlideIndex}},
             [](QDialog& dialog, int) { TerminateDialog(dialog); });
}

void clsPresentation::ShowClockProperties() {
  // Only OK writes a clock's settings, so only OK makes the presentation a data presentation.
  OpenDialog(QStringLiteral("frmClockPropertyPage"), {{QStringLiteral("ActivePresentation"), this}},
             [&](QDialog&, int result) {
               if (result == QDialog::Accepted) modGlobalFunctions::StampPresentationVersion(myActivePresentation);
             });
}

void clsPresentation::ShowDataFieldProperties() {
  OpenDialog(QStringLiteral("frmTextFieldPropertyPage"), {{QStringLiteral("ActivePresentation"), this}});
}

void clsPresentation::ShowDataObjectProperties() {
  if (!ShapesSelected(myActivePresentation)) return;
  OpenDialog(QStringLiteral("frmObjectFieldPropertyPage"), {{QStringLiteral("ActivePresentation"), this}});
}

void clsPresentation::ShowGraphProperties() {
  if (!ShapesSelected(myActivePresentation)) return;
  // The page lists the connections it was given when it receives the presentation.
  OpenDialog(QStringLiteral("frmGraphPropertyPage"),
             {{QStringLiteral("Connections"), connections_}, {QStringLiteral("ActivePresentation"), this}});
}

void clsPresentation::ShowTableProperties() {
  OpenDialog(QStringLiteral("frmTablePropertyPage"),
             {{QStringLiteral("Connections"), connections_}, {QStringLiteral("ActivePresentation"), this}});
}

}  // namespace korrin
