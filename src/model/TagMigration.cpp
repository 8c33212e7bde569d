// The tag-format migration steps run on presentations saved by earlier versions.
#include "model/TagMigration.h"
#include "common/ErrorHandling.h"
#include "model/ShapeTagNames.h"

#include "common/Settings.h"
#include "common/TagNumber.h"
#include "connections/clsConnection.h"
#include "model/clsshape.h"
#include "platform/format/Conversions.h"
#include "platform/format/Value.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Master.h"
#include "platform/office/Presentation.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/Tags.h"
#include "platform/workbook/CellRange.h"

#include <QSet>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace korrin::modGlobalFunctions {
namespace {

using namespace shapetags;

const QString kConnectionPrefix = QString::fromUtf16(clsConnection::kRecordTagPrefix);
const QString kOwnTagPrefix = QStringLiteral("MUNDARIX");
const QString kStartFillingAt = QStringLiteral("MUNDARIX STARTFILLINGAT");

using ShapePtr = std::shared_ptr<office::Shape>;
using TagsPtr = std::shared_ptr<office::Tags>;

// The top-level shapes of a slide or master; a shape that cannot be reached is left out.
std::vector<ShapePtr> ShapesOf(const std::shared_ptr<office::ShapeContainer>& container) {
  std::vector<ShapePtr> shapes;
  std::shared_ptr<office::Shapes> all;
  std::int32_t count = 0;
  try {
    all = container->Shapes();
    count = all->Count();
  } catch (...) {
    return shapes;
  }
  for (std::int32_t i = 1; i <= count; ++i) {
    IgnoringErrors([&] {
      if (auto shape = all->Item(i)) shapes.push_back(std::move(shape));
    });
  }
  return shapes;
}

// Every slide from the first to the last; a slide that cannot be reached is passed over.
void ForEachSlide(const std::shared_ptr<office::Presentation>& presentation,
                  const std::function<void(const std::shared_ptr<office::Slide>&)>& visit) {
  std::shared_ptr<office::Slides> slides;
  std::int32_t count = 0;
  try {
    slides = presentation->Slides();
    count = slides->Count();
  } catch (...) {
    return;
  }
  for (std::int32_t i = 1; i <= count; ++i) {
    std::shared_ptr<office::Slide> slide;
    try {
      slide = slides->Item(i);
    } catch (...) {
      continue;
    }
    if (slide) visit(slide);
  }
}

void ForEachSlideShape(const std::shared_ptr<office::Presentation>& presentation,
                       const std::function<void(const ShapePtr&)>& visit) {
  ForEachSlide(presentation, [&visit](const std::shared_ptr<office::Slide>& slide) {
    for (const ShapePtr& shape : ShapesOf(slide)) visit(shape);
  });
}

// Reads a shape's settings; nothing when its tags cannot be read, so that a half-read shape is
// never written back.
std::optional<clsshape> ReadShape(const ShapePtr& shape) {
  std::optional<clsshape> settings(std::in_place);
  try {
    settings->ShapeItem(shape);
  } catch (...) {
    return std::nullopt;
  }
  return settings;
}

// A commit rewrites the shape's tags from pending values only: stage every setting the shape
// carries a tag for, so that what a step does not mean to change is written back as it was.
void StageStoredSettings(clsshape& settings) {
  const TagsPtr tags = settings.ShapeItem()->Tags();
  QSet<QString> present;
  const std::int32_t count = tags->Count();
  for (std::int32_t i = 1; i <= count; ++i) present.insert(tags->Name(i));
  auto has = [&present](const QString& name) { return present.contains(name); };
  auto number = [&tags](const QString& name) { return fmt::CDbl(fmt::Value(tags->Item(name))); };

  if (has(kColumnTag)) settings.NewConnectionTagNumber(settings.ConnectionTagNumber());
  if (has(kColumnName)) settings.NewColumnName(settings.columnname());
  if (has(kColumnRow)) settings.NewRow(settings.Row());
  if (has(kDateFormat)) settings.NewDateFormat(settings.DateFormat());
  if (has(kObjectFolder)) settings.NewObjectFolder(settings.ObjectFolder());
  if (has(kObjectExtension)) settings.NewObjectExtension(settings.ObjectExtension());
  if (has(kFormat)) settings.NewFormat(settings.Format());
  if (has(kCopyFieldNames)) settings.NewCopyFieldNames(number(kCopyFieldNames));
  if (has(kExpandRows)) settings.NewExpandRows(number(kExpandRows));
  if (has(kExpandColumns)) settings.NewExpandColumns(number(kExpandColumns));
  if (has(kStartFillingRowAt)) settings.NewStartFillingRowAt(tags->Item(kStartFillingRowAt));
  if (has(kStartFillingColumnAt)) {
    settings.NewStartFillingColumnAt(tags->Item(kStartFillingColumnAt));
  }
  std::vector<QString> formats;
  settings.GetTableformats(formats);
  settings.NewTableFormat(formats);
}

// Column letters as a number ("A" 1, "Z" 26, "AA" 27); the "$" of an absolute reference is
// ignored. Nothing for anything but the letters of a sheet column.
std::optional<std::int64_t> ColumnNumber(QString letters) {
  letters.remove(QLatin1Char('$'));
  const std::int32_t index = workbook::parseColumnLetters(letters.toLatin1().toStdString());
  if (index < 0) return std::nullopt;
  return index + 1;
}

// "F" and the old column's position counted from the start column; nothing when either is not
// a column or the position lies outside the 16-bit range.
std::optional<QString> FieldColumnName(const QString& oldName, const QString& startColumn) {
  const auto column = ColumnNumber(oldName);
  const auto start = ColumnNumber(startColumn);
  if (!column || !start) return std::nullopt;
  const std::int64_t position = *column - *start + 1;
  if (position < std::numeric_limits<std::int16_t>::min() ||
      position > std::numeric_limits<std::int16_t>::max()) {
    return std::nullopt;
  }
  return QStringLiteral("F") + QString::number(position);
}

// A shape can be rewritten only with a source type the commit knows: with any other, the commit
// would delete the shape's tags and write none back.
bool RewritableSourceType(std::int32_t type) {
  return type >= clsshape::kClock && type <= clsshape::kTable;
}

void RenameWorkbookColumns(const std::shared_ptr<office::Presentation>& presentation,
                           const QString& connectionNumber, const QString& startColumn) {
  ForEachSlideShape(presentation, [&](const ShapePtr& shape) {
    auto settings = ReadShape(shape);
    if (!settings || !settings->KorrinEnabled()) return;
    if (settings->ConnectionTagNumber() != connectionNumber) return;
    const std::int32_t type = settings->SourceType();
    if (!RewritableSourceType(type)) return;
    IgnoringErrors([&] {
      StageStoredSettings(*settings);
      settings->SourceType(type);
      if (const auto name = FieldColumnName(settings->columnname(), startColumn)) {
        settings->NewColumnName(*name);
      }
      settings->NewConnectionTagNumber(connectionNumber);
      settings->SetShapeTags();
    });
  });
}

// Table: both expand flags off. Graph: expand columns off, and with copyFieldNames the copy
// flag on.
void ResetExpandFlags(const std::shared_ptr<office::Presentation>& presentation,
                      bool copyFieldNames) {
  ForEachSlideShape(presentation, [copyFieldNames](const ShapePtr& shape) {
    auto settings = ReadShape(shape);
    if (!settings || !settings->KorrinEnabled()) return;
    IgnoringErrors([&] {
      if (settings->SourceType() == clsshape::kTable) {
        StageStoredSettings(*settings);
        settings->SourceType(clsshape::kTable);
        settings->NewExpandRows(0);
        settings->NewExpandColumns(0);
        settings->SetShapeTags();
      }
    });
    IgnoringErrors([&] {
      if (settings->SourceType() == clsshape::kGraph) {
        StageStoredSettings(*settings);
        settings->SourceType(clsshape::kGraph);
        if (copyFieldNames) settings->NewCopyFieldNames(-1);
        settings->NewExpandColumns(0);
        settings->SetShapeTags();
      }
    });
  });
}

// Walks downwards: a re-added tag goes to the end, beyond the indices still to be visited.
void ConvertTags(const TagsPtr& tags) {
  if (!tags) return;
  std::int32_t count = 0;
  try {
    count = tags->Count();
  } catch (...) {
    return;
  }
  const QChar tab(u'\t');
  for (std::int32_t i = count; i >= 1; --i) {
    try {
      const QString value = tags->Value(i);
      if (!value.contains(tab)) continue;
      const QString name = tags->Name(i);
      if (!name.startsWith(kOwnTagPrefix)) continue;
      QString converted = value;
      converted.replace(tab, QChar(u'\n'));
      tags->Delete(name);
      tags->Add(name, converted);
    } catch (...) {
    }
  }
}

void ConvertShapeTags(const std::shared_ptr<office::ShapeContainer>& container) {
  for (const ShapePtr& shape : ShapesOf(container)) {
    IgnoringErrors([&] {
      ConvertTags(shape->Tags());
    });
  }
}

// The shapes steps 7 and 8 look at: tables and placeholders of the slides. This file format
// has no title master, so there are none of its shapes to visit.
void ForEachStartCellShape(const std::shared_ptr<office::Presentation>& presentation,
                           const std::function<void(const TagsPtr&)>& visit) {
  ForEachSlideShape(presentation, [&visit](const ShapePtr& shape) {
    try {
      const std::int32_t type = shape->Type();
      if (type != office::msoTable && type != office::msoPlaceholder) return;
      visit(shape->Tags());
    } catch (...) {
    }
  });
}

}  // namespace

