// The lossless round trip between file-name bytes and text.
#include "platform/system/FileNames.h"

#include <QDir>

#include <cstdlib>
#include <memory>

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
  const QString path = QDir::isAbsolutePath(name) ? name : currentFolder() + QLatin1Char('/') + name;
  // ".." stays for the system to take: after a link it leads to the parent of where the link
  // went, not to the folder the text names before it.
  QStringList kept;
  for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
    if (part != QLatin1String(".")) kept << part;
  return QLatin1Char('/') + kept.join(QLatin1Char('/'));
}

QString currentFolder() {
  const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
  return folder ? decodeFileName(folder.get()) : QDir::currentPath();
}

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

}  // namespace korrin::sys
