// File names as the file system holds them: bytes, which need not be UTF-8. A name that is not
// keeps each byte that UTF-8 cannot read as a lone surrogate (U+DC80 to U+DCFF), so that it comes
// back to the same bytes; Qt's own conversion would turn them into U+FFFD and name another file.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace korrin::sys {

// UTF-8, with every byte it cannot read kept as U+DC00 plus the byte.
QString decodeFileName(QByteArrayView bytes);
// The bytes decodeFileName read; other text as UTF-8.
QByteArray encodeFileName(const QString& name);
// The name made absolute against the current folder, without "." and repeated slashes; ".." is
// kept, for the system to resolve after the links before it. It keeps what decodeFileName kept
// (QFileInfo's absoluteFilePath() does not for a relative name). Every name a user, a deck or
// the environment gives is taken through it. A relative name while the current folder no longer
// exists throws AppError saying so: the system finds nothing there either.
QString absoluteFileName(const QString& name);
// The current folder by its own bytes (QDir::currentPath() loses those that are not UTF-8);
// throws AppError, naming `forName` when given, where it no longer exists.
QString currentFolder(const QString& forName = QString());
// What is said of a relative name while the current folder no longer exists.
QString currentFolderGone();
// The name with every link and "." and ".." resolved as the system resolves them (the file
// must exist); "" when it cannot be resolved.
QString realFileName(const QString& name);
// The file a name reaches, however it is reached (a link to it, its folder's link, ".."): its
// real name, or its absolute name while it does not exist. Two names of one file compare equal.
QString reachedFileName(const QString& name);


// Text of a name, never tidied and never looked up: what follows its last "/", what comes before
// it ("/" for a name in the root folder, "" for a name without a folder), and what follows the
// last "." of its last part ("" when there is none).
QString lastNameOf(const QString& name);
QString folderOf(const QString& name);
QString suffixOf(const QString& name);

// Looked up by the name's own bytes, as the system takes it (links followed).
bool fileExists(const QString& name);
// Whether it is a regular file; its size in `size` when it is.
bool isRegularFile(const QString& name, qint64* size = nullptr);
// Makes the folder and those missing before it (as mkdir -p, with the user's mode); whether it
// is a folder now.
bool makeFolders(const QString& name);

}  // namespace korrin::sys
