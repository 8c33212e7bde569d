// The tag-record road: the input's text read as the records a presentation's tags carry. The
// first byte picks the record kind, the rest is the record (UTF-8); where a kind takes two texts
// (a spec and the value it formats) a NUL parts them. Records that the product writes back must
// read back as themselves.
//
//   0 connection record      3 table-column format entry and a value
//   1 slide and scroll record 4 display schedule ("QUENDRAIL")
//   2 format spec and a value 5 shape records on a shape, migrated as an old presentation is
//   6 linked-source entry (source, stamp, slide), its source resolved as a link's value is
#include "DriverParts_p.h"

#include "connections/clsConnection.h"
#include "engine/FrmRuntimeTimer.h"
#include "common/DataPath.h"
#include "filling/ValueFormat.h"
#include "model/ShapeTagNames.h"
#include "model/SlideScrollSettings.h"
#include "model/TagMigration.h"
#include "model/clsSlide.h"
#include "model/clsshape.h"
#include "platform/office/Design.h"
#include "platform/office/Designs.h"
#include "platform/office/Master.h"
#include "platform/office/Presentation.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Tags.h"
#include "platform/pptx/DefaultTemplate.h"
#include "platform/pptx/Document.h"
#include "platform/pptx/Package.h"
#include "platform/pptx/PptxPresentation.h"

#include <QDateTime>
#include <QStringList>

