// The slide record and the scroll records of one slide.
#include "model/clsSlide.h"

#include "common/AppErrors.h"
#include "common/ErrorHandling.h"
#include "common/TagSeparator.h"
#include "platform/format/Conversions.h"

#include <QStringList>

#include <optional>

namespace korrin {
namespace {

QString Source() { return AddInErrorSource(u"clsSlide"); }

// Tries the conversion only to see whether it raises, and throws the result away.
template <typename Convert>
bool Converts(const QString& text, Convert convert) {
  try {
    convert(fmt::Value(text));
    return true;
  } catch (...) {
    return false;
  }
}

bool ConvertsToLong(const QString& text) {
  return Converts(text, [](const fmt::Value& v) { return fmt::CLng(v); });
}
bool ConvertsToBool(const QString& text) {
  return Converts(text, [](const fmt::Value& v) { return fmt::CBool(v); });
}

// One reading of a slide record at one separator; hide is set as soon as it converts, as the
// failure rule keeps it.
bool ReadSlideRecord(const QStringList& parts, std::optional<std::int16_t>& hide,
                     std::int16_t& refresh) {
  try {
    // Set before the number of parts is checked, so a reading that fails later can still hand back
    // this field.
    hide = fmt::CInt(fmt::Value(parts.at(0)));
    if (parts.size() == 2) {
      // The older form: one field and its separator.
      refresh = 0;
    } else if (parts.size() > 2) {
      // A current record has two fields, each followed by the separator, and so splits into three
      // parts: -1|0| gives -1, 0 and an empty part. The older -1| gives two, which is how the
      // forms are told apart.
      refresh = fmt::CInt(fmt::Value(parts.at(1)));
    } else {
      // A single part means that the separator did not occur in the text, so the caller should try
      // the other one.
      return false;
    }
    return true;
  } catch (...) {
    return false;
  }
}

// Tells whether a split gives a believable scroll record, for SplitTagRecord to judge by. Three
// fields are required, the fourth and fifth are checked only when present, and further parts are
// ignored.
bool ScrollRecordParses(const QStringList& parts) {
  if (parts.size() < 3) return false;
  if (!ConvertsToBool(parts.at(0)) || !ConvertsToLong(parts.at(1)) ||
      !ConvertsToLong(parts.at(2))) {
    return false;
  }
  if (parts.size() >= 4 && !ConvertsToBool(parts.at(3))) return false;
  if (parts.size() >= 5 && !ConvertsToLong(parts.at(4))) return false;
  return true;
}

}  // namespace

// The separator after the last field is part of the format: without it the record would split into
// two parts and be read as the older form, losing the refresh value.
QString clsSlide::TagString() const {
  try {
    const QString separator = modGlobalFunctions::GetTagSeparator();
    return QString::number(hideWhenNoData_) + separator + QString::number(refreshLinkedObjects_) +
           separator;
  } catch (...) {
    CatchError();
    RaiseOwnError(apperr::RetrievingConnectionTag, Source(), {});
  }
}

// Reads at the current separator first and at the other one only if that fails. The values are
// collected in locals, so a failed first reading does not disturb the members before the second is
// tried.
void clsSlide::TagString(const QString& value) {
  const QString separator = modGlobalFunctions::GetTagSeparator();
  std::optional<std::int16_t> hide;
  std::int16_t refresh = 0;
  if (ReadSlideRecord(value.split(separator), hide, refresh)) {
    hideWhenNoData_ = *hide;
    refreshLinkedObjects_ = refresh;
    return;
  }
  std::optional<std::int16_t> otherHide;
  std::int16_t otherRefresh = 0;
  if (ReadSlideRecord(value.split(modGlobalFunctions::OtherTagSeparator()), otherHide,
                      otherRefresh)) {
    hideWhenNoData_ = *otherHide;
    refreshLinkedObjects_ = otherRefresh;
    return;
  }
  // Neither way reads: keep what the reading at the current separator got before it failed.
  if (hide) hideWhenNoData_ = *hide;
  // The caller gets an error even when the hide value was kept; the refresh value stays as it was
  // before the call.
  CatchError(AppError(kErrTypeMismatch, Source(), QStringLiteral("Type mismatch")));
  RaiseOwnError(apperr::SettingConnectionTag, Source(), {});
}

// Fills one scroll entry from its stored record. A tag that is not a number or lies outside the
// table is ignored without an error, unlike in entry(), which raises.
void clsSlide::AddScrollInfo(const QString& Tag, const QString& info) {
  std::int32_t number = -1;
  try {
    number = fmt::CLng(fmt::Value(Tag));
  } catch (...) {
    return;
  }
  if (number < 0 || number >= kEntries) return;
  Scroll& target = scroll_[static_cast<std::size_t>(number)];

  const QStringList parts = modGlobalFunctions::SplitTagRecord(info, ScrollRecordParses);
  // Each field stands alone: one that is missing or does not convert changes nothing.
  auto field = [&parts](qsizetype i) -> std::optional<QString> {
    if (i < parts.size()) return parts.at(i);
    return std::nullopt;
  };
  IgnoringErrors([&] {
    if (auto f = field(0)) target.enabled = fmt::CBool(fmt::Value(*f));
  });
  IgnoringErrors([&] {
    if (auto f = field(1)) target.step = fmt::CLng(fmt::Value(*f));
  });
  IgnoringErrors([&] {
    if (auto f = field(2)) target.time = fmt::CLng(fmt::Value(*f));
  });
  // Unlike the first three, a missing fourth or fifth field does set a value: true here and 1 for
  // the pages. The record -1|2|30 gives enabled, step 2, time 30, master true and 1 page. A field
  // that is present but does not convert leaves the old value.
  IgnoringErrors([&] {
    auto f = field(3);
    target.master = f ? fmt::CBool(fmt::Value(*f)) : true;
  });
  IgnoringErrors([&] {
    auto f = field(4);
    target.pages = f ? fmt::CLng(fmt::Value(*f)) : 1;
  });
}

namespace {

// The connection number of a key: plain digits directly (the runtime asks for every number up
// to 999 on every slide), anything else as the language's conversion reads it.
std::int32_t KeyNumber(const QString& key) {
  // At most four characters are taken this way, so the sum cannot overflow. "007" gives 7; with
  // any other character the sum is dropped and the conversion below decides, which may raise.
  if (!key.isEmpty() && key.size() <= 4) {
    std::int32_t number = 0;
    bool digits = true;
    for (const QChar c : key) {
      digits = digits && c.unicode() >= '0' && c.unicode() <= '9';
      number = number * 10 + (c.unicode() - '0');
    }
    if (digits) return number;
  }
  return fmt::CLng(fmt::Value(key));
}

}  // namespace

// The one place where a key is turned into an entry. Valid numbers run from 0 to kEntries - 1, and
// anything else raises, so the getters and setters below raise too.
const clsSlide::Scroll& clsSlide::entry(const QString& TagNumber) const {
  const std::int32_t number = KeyNumber(TagNumber);
  if (number < 0 || number >= kEntries) {
    throw AppError(kErrSubscriptOutOfRange, Source(), QStringLiteral("Subscript out of range"));
  }
  return scroll_[static_cast<std::size_t>(number)];
}

clsSlide::Scroll& clsSlide::entry(const QString& TagNumber) {
  // Uses the const version so that the range check exists once. Casting const away is allowed
  // because this object is not const here.
  return const_cast<Scroll&>(static_cast<const clsSlide*>(this)->entry(TagNumber));
}

// Compares with a newly made Scroll, so the defaults are stated only in the type. A field added to
// Scroll must be added to this comparison too.
bool clsSlide::HasScrollSettings(std::int32_t number) const {
  if (number < 0 || number >= kEntries) return false;
  const Scroll& s = scroll_[static_cast<std::size_t>(number)];
  const Scroll none;
  return s.enabled != none.enabled || s.step != none.step || s.time != none.time || s.master != none.master ||
         s.pages != none.pages;
}

bool clsSlide::ScrollEnabled(const QString& TagNumber) const { return entry(TagNumber).enabled; }
std::int32_t clsSlide::ScrollStep(const QString& TagNumber) const { return entry(TagNumber).step; }
std::int32_t clsSlide::ScrollTime(const QString& TagNumber) const { return entry(TagNumber).time; }
bool clsSlide::MasterScroll(const QString& TagNumber) const { return entry(TagNumber).master; }
std::int32_t clsSlide::ScrollOverPages(const QString& TagNumber) const {
  return entry(TagNumber).pages;
}

// Like the other setters, this changes only the entry in memory; the tags follow when SetSlideTags
// writes the slide.
void clsSlide::SetScrollEnabled(const QString& TagNumber, bool Enabled) {
  entry(TagNumber).enabled = Enabled;
}
void clsSlide::SetScrollStep(const QString& TagNumber, std::int32_t Step) {
  entry(TagNumber).step = Step;
}
void clsSlide::SetScrollTime(const QString& TagNumber, std::int32_t Time) {
  entry(TagNumber).time = Time;
}
// Switching one connection on first switches off entries 1 and up, so that it alone is the master:
// setting 5 clears an earlier 3. Passing false changes only the given entry.
void clsSlide::SetMasterScroll(const QString& TagNumber, bool Scroll) {
  if (Scroll) {
    for (int i = 1; i < kEntries; ++i) scroll_[static_cast<std::size_t>(i)].master = false;
  }
  entry(TagNumber).master = Scroll;
}
void clsSlide::SetScrollOverPages(const QString& TagNumber, std::int32_t Pages) {
  entry(TagNumber).pages = Pages;
}

}  // namespace korrin
