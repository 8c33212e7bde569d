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
  virtual void SetSourceFullName(const QString& source) = 0;
};

}  // namespace korrin::office
