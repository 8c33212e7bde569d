// Pointing linked pictures, linked OLE objects, media, web browser and media player shapes at a
// new file or address taken from a data value.
#pragma once

#include <QString>

#include <memory>

namespace korrin::office {
class Presentation;
class Shape;
}  // namespace korrin::office

namespace korrin::modGlobalFunctions {

// presentation: the presentation being filled (the caller knows it; no "active presentation"
// lookup); when nullptr, the open presentation named PresentationFullName, else the active one.
// PresentationFullName serves relative paths. SlideNumber 0 addresses the slide master.
// True only when a linked picture, OLE object or media clip took its new source in run-time
// mode. Never raises: failures go to the debug log. Outside a show a linked picture whose value
// gives no picture (no value, no readable file, no image) shows none; the report of why names
// Record (where a BLOB value came from), when given, instead of the file.
bool FillLinkedObject(const std::shared_ptr<office::Presentation>& presentation,
                      const QString& PresentationFullName, double SlideNumber, double ShapeNumber,
                      const QString& Value, bool HideOnError, bool RunTime, const QString& Record = {});

// Where a BLOB value came from, as the report of a picture it gives none names it.
QString BlobRecord(const QString& Column, double Row, const QString& Connection);

// The same for a shape of any container; during a show a web browser is not navigated.
bool FillLinkedObjectShape(const QString& PresentationFullName,
                           const std::shared_ptr<office::Shape>& Shape, const QString& Value,
                           bool HideOnError, bool RunTime, const QString& Record = {});

}  // namespace korrin::modGlobalFunctions
