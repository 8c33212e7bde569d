// Open a 200-slide presentation, change one tag, save: the add-in's commonest write.
// Prints the median and worst of the runs; the deck is built once by the test builder.
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/Tags.h"
#include "platform/pptx/PptxApplication.h"
#include "support/builder/PresentationBuilder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace korrin;
using korrin::test::PresentationBuilder;
using korrin::test::ShapeSpec;

// Builds a deck in a temporary folder, then repeatedly opens it, changes a tag on one shape, saves
// and closes it, timing each phase. Every run opens the file that the run before it saved, so all
// runs but the first read a package written by the application rather than by the builder. Slide
// count and run count can be given as the first and second arguments.
int main(int argc, char** argv) {
  QCoreApplication qapp(argc, argv);
  const int slides = argc > 1 ? std::atoi(argv[1]) : 200;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 20;
  QTemporaryDir dir;
  const QString path = dir.path() + "/deck.pptx";
  PresentationBuilder b;
  for (int i = 0; i < slides; ++i) {
    auto& s = b.addSlide();
    s.add(ShapeSpec::placeholder("title", -1, QStringLiteral("Slide %1").arg(i + 1)));
    for (int k = 0; k < 8; ++k)
      s.add(ShapeSpec::textBox(QStringLiteral("Box %1").arg(k), QString(400, QChar('x'))).tag("MUNDARIX COLUMN TAG", "001\tA\t"));
    s.add(ShapeSpec::table("Table", std::vector<std::vector<QString>>(10, std::vector<QString>(5, "cell"))));
    s.add(ShapeSpec::of(ShapeSpec::Kind::Picture, "Picture"));
    s.tag("MUNDARIX SLIDE PROPERTIES", "1\t0\t");
  }
  b.presentationTags = {{"MUNDARIX VERSION", "1.1.500"}};
  b.save(path);
  std::printf("deck: %d slides, %lld bytes\n", slides, static_cast<long long>(QFileInfo(path).size()));

  std::vector<double> open, change, save, total;
  auto app = pptx::PptxApplication::create();
  for (int r = 0; r < runs; ++r) {
    QElapsedTimer t;
    t.start();
    auto p = app->Presentations()->Open(path);
    // One timer runs through all phases and the readings are cumulative; the differences are taken
    // below. Readings of 30, 31 and 80 ms mean open 30, change 1, save 49 and total 80. Close
    // stays outside the timing.
    const double tOpen = t.nsecsElapsed() / 1e6;
    // Item counts from 1: with 200 slides this is slide 100, and shape 2 is the first text box
    // after the title. The run number makes the value differ from the one already in the file.
    p->Slides()->Item(slides / 2)->Shapes()->Item(2)->Tags()->Add("MUNDARIX COLUMN TAG", QStringLiteral("run %1").arg(r));
    const double tChange = t.nsecsElapsed() / 1e6;
    p->Save();
    const double tSave = t.nsecsElapsed() / 1e6;
    p->Close();
    open.push_back(tOpen);
    change.push_back(tChange - tOpen);
    save.push_back(tSave - tChange);
    total.push_back(tSave);
  }
  // Takes its vector by value, so sorting leaves the caller's samples in run order. With 20 runs
  // the median is index 10, the upper of the two middle values.
  auto report = [](const char* what, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::printf("%-8s median %8.2f ms   worst %8.2f ms\n", what, v[v.size() / 2], v.back());
  };
  report("open", open);
  report("change", change);
  report("save", save);
  report("total", total);
  return 0;
}
