// One part of a package: where its bytes come from, and its XML tree once parsed.
#pragma once

#include "platform/zip/ZipReader.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace korrin::pptx {

class Part {
 public:
  explicit Part(std::string name) : name_(std::move(name)) {}

  // The entry name without a leading slash ("ppt/slides/slide1.xml").
  const std::string& name() const { return name_; }
  bool removed() const { return removed_; }
  bool dirty() const { return dirty_; }
  bool parsed() const { return xml_ != nullptr; }
  // Counts the changes made through the package (touch, replaced bytes).
  std::uint64_t changes() const { return changes_; }
  // Counts the changes that may have added, removed, moved or renamed elements outside any
  // one shape, or given the part a new tree: all but those made inside one shape's element.
  std::uint64_t treeChanges() const { return treeChanges_; }

 private:
  friend class Package;
  std::string name_;
  bool removed_ = false;
  bool dirty_ = false;
  std::uint64_t changes_ = 0;
  std::uint64_t treeChanges_ = 0;
  // Bytes as stored in an archive (this package's, or another's after a copy)...
  std::shared_ptr<zip::ZipReader> archive_;
  zip::Entry entry_;
  // ...or held in memory (new parts, replaced data).
  std::optional<std::string> bytes_;
  // The inflated bytes a tree read from the archive was parsed in: its text points into them.
  zip::Bytes treeBytes_;
  std::unique_ptr<pugi::xml_document> xml_;
};

}  // namespace korrin::pptx
