// Reading, committing and removing the data-setting tags of one shape.
#include "model/clsshape.h"
#include "model/ShapeTagNames.h"

#include "common/AppErrors.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/TagNumber.h"
#include "common/TagSeparator.h"
#include "platform/format/Conversions.h"
#include "platform/office/Shape.h"
#include "platform/office/Tags.h"

#include <cmath>

namespace korrin {
namespace {

using namespace shapetags;

// Holds one shape's data settings twice: stored members that mirror its tags, and pending members
// that collect changes. ShapeItem must come first; it resets both sets and reads the tags into the
// stored one. The setters touch only pending values and the enabled flag. SetShapeTags then
// deletes old tags, writes the pending values that the source type uses, and moves each written
// value to the stored side. Because a commit uses up the pending source type, that type has to be
// set again before the next one.
const QString kTextMarker = QStringLiteral("-1");
constexpr double kNumberMarker = -1;
constexpr double kFlagMarker = -2;

QString Source() { return AddInErrorSource(u"clsshape"); }

// An empty text is still pending, so a commit writes it as an empty tag; only "-1" means nothing
// was set.
bool Pending(const QString& value) { return value != kTextMarker; }
// Stricter than Pending: an empty text will be written but does not by itself turn the shape into
// a data shape.
bool CountsAsSet(const QString& value) { return !value.isEmpty() && value != kTextMarker; }

// Numbers as the platform writes them: whole numbers plainly, others in general text.
QString DecimalText(double value) {
  // The finite test comes first because casting infinity or NaN to an integer is undefined, and
  // the 1e15 bound keeps the cast well inside the qint64 range. So 3.0 gives "3", while 2.5 and
  // 1e15 go on to the general conversion.
  if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e15) {
    return QString::number(static_cast<qint64>(value));
  }
  return fmt::CStr(fmt::Value(value));
}

// Where a "<column><separator><spec>" entry splits: at the current separator, or, when the
// entry holds none, at the other one; -1 when it holds neither.
qsizetype EntrySplit(const QString& entry) {
  qsizetype at = entry.indexOf(modGlobalFunctions::GetTagSeparator());
  if (at < 0) at = entry.indexOf(modGlobalFunctions::OtherTagSeparator());
  return at;
}

}  // namespace

clsshape::clsshape() { Reset(); }

void clsshape::Reset() {
  korrinEnabled_ = false;
  sourceType_ = 0;
  connectionTagNumber_.clear();
  columnName_.clear();
  row_ = 0;
  dateFormat_.clear();
  objectFolder_.clear();
  objectExtension_.clear();
  copyFieldNames_ = 0;
  expandRows_ = 0;
  expandColumns_ = 0;
  format_.clear();
  startFillingRowAt_ = 0;
  startFillingColumnAt_ = 0;
  // Entry 0 is kept empty, so the formats that ReadTags appends start at index 1.
  tableFormats_.assign(1, QString());

  newSourceType_ = 0;
  newConnectionTagNumber_ = kTextMarker;
  newColumnName_ = kTextMarker;
  newRow_ = kNumberMarker;
  newDateFormat_ = kTextMarker;
  newObjectFolder_ = kTextMarker;
  newObjectExtension_ = kTextMarker;
  // Flags need a marker of their own, since -1 already stands for true.
  newCopyFieldNames_ = kFlagMarker;
  newExpandRows_ = kFlagMarker;
  newExpandColumns_ = kFlagMarker;
  newStartFillingRowAt_ = kNumberMarker;
  newStartFillingColumnAt_ = kNumberMarker;
  newFormat_ = kTextMarker;
  // The pending table-format list has no marker: a new binding does not take it away.
}

// Resetting before binding keeps settings of a previously bound shape from showing through where
// the new one has no tag. The shape is stored before the tags are read, so it stays bound even
// when reading fails. A null shape raises nothing and leaves the defaults.
void clsshape::ShapeItem(const std::shared_ptr<office::Shape>& shape) {
  Reset();
  shape_ = shape;
  try {
    ReadTags();
  } catch (...) {
    CatchError();
    RaiseOwnError(apperr::SettingShapeInformation, Source(), {});
  }
}

