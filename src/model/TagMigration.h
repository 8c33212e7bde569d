// The steps that bring the data tags of a presentation saved in an older tag format up to the
// current one. Each takes the presentation, changes its tags in place, reports nothing and
// never raises: a failing step is skipped and the rest is still migrated. The caller decides,
// from the stored version, which steps run and stamps the version afterwards.
#pragma once

#include <QString>

#include <memory>

namespace korrin::office {
class Presentation;
}

namespace korrin::modGlobalFunctions {

// Shapes linked to a workbook connection whose first row holds no field names get the column
// name "F<n>", n the column's position counted from the first column of the connection's range;
// then the expand flags of tables and graphs are switched off.
void UpgradeExcelConnectionTags(const std::shared_ptr<office::Presentation>& presentation);

// Tables: both expand flags off. Graphs: copy field names on, expand columns off.
void UpgradeShapeSourceTags(const std::shared_ptr<office::Presentation>& presentation);

// Tabs in the values of "MUNDARIX..." tags become line feeds, whatever the separator setting:
// on the slide master's shapes, the presentation, every slide and its shapes.
void ConvertTabSeparatedTags(const std::shared_ptr<office::Presentation>& presentation);

// The same conversion, unless the setting "2000FileFormat" is "1" (then nothing changes).
void ConvertTabSeparatedTagsIfLineFeedFormat(
    const std::shared_ptr<office::Presentation>& presentation);

// On tables and placeholders of the slides: "MUNDARIX STARTFILLINGAT" becomes
// "MUNDARIX STARTFILLINGROWAT" (same value) and "MUNDARIX STARTFILLINGCOLUMNAT" = "1".
void SplitStartFillingTags(const std::shared_ptr<office::Presentation>& presentation);

// On tables and placeholders of the slides: deletes "MUNDARIX STARTFILLINGCOLUMNAT" where it is
// the shape's only tag.
void RemoveStrayStartFillingColumnTags(const std::shared_ptr<office::Presentation>& presentation);

// The first cell of a range ("C5:F20"): the characters before its first digit as StartColumn
// ("C"), the number from that digit on as StartRow (5). Both stay as they are when the range has
// no ":" or its first cell no digit. Never raises.
void ParseRangeStartColumn(const QString& Range, QString& StartColumn, double& StartRow);

}  // namespace korrin::modGlobalFunctions