void ParseRangeStartColumn(const QString& Range, QString& StartColumn, double& StartRow) {
  try {
    const qsizetype colon = Range.indexOf(QLatin1Char(':'));
    if (colon < 0) return;
    const QString firstCell = Range.left(colon);
    for (qsizetype i = 0; i < firstCell.size(); ++i) {
      if (!firstCell.at(i).isDigit()) continue;
      const double row = fmt::Val(firstCell.mid(i, 255));
      StartColumn = firstCell.left(i);
      StartRow = row;
      return;
    }
  } catch (...) {
  }
}

void UpgradeExcelConnectionTags(const std::shared_ptr<office::Presentation>& presentation) {
  if (!presentation) return;
  try {
    QString presentationName;
    IgnoringErrors([&] {
      presentationName = presentation->FullName();
    });
    TagsPtr tags;
    std::int32_t count = 0;
    IgnoringErrors([&] {
      tags = presentation->Tags();
      count = tags->Count();
    });
    for (std::int32_t i = 1; i <= count; ++i) {
      try {
        const QString name = tags->Name(i);
        if (!name.startsWith(kConnectionPrefix)) continue;
        clsConnection connection;
        connection.ActivePresentationName(presentationName);
        connection.ConnectionTagNumber(name.mid(kConnectionPrefix.size()));
        // A record that does not read is passed over, not half-used.
        connection.TagString(tags->Value(i));
        connection.DesignMode(true);
        if (connection.ConnectionType() != clsConnection::kWorkbook) continue;
        if (connection.ConnectionFirstRowFieldNames()) continue;
        // Each connection counts from its own range; a range that names no first cell counts
        // from the sheet's first column.
        QString startColumn = QStringLiteral("A");
        double startRow = 0;
        ParseRangeStartColumn(connection.ConnectionRange(), startColumn, startRow);
        startColumn = startColumn.toUpper();
        if (startColumn.isEmpty()) startColumn = QStringLiteral("A");
        RenameWorkbookColumns(presentation, FormatTagNumber(connection.ConnectionTagNumber()),
                              startColumn);
      } catch (...) {
      }
    }
  } catch (...) {
  }
  ResetExpandFlags(presentation, false);
}

