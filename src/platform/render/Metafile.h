// Metafile previews (EMF, WMF), as linked and embedded objects and some pictures carry them.
// Qt reads neither: LibreOffice headless, when installed, converts them to pictures, all of
// a presentation's at once and each distinct metafile once for the life of the process.
#pragma once

#include <QImage>

#include <string>
#include <string_view>
#include <vector>

namespace korrin::render::metafile {

// True for the bytes of an EMF or WMF file.
bool looksLike(std::string_view bytes);

// Converts those of `files` not converted (or tried) before, in one run of the converter.
void prepare(const std::vector<std::string>& files);

// The picture of a metafile, converting it when prepare() has not; null when there is no
// converter or it failed (a failure is not tried again).
QImage picture(const std::string& bytes);

// Off: no converter is started; a metafile not converted before is drawn as its frame.
void setConversionEnabled(bool enabled);

}  // namespace korrin::render::metafile
