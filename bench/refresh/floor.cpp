// The floor of the open-fill-save road: reads (inflates) every entry of a package, parses
// every XML part with pugixml, serialises the parts a refresh changes (the slides) and writes
// the package: the changed parts deflated anew, the others copied with their compressed bytes.
// Usage: refresh_floor IN.pptx OUT.pptx (floor_main.cpp; the start-up floor runs the same road).
#include "Floor.h"

#include <pugixml.hpp>
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool endsWith(const std::string& s, const char* tail) {
  const std::size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

bool changedByRefresh(const std::string& name) {
  return name.rfind("ppt/slides/slide", 0) == 0 && endsWith(name, ".xml");
}

struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, std::size_t size) override { out.append(static_cast<const char*>(data), size); }
};

}  // namespace

int RunFloor(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s IN.pptx OUT.pptx\n", argv[0]);
    return 2;
  }
  {
    std::ifstream in(argv[1], std::ios::binary);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    if (!in || !out) return 1;
  }
  int err = 0;
  zip_t* z = zip_open(argv[2], 0, &err);
  if (!z) return 1;
  const zip_int64_t n = zip_get_num_entries(z, 0);
  std::vector<std::string> keep;  // buffers libzip reads at close: never moved
  keep.reserve(static_cast<std::size_t>(n));
  std::size_t parsed = 0;
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0) return 1;
    std::string data(static_cast<std::size_t>(st.size), '\0');
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    if (!f || zip_fread(f, data.data(), st.size) != static_cast<zip_int64_t>(st.size)) return 1;
    zip_fclose(f);
    const std::string name = st.name;
    if (!endsWith(name, ".xml") && !endsWith(name, ".rels")) continue;
    pugi::xml_document doc;
    if (!doc.load_buffer(data.data(), data.size(), pugi::parse_default | pugi::parse_ws_pcdata_single)) return 1;
    ++parsed;
    if (!changedByRefresh(name)) continue;
    StringWriter w;
    doc.save(w, "", pugi::format_raw);
    keep.push_back(std::move(w.out));
    zip_source_t* src = zip_source_buffer(z, keep.back().data(), keep.back().size(), 0);
    if (!src || zip_file_replace(z, static_cast<zip_uint64_t>(i), src, 0) != 0) return 1;
  }
  if (zip_close(z) != 0) return 1;
  std::printf("%zu XML parts parsed, %zu written\n", parsed, keep.size());
  return 0;
}
