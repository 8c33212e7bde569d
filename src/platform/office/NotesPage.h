// The notes page of a slide.
#pragma once

#include "platform/office/ShapeContainer.h"

namespace korrin::office {

class NotesPage : public ShapeContainer {};

}  // namespace korrin::office
