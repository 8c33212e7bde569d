// Builds real .pptx files in code: masters, layouts, slides, placeholders with bullets,
// text boxes, groups, tables, pictures, links, OLE objects, controls, notes and tags.
#pragma once

#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace korrin::test {

using TagList = std::vector<std::pair<QString, QString>>;

struct Para {
  QString text;       // char 11 becomes a:br
  int level = 0;
  int bullet = 0;     // in the paragraph's a:pPr: 1 a:buChar, -1 a:buNone, 0 nothing
  QString hyperlink;  // an external link on the runs
};

struct ShapeSpec {
  enum class Kind {
    TextBox, AutoShape, Placeholder, Picture, LinkedPicture, Group, Table, Chart,
    EmbeddedOle, LinkedOle, Media, Control, Connector
  };
  Kind kind = Kind::TextBox;
  QString name;
  double x = 72, y = 72, w = 216, h = 72;  // points
  bool noXfrm = false;  // a placeholder taking its box from the layout
  bool hidden = false;
  TagList tags;
  std::vector<Para> paras;
  int listStyleBullet = 0;  // a:lstStyle/a:lvl1pPr of the shape: 1 buChar, -1 buNone
  QString phType;           // "" writes no type (the schema's "obj")
  int phIdx = -1;
  std::vector<ShapeSpec> children;          // group members
  double chX = 0, chY = 0, chW = -1, chH = -1;  // a group's child space; chW < 0: its own box
  // Table rows. For a chart: a header row (a corner, then the series names) and one row per
  // category (the category, then a value per series); with it the chart is a bar chart
  // with an embedded workbook (a second sheet "Notes", the values formatted valueFormat).
  std::vector<std::vector<QString>> cells;
  std::string valueFormat = "0.0";          // a chart's value format (XML-escaped)
  std::string cellProps;                    // raw XML inside every cell's a:tcPr
  QString target;   // the stored link target (linked picture, linked OLE, media)
  QString progId;   // OLE objects
  QString classId;  // ActiveX controls
  TagList controlProps;  // a control's stored properties; none given: "URL" = target
  bool alternateContent = false;  // wrapped in mc:AlternateContent (a p14 choice and a fallback)
  std::string extraNvPr;          // raw XML appended inside p:nvPr

  static ShapeSpec textBox(const QString& name, const QString& text);
  static ShapeSpec placeholder(const QString& type, int idx, const QString& text);
  static ShapeSpec group(const QString& name, std::vector<ShapeSpec> children);
  static ShapeSpec table(const QString& name, std::vector<std::vector<QString>> rows);
  static ShapeSpec of(Kind kind, const QString& name);
  ShapeSpec& at(double x, double y, double w, double h);
  ShapeSpec& tag(const QString& name, const QString& value);
};

struct SlideSpec {
  QString layout = QStringLiteral("Title and Content");
  std::vector<ShapeSpec> shapes;
  TagList tags;
  bool hidden = false;
  int advClick = -1;  // -1: no attribute
  long long advTm = -1;
  bool transitionAlternateContent = false;
  QString notes;
  std::string extraXml;  // raw XML appended to p:sld (an extLst...)
  ShapeSpec& add(ShapeSpec s) {
    shapes.push_back(std::move(s));
    return shapes.back();
  }
  SlideSpec& tag(const QString& name, const QString& value) {
    tags.emplace_back(name, value);
    return *this;
  }
};

struct LayoutSpec {
  QString name;
  QString type;
  std::vector<ShapeSpec> shapes;
  TagList tags;
};

struct MasterSpec {
  QString name;
  std::vector<ShapeSpec> shapes;
  std::vector<LayoutSpec> layouts;
  TagList tags;
  int bodyBullet = 1;   // txStyles/bodyStyle lvl1 and lvl2: 1 buChar, -1 buNone, 0 nothing
  int otherBullet = 0;  // txStyles/otherStyle lvl1
};

class PresentationBuilder {
 public:
  // One master ("Office Theme") with title, body, date, footer and number placeholders and
  // the layouts "Title Slide", "Title and Content" and "Blank".
  PresentationBuilder();

  MasterSpec& master(int index = 0) { return masters_[static_cast<std::size_t>(index)]; }
  // A second design with the same layouts under other names.
  MasterSpec& addMaster(const QString& name);
  SlideSpec& addSlide(const QString& layout = QStringLiteral("Title and Content"));
  SlideSpec& slide(int index) { return slides_[static_cast<std::size_t>(index)]; }

  TagList presentationTags;
  int firstSlideNumber = 1;
  std::string showPrXml;  // the p:showPr element of presProps.xml, "" for none
  std::string presentationExtLst;
  int defaultTextBullet = 0;

  // A part the model does not know; with relType it is linked from the presentation.
  void addPart(const std::string& name, const std::string& bytes, const std::string& contentType,
               const std::string& relType = {});
  std::vector<std::pair<std::string, std::string>> parts() const;
  void save(const QString& path) const;

  // The embedded workbook of a chart built from rows as ShapeSpec::cells takes them.
  static std::string chartWorkbook(const std::vector<std::vector<QString>>& rows,
                                   const std::string& valueFormat = "0.0");
  // A 1x1 PNG.
  static std::string pngBytes();

 private:
  std::vector<MasterSpec> masters_;
  std::vector<SlideSpec> slides_;
  struct Extra {
    std::string name, bytes, contentType, relType;
  };
  std::vector<Extra> extras_;
};

}  // namespace korrin::test
