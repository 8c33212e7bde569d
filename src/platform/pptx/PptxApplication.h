// The application over .pptx files: open presentations, windows, version, events.
#pragma once

#include "platform/office/OfficeApplication.h"
#include "platform/office/CommandBars.h"
#include "platform/office/DocumentWindows.h"
#include "platform/office/Presentations.h"
#include "platform/office/SlideShowWindows.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace korrin::sys {
struct FileStamp;
}

namespace korrin::pptx {

class PptxPresentation;
class PptxDocumentWindow;

class PptxApplication : public office::Application,
                        public std::enable_shared_from_this<PptxApplication> {
 public:
  static std::shared_ptr<PptxApplication> create();

  QString Version() override { return version_; }
  void SetVersion(const QString& version) override { version_ = version; }
  std::shared_ptr<office::Presentations> Presentations() override;
  std::shared_ptr<office::Presentation> ActivePresentation() override;
  std::shared_ptr<office::DocumentWindow> ActiveWindow() override;
  std::shared_ptr<office::SlideShowWindows> SlideShowWindows() override;
  std::shared_ptr<office::DocumentWindows> Windows() override;
  std::shared_ptr<office::CommandBars> CommandBars() override { return commandBars_; }
  std::int32_t DisplayAlerts() override { return displayAlerts_; }
  void SetDisplayAlerts(std::int32_t value) override { displayAlerts_ = value; }
  double Left() override { return left_; }
  double Top() override { return top_; }
  double Width() override { return width_; }
  double Height() override { return height_; }
  void SetBounds(double left, double top, double width, double height) override;
  void AddEventSink(const std::shared_ptr<office::ApplicationEvents>& sink) override;
  void RemoveEventSink(const std::shared_ptr<office::ApplicationEvents>& sink) override;
  std::vector<std::shared_ptr<office::ApplicationEvents>> EventSinks() override { return sinks_; }

  // For the collection and the host.
  std::int32_t count() const { return static_cast<std::int32_t>(presentations_.size()); }
  std::shared_ptr<PptxPresentation> item(std::int32_t index);
  std::shared_ptr<PptxPresentation> open(const QString& fileName, bool readOnly, bool untitled, bool withWindow);
  std::shared_ptr<PptxPresentation> add(bool withWindow);
  std::int32_t windowCount() const { return static_cast<std::int32_t>(windows_.size()); }
  std::shared_ptr<office::DocumentWindow> window(std::int32_t index);
  // Makes the window of this presentation the active one (the host, on focus).
  void activate(const std::shared_ptr<office::Presentation>& presentation);
  // Listeners told of every presentation that gets a window (opened or added with one: opened
  // true, once it is in the collection and its window is the active one) and of every one with a
  // window that closes (opened false, once it and its window are gone): the host draws the
  // windows.
  using WindowChange = std::function<void(const std::shared_ptr<PptxPresentation>&, bool opened)>;
  std::int32_t addWindowListener(WindowChange listener);
  void removeWindowListener(std::int32_t token);
  void presentationClosed(const PptxPresentation* presentation);
  // The running slide shows, which the host starts and ends; while one runs its presentation is
  // the active one.
  void addShowWindow(const std::shared_ptr<office::SlideShowWindow>& window);
  void removeShowWindow(const office::SlideShowWindow* window);
  std::int32_t showWindowCount() const { return static_cast<std::int32_t>(showWindows_.size()); }
  std::shared_ptr<office::SlideShowWindow> showWindow(std::int32_t index);
  std::shared_ptr<office::SlideShowWindow> showWindowOf(const office::Presentation* presentation) const;

 private:
  PptxApplication() = default;
  // stamp: the file as it was read (none for a presentation without a file).
  std::shared_ptr<PptxPresentation> adopt(std::shared_ptr<class Document> doc, bool withWindow,
                                          const sys::FileStamp& stamp);

  QString version_ = QStringLiteral("16.0");
  double left_ = 0, top_ = 0, width_ = 960, height_ = 720;
  std::vector<std::shared_ptr<PptxPresentation>> presentations_;
  std::vector<std::shared_ptr<PptxDocumentWindow>> windows_;  // last is active
  std::vector<std::shared_ptr<office::ApplicationEvents>> sinks_;
  std::vector<std::shared_ptr<office::SlideShowWindow>> showWindows_;  // last started last
  int untitled_ = 0;
  std::shared_ptr<office::CommandBars> commandBars_ = office::CommandBars::CreateWithBuiltIns();
  std::int32_t displayAlerts_ = 2;  // ppAlertsAll
  void tellWindowListeners(const std::shared_ptr<PptxPresentation>& presentation, bool opened);
  std::vector<std::pair<std::int32_t, WindowChange>> windowListeners_;
  std::int32_t nextListener_ = 0;
};

class PptxDocumentWindows : public office::DocumentWindows {
 public:
  explicit PptxDocumentWindows(std::shared_ptr<PptxApplication> app) : app_(std::move(app)) {}
  std::int32_t Count() override { return app_->windowCount(); }
  std::shared_ptr<office::DocumentWindow> Item(std::int32_t index) override { return app_->window(index); }

 private:
  std::shared_ptr<PptxApplication> app_;
};

class PptxPresentations : public office::Presentations {
 public:
  explicit PptxPresentations(std::shared_ptr<PptxApplication> app) : app_(std::move(app)) {}
  std::int32_t Count() override { return app_->count(); }
  std::shared_ptr<office::Presentation> Item(std::int32_t index) override;
  std::shared_ptr<office::Presentation> Open(const QString& FileName, std::int32_t ReadOnly,
                                             std::int32_t Untitled, std::int32_t WithWindow) override;
  std::shared_ptr<office::Presentation> Add(std::int32_t WithWindow) override;

 private:
  std::shared_ptr<PptxApplication> app_;
};

// The shows the host runs now.
class PptxSlideShowWindows : public office::SlideShowWindows {
 public:
  explicit PptxSlideShowWindows(std::shared_ptr<PptxApplication> app) : app_(std::move(app)) {}
  std::int32_t Count() override { return app_->showWindowCount(); }
  std::shared_ptr<office::SlideShowWindow> Item(std::int32_t index) override { return app_->showWindow(index); }

 private:
  std::shared_ptr<PptxApplication> app_;
};

}  // namespace korrin::pptx
