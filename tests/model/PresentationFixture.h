// A test fixture for code on presentations: a private settings hive per test, and
// presentations built in code, saved and opened through the .pptx object model.
#pragma once

#include <gtest/gtest.h>

#include "common/Globals.h"
#include "common/Settings.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/Tags.h"
#include "platform/pptx/PptxApplication.h"
#include "platform/registry/Registry.h"
#include "support/TestEnvironment.h"
#include "support/builder/PresentationBuilder.h"

#include <QFile>

#include <map>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace korrin::test {

// Each test gets its own registry directory and application object. Derived tests describe slides
// with a builder or a list of shapes; these are written to a real file and opened again, so the
// code under test works on a loaded presentation. Settings changed through setFileFormat2000 go to
// the private directory, which is in force only between SetUp and TearDown.
class PresentationFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Globals outlive a single test, so they are reset before and after each one; neither an
    // earlier test nor this one can leak state.
    ResetGlobals();
    savedRegistry_ = qgetenv("KORRIN_REGISTRY_DIR");
    // The old value is saved first and the variable is redirected before the application is
    // created, so any setting read from then on comes from the new directory.
    qputenv("KORRIN_REGISTRY_DIR", QFile::encodeName(freshDir(QStringLiteral("registry"))));
    app_ = pptx::PptxApplication::create();
  }
  void TearDown() override {
    ResetGlobals();
    qputenv("KORRIN_REGISTRY_DIR", savedRegistry_);
  }

  // "2000FileFormat": "1" gives the Tab separator; nullptr removes the setting.
  static void setFileFormat2000(const char* value) {
    const QString key = modGlobalFunctions::SettingsKeyPath();
    if (value == nullptr) {
      // Removing the value differs from writing "0": it tests the behaviour when the setting does
      // not exist at all.
      reg::deleteValue(reg::Root::LocalMachine, key, QStringLiteral("2000FileFormat"));
    } else {
      reg::writeValue(reg::Root::LocalMachine, key, QStringLiteral("2000FileFormat"),
                      reg::Value::string(QString::fromUtf8(value)));
    }
  }

  std::shared_ptr<office::Presentation> open(const PresentationBuilder& builder,
                                             const QString& name = QStringLiteral("deck.pptx")) {
    // A fresh directory for each call lets one test open several presentations under the same
    // default name.
    const QString path = freshDir(QStringLiteral("deck")) + QLatin1Char('/') + name;
    builder.save(path);
    return app_->Presentations()->Open(path);
  }

  // One slide holding the given shapes, opened.
  std::shared_ptr<office::Presentation> openShapes(std::vector<ShapeSpec> shapes) {
    PresentationBuilder builder;
    // This is a reference into the builder, so the shapes added through it are part of what open()
    // saves.
    SlideSpec& slide = builder.addSlide(QStringLiteral("Blank"));
    for (auto& s : shapes) slide.add(std::move(s));
    return open(builder);
  }

  // Both indexes count from 1, and the slide defaults to 1 because openShapes builds just one.
  static std::shared_ptr<office::Shape> shapeOf(const std::shared_ptr<office::Presentation>& p,
                                                std::int32_t index, std::int32_t slide = 1) {
    return p->Slides()->Item(slide)->Shapes()->Item(index);
  }

  // The map is ordered by name, so a comparison does not depend on the order in which the tags are
  // stored.
  static std::map<QString, QString> tagsOf(const std::shared_ptr<office::Tags>& tags) {
    std::map<QString, QString> all;
    for (std::int32_t i = 1; i <= tags->Count(); ++i) all[tags->Name(i)] = tags->Value(i);
    return all;
  }

  std::shared_ptr<pptx::PptxApplication> app_;
  QByteArray savedRegistry_;
};

}  // namespace korrin::test
