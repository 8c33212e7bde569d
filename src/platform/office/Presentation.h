// One open presentation.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

#include "platform/office/ChangeNotification.h"

namespace korrin::office {

class Application;
class Tags;
class Slides;
class Master;
class Designs;
class PageSetup;
class SlideShowSettings;
class SlideShowWindow;
class DocumentWindow;

class Presentation {
 public:
  virtual ~Presentation() = default;
  virtual std::shared_ptr<office::Application> Application() = 0;
  // The path, or the window name ("Presentation1") of a presentation that has none.
  virtual QString FullName() = 0;
  virtual QString Name() = 0;
  // The folder, "" when the presentation has no file.
  virtual QString Path() = 0;
  virtual std::int32_t ReadOnly() = 0;
  virtual std::int32_t Saved() = 0;
  virtual void SetSaved(std::int32_t saved) = 0;
  virtual void Save() = 0;
  // Writes a copy; FullName, Name and Saved stay as they are.
  virtual void SaveCopyAs(const QString& FileName, std::int32_t FileFormat = 11,
                          std::int32_t EmbedTrueTypeFonts = -2) = 0;
  virtual void Close() = 0;
  // Not a member of the presentation program's model: frees the names of the parts removed
  // since the file was read, as they are free in a copy written and read back. A copy made in
  // place of that round trip names the parts it adds as such a copy names them.
  virtual void ReleaseRemovedPartNames() {}
  virtual std::shared_ptr<office::Tags> Tags() = 0;
  virtual std::shared_ptr<office::Slides> Slides() = 0;
  virtual std::shared_ptr<office::Master> SlideMaster() = 0;
  virtual std::shared_ptr<office::Designs> Designs() = 0;
  // Always msoFalse for this file format.
  virtual std::int32_t HasTitleMaster() = 0;
  virtual std::shared_ptr<office::PageSetup> PageSetup() = 0;
  virtual std::shared_ptr<office::SlideShowSettings> SlideShowSettings() = 0;
  // Raises when no show of this presentation is running.
  virtual std::shared_ptr<office::SlideShowWindow> SlideShowWindow() = 0;
  // The window showing it, nullptr when it was opened without one.
  virtual std::shared_ptr<office::DocumentWindow> Window() = 0;
  // Change notification for the host; returns a handle for RemoveChangeListener.
  virtual std::int32_t AddChangeListener(ChangeListener listener) = 0;
  virtual void RemoveChangeListener(std::int32_t handle) = 0;
};

}  // namespace korrin::office
