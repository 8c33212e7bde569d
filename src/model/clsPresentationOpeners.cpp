// The presentation model's dialog openers: the connection manager, the slide dialog and the
// shape property pages, opened by the command handlers on the model of the active presentation.
//
// The dialogs themselves come with the subsystems that build them. Until a dialog exists its
// creation fails, and every opener does what it does when its dialog cannot be created: it shows
// nothing, writes nothing (the clock page stamps the version only after OK) and reports nothing.
#include "model/clsPresentation.h"

#include "common/ErrorHandling.h"
#include "platform/office/Application.h"
#include "platform/office/Constants.h"
#include "platform/office/DocumentWindow.h"
#include "platform/office/Presentation.h"
#include "platform/office/Selection.h"

namespace korrin {

namespace {

// Whether the named dialog can be created: none of them is part of the add-in yet.
bool CanCreateDialog(const char* /*className*/) { return false; }

// Whether the selection of the active window of the presentation's application is a selection
// of shapes; false when there is no window or no selection.
bool ShapesSelected(const std::shared_ptr<office::Presentation>& presentation) {
  bool shapes = false;
  IgnoringErrors([&] {
    shapes = presentation->Application()->ActiveWindow()->Selection()->Type() == office::ppSelectionShapes;
  });
  return shapes;
}

}  // namespace

bool clsPresentation::ShowSlideShowProperties() { return CanCreateDialog("frmSlideShowPropertyPage"); }

void clsPresentation::ShowSlideProperties(double /*SlideIndex*/) { CanCreateDialog("frmSlidePropertyPage"); }

void clsPresentation::ShowClockProperties() { CanCreateDialog("frmClockPropertyPage"); }

void clsPresentation::ShowDataFieldProperties() { CanCreateDialog("frmTextFieldPropertyPage"); }

void clsPresentation::ShowDataObjectProperties() {
  if (!ShapesSelected(myActivePresentation)) return;
  CanCreateDialog("frmObjectFieldPropertyPage");
}

void clsPresentation::ShowGraphProperties() {
  if (!ShapesSelected(myActivePresentation)) return;
  CanCreateDialog("frmGraphPropertyPage");
}

void clsPresentation::ShowTableProperties() { CanCreateDialog("frmTablePropertyPage"); }

}  // namespace korrin