void UpgradeShapeSourceTags(const std::shared_ptr<office::Presentation>& presentation) {
  if (!presentation) return;
  ResetExpandFlags(presentation, true);
}

void ConvertTabSeparatedTags(const std::shared_ptr<office::Presentation>& presentation) {
  if (!presentation) return;
  // No title master to visit after the slide master: this file format has none.
  IgnoringErrors([&] {
    ConvertShapeTags(presentation->SlideMaster());
  });
  IgnoringErrors([&] {
    ConvertTags(presentation->Tags());
  });
  ForEachSlide(presentation, [](const std::shared_ptr<office::Slide>& slide) {
    IgnoringErrors([&] {
      ConvertTags(slide->Tags());
    });
    ConvertShapeTags(slide);
  });
}

void ConvertTabSeparatedTagsIfLineFeedFormat(
    const std::shared_ptr<office::Presentation>& presentation) {
  if (GetSettingValue(QStringLiteral("2000FileFormat"), QString()) == QLatin1String("1")) return;
  ConvertTabSeparatedTags(presentation);
}

void SplitStartFillingTags(const std::shared_ptr<office::Presentation>& presentation) {
  if (!presentation) return;
  ForEachStartCellShape(presentation, [](const TagsPtr& tags) {
    std::int32_t count = 0;
    try {
      count = tags->Count();
    } catch (...) {
      return;
    }
    for (std::int32_t i = count; i >= 1; --i) {
      try {
        if (tags->Name(i) != kStartFillingAt) continue;
        const QString value = tags->Value(i);
        tags->Delete(kStartFillingAt);
        tags->Add(kStartFillingRowAt, value);
        tags->Add(kStartFillingColumnAt, QStringLiteral("1"));
      } catch (...) {
      }
    }
  });
}

void RemoveStrayStartFillingColumnTags(const std::shared_ptr<office::Presentation>& presentation) {
  if (!presentation) return;
  ForEachStartCellShape(presentation, [](const TagsPtr& tags) {
    IgnoringErrors([&] {
      if (tags->Count() == 1 && tags->Name(1) == kStartFillingColumnAt) {
        tags->Delete(kStartFillingColumnAt);
      }
    });
  });
}

}  // namespace korrin::modGlobalFunctions
