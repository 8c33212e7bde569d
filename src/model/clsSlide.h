// The data settings of one slide (or of the slide master): hiding without data, refreshing
// linked objects, and how each connection scrolls through its rows. Reads and writes the two
// tag records; never touches the presentation itself.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace korrin {

class clsSlide {
 public:
  // Tag names of the records.
  static constexpr char16_t kSlideRecordTag[] = u"MUNDARIX SLIDE PROPERTIES";
  static constexpr char16_t kMasterRecordTag[] = u"MUNDARIX SLIDE MASTER PROPERTIES";
  static constexpr char16_t kScrollRecordPrefix[] = u"MUNDARIX SCROLLSTEP";

  // The slide record: HideWhenNoData and RefreshLinkedObjects, each followed by the separator.
  // Raises application error 2 on a failure.
  QString TagString() const;
  // Reads a slide record (either separator). Raises application error 1 when it does not
  // read; what was set before the failure stays.
  void TagString(const QString& value);

  // One scroll record: Tag is the connection number after the prefix, info the value.
  // A field that is missing or does not convert is skipped; never raises.
  void AddScrollInfo(const QString& Tag, const QString& info);

  // TagNumber "7" and "007" name the same connection; a TagNumber that is not a whole number
  // from 0 to 999 raises (type mismatch or subscript out of range).
  // Whether the connection number has scroll settings other than none (every getter then
  // answers the default).
  bool HasScrollSettings(std::int32_t number) const;
  bool ScrollEnabled(const QString& TagNumber) const;
  std::int32_t ScrollStep(const QString& TagNumber) const;
  std::int32_t ScrollTime(const QString& TagNumber) const;
  bool MasterScroll(const QString& TagNumber) const;
  std::int32_t ScrollOverPages(const QString& TagNumber) const;

  void SetScrollEnabled(const QString& TagNumber, bool Enabled);
  void SetScrollStep(const QString& TagNumber, std::int32_t Step);
  void SetScrollTime(const QString& TagNumber, std::int32_t Time);
  // True makes this the only master scrolling connection of the slide.
  void SetMasterScroll(const QString& TagNumber, bool Scroll);
  void SetScrollOverPages(const QString& TagNumber, std::int32_t Pages);

  std::int16_t HideWhenNoData() const { return hideWhenNoData_; }
  void HideWhenNoData(std::int16_t value) { hideWhenNoData_ = value; }
  std::int16_t RefreshLinkedObjects() const { return refreshLinkedObjects_; }
  void RefreshLinkedObjects(std::int16_t value) { refreshLinkedObjects_ = value; }

 private:
  struct Scroll {
    bool enabled = false;
    std::int32_t step = 0;
    std::int32_t time = 0;
    bool master = false;
    std::int32_t pages = 0;
  };
  static constexpr int kEntries = 1000;

  const Scroll& entry(const QString& TagNumber) const;
  Scroll& entry(const QString& TagNumber);

  std::int16_t hideWhenNoData_ = 0;
  std::int16_t refreshLinkedObjects_ = 0;
  std::array<Scroll, kEntries> scroll_{};
};

}  // namespace korrin
