// Relationships and parts released with what used them.
#include "platform/pptx/PartRelease.h"

#include "platform/AppError.h"
#include "platform/pptx/XmlNames.h"
#include "platform/zip/PackageRelationships.h"

namespace korrin::pptx::partRelease {
namespace {

// Kinds of part that other parts point at as well: never owned by the one that names them.
bool sharedKind(const std::string& type) {
  for (const char* kind : {"slideLayout", "slideMaster", "notesMaster", "theme", "slide", "font"})
    if (relTypeIs(type, kind)) return true;
  return false;
}

}  // namespace

bool usesRelId(pugi::xml_node root, const std::string& id) {
  bool used = false;
  xml::walk(root, [&](pugi::xml_node n) {
    for (pugi::xml_attribute a = n.first_attribute(); a && !used; a = a.next_attribute()) {
      const std::string_view name = a.name();
      if (id == a.value() && name.find(':') != std::string_view::npos && !name.starts_with("xmlns")) used = true;
    }
  });
  return used;
}

std::vector<pugi::xml_attribute> relAttributes(pugi::xml_node node) {
  std::vector<pugi::xml_attribute> out;
  xml::walk(node, [&](pugi::xml_node n) {
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
      const std::string_view name = a.name();
      const std::size_t colon = name.find(':');
      if (colon != std::string_view::npos && !name.starts_with("xmlns") && xml::uriOfPrefix(n, name.substr(0, colon)) == ns::kR)
        out.push_back(a);
    }
  });
  return out;
}

std::set<std::string> relIdsIn(pugi::xml_node node) {
  std::set<std::string> ids;
  for (pugi::xml_attribute a : relAttributes(node))
    if (*a.value()) ids.insert(a.value());
  return ids;
}

std::set<std::string> ownedParts(Package& package, const std::string& from) {
  std::set<std::string> owned;
  std::vector<std::string> queue{from};
  while (!queue.empty()) {
    const std::string current = queue.back();
    queue.pop_back();
    Relationships& rels = package.rels(current);
    for (const auto& r : rels.all()) {
      if (r.external || sharedKind(r.type)) continue;
      const std::string target = rels.resolve(r);
      if (target.empty() || !package.find(target) || !owned.insert(target).second) continue;
      queue.push_back(target);
    }
  }
  return owned;
}

void dropUnreferenced(Package& package, std::set<std::string> candidates) {
  bool changed = true;
  while (changed && !candidates.empty()) {
    changed = false;
    std::set<std::string> referenced;
    try {
      for (const auto& p : package.parts()) {
        const std::optional<std::string> source = zip::relsSourceOf(p->name());
        if (!source) continue;
        Relationships& rels = package.rels(*source);
        for (const auto& rel : rels.all())
          if (!rel.external) referenced.insert(Package::key(rels.resolve(rel)));
      }
    } catch (const AppError&) {
      return;  // a damaged relationships part elsewhere: keep everything rather than guess
    }
    for (auto it = candidates.begin(); it != candidates.end();) {
      if (!package.find(*it)) {
        it = candidates.erase(it);
      } else if (!referenced.count(Package::key(*it))) {
        package.contentTypes().removeOverride(*it);
        package.remove(*it);
        it = candidates.erase(it);
        changed = true;
      } else {
        ++it;
      }
    }
  }
}

void release(Package& package, const std::string& source, pugi::xml_node root, const std::set<std::string>& ids) {
  Relationships& rels = package.rels(source);
  std::set<std::string> candidates;
  for (const std::string& id : ids) {
    const Relationship* r = rels.byId(id);
    if (!r || usesRelId(root, id)) continue;
    const bool internal = !r->external && !sharedKind(r->type);
    const std::string target = internal ? rels.resolve(*r) : std::string();
    rels.remove(id);
    if (target.empty() || !package.find(target)) continue;
    candidates.insert(target);
    candidates.merge(ownedParts(package, target));
  }
  if (!candidates.empty()) dropUnreferenced(package, std::move(candidates));
}

}  // namespace korrin::pptx::partRelease
