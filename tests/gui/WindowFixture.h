// The host window driven as a user drives it, over an application whose events a recording
// sink receives, for the host's tests.
#pragma once

#include "CommandBarPresenter.h"
#include "DocumentView.h"
#include "HostWindow.h"
#include "platform/office/ApplicationEvents.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korrin::pptx {
class PptxApplication;
}

namespace korrin::test {

class PresentationBuilder;

// Records every event as "Event:<presentation name>" (the selection change as
// "WindowSelectionChange:<type>:<count>"); a test may act inside the handlers.
class RecordingSink : public office::ApplicationEvents {
 public:
  QStringList events;
  std::function<void(const std::shared_ptr<office::Presentation>&)> onOpen, onSave, onClose;

  void NewPresentation(const std::shared_ptr<office::Presentation>& Pres) override;
  void PresentationOpen(const std::shared_ptr<office::Presentation>& Pres) override;
  void PresentationClose(const std::shared_ptr<office::Presentation>& Pres) override;
  void PresentationSave(const std::shared_ptr<office::Presentation>& Pres) override;
  void WindowActivate(const std::shared_ptr<office::Presentation>& Pres,
                      const std::shared_ptr<office::DocumentWindow>& Wn) override;
  void WindowSelectionChange(const std::shared_ptr<office::Selection>& Sel) override;

  // The events whose name starts with prefix.
  QStringList named(const QString& prefix) const;
};

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Lets queued redraws run and brings the bars and documents up to the model.
  void settle();
  gui::DocumentView* open(const QString& path);
  // Saves the builder's deck into a fresh folder; returns its path.
  QString deck(const PresentationBuilder& builder, const QString& name);
  // A point of the shown slide (points) on the active document's canvas, in widget pixels.
  QPoint canvasPoint(gui::DocumentView* document, const QPointF& slidePoint);
  void click(gui::DocumentView* document, const QPointF& slidePoint, Qt::KeyboardModifiers modifiers = {},
             Qt::MouseButton button = Qt::LeftButton);
  // The names of the shapes selected in the active window.
  QStringList selectedNames();

  std::shared_ptr<pptx::PptxApplication> app;
  std::shared_ptr<RecordingSink> sink;
  std::unique_ptr<gui::HostWindow> host;
};

// The sales example shipped with the sources.
QString salesExample();

}  // namespace korrin::test
