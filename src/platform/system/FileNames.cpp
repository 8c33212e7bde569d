// The lossless round trip between file-name bytes and text.
#include "platform/system/FileNames.h"

#include "platform/AppError.h"

#include <QStringList>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace korrin::sys {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// The length of the well-formed UTF-8 sequence at bytes[i] (1 to 4), or 0.
int sequenceAt(QByteArrayView bytes, qsizetype i) {
  const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char b = at(i);
  if (b < 0x80) return 1;
  int length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;   // no overlong forms
    if (b == 0xED) high = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (i + length > bytes.size()) return 0;
  if (at(i + 1) < low || at(i + 1) > high) return 0;
  for (int k = 2; k < length; ++k)
    if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
  return length;
}

}  // namespace

QString decodeFileName(QByteArrayView bytes) {
  QString out;
  out.reserve(bytes.size());
  qsizetype i = 0;
  while (i < bytes.size()) {
    const int length = sequenceAt(bytes, i);
    if (length == 0) {
      out.append(QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[i]))));
      ++i;
      continue;
    }
    out.append(QString::fromUtf8(bytes.sliced(i, length)));
    i += length;
  }
  return out;
}

QByteArray encodeFileName(const QString& name) {
  QByteArray out;
  out.reserve(name.size());
  qsizetype start = 0;  // the text since the last escaped byte, encoded as UTF-8 in one go
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t c = name[i].unicode();
    const bool paired = i > 0 && name[i - 1].isHighSurrogate();
    if (c < kEscapeBase + 0x80 || c > kEscapeBase + 0xFF || paired) continue;
    out.append(QStringView(name).sliced(start, i - start).toUtf8());
    out.append(static_cast<char>(c - kEscapeBase));
    start = i + 1;
  }
  out.append(QStringView(name).sliced(start).toUtf8());
  return out;
}

QString absoluteFileName(const QString& name) {
  const QString path = name.startsWith(QLatin1Char('/')) ? name : currentFolder(name) + QLatin1Char('/') + name;
  // ".." stays for the system to take: after a link it leads to the parent of where the link
  // went, not to the folder the text names before it.
  QStringList kept;
  for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
    if (part != QLatin1String(".")) kept << part;
  return QLatin1Char('/') + kept.join(QLatin1Char('/'));
}

QString currentFolder(const QString& forName) {
  const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
  if (folder) return decodeFileName(folder.get());
  // Never "/" or "" in its place: a relative name would then lead to the root folder.
  const int error = errno;
  const QString subject = forName.isEmpty() ? QString() : forName + QStringLiteral(": ");
  throw AppError(kErrPathNotFound, QStringLiteral("FileNames"),
                 error == ENOENT ? subject + currentFolderGone()
                                 : subject + QStringLiteral("the current folder cannot be named: %1")
                                                 .arg(QString::fromLocal8Bit(std::strerror(error))));
}

QString currentFolderGone() { return QStringLiteral("the current folder no longer exists (it was removed)"); }

QString realFileName(const QString& name) {
  if (name.isEmpty()) return QString();
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(encodeFileName(name).constData(), nullptr),
                                                         &std::free);
  return real ? decodeFileName(real.get()) : QString();
}

QString reachedFileName(const QString& name) {
  const QString real = realFileName(name);
  return real.isEmpty() ? absoluteFileName(name) : real;
}

QString lastNameOf(const QString& name) { return name.section(QLatin1Char('/'), -1); }

QString folderOf(const QString& name) {
  const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return QString();
  return slash == 0 ? QStringLiteral("/") : name.left(slash);
}

QString suffixOf(const QString& name) {
  const QString last = lastNameOf(name);
  const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : last.mid(dot + 1);
}

bool fileExists(const QString& name) {
  struct stat st {};
  return !name.isEmpty() && ::stat(encodeFileName(name).constData(), &st) == 0;
}

bool isRegularFile(const QString& name, qint64* size) {
  struct stat st {};
  if (name.isEmpty() || ::stat(encodeFileName(name).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (size) *size = static_cast<qint64>(st.st_size);
  return true;
}

bool makeFolders(const QString& name) {
  const QByteArray bytes = encodeFileName(name);
  for (qsizetype slash = bytes.indexOf('/', 1); slash > 0; slash = bytes.indexOf('/', slash + 1))
    ::mkdir(bytes.left(slash).constData(), 0777);
  ::mkdir(bytes.constData(), 0777);
  struct stat st {};
  return ::stat(bytes.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace korrin::sys
