// Metafile previews (EMF, WMF), as linked and embedded objects and some pictures carry them.
// Qt reads neither: LibreOffice headless, when installed, converts them to pictures on a
// thread of its own, up to 64 in one start of the converter, each distinct metafile once for
// the life of the process. Until its picture is ready a metafile is drawn as its frame.
#pragma once

#include <QImage>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QObject;

namespace korrin::render::metafile {

// True for the bytes of an EMF or WMF file.
bool looksLike(std::string_view bytes);

// Queues those of `files` not converted (or tried) before; returns at once.
void prepare(const std::vector<std::string>& files);

// The picture of a metafile, queued for conversion when it was neither converted nor tried;
// null while it waits (*pending is then true), when there is no converter or it failed (a
// failure is not tried again).
QImage picture(const std::string& bytes, bool* pending = nullptr);

// Calls fn on context's thread, through its event loop, once what is queued now has been
// converted (soon when nothing is); not when context is gone by then.
void whenConverted(QObject* context, std::function<void()> fn);

// Waits until nothing is queued or being converted: for what draws a slide once (a tool, a
// test) and may wait for the pictures.
void waitUntilConverted();

// Off: no converter is started; a metafile not converted before is drawn as its frame.
void setConversionEnabled(bool enabled);

}  // namespace korrin::render::metafile
