// GStreamer's registry, trimmed to what reads local files.
#include "LocalMediaOnly.h"

#include <QByteArray>

#include <gst/gst.h>

#include <cstring>

namespace korrin::gui {

namespace {

// The only addresses a source may read: a file, a descriptor, the application's own data.
bool LocalProtocol(const gchar* protocol) {
  for (const char* local : {"file", "fd", "appsrc"})
    if (g_ascii_strcasecmp(protocol, local) == 0) return true;
  return false;
}

// Whether an element of this factory can reach beyond this computer's files.
bool Fetches(GstElementFactory* factory) {
  const gchar* klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
  if (klass && (std::strstr(klass, "Network") || std::strstr(klass, "Adaptive"))) return true;
  if (gst_element_factory_get_uri_type(factory) == GST_URI_SRC) {
    const gchar* const* protocols = gst_element_factory_get_uri_protocols(factory);
    if (!protocols) return true;
    for (; *protocols; ++protocols)
      if (!LocalProtocol(*protocols)) return true;
  }
  return false;
}

void Drop(GstRegistry* registry, GstPluginFeature* feature) {
  if (GST_IS_ELEMENT_FACTORY(feature) && Fetches(GST_ELEMENT_FACTORY(feature)))
    gst_registry_remove_feature(registry, feature);
}

// A plugin loaded after the sweep registers its elements again.
void FeatureAdded(GstRegistry* registry, GstPluginFeature* feature, gpointer) { Drop(registry, feature); }

}  // namespace

void KeepMediaLocal() {
  static const bool done = [] {
    // Another backend (FFmpeg's) would follow the playlist itself.
    qputenv("QT_MEDIA_BACKEND", QByteArrayLiteral("gstreamer"));
    if (!gst_init_check(nullptr, nullptr, nullptr)) return true;  // no player can play at all
    GstRegistry* registry = gst_registry_get();
    g_signal_connect(registry, "feature-added", G_CALLBACK(FeatureAdded), nullptr);
    GList* features = gst_registry_get_feature_list(registry, GST_TYPE_ELEMENT_FACTORY);
    for (GList* f = features; f; f = f->next) Drop(registry, GST_PLUGIN_FEATURE(f->data));
    gst_plugin_feature_list_free(features);
    return true;
  }();
  (void)done;
}

}  // namespace korrin::gui
