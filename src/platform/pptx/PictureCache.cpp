// Refreshing and reading the embedded copy of a linked picture.
#include "platform/pptx/PictureCache.h"

#include "platform/AppError.h"
#include "platform/pptx/PartRelease.h"
#include "platform/pptx/XmlNames.h"

#include "platform/system/RegularFile.h"

namespace korrin::pptx::pictureCache {
namespace {

bool reportFailure(bool raise, const QString& source, std::int32_t number, const QString& path, const QString& what) {
  if (raise) throw AppError(number, source, QStringLiteral("%1 : %2 (%3)").arg(source, what, path));
  return false;
}

// The old copy goes once nothing in the package points at it any more.
void dropUnused(const ContainerRef& ref, const std::string& relId) {
  partRelease::release(ref.doc->package(), ref.part->name(), ref.root(), {relId});
}

}  // namespace

std::optional<Embedded> embed(const ContainerRef& ref, const QString& path, bool raise, const QString& source) {
  auto fail = [&](std::int32_t number, const QString& what) -> std::optional<Embedded> {
    reportFailure(raise, source, number, path, what);
    return std::nullopt;
  };
  if (!path.startsWith(u'/'))
    return fail(kErrFileNotFound, QStringLiteral("The picture file was not found."));
  // By the name's own bytes, which need not be UTF-8.
  sys::RegularFile file(path);
  switch (file.problem()) {
    case sys::RegularFile::Problem::None: break;
    case sys::RegularFile::Problem::CannotOpen:
    case sys::RegularFile::Problem::CannotExamine:
      return fail(kErrPermissionDenied, QStringLiteral("The picture file cannot be read."));
    default:
      return fail(kErrFileNotFound, QStringLiteral("The picture file was not found."));
  }
  QByteArray data;
  switch (file.readAll(image::kMaxBytes, data)) {
    case sys::RegularFile::Read::Whole: break;
    case sys::RegularFile::Read::TooLarge:
      return fail(kErrInvalidPicture, QStringLiteral("The picture file is too large."));
    case sys::RegularFile::Read::Failed:
      return fail(kErrPermissionDenied, QStringLiteral("The picture file cannot be read."));
  }
  const std::string bytes(data.constData(), static_cast<std::size_t>(data.size()));
  const auto kind = image::sniff(bytes);
  if (!kind)
    return fail(kErrInvalidPicture,
                QStringLiteral("The file is no PNG, JPEG, GIF or BMP picture of a usable size."));

  Package& pkg = ref.doc->package();
  const std::string name = pkg.uniqueName("ppt/media/image", "." + kind->extension);
  pkg.create(name, bytes);
  pkg.contentTypes().assign(name, kind->contentType);
  const std::string rid = pkg.rels(ref.part->name()).add(rel::type("image"), name);
  return Embedded{rid, *kind};
}

bool refresh(const ContainerRef& ref, const std::vector<pugi::xml_node>& blips, const QString& path, bool raise,
             const QString& source) {
  auto made = embed(ref, path, raise, source);
  if (!made) return false;
  const std::string& rid = made->relId;
  std::vector<std::string> old;
  for (pugi::xml_node blip : blips) {
    if (pugi::xml_attribute a = xml::attr(blip, ns::kR, "embed")) old.emplace_back(a.value());
    xml::setAttr(blip, ns::kR, "embed", "r", rid.c_str());
  }
  for (const auto& id : old)
    if (id != rid) dropUnused(ref, id);
  ref.doc->touchInsideShape(*ref.part);
  return true;
}

void clear(const ContainerRef& ref, const std::vector<pugi::xml_node>& blips) {
  std::vector<std::string> old;
  for (pugi::xml_node blip : blips) {
    if (pugi::xml_attribute a = xml::attr(blip, ns::kR, "embed")) {
      old.emplace_back(a.value());
      blip.remove_attribute(a);
    }
  }
  if (old.empty()) return;
  for (const auto& id : old) dropUnused(ref, id);
  ref.doc->touchInsideShape(*ref.part);
}

std::optional<ImageInfo> embedded(const ContainerRef& ref, pugi::xml_node blip) {
  pugi::xml_attribute a = xml::attr(blip, ns::kR, "embed");
  if (!a) return std::nullopt;
  Package& pkg = ref.doc->package();
  auto part = pkg.find(pkg.rels(ref.part->name()).targetPart(a.value()));
  if (!part || pkg.sizeOf(*part) > static_cast<std::uint64_t>(image::kMaxBytes)) return std::nullopt;
  // The header is enough; a JPEG may need more than the first bytes to reach its frame.
  return image::sniff(pkg.bytes(*part));
}

}  // namespace korrin::pptx::pictureCache
