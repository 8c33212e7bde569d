// A user's format pattern split into its sections (positive; negative; zero; null) and each
// section classified by the codes it holds. Quoted text and "\x" are literals everywhere.
#pragma once

#include <QString>
#include <QStringList>

namespace korrin::fmt {

enum class SectionKind { Number, Date, Text, Literal };

// Up to four sections split at ";" outside literals; an unmatched quote runs to the end.
QStringList splitSections(const QString& pattern);

// Number when it has a digit placeholder (0 #), Text when it has @ or &, Date when it has a
// date or time code, Text when it has < > or !, otherwise Literal.
SectionKind classifySection(const QString& section);

// When section[i] opens a literal ('"' or '\'), appends its text to out, advances i past it
// and returns true.
bool takeLiteral(const QString& section, qsizetype& i, QString& out);

// Case-insensitive match of word at section[i].
bool matchesAt(const QString& section, qsizetype i, QLatin1StringView word);

// Length of the AM/PM-style code at section[i] ("AM/PM", "A/P", "AMPM"), 0 when none.
int amPmCodeLength(const QString& section, qsizetype i);

}  // namespace korrin::fmt
