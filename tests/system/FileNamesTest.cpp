// File names keep their bytes: whatever is not UTF-8 comes back as it was, and UTF-8 reads as
// the text it is.
#include <gtest/gtest.h>

#include "platform/system/FileNames.h"

namespace korrin::sys {
namespace {

TEST(FileNamesTest, EveryNameComesBackToItsBytes) {
  struct Case {
    const char* what;
    QByteArray bytes;
    QString text;  // as decoded
  };
  const Case cases[] = {
      {"UTF-8", QByteArray("caf\xc3\xa9.pptx"), QStringLiteral("caf\u00e9.pptx")},
      {"Latin-1", QByteArray("caf\xe9.pptx"), QStringLiteral("caf") + QChar(0xDCE9) + QStringLiteral(".pptx")},
      {"a cut sequence", QByteArray("a\xe2\x82"), QStringLiteral("a") + QChar(0xDCE2) + QChar(0xDC82)},
      {"an overlong slash", QByteArray("\xc0\xaf"), QString(QChar(0xDCC0)) + QChar(0xDCAF)},
      {"an encoded surrogate", QByteArray("\xed\xb3\xa9"), QString(QChar(0xDCED)) + QChar(0xDCB3) + QChar(0xDCA9)},
      {"four bytes", QByteArray("\xf0\x9f\x98\x80"), QString::fromUtf8("\xf0\x9f\x98\x80")},
      {"past U+10FFFF", QByteArray("\xf4\x90\x80\x80"),
       QString(QChar(0xDCF4)) + QChar(0xDC90) + QChar(0xDC80) + QChar(0xDC80)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decodeFileName(c.bytes), c.text);
    EXPECT_EQ(encodeFileName(decodeFileName(c.bytes)), c.bytes);
  }
}

}  // namespace
}  // namespace korrin::sys
