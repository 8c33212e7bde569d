// One open presentation over its Document.
#pragma once

#include "platform/office/Presentation.h"
#include "platform/pptx/Document.h"

namespace korrin::sys {
struct FileStamp;
}

namespace korrin::pptx {

class PptxApplication;
class PptxDocumentWindow;

class PptxPresentation : public office::Presentation,
                         public std::enable_shared_from_this<PptxPresentation> {
 public:
  PptxPresentation(std::shared_ptr<Document> doc, std::weak_ptr<PptxApplication> app)
      : doc_(std::move(doc)), app_(std::move(app)) {}

  std::shared_ptr<office::Application> Application() override;
  QString FullName() override;
  QString Name() override;
  QString Path() override;
  std::int32_t ReadOnly() override;
  std::int32_t Saved() override;
  void SetSaved(std::int32_t saved) override;
  void Save() override;
  void SaveCopyAs(const QString& FileName, std::int32_t FileFormat, std::int32_t EmbedTrueTypeFonts) override;
  void Close() override;
  void ReleaseRemovedPartNames() override;
  std::shared_ptr<office::Tags> Tags() override;
  std::shared_ptr<office::Slides> Slides() override;
  std::shared_ptr<office::Master> SlideMaster() override;
  std::shared_ptr<office::Designs> Designs() override;
  std::int32_t HasTitleMaster() override;
  std::shared_ptr<office::PageSetup> PageSetup() override;
  std::shared_ptr<office::SlideShowSettings> SlideShowSettings() override;
  std::shared_ptr<office::SlideShowWindow> SlideShowWindow() override;
  std::shared_ptr<office::DocumentWindow> Window() override;
  std::int32_t AddChangeListener(office::ChangeListener listener) override;
  void RemoveChangeListener(std::int32_t handle) override;

  const std::shared_ptr<Document>& document() const { return doc_; }
  void setWindow(std::shared_ptr<PptxDocumentWindow> window) { window_ = std::move(window); }

 private:
  void check(const char* member);

  std::shared_ptr<Document> doc_;
  std::weak_ptr<PptxApplication> app_;
  std::shared_ptr<PptxDocumentWindow> window_;
  // The file as this presentation read it or last wrote it; shared, so that the header needs
  // no more than its name.
  std::shared_ptr<sys::FileStamp> stamp_;

 public:
  // Whether the file at the presentation's path is no longer the one it read or last wrote:
  // someone else saved over it since. Save then refuses, so that their work is not lost.
  bool fileChangedSince();
  // The stamp Save compares with. The host sets it to the file as it is now once the user has
  // chosen to replace the other version, and back when a Save As fails.
  sys::FileStamp fileStamp() const;
  void setFileStamp(const sys::FileStamp& stamp);

 private:
  sys::FileStamp stampOfWritten(const sys::FileStamp& written) const;

 public:
  // Save As: the presentation takes the new file's name before the save event is raised, so a
  // handler's Save writes there (replacing the file there as it is now); the host gives the old
  // name back when the save fails.
  void setFileName(const QString& path, bool readOnly);
};

}  // namespace korrin::pptx
