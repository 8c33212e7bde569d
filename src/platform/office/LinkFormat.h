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
  // A linked picture's copy shown in the presentation is refreshed from a readable local image,
  // and dropped for an empty source, which so shows nothing; others only change the link.
  virtual void SetSourceFullName(const QString& source) = 0;
  // ppUpdateOptionManual or ppUpdateOptionAutomatic.
  virtual std::int32_t AutoUpdate() = 0;
  virtual void SetAutoUpdate(std::int32_t option) = 0;
  // A linked picture takes a fresh copy of its local source image; raises naming the file
  // when it cannot be read or is no image. Other links have nothing to refresh.
  virtual void Update() = 0;
};

}  // namespace korrin::office