void clsshape::ReadTags() {
  if (!shape_) return;
  const auto tags = shape_->Tags();
  const std::int32_t count = tags->Count();
  for (std::int32_t i = 1; i <= count; ++i) {
    const QString name = tags->Name(i);
    const QString value = tags->Value(i);
    // Converts only when called, so text tags such as a column name never go through a numeric
    // conversion that could raise.
    auto number = [&value] { return fmt::CDbl(fmt::Value(value)); };
    if (name == kColumnType) {
      sourceType_ = fmt::CLng(fmt::Value(value));
    } else if (name == kColumnTag) {
      connectionTagNumber_ = modGlobalFunctions::FormatTagNumber(value);
    } else if (name == kColumnName) {
      columnName_ = value;
    } else if (name == kColumnRow) {
      row_ = number();
    } else if (name == kDateFormat) {
      dateFormat_ = value;
    } else if (name == kObjectFolder) {
      objectFolder_ = value;
    } else if (name == kObjectExtension) {
      objectExtension_ = value;
    } else if (name == kCopyFieldNames) {
      copyFieldNames_ = number();
    } else if (name == kStartFillingRowAt) {
      startFillingRowAt_ = number();
    } else if (name == kStartFillingColumnAt) {
      startFillingColumnAt_ = number();
    } else if (name == kExpandRows) {
      expandRows_ = number();
    } else if (name == kExpandColumns) {
      expandColumns_ = number();
    } else if (name == kFormat) {
      // Matched by prefix, unlike the exact comparisons above, because the column name is part of
      // the tag name. A tag named kTableFormat plus " PRICE" with value "2" becomes the entry
      // "PRICE", separator, "2".
      format_ = value;
    } else if (name.startsWith(kTableFormat)) {
      // The column name follows the prefix after one blank.
      tableFormats_.push_back(name.mid(kTableFormat.size() + 1) +
                              modGlobalFunctions::GetTagSeparator() + value);
    } else {
      // Skips the enabling below, so tags of other names do not make this a data shape.
      continue;
    }
    // Reached for a recognised tag even when its value is empty or 0. A failing conversion leaves
    // the loop before this line.
    korrinEnabled_ = true;
  }
}

std::int32_t clsshape::SourceType() const {
  return newSourceType_ != 0 ? newSourceType_ : sourceType_;
}

void clsshape::SourceType(std::int32_t value) {
  newSourceType_ = value;
  korrinEnabled_ = true;
}

void clsshape::GetTableformats(std::vector<QString>& formats) const { formats = tableFormats_; }

void clsshape::NewConnectionTagNumber(const QString& value) {
  newConnectionTagNumber_ = value;
  if (CountsAsSet(value)) korrinEnabled_ = true;
}

void clsshape::NewColumnName(const QString& value) {
  newColumnName_ = value;
  if (CountsAsSet(value)) korrinEnabled_ = true;
}

void clsshape::NewRow(double value) {
  newRow_ = value;
  // Row 0 is pending and would be written, but only a positive row marks the shape as a data
  // shape.
  if (value > 0) korrinEnabled_ = true;
}

void clsshape::NewDateFormat(const QString& value) {
  newDateFormat_ = value;
  if (CountsAsSet(value)) korrinEnabled_ = true;
}

void clsshape::NewObjectFolder(const QString& value) {
  newObjectFolder_ = value;
  if (CountsAsSet(value)) korrinEnabled_ = true;
}

void clsshape::NewObjectExtension(const QString& value) {
  newObjectExtension_ = value;
  if (CountsAsSet(value)) korrinEnabled_ = true;
}

void clsshape::NewCopyFieldNames(double value) {
  newCopyFieldNames_ = value;
  // 0 is a real choice here (false), so everything except the -2 marker counts.
  if (value != kFlagMarker) korrinEnabled_ = true;
}

