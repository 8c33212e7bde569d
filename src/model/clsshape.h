// The data settings of one shape, read from and written to its "MUNDARIX ..." tags. Callers
// read the settings through the getters, or set pending values and commit them once with
// SetShapeTags; a pending value at its marker ("-1" texts, -2 flags, -1 numbers) means no
// change.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace korrin::office {
class Shape;
}

namespace korrin {

class clsshape {
 public:
  // Source types.
  static constexpr std::int32_t kNone = 0;
  static constexpr std::int32_t kClock = 1;
  static constexpr std::int32_t kTextField = 2;
  static constexpr std::int32_t kLinkedObject = 3;
  static constexpr std::int32_t kGraph = 4;
  static constexpr std::int32_t kTable = 5;

  clsshape();

  // Binds the shape and reads its tags. A value that does not convert stops the reading there
  // (what was read stays) and raises application error 9.
  void ShapeItem(const std::shared_ptr<office::Shape>& shape);
  std::shared_ptr<office::Shape> ShapeItem() const { return shape_; }

  bool KorrinEnabled() const { return korrinEnabled_; }

  // The pending source type when one is set (not 0), otherwise the stored one.
  std::int32_t SourceType() const;
  // Sets the pending source type, which a commit must be given every time it writes one.
  void SourceType(std::int32_t value);

  QString ConnectionTagNumber() const { return connectionTagNumber_; }
  QString columnname() const { return columnName_; }
  double Row() const { return row_; }
  QString DateFormat() const { return dateFormat_; }
  QString ObjectFolder() const { return objectFolder_; }
  QString ObjectExtension() const { return objectExtension_; }
  QString Format() const { return format_; }
  bool CopyFieldNames() const { return copyFieldNames_ != 0; }
  bool ExpandRows() const { return expandRows_ != 0; }
  bool ExpandColumns() const { return expandColumns_ != 0; }
  double StartFillingRowAt() const { return startFillingRowAt_; }
  double StartFillingColumnAt() const { return startFillingColumnAt_; }

  // Replaces formats with a copy of the table-format list: entry 0 empty, then one
  // "<COLUMN><separator><spec>" entry per column format.
  void GetTableformats(std::vector<QString>& formats) const;

  void NewConnectionTagNumber(const QString& value);
  void NewColumnName(const QString& value);
  void NewRow(double value);
  void NewDateFormat(const QString& value);
  void NewObjectFolder(const QString& value);
  void NewObjectExtension(const QString& value);
  // -1 true, 0 false, -2 no change.
  void NewCopyFieldNames(double value);
  void NewExpandRows(double value);
  void NewExpandColumns(double value);
  // A text that is not a number leaves the pending value as it was.
  void NewStartFillingRowAt(const QString& value);
  void NewStartFillingColumnAt(const QString& value);
  void NewFormat(const QString& value);
  // Entries "<column><separator><spec>" at any index; empty entries are skipped.
  void NewTableFormat(const std::vector<QString>& formats);

  // Commits the pending values to the shape's tags. Raises application error 10 when a step
  // fails; what was deleted and written before stays so.
  void SetShapeTags();

  // Deletes every data-setting tag of the shape; reports nothing.
  void RemoveKorrin();

 private:
  void Reset();
  void ReadTags();
  void DeleteShapeTags(bool DeleteAll);
  void WriteTableFormats();

  std::shared_ptr<office::Shape> shape_;
  bool korrinEnabled_ = false;

  std::int32_t sourceType_ = 0;
  QString connectionTagNumber_;
  QString columnName_;
  double row_ = 0;
  QString dateFormat_;
  QString objectFolder_;
  QString objectExtension_;
  double copyFieldNames_ = 0;
  double expandRows_ = 0;
  double expandColumns_ = 0;
  QString format_;
  double startFillingRowAt_ = 0;
  double startFillingColumnAt_ = 0;
  std::vector<QString> tableFormats_;

  std::int32_t newSourceType_ = 0;
  QString newConnectionTagNumber_;
  QString newColumnName_;
  double newRow_ = -1;
  QString newDateFormat_;
  QString newObjectFolder_;
  QString newObjectExtension_;
  double newCopyFieldNames_ = -2;
  double newExpandRows_ = -2;
  double newExpandColumns_ = -2;
  double newStartFillingRowAt_ = -1;
  double newStartFillingColumnAt_ = -1;
  QString newFormat_;
  std::optional<std::vector<QString>> newTableFormats_;
};

}  // namespace korrin