namespace korrin::fuzz {

namespace {

constexpr int kKinds = 7;
// Records longer than this are no tag a presentation program writes; the caps of the package
// reader keep the real ones far below it.
constexpr qint64 kMaxRecordBytes = 1 << 20;

template <class F>
void ignoringAppErrors(F f) {
  try {
    f();
  } catch (const AppError&) {
  }
}

// Connection record: read, written, read again; the second writing equals the first.
void connectionRecord(const std::string& path, const QString& text, Outcome& outcome) {
  clsConnection first;
  first.TagString(text);
  const QString written = first.TagString();
  clsConnection second;
  second.TagString(written);
  if (second.TagString() != written) outcome.fault = path + ": a connection record does not read back as written";
  for (const QString& number : {QStringLiteral("1"), QStringLiteral("007"), text.left(8)})
    ignoringAppErrors([&] {
      first.ConnectionTagNumber(number);
      first.ConnectionTagNumber();
    });
}

// Slide record, then the same text as the scroll record of a few connections.
void slideRecord(const std::string& path, const QString& text, Outcome& outcome) {
  clsSlide slide;
  for (const QString& number : {QStringLiteral("001"), QStringLiteral("7"), QStringLiteral("999")}) {
    slide.AddScrollInfo(number, text);
    ignoringAppErrors([&] {
      slide.ScrollEnabled(number);
      slide.ScrollStep(number);
      slide.ScrollTime(number);
      slide.MasterScroll(number);
      slide.ScrollOverPages(number);
    });
  }
  slide.AddScrollInfo(text, text);
  slide.TagString(text);
  const QString written = slide.TagString();
  clsSlide again;
  again.TagString(written);
  if (again.TagString() != written) outcome.fault = path + ": a slide record does not read back as written";
}

const QStringList& sampleValues() {
  static const QStringList values{QStringLiteral("1234.5678"), QStringLiteral("-0.5"), QStringLiteral("0"),
                                  QStringLiteral("1E+300"),    QStringLiteral("2024-01-15 10:30:00"),
                                  QStringLiteral("abc"),       QString()};
  return values;
}

// Format spec: read, built again from what was read, read again to the same settings; then
// applied to the value given and to a few of every kind.
void formatSpec(const std::string& path, const QString& spec, const QString& value, Outcome& outcome) {
  struct Settings {
    std::int32_t category = 0, decimals = 0, dateIndex = 0, timeIndex = 0, currencyPosition = 0;
    bool thousands = false;
    QString currency, custom;
    bool operator==(const Settings&) const = default;
  };
  auto parse = [](const QString& text) {
    Settings s;
    modGlobalFunctions::ParseFormatSpec(text, s.category, s.decimals, s.thousands, s.dateIndex, s.timeIndex,
                                        s.currency, s.currencyPosition, s.custom);
    return s;
  };
  auto build = [](const Settings& s) {
    return modGlobalFunctions::BuildFormatSpec(s.category, s.decimals, s.thousands ? -1 : 0, s.dateIndex,
                                               s.timeIndex, s.currency, s.currencyPosition, s.custom);
  };
  // What a spec is read as may lose what the writer cannot carry; from then on it is stable.
  const QString built = build(parse(spec));
  if (parse(built) != parse(build(parse(built))) || build(parse(built)) != built)
    outcome.fault = path + ": a format spec does not read back as built";
  modGlobalFunctions::FormatValue(value, spec);
  for (const QString& v : sampleValues()) modGlobalFunctions::FormatValue(v, spec);
}

void columnFormat(const QString& entry, const QString& value) {
  QString column, currency, custom;
  std::int32_t category = 0, decimals = 0, dateIndex = 0, timeIndex = 0, currencyPosition = 0;
  bool thousands = false;
  ignoringAppErrors([&] {
    modGlobalFunctions::ParseColumnFormatSpec(entry, column, category, decimals, thousands, dateIndex, timeIndex,
                                              currency, currencyPosition, custom);
  });
  modGlobalFunctions::FormatColumnValue(value, entry);
  for (const QString& v : sampleValues()) modGlobalFunctions::FormatColumnValue(v, entry);
}

void schedule(const QString& text) {
  const QDate day(2026, 3, 29);  // a Sunday, and the night clocks go forward in Europe
  for (const QDateTime& now : {QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(2, 30)),
                               QDateTime(day.addDays(3), QTime(23, 59, 59)), QDateTime(QDate(1900, 1, 1), QTime(12, 0))})
    FrmRuntimeTimer::InScheduleWindow(text, now);
}

// An empty presentation whose master shapes, master and presentation carry the records, read
// by the shape settings and the scroll settings, then migrated step by step.
void shapeRecords(const QStringList& fields) {
  auto doc = std::make_shared<pptx::Document>(
      pptx::Package::fromParts(QStringLiteral("records.pptx"), pptx::defaultTemplateParts()));
  auto pres = std::make_shared<pptx::PptxPresentation>(doc, std::weak_ptr<pptx::PptxApplication>());
  doc->owner = pres;
  const auto master = pres->Designs()->Item(1)->SlideMaster();
  const auto shapes = master->Shapes();
  const QString names[] = {shapetags::kColumnType,        shapetags::kColumnTag,       shapetags::kColumnName,
                           shapetags::kColumnRow,         shapetags::kDateFormat,      shapetags::kObjectFolder,
                           shapetags::kObjectExtension,   shapetags::kCopyFieldNames,  shapetags::kStartFillingRowAt,
                           shapetags::kStartFillingColumnAt, shapetags::kExpandRows,   shapetags::kExpandColumns,
                           shapetags::kFormat,            shapetags::kTableFormat,     QStringLiteral("MUNDARIX STARTFILLINGAT")};
  // Each field fills one tag, in this order, and tags past the last field stay away: a huge
  // field then costs one tag, as it would in a real file.
  qsizetype next = 0;
  auto add = [&](const std::shared_ptr<office::Tags>& tags, const QString& name) {
    if (next < fields.size()) tags->Add(name, fields[next++]);
  };
  for (std::int32_t s = 1; s <= shapes->Count() && s <= 2; ++s) {
    const auto tags = shapes->Item(s)->Tags();
    for (const QString& name : names) add(tags, name);
  }
  add(master->Tags(), QString::fromUtf16(clsSlide::kMasterRecordTag));
  add(master->Tags(), QString::fromUtf16(clsSlide::kScrollRecordPrefix) + QStringLiteral("001"));
  add(pres->Tags(), QString::fromUtf16(clsConnection::kRecordTagPrefix) + QStringLiteral("001"));
  const QString last = fields.value(next);

  for (std::int32_t s = 1; s <= shapes->Count() && s <= 2; ++s)
    ignoringAppErrors([&] {
      clsshape shape;
      shape.ShapeItem(shapes->Item(s));
      std::vector<QString> formats;
      shape.GetTableformats(formats);
      shape.SourceType();
      shape.StartFillingRowAt();
    });
  for (const QString& number : {QStringLiteral("001"), QStringLiteral("1"), last.left(16)}) {
    modGlobalFunctions::GetSlideScrollEnabled(master, number);
    modGlobalFunctions::GetSlideScrollStep(master, number);
  }
  modGlobalFunctions::UpgradeExcelConnectionTags(pres);
  modGlobalFunctions::UpgradeShapeSourceTags(pres);
  modGlobalFunctions::ConvertTabSeparatedTags(pres);
  modGlobalFunctions::SplitStartFillingTags(pres);
  modGlobalFunctions::RemoveStrayStartFillingColumnTags(pres);
  QString column;
  double row = 0;
  modGlobalFunctions::ParseRangeStartColumn(last, column, row);
}

// A linked-source entry: the source, its stamp and the slide, parted by either separator; the
// source is resolved against a presentation as a link's value is.
void linkedSource(const QString& entry) {
  const QChar sep = entry.contains(QLatin1Char('\t')) ? QLatin1Char('\t') : QLatin1Char('\n');
  const QStringList fields = entry.split(sep);
  const QString source = fields.value(0);
  for (const QString& base : {QStringLiteral("/deck/show.pptx"), QStringLiteral("show.pptx"), QString()}) {
    modGlobalFunctions::ResolveDataPath(source, base);
    modGlobalFunctions::CalcFolder(source, base);
  }
  modGlobalFunctions::IsConnectionString(source);
  QDateTime::fromString(fields.value(1), Qt::ISODate);
  fields.value(2).toDouble();
}

}  // namespace

Outcome DriveTagRecords(const std::string& path, const std::string& scratchDir) {
  return Guarded(path, [&](Outcome& outcome) {
    QByteArray bytes;
    if (!ReadInput(path, kMaxRecordBytes, bytes, outcome.error)) return;
    if (bytes.size() > kMaxRecordBytes) {
      outcome.error = path + ": a tag value larger than 1 MB is no record";
      return;
    }
    if (bytes.isEmpty()) {
      outcome.error = path + ": empty: no record kind";
      return;
    }
    const int kind = static_cast<unsigned char>(bytes[0]) % kKinds;
    const QString text = QString::fromUtf8(bytes.mid(1));
    const qsizetype nul = text.indexOf(QChar(0));
    const QString first = nul < 0 ? text : text.left(nul);
    const QString second = nul < 0 ? QString() : text.mid(nul + 1);
    switch (kind) {
      case 0: connectionRecord(path, text, outcome); break;
      case 1: slideRecord(path, text, outcome); break;
      case 2: formatSpec(path, first, second, outcome); break;
      case 3: columnFormat(first, second); break;
      case 4: schedule(text); break;
      case 5: shapeRecords(text.split(QChar(0))); break;
      case 6: linkedSource(text); break;
    }
    if (outcome.fault.empty()) outcome.opened = true;
  });
}

}  // namespace korrin::fuzz