void clsshape::NewExpandRows(double value) {
  newExpandRows_ = value;
  if (value != kFlagMarker) korrinEnabled_ = true;
}

void clsshape::NewExpandColumns(double value) {
  newExpandColumns_ = value;
  if (value != kFlagMarker) korrinEnabled_ = true;
}

void clsshape::NewStartFillingRowAt(const QString& value) {
  // The assignment happens only after a successful conversion, so an exception leaves both the
  // pending value and the enabled flag untouched.
  try {
    newStartFillingRowAt_ = fmt::CDbl(fmt::Value(value));
  } catch (...) {
    return;
  }
  if (newStartFillingRowAt_ != kNumberMarker) korrinEnabled_ = true;
}

void clsshape::NewStartFillingColumnAt(const QString& value) {
  try {
    newStartFillingColumnAt_ = fmt::CDbl(fmt::Value(value));
  } catch (...) {
    return;
  }
  if (newStartFillingColumnAt_ != kNumberMarker) korrinEnabled_ = true;
}

void clsshape::NewFormat(const QString& value) {
  newFormat_ = value;
  if (CountsAsSet(value)) korrinEnabled_ = true;
}

void clsshape::NewTableFormat(const std::vector<QString>& formats) {
  // Even an empty list fills the optional, and that is what WriteTableFormats checks for.
  newTableFormats_ = formats;
  // More than one entry is needed because entry 0 is the empty one that GetTableformats hands out.
  if (formats.size() > 1) korrinEnabled_ = true;
}

// Works on the tags by name prefix and swallows every failure, so callers cannot tell whether a
// tag was really removed. The stored and pending members are only read here, never changed.
void clsshape::DeleteShapeTags(bool DeleteAll) {
  std::shared_ptr<office::Tags> tags;
  std::int32_t count = 0;
  try {
    if (!shape_) return;
    tags = shape_->Tags();
    count = tags->Count();
  } catch (...) {
    return;
  }
  struct Rule {
    const QString& prefix;
    bool remove;
  };
  // The first row whose name a tag's name begins with decides; a tag of no row stays.
  // The expand flags go with every link as well: left behind, they would make a plain shape
  // read as a data shape.
  const Rule rules[] = {
      {kColumnType, true},
      {kColumnTag, DeleteAll || Pending(newConnectionTagNumber_) || !connectionTagNumber_.isEmpty()},
      {kColumnName, DeleteAll || Pending(newColumnName_) || !columnName_.isEmpty()},
      {kColumnRow, DeleteAll || newRow_ != kNumberMarker || row_ > 0},
      {kDateFormat, true},
      {kObjectFolder, DeleteAll || Pending(newObjectFolder_) || !objectFolder_.isEmpty()},
      {kObjectExtension, DeleteAll || Pending(newObjectExtension_) || !objectExtension_.isEmpty()},
      {kCopyFieldNames, true},
      {kFormat, DeleteAll || Pending(newFormat_) || !format_.isEmpty()},
      {kStartFillingRowAt, true},
      {kStartFillingColumnAt, true},
      {kTableFormat, true},
      {kExpandRows, true},
      {kExpandColumns, true},
  };
  // Runs backwards because deleting a tag shifts the ones after it: removing number 3 of 5 leaves
  // 1 and 2 where they were.
  for (std::int32_t i = count; i >= 1; --i) {
    // Caught per tag, so one that cannot be read or deleted does not stop the rest.
    try {
      const QString name = tags->Name(i);
      for (const Rule& rule : rules) {
        if (!name.startsWith(rule.prefix)) continue;
        if (rule.remove) tags->Delete(name);
        // Also ends the search when the matching rule keeps the tag; otherwise a later rule with a
        // shorter prefix could still delete it.
        break;
      }
    } catch (...) {
    }
  }
}

void clsshape::RemoveKorrin() {
  // Every tag of the family goes, also one whose value read as empty or 0 and one that a
  // failed reading never reached.
  DeleteShapeTags(true);
}

