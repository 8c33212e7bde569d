// Free SQL over workbook sheets: the sheets a statement names are loaded into a private
// in-memory SQLite database, each as a table named exactly as written ([Sheet1$],
// [Sheet1$A1:C9], [NamedRange]), and the statement runs there.
#pragma once

#include "platform/data/ResultData.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace korrin::workbook {
struct Table;
}

namespace korrin::data {

// The names a statement may read from: every [bracketed] name, and the bare, "quoted" or
// `quoted` name that follows FROM or JOIN. Strings and comments are skipped. Each name once
// (compared without regard to case, as SQLite compares them).
QStringList sheetSqlNames(const QString& statement);

// loader answers the table for a name, std::nullopt when the name is no sheet or range of
// the workbook (a column in brackets, a common table expression), and throws when it is one
// that cannot be read. Runs the statement (one only) and returns its rows; a statement
// without result columns gives hasRows false. Throws AppError (kErrCommand) with SQLite's
// message, also after timeoutSeconds (0: no limit), and kErrResultTooLarge past limits.
ResultData runSheetSql(const QString& statement,
                       const std::function<std::optional<workbook::Table>(const QString&)>& loader,
                       int timeoutSeconds, const ResultLimits& limits);

}  // namespace korrin::data
