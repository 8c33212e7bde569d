// Shared helpers of the pptx tests: an application, fixtures saved from the builder.
#pragma once

#include "platform/office/OfficeApplication.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/pptx/PptxApplication.h"
#include "support/TestEnvironment.h"
#include "support/builder/PresentationBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace korrin::test {

// The name serves twice, as the argument of freshDir and as the file's base name, so "render"
// gives a path ending in "/render.pptx". It must therefore be valid as a file name.
inline QString savedFixture(const PresentationBuilder& b, const QString& name) {
  const QString path = freshDir(name) + "/" + name + ".pptx";
  b.save(path);
  return path;
}

// Keeps the application beside the presentation because reopen needs both, plus the path, to load
// the same file again.
struct Opened {
  std::shared_ptr<pptx::PptxApplication> app;
  std::shared_ptr<office::Presentation> pres;
  QString path;
};

// The presentation is read back from the saved file, so a test works on what the reader made of it
// rather than on the builder's own data.
inline Opened openFixture(const PresentationBuilder& b, const QString& name) {
  Opened o;
  o.path = savedFixture(b, name);
  o.app = pptx::PptxApplication::create();
  o.pres = o.app->Presentations()->Open(o.path);
  return o;
}

// The names of a collection's shapes, in its order.
inline std::vector<QString> namesOf(const std::shared_ptr<office::Shapes>& shapes) {
  std::vector<QString> out;
  // Collections count from 1, so the last valid index is Count() itself; an empty one skips the
  // loop.
  for (std::int32_t i = 1; i <= shapes->Count(); ++i) out.push_back(shapes->Item(i)->Name());
  return out;
}

// Does not call Save, so changes must be saved first if a test expects to find them. It replaces
// o.pres, and objects taken from the earlier presentation still belong to the closed one.
inline std::shared_ptr<office::Presentation> reopen(Opened& o) {
  o.pres->Close();
  o.pres = o.app->Presentations()->Open(o.path);
  return o.pres;
}

}  // namespace korrin::test

#include "platform/office/GroupItems.h"
#include "platform/office/Master.h"
#include "platform/office/CustomLayout.h"
#include "platform/office/CustomLayouts.h"
#include "platform/office/Designs.h"
#include "platform/office/Design.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/Tags.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/office/OfficeConstants.h"

namespace korrin::test {

// Reads everything a reader of the model reads; throws what the model throws.
inline void walkShapes(const std::shared_ptr<office::Shapes>& shapes);

// The results are dropped because only the act of reading matters: a getter that fails shows
// itself by throwing.
inline void walkShape(const std::shared_ptr<office::Shape>& s) {
  s->Type();
  s->Name();
  s->Left();
  s->Top();
  s->Width();
  s->Height();
  s->Visible();
  auto t = s->Tags();
  for (int i = 1; i <= t->Count(); ++i) t->Value(i);
  if (s->HasTextFrame() == office::msoTrue) s->TextFrame()->TextRange()->Text();
  if (s->Type() == office::msoGroup) {
    auto g = s->GroupItems();
    // Calls itself for each member, so a group inside a group is walked to its full depth.
    for (int i = 1; i <= g->Count(); ++i) walkShape(g->Item(i));
  }
}

inline void walkShapes(const std::shared_ptr<office::Shapes>& shapes) {
  for (int i = 1; i <= shapes->Count(); ++i) walkShape(shapes->Item(i));
}

// Goes from presentation tags to each design's master and its layouts, then to the slides with
// their own tags. Empty collections are passed over without error.
inline void walkPresentation(const std::shared_ptr<office::Presentation>& p) {
  auto tags = p->Tags();
  for (int i = 1; i <= tags->Count(); ++i) tags->Value(i);
  auto designs = p->Designs();
  for (int d = 1; d <= designs->Count(); ++d) {
    auto m = designs->Item(d)->SlideMaster();
    walkShapes(m->Shapes());
    auto layouts = m->CustomLayouts();
    for (int l = 1; l <= layouts->Count(); ++l) walkShapes(layouts->Item(l)->Shapes());
  }
  auto slides = p->Slides();
  for (int i = 1; i <= slides->Count(); ++i) {
    auto s = slides->Item(i);
    s->SlideIndex();
    walkShapes(s->Shapes());
    auto st = s->Tags();
    for (int k = 1; k <= st->Count(); ++k) st->Value(k);
  }
}

}  // namespace korrin::test