// The order matters: decide whether this is a clearing, blank the stored values without a pending
// change, delete, write the type, then write the settings of that type. Pending values the type
// does not use stay pending.
void clsshape::SetShapeTags() {
  try {
    if (!shape_) {
      throw AppError(kErrObjectRequired, Source(), QStringLiteral("Object variable not set"));
    }
    // Has to be worked out before anything is written, because writing puts pending values back to
    // their markers. With no connection, column, row or type pending, the commit removes the whole
    // tag family and ends at the type check below.
    const bool clearing = !Pending(newConnectionTagNumber_) && !Pending(newColumnName_) &&
                          newRow_ == kNumberMarker && newSourceType_ == 0;

    // Blanking these first affects DeleteShapeTags, whose rules also test the stored values. A
    // column name that is not pending is empty by then, so its tag is kept unless everything is
    // being cleared; a pending one has its old tag removed and is written anew.
    if (!Pending(newConnectionTagNumber_)) connectionTagNumber_.clear();
    if (!Pending(newColumnName_)) columnName_.clear();
    if (newRow_ == kNumberMarker) row_ = 0;
    if (!Pending(newDateFormat_)) dateFormat_.clear();
    if (!Pending(newObjectFolder_)) objectFolder_.clear();
    if (!Pending(newObjectExtension_)) objectExtension_.clear();
    if (newCopyFieldNames_ == kFlagMarker) copyFieldNames_ = 0;
    if (newStartFillingRowAt_ == kNumberMarker) startFillingRowAt_ = 0;
    if (newStartFillingColumnAt_ == kNumberMarker) startFillingColumnAt_ = 0;
    if (!Pending(newFormat_)) format_.clear();

    // The stored type is dropped, so only a pending type can carry the commit past the range
    // check.
    sourceType_ = 0;
    DeleteShapeTags(clearing);
    korrinEnabled_ = false;

    const auto tags = shape_->Tags();
    if (newSourceType_ != 0) {
      tags->Add(kColumnType, QString::number(newSourceType_));
      sourceType_ = newSourceType_;
      newSourceType_ = 0;
    }
    // Accepts types 1 to 5. For 0 or anything else the commit ends here with the deletions done,
    // the shape not enabled and the other pending values untouched.
    if (sourceType_ < kClock || sourceType_ > kTable) return;
    korrinEnabled_ = true;

    // Returns whether a tag was written. The value is copied to the stored member before the
    // marker replaces it.
    auto writeText = [&tags](const QString& tag, QString& pending, QString& stored) {
      if (!Pending(pending)) return false;
      tags->Add(tag, pending);
      stored = pending;
      pending = kTextMarker;
      return true;
    };
    // The marker is a parameter because -1 means different things: for a flag it is true and is
    // written as "-1", for a row it means nothing is pending.
    auto writeNumber = [&tags](const QString& tag, double& pending, double marker,
                               double& stored) {
      if (pending == marker) return false;
      tags->Add(tag, DecimalText(pending));
      stored = pending;
      pending = marker;
      return true;
    };
    // The connection number decides whether the settings that go with it are written.
    auto writeConnection = [&] {
      // Both tests must be taken before writeText, which resets the pending number to its marker.
      // An empty number is still written as a tag but counts as not connected.
      const bool pendingNumber = Pending(newConnectionTagNumber_);
      const bool nonEmpty = pendingNumber && !newConnectionTagNumber_.isEmpty();
      writeText(kColumnTag, newConnectionTagNumber_, connectionTagNumber_);
      return nonEmpty;
    };

    switch (sourceType_) {
      case kClock:
        writeText(kDateFormat, newDateFormat_, dateFormat_);
        break;
      case kTextField:
        writeConnection();
        writeText(kColumnName, newColumnName_, columnName_);
        writeNumber(kColumnRow, newRow_, kNumberMarker, row_);
        writeText(kFormat, newFormat_, format_);
        break;
      case kLinkedObject:
        writeConnection();
        writeText(kColumnName, newColumnName_, columnName_);
        writeNumber(kColumnRow, newRow_, kNumberMarker, row_);
        writeText(kObjectFolder, newObjectFolder_, objectFolder_);
        writeText(kObjectExtension, newObjectExtension_, objectExtension_);
        break;
      case kGraph: {
        const bool connected = writeConnection();
        // writeNumber stands first in the condition so that it runs whether or not there is a
        // connection. With no pending flag the stored one was blanked above, so a connected graph
        // gets "0".
        if (!writeNumber(kCopyFieldNames, newCopyFieldNames_, kFlagMarker, copyFieldNames_) &&
            connected) {
          tags->Add(kCopyFieldNames, DecimalText(copyFieldNames_));
        }
        // The expand flags are not blanked before the delete, so a stored -1 is written back as
        // "-1" to replace the tag that DeleteShapeTags removed.
        if (!writeNumber(kExpandColumns, newExpandColumns_, kFlagMarker, expandColumns_) &&
            connected) {
          tags->Add(kExpandColumns, DecimalText(expandColumns_));
        }
        break;
      }
      case kTable: {
        const bool connected = writeConnection();
        if (!writeNumber(kCopyFieldNames, newCopyFieldNames_, kFlagMarker, copyFieldNames_) &&
            connected) {
          tags->Add(kCopyFieldNames, DecimalText(copyFieldNames_));
        }
        // Written for every table, connected or not; with nothing pending the stored value was
        // blanked above and "0" is written.
        if (!writeNumber(kStartFillingRowAt, newStartFillingRowAt_, kNumberMarker,
                         startFillingRowAt_)) {
          tags->Add(kStartFillingRowAt, DecimalText(startFillingRowAt_));
        }
        if (!writeNumber(kStartFillingColumnAt, newStartFillingColumnAt_, kNumberMarker,
                         startFillingColumnAt_)) {
          tags->Add(kStartFillingColumnAt, DecimalText(startFillingColumnAt_));
        }
        if (!writeNumber(kExpandRows, newExpandRows_, kFlagMarker, expandRows_) && connected) {
          tags->Add(kExpandRows, DecimalText(expandRows_));
        }
        if (!writeNumber(kExpandColumns, newExpandColumns_, kFlagMarker, expandColumns_) &&
            connected) {
          tags->Add(kExpandColumns, DecimalText(expandColumns_));
        }
        // Comes last, so if no format list was ever given, the other table tags are already
        // written when this raises.
        if (connected) WriteTableFormats();
        break;
      }
      default:
        break;
    }
  } catch (...) {
    CatchError();
    RaiseOwnError(apperr::SavingShapeTags, Source(), {gErrDescription});
  }
}

void clsshape::WriteTableFormats() {
  // A list that was never set is an error, whereas an empty one is valid and simply writes no
  // format tags.
  if (!newTableFormats_) {
    // A table commit must be given the column formats it is to keep.
    throw AppError(kErrSubscriptOutOfRange, Source(), QStringLiteral("Subscript out of range"));
  }
  const auto tags = shape_->Tags();
  for (const QString& entry : *newTableFormats_) {
    if (entry.isEmpty()) continue;
    const qsizetype at = EntrySplit(entry);
    // An entry without either separator has no column to name the tag after and is skipped.
    if (at < 0) continue;
    // Only the first separator found splits the entry; any later one stays in the spec. "price",
    // separator, "2" is stored as value "2" under a tag name ending in the upper-cased column, one
    // blank after the prefix, which is where ReadTags looks for it.
    const QString column = entry.left(at);
    const QString spec = entry.mid(at + 1);
    // General needs no tag of its own.
    if (spec == QLatin1String("0")) continue;
    // The name is read back as the first field of an entry: it may hold no line break and no
    // separator.
    tags->Add(kTableFormat + QLatin1Char(' ') + modGlobalFunctions::TagField(column).toUpper(),
              spec);
  }
}

}  // namespace korrin
