// The pictures a slide draws (raster, SVG and metafile), decoded once per part with their
// sizes checked before decoding, and how a picture is drawn cropped into its frame.
#pragma once

#include "platform/pptx/RenderSource.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <pugixml.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QPainter;
class QSvgRenderer;

namespace korrin::pptx {
class Part;
}

namespace korrin::render {

struct Picture {
  QImage image;
  std::shared_ptr<QSvgRenderer> svg;
  bool pending = false;  // a metafile still being converted: drawn as its frame for now
  bool valid() const;
};

class SlidePictures {
 public:
  // report: each picture that cannot be drawn, and why.
  explicit SlidePictures(std::function<void(const QString&)> report);

  // The picture an a:blip names through the relationships of `from`; partName: the part it
  // is in ("" when the blip names none). A metafile still being converted is asked again
  // at the next call.
  Picture load(const pptx::RenderSource& src, const pptx::Part& from, pugi::xml_node blip, std::string& partName);
  // The same for the picture a relationship of `from` points at.
  Picture load(const pptx::RenderSource& src, const pptx::Part& from, const std::string& relId, std::string& partName,
               bool svg = false);
  void forget(const std::string& partName) { pictures_.erase(partName); }
  void clear() { pictures_.clear(); }

 private:
  Picture decode(const pptx::RenderSource& src, const std::string& bytes, bool svg, const std::string& name);
  void prepareMetafiles(const pptx::RenderSource& src);

  std::function<void(const QString&)> report_;
  std::map<std::string, Picture> pictures_;  // by part name
  bool metafilesPrepared_ = false;
};

// The a:srcRect of a blip fill as fractions of the picture (negative: room beyond its edge).
QRectF pictureCrop(pugi::xml_node blipFill);
// The crop of the picture stretched over rect.
void drawPicture(QPainter& p, const Picture& pic, const QRectF& crop, const QRectF& rect);

}  // namespace korrin::render
