// What a graphic frame holds besides a table: charts (with the shapes drawn on them), diagrams
// (drawn as the shapes their program stored), kept per part until the shape that draws them
// changes, and objects of other programs (drawn as the pictures they carry of themselves).
#pragma once

#include "platform/pptx/RenderSource.h"
#include "platform/render/SlidePictures.h"

#include <QRectF>
#include <QString>
#include <QTransform>

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QPainter;

namespace korrin::pptx {
class Part;
}

namespace korrin::render {

class ChartPicture;
class Theme;

// What a frame's content needs of the walk that draws it.
class FrameHost {
 public:
  enum class Drawing { OnChart, Diagram };

  virtual const pptx::RenderSource& source() const = 0;
  virtual const Theme& theme() const = 0;
  virtual void report(const QString& what) = 0;
  // The part whose relationships the frame uses.
  virtual const pptx::Part& from() const = 0;
  // Notes that the shape being drawn draws the part: what is kept of it goes with the shape's.
  virtual void uses(const std::string& partName) = 0;
  // The picture a blip of `from` names, or that a relationship of `from` points at.
  virtual Picture picture(const pptx::Part& from, pugi::xml_node blip) = 0;
  virtual Picture picture(const pptx::Part& from, const std::string& relId) = 0;
  // Whether the walk is inside a drawing of that kind already.
  virtual bool inside(Drawing kind) const = 0;
  // Draws a drawing part's shapes (their relationships its own) as members of the frame being
  // drawn: a chart's at the size the chart shows, a diagram's placed in its frame by `place`.
  virtual void drawShapes(QPainter& p, Drawing kind, const std::shared_ptr<pptx::Part>& drawing,
                          const std::vector<pugi::xml_node>& shapes, int depth, const QTransform& place) = 0;

 protected:
  ~FrameHost() = default;
};

class GraphicFrames {
 public:
  GraphicFrames();
  ~GraphicFrames();

  // The chart of a frame's a:graphicData at r, with the shapes drawn on it; false when it
  // could not be drawn (the frame stands for it).
  bool drawChart(QPainter& p, FrameHost& host, pugi::xml_node gd, const QRectF& r);
  // A diagram drawn as the shapes its program stored, at depth in the walk, placed in its frame
  // by `place`; false when none were stored.
  bool drawDiagram(QPainter& p, FrameHost& host, pugi::xml_node gd, int depth, const QTransform& place);

  // An object of another program as the picture of itself it carries, stretched over r; false
  // when it carries none that can be drawn.
  bool drawObject(QPainter& p, FrameHost& host, pugi::xml_node shape, const QRectF& r);

  void forget(const std::string& partName);
  void clear();

 private:
  void drawChartShapes(QPainter& p, FrameHost& host, const std::shared_ptr<pptx::Part>& chart, const QRectF& r);
  const pugi::xml_document& drawing(FrameHost& host, const std::shared_ptr<pptx::Part>& part, const char* uri);

  std::map<std::string, std::shared_ptr<ChartPicture>> charts_;         // by part name
  std::map<std::string, std::shared_ptr<pugi::xml_document>> drawings_;  // by drawing part name
};

}  // namespace korrin::render
