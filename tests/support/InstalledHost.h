// The host with the real add-in, as a user has it after building: Install run into the test's
// registry folder, then the host's session started on it and driven through its windows. For
// programs linked as `korrin` is (see korrin_test_installed_host).
#pragma once

#include <QPoint>
#include <QPointF>
#include <QString>

#include <memory>

namespace korrin::office {
class Presentation;
class Shape;
}  // namespace korrin::office

namespace korrin::gui {
class DocumentView;
class HostWindow;
}  // namespace korrin::gui

namespace korrin::test {

// A fresh registry folder below folder; KORRIN_REGISTRY_DIR names it from now on.
QString UseRegistryFolder(const QString& folder);

struct InstallRun {
  int exitCode = -1;
  QString err;
};
// Runs the built Install program as a user does (no arguments), into the current registry folder.
InstallRun RunInstall();

// The add-in's setting (the machine's settings key), as an administrator sets it.
void SetAddInSetting(const QString& name, const QString& value);

// The sales example copied with its data files into folder; the copied deck's path.
QString CopySalesExample(const QString& folder);

// Lets queued work run and brings the window's bars and documents up to the model.
void Settle(gui::HostWindow& host);

// The shape of that name on a slide (1-based); null when there is none.
std::shared_ptr<office::Shape> ShapeNamed(const std::shared_ptr<office::Presentation>& presentation, int slide,
                                          const QString& name);
// The centre of a shape on the document's canvas, in widget pixels (the slide shown).
QPoint CanvasPointOf(gui::DocumentView* document, const std::shared_ptr<office::Shape>& shape);

}  // namespace korrin::test
