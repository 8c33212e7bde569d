// The application object and its presentations.
#include "platform/pptx/PptxApplication.h"

#include "platform/office/OfficeConstants.h"
#include "platform/office/OfficeErrors.h"
#include "platform/pptx/DefaultTemplate.h"
#include "platform/pptx/Document.h"
#include "platform/pptx/PptxPresentation.h"
#include "platform/pptx/PptxWindow.h"
#include "platform/office/SlideShowWindow.h"
#include "platform/system/Clock.h"
#include "platform/system/FileNames.h"


#include <algorithm>

namespace korrin::pptx {

std::shared_ptr<PptxApplication> PptxApplication::create() {
  return std::shared_ptr<PptxApplication>(new PptxApplication());
}

std::shared_ptr<office::Presentations> PptxApplication::Presentations() {
  return std::make_shared<PptxPresentations>(shared_from_this());
}

std::shared_ptr<office::Presentation> PptxApplication::ActivePresentation() {
  if (!showWindows_.empty()) return showWindows_.back()->Presentation();
  if (windows_.empty())
    office::throwInvalidRequest(QStringLiteral("Application.ActivePresentation"),
                                QStringLiteral("There is no active presentation."));
  return windows_.back()->Presentation();
}

std::shared_ptr<office::DocumentWindow> PptxApplication::ActiveWindow() {
  if (windows_.empty())
    office::throwInvalidRequest(QStringLiteral("Application.ActiveWindow"),
                                QStringLiteral("No windows are open."));
  return windows_.back();
}

std::shared_ptr<office::SlideShowWindows> PptxApplication::SlideShowWindows() {
  return std::make_shared<PptxSlideShowWindows>(shared_from_this());
}

void PptxApplication::addShowWindow(const std::shared_ptr<office::SlideShowWindow>& window) {
  if (window && std::find(showWindows_.begin(), showWindows_.end(), window) == showWindows_.end())
    showWindows_.push_back(window);
}

void PptxApplication::removeShowWindow(const office::SlideShowWindow* window) {
  std::erase_if(showWindows_, [&](const auto& w) { return w.get() == window; });
}

std::shared_ptr<office::SlideShowWindow> PptxApplication::showWindow(std::int32_t index) {
  if (index < 1 || index > showWindowCount())
    office::throwOutOfRange(QStringLiteral("SlideShowWindows.Item"), index, showWindowCount(),
                            QStringLiteral("slide show windows"));
  return showWindows_[static_cast<std::size_t>(index - 1)];
}

std::shared_ptr<office::SlideShowWindow> PptxApplication::showWindowOf(const office::Presentation* presentation) const {
  for (auto it = showWindows_.rbegin(); it != showWindows_.rend(); ++it)
    if ((*it)->Presentation().get() == presentation) return *it;
  return nullptr;
}

std::shared_ptr<office::DocumentWindows> PptxApplication::Windows() {
  return std::make_shared<PptxDocumentWindows>(shared_from_this());
}

std::shared_ptr<office::DocumentWindow> PptxApplication::window(std::int32_t index) {
  if (index < 1 || index > windowCount())
    office::throwOutOfRange(QStringLiteral("Windows.Item"), index, windowCount(), QStringLiteral("windows"));
  return windows_[static_cast<std::size_t>(index - 1)];
}

void PptxApplication::SetBounds(double left, double top, double width, double height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
}

void PptxApplication::AddEventSink(const std::shared_ptr<office::ApplicationEvents>& sink) {
  if (sink && std::find(sinks_.begin(), sinks_.end(), sink) == sinks_.end()) sinks_.push_back(sink);
}

void PptxApplication::RemoveEventSink(const std::shared_ptr<office::ApplicationEvents>& sink) {
  std::erase(sinks_, sink);
}

std::shared_ptr<PptxPresentation> PptxApplication::item(std::int32_t index) {
  if (index < 1 || index > count())
    office::throwOutOfRange(QStringLiteral("Presentations.Item"), index, count(), QStringLiteral("presentations"));
  return presentations_[static_cast<std::size_t>(index - 1)];
}

std::shared_ptr<PptxPresentation> PptxApplication::adopt(std::shared_ptr<Document> doc, bool withWindow,
                                                         const sys::FileStamp& stamp) {
  auto p = std::make_shared<PptxPresentation>(doc, weak_from_this());
  p->setFileStamp(stamp);
  doc->owner = p;
  doc->application = weak_from_this();
  presentations_.push_back(p);
  if (withWindow) {
    auto w = std::make_shared<PptxDocumentWindow>(p);
    p->setWindow(w);
    windows_.push_back(w);
    tellWindowListeners(p, true);
  }
  return p;
}

std::shared_ptr<PptxPresentation> PptxApplication::open(const QString& fileName, bool readOnly,
                                                        bool untitled, bool withWindow) {
  // Absolute as the system takes it: ".." after a link leads where the link went.
  const QString path = sys::absoluteFileName(fileName);
  // Taken before reading: a save over the file while it is read is a change since.
  const sys::FileStamp stamp = sys::fileStamp(path);
  auto doc = std::make_shared<Document>(Package::open(path));
  doc->readOnly = readOnly;
  if (untitled) {
    doc->windowName = QStringLiteral("Presentation%1").arg(++untitled_);
  } else {
    doc->path = path;
  }
  return adopt(doc, withWindow, untitled ? sys::FileStamp{} : stamp);
}

std::shared_ptr<PptxPresentation> PptxApplication::add(bool withWindow) {
  auto doc = std::make_shared<Document>(Package::fromParts(QStringLiteral("(new presentation)"), defaultTemplateParts()));
  doc->windowName = QStringLiteral("Presentation%1").arg(++untitled_);
  doc->saved = office::msoFalse;
  return adopt(doc, withWindow, sys::FileStamp{});
}

void PptxApplication::tellWindowListeners(const std::shared_ptr<PptxPresentation>& presentation, bool opened) {
  // A listener may add or remove listeners.
  const auto listeners = windowListeners_;
  for (const auto& [token, listener] : listeners) listener(presentation, opened);
}

std::int32_t PptxApplication::addWindowListener(WindowChange listener) {
  windowListeners_.emplace_back(++nextListener_, std::move(listener));
  return nextListener_;
}

void PptxApplication::removeWindowListener(std::int32_t token) {
  std::erase_if(windowListeners_, [&](const auto& entry) { return entry.first == token; });
}

void PptxApplication::activate(const std::shared_ptr<office::Presentation>& presentation) {
  for (auto it = windows_.begin(); it != windows_.end(); ++it) {
    if ((*it)->Presentation() == presentation) {
      auto w = *it;
      windows_.erase(it);
      windows_.push_back(w);
      return;
    }
  }
}

void PptxApplication::presentationClosed(const PptxPresentation* presentation) {
  const auto windows = windows_.size();
  std::erase_if(windows_, [&](const std::shared_ptr<PptxDocumentWindow>& w) {
    auto p = w->Presentation();
    return p.get() == presentation;
  });
  std::shared_ptr<PptxPresentation> closed;
  for (const auto& p : presentations_)
    if (p.get() == presentation) closed = p;
  std::erase_if(presentations_, [&](const auto& p) { return p.get() == presentation; });
  if (closed && windows_.size() != windows) tellWindowListeners(closed, false);
}

std::shared_ptr<office::Presentation> PptxPresentations::Item(std::int32_t index) { return app_->item(index); }

std::shared_ptr<office::Presentation> PptxPresentations::Open(const QString& FileName, std::int32_t ReadOnly,
                                                              std::int32_t Untitled, std::int32_t WithWindow) {
  return app_->open(FileName, ReadOnly != office::msoFalse, Untitled != office::msoFalse,
                    WithWindow != office::msoFalse);
}

std::shared_ptr<office::Presentation> PptxPresentations::Add(std::int32_t WithWindow) {
  return app_->add(WithWindow != office::msoFalse);
}

}  // namespace korrin::pptx
