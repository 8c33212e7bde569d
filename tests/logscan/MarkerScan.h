// Looks for a secret in everything a run left behind: file names, file contents (as UTF-8 and
// as UTF-16), every part of every zip package (nested packages too), captured texts.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace korrin::test {

// Whether a package part may hold the secret: file is the package on disk, part its name inside.
using AllowedPart = std::function<bool(const QString& file, const QString& part)>;

// The places below the roots that hold secret, one "<file>[!<part>...]" line each. Symbolic
// links are not followed; a root that does not exist holds nothing.
QStringList placesHolding(const QString& secret, const QStringList& roots, const AllowedPart& allowed);

// The texts (named by their keys) that hold secret.
QStringList textsHolding(const QString& secret, const QList<std::pair<QString, QString>>& texts);

}  // namespace korrin::test
