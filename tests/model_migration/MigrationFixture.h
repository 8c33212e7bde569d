// Old-format presentations for the migration tests: connection records, the tag sets of old
// shapes, and a save and reopen through the .pptx object model.
#pragma once

#include "model/PresentationFixture.h"

#include "connections/clsConnection.h"
#include "model/TagMigration.h"
#include "model/clsshape.h"
#include "platform/office/CustomLayout.h"
#include "platform/office/CustomLayouts.h"
#include "platform/office/GroupItems.h"
#include "platform/office/Master.h"

#include <QStringList>

#include <vector>

namespace korrin::test {

inline const QString LF(QChar(10));
inline const QString TAB(QChar(9));

using TagMap = std::map<QString, QString>;

// The record of a workbook connection: type, name, file, sheet, header flag and range, each
// followed by the separator.
inline QString WorkbookRecord(const QString& range, bool firstRowFieldNames,
                              const QString& separator = LF) {
  const QStringList fields{QStringLiteral("2"), QStringLiteral("Sales"),
                           QStringLiteral("/data/book.xlsx"), QStringLiteral("Sheet1$"),
                           firstRowFieldNames ? QStringLiteral("-1") : QStringLiteral("0"), range};
  return fields.join(separator) + separator;
}

inline QString ConnectionTagName(const QString& number) {
  return QStringLiteral("MUNDARIX CONNECTION") + number;
}

// A text field linked to a connection's column, with a row and a value format.
inline TagList TextFieldTags(const QString& connection, const QString& column) {
  return {{"MUNDARIX COLUMN TYPE", "2"},
          {"MUNDARIX COLUMN TAG", connection},
          {"MUNDARIX COLUMN COLUMNNAME", column},
          {"MUNDARIX COLUMN ROW", "4"},
          {"MUNDARIX FORMAT", "1" + LF + "0.00" + LF}};
}

class MigrationFixture : public PresentationFixture {
 protected:
  // A copy saved and opened again, so that what a step wrote is read from the file.
  std::shared_ptr<office::Presentation> reopen(const std::shared_ptr<office::Presentation>& p) {
    const QString copy = freshDir(QStringLiteral("copy")) + QStringLiteral("/copy.pptx");
    p->SaveCopyAs(copy);
    return app_->Presentations()->Open(copy);
  }

  static ShapeSpec box(const QString& name, const TagList& tags) {
    ShapeSpec s = ShapeSpec::textBox(name, QStringLiteral("value"));
    s.tags = tags;
    return s;
  }

  static ShapeSpec table(const QString& name, const TagList& tags) {
    ShapeSpec s = ShapeSpec::table(name, {{QStringLiteral("a"), QStringLiteral("b")}});
    s.tags = tags;
    return s;
  }

  static TagMap shapeTags(const std::shared_ptr<office::Presentation>& p, std::int32_t index,
                          std::int32_t slide = 1) {
    return tagsOf(shapeOf(p, index, slide)->Tags());
  }

  static TagMap mapOf(const TagList& tags) { return TagMap(tags.begin(), tags.end()); }

  static clsshape settingsOf(const std::shared_ptr<office::Presentation>& p, std::int32_t index,
                             std::int32_t slide = 1) {
    clsshape s;
    s.ShapeItem(shapeOf(p, index, slide));
    return s;
  }
};

}  // namespace korrin::test
