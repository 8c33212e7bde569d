// Names of the tags that hold a shape's data settings, as every stored presentation spells them.
#pragma once

#include <QString>

namespace korrin::shapetags {

inline const QString kColumnType = QStringLiteral("MUNDARIX COLUMN TYPE");
inline const QString kColumnTag = QStringLiteral("MUNDARIX COLUMN TAG");
inline const QString kColumnName = QStringLiteral("MUNDARIX COLUMN COLUMNNAME");
inline const QString kColumnRow = QStringLiteral("MUNDARIX COLUMN ROW");
inline const QString kDateFormat = QStringLiteral("MUNDARIX COLUMN DATE FORMAT");
inline const QString kObjectFolder = QStringLiteral("MUNDARIX COLUMN OBJECT FOLDER");
// Misspelled so in every stored presentation.
inline const QString kObjectExtension = QStringLiteral("MUNDARIX COLUMN OBJECT EXTESION");
inline const QString kCopyFieldNames = QStringLiteral("MUNDARIX COPYFIELDNAMES");
inline const QString kStartFillingRowAt = QStringLiteral("MUNDARIX STARTFILLINGROWAT");
inline const QString kStartFillingColumnAt = QStringLiteral("MUNDARIX STARTFILLINGCOLUMNAT");
inline const QString kExpandRows = QStringLiteral("MUNDARIX EXPANDROWS");
inline const QString kExpandColumns = QStringLiteral("MUNDARIX EXPANDCOLUMNS");
inline const QString kFormat = QStringLiteral("MUNDARIX FORMAT");
inline const QString kTableFormat = QStringLiteral("MUNDARIX TABLEFORMAT");

}  // namespace korrin::shapetags
