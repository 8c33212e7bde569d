// The runtime record of one data shape (text field, linked object, graph or table): where it
// is, its connection and settings, and the running state the show engine keeps in it. Plain
// fields, no behaviour; shared by the model, the show engine and the off-line copy.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace korrin {

class clsRTShapeInfo {
 public:
  // Index in its slide's shapes; an item of a group carries its group's index.
  double ShapeNumber = 0;
  // 1-based place within its group; 0 outside groups.
  double GroupShapeNumber = 0;
  std::int32_t SourceType = 0;  // 2 text, 3 linked object, 4 graph, 5 table
  QString ConnectionTagNumber;  // "007"
  QString Column;
  double Row = 0;
  bool HasTextFrame = false;
  QString DateFormat;  // never set or read
  QString Folder;
  QString Extension;
  bool IsScrolling = false;
  double ScrollStep = 0;
  double ScrollTime = 0;  // milliseconds
  double ScrollTotalWaited = 0;
  double ScrollRow = 0;
  QString CurrentValue;
  bool ValidLinkedObject = false;
  bool CopyColumnNames = false;
  double StartFillingRowAt = 0;
  double StartFillingColumnAt = 0;
  bool ExpandRows = false;
  bool ExpandColumns = false;
  QString Format;
  // As built: entry 0 empty, then "<COLUMN><separator><spec>" per format tag. After the model's
  // conversion: entry k is column k's name or its whole format entry.
  QStringList TableFormats;
  bool Skip = false;
};

}  // namespace korrin
