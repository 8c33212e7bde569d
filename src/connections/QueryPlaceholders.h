// The "##...##" placeholders of connection queries: computer and presentation names, the query
// parameters of a presentation opened from an address, another connection's current value
// ("##FILTER=<connection>.<column>##") and a shape's text ("##TEXTSHAPE=<shape>##").
#pragma once

#include "platform/data/Engine.h"

#include <QString>
#include <QStringList>

namespace korrin {
class ConnectionCollection;
}

namespace korrin::modGlobalFunctions {

// The text with its placeholders replaced. A value never changes the statement's structure: it
// can never end the literal, name or comment it stands in, open a comment or start a statement,
// under the quoting rules of the database that runs it (dialect). Inside '...' its quotes are
// doubled (and its backslashes, where the database reads them as escapes); inside [...], "..."
// or `...` a value holding the closing mark or ";" is refused; standing bare, a plain number
// stays as it is and anything else becomes a quoted literal. Where the dialect is not known,
// only what reads the same under every common SQL's quoting is placed. A value holding U+0000
// is always refused. With a FILTER or TEXTSHAPE placeholder present, each "WHERE " of the
// statement (any case, outside quotes) gains "(1=1) AND "; the statement keeps its own case.
// "##TEXTSHAPE=" reads the open presentation whose full name is fullName (the active one when
// none is). Placeholder names match in any case, so a "##filter=...##" is expanded too and
// leftoverFlag has nothing left to keep: every unknown "##name##" becomes "0". On any failure
// the text comes back exactly as given; when a value was refused, or a FILTER or TEXTSHAPE
// placeholder could not be resolved (a column the connection lacks, a shape without text),
// refusal (if given) receives the reason, naming the placeholder. Never raises.
QString ExpandPlaceholders(const QString& text, const QString& fullName, bool leftoverFlag,
                           const ConnectionCollection* connections, data::SqlDialect dialect,
                           QString* refusal = nullptr);

// Whether two connection names are one to a "##FILTER=" placeholder, which finds a connection
// by its name in any case.
bool SameConnectionName(const QString& a, const QString& b);

// The connections the text's "##FILTER=<connection>.<column>##" placeholders read, each as
// written (names match in any case).
QStringList FilterConnectionNames(const QString& text);

}  // namespace korrin::modGlobalFunctions
