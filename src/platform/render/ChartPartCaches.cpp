// The caches of a chart's references: the values, categories and names a chart keeps of the
// cells it was made from, and the literals that stand in their place.
#include "platform/render/ChartPartReaders.h"

#include <algorithm>

namespace korrin::render::chartpart {
namespace {

// The c:strCache or c:numCache below a reference, or the literal in its place.
Node cacheOf(Node ref) {
  Node cache;
  for (const char* refName : {"strRef", "numRef", "multiLvlStrRef"}) {
    if (Node r = c(ref, refName)) {
      for (const char* cacheName : {"strCache", "numCache", "multiLvlStrCache"})
        if ((cache = c(r, cacheName))) break;
      if (cache) break;
    }
  }
  if (!cache)
    for (const char* lit : {"strLit", "numLit"})
      if ((cache = c(ref, lit))) break;
  return cache;
}

}  // namespace

// The c:pt values of a cache or of one level of it, by index.
std::map<long long, QString> pointsIn(Node cache) {
  std::map<long long, QString> out;
  int n = 0;
  for (Node pt : xml::children(cache, ns::kC, "pt")) {
    if (++n > kMaxChartPoints) break;
    const long long idx = xml::toInt64(pt.attribute("idx").value(), -1);
    if (idx >= 0 && idx < kMaxChartPoints) out[idx] = QString::fromUtf8(c(pt, "v").text().get()).left(kMaxChartText);
  }
  return out;
}

// The points of a reference's cache by index; the first level of a multi-level cache.
std::map<long long, QString> cachePoints(Node ref, QString* formatCode) {
  Node cache = cacheOf(ref);
  if (formatCode) *formatCode = QString::fromUtf8(c(cache, "formatCode").text().get());
  if (Node lvl = c(cache, "lvl")) cache = lvl;
  return pointsIn(cache);
}

// How many points a reference's cache says it spans: blank cells at its end write no c:pt.
long long cacheCount(Node ref) {
  return std::clamp<long long>(xml::toInt64(val(cacheOf(ref), "ptCount"), 0), 0, kMaxChartPoints);
}

// The levels of a multi-level category cache after its first, the nearest first (eight at most).
std::vector<std::map<long long, QString>> outerLevels(Node ref) {
  std::vector<std::map<long long, QString>> out;
  const std::vector<Node> levels = xml::children(c(c(ref, "multiLvlStrRef"), "multiLvlStrCache"), ns::kC, "lvl");
  for (std::size_t k = 1; k < levels.size() && out.size() < 8; ++k)
    if (auto level = pointsIn(levels[k]); !level.empty()) out.push_back(std::move(level));
  return out;
}

}  // namespace korrin::render::chartpart
