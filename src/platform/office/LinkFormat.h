// The source of a linked picture, linked OLE object or linked media.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class LinkFormat {
 public:
  virtual ~LinkFormat() = default;
  // A file path (file: URIs decoded) or the address as stored; never opened or fetched.
  virtual QString SourceFullName() = 0;
  // For a linked picture whose new source is a readable local image, the copy shown in the
  // presentation is refreshed too; any other source only changes the link.
  virtual void SetSourceFullName(const QString& source) = 0;
  // No source: a linked picture drops its copy too and so shows nothing; other links only lose
  // their source (as an empty SetSourceFullName does, which keeps a picture's copy).
  virtual void ClearSource() { SetSourceFullName(QString()); }
  // ppUpdateOptionManual or ppUpdateOptionAutomatic.
  virtual std::int32_t AutoUpdate() = 0;
  virtual void SetAutoUpdate(std::int32_t option) = 0;
  // A linked picture takes a fresh copy of its local source image; raises naming the file
  // when it cannot be read or is no image. Other links have nothing to refresh.
  virtual void Update() = 0;
};

}  // namespace korrin::office
