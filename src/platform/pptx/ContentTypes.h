// [Content_Types].xml: the content type of every part, by override or by extension.
#pragma once

#include <pugixml.hpp>

#include <string>

namespace korrin::pptx {

class Package;

class ContentTypes {
 public:
  explicit ContentTypes(Package& package) : package_(package) {}
  // "" when neither an override nor a default names the part.
  std::string typeOf(const std::string& partName);
  void setOverride(const std::string& partName, const std::string& contentType);
  void removeOverride(const std::string& partName);
  // Gives the part its type: by the extension's default when that matches, else an override.
  void assign(const std::string& partName, const std::string& contentType);

 private:
  pugi::xml_node root();
  Package& package_;
};

namespace ct {
inline constexpr const char* kTags = "application/vnd.openxmlformats-officedocument.presentationml.tags+xml";
inline constexpr const char* kSlide = "application/vnd.openxmlformats-officedocument.presentationml.slide+xml";
inline constexpr const char* kNotesSlide =
    "application/vnd.openxmlformats-officedocument.presentationml.notesSlide+xml";
inline constexpr const char* kNotesMaster =
    "application/vnd.openxmlformats-officedocument.presentationml.notesMaster+xml";
inline constexpr const char* kSlideLayout =
    "application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml";
inline constexpr const char* kRels = "application/vnd.openxmlformats-package.relationships+xml";
inline constexpr const char* kPresProps =
    "application/vnd.openxmlformats-officedocument.presentationml.presProps+xml";
}  // namespace ct

}  // namespace korrin::pptx
