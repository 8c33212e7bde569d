// The .reg text form: every value type survives a round trip, quoting, wrapped hex lists,
// skipped malformed lines, encodings, case-insensitive names and the limits of key paths.
#include <gtest/gtest.h>

#include "platform/AppError.h"
#include "platform/registry/Hive.h"

#include <QStringList>

#include <cstdlib>
#include <random>

#include <sys/resource.h>

namespace korrin::reg {
namespace {

const QString kKey = QStringLiteral("Software\\Veltrasyn\\Korrin ENT 1.1");

QByteArray regText(const QStringList& lines) {
  return (QStringLiteral("Windows Registry Editor Version 5.00\n\n") + lines.join(u'\n') + u'\n')
      .toUtf8();
}

QByteArray utf16le(const QString& text, bool bom) {
  QByteArray bytes;
  if (bom) bytes.append("\xFF\xFE", 2);
  for (QChar c : text) {
    bytes.append(static_cast<char>(c.unicode() & 0xFF));
    bytes.append(static_cast<char>(c.unicode() >> 8));
  }
  return bytes;
}

TEST(HiveTest, EveryValueTypeSurvivesARoundTrip) {
  const QString withNul = QStringLiteral("1") + QChar(0) + QStringLiteral("tail");
  const QString nulOnly(1, QChar(0));
  QByteArray longBinary;
  for (int i = 0; i < 300; ++i) longBinary.append(static_cast<char>(i * 7));
  struct Case {
    QString name;
    Value value;
  } cases[] = {
      {"plain", Value::string("1")},
      {"empty", Value::string("")},
      {"with nul", Value::string(withNul)},
      {"nul only", Value::string(nulOnly)},
      {"trailing nul", Value::string(QStringLiteral("x") + QChar(0))},
      {"line breaks", Value::string("a\r\nb\nc")},
      {"quotes and backslashes", Value::string(R"(C:\dir\"q"\)")},
      {"non-ascii", Value::string(QStringLiteral("Z\u00fcrich \u20ac \U0001F600"))},
      {"lone surrogate", Value::string(QString(1, QChar(0xD800)))},
      {"expand", Value::expandString("%HOME%\\x")},
      {"dword zero", Value::dword(0)},
      {"dword max", Value::dword(0xFFFFFFFFu)},
      {"binary empty", Value::binary({})},
      {"binary long", Value::binary(longBinary)},
      {"multi", Value(REG_MULTI_SZ, QByteArray("a\0\0\0\0\0", 6))},
      {"qword", Value(REG_QWORD, QByteArray("\1\2\3\4\5\6\7\10", 8))},
      {"odd string bytes", Value(REG_SZ, QByteArray("abc", 3))},
      {"short dword", Value(REG_DWORD, QByteArray("\1\2", 2))},
      {"", Value::string("default value")},
      {"@", Value::string("a value named @")},
      {R"(na"me\x)", Value::dword(7)},
  };
  Hive hive(Root::LocalMachine);
  for (const auto& c : cases) hive.setValue(kKey, c.name, c.value);

  const Hive back = Hive::parse(Root::LocalMachine, hive.serialize());
  EXPECT_EQ(back.skippedLines(), 0) << hive.serialize().constData();
  for (const auto& c : cases) {
    const auto read = back.value(kKey, c.name);
    ASSERT_TRUE(read.has_value()) << c.name.toStdString();
    EXPECT_EQ(*read, c.value) << c.name.toStdString();
  }
  EXPECT_EQ(back.value(kKey, "with nul")->text(), withNul);
  EXPECT_EQ(back.value(kKey, "nul only")->text(), nulOnly);
  EXPECT_EQ(back.serialize(), hive.serialize());
}

TEST(HiveTest, ValuesAreWrittenInTheirRegeditForms) {
  struct Case {
    Value value;
    QString line;
  } cases[] = {
      {Value::string("1"), R"("v"="1")"},
      {Value::string(R"(a\b"c)"), R"("v"="a\\b\"c")"},
      {Value::string(QStringLiteral("1") + QChar(0) + QStringLiteral("2")),
       R"("v"=hex(1):31,00,00,00,32,00,00,00)"},
      {Value::string("a\nb"), R"("v"=hex(1):61,00,0a,00,62,00,00,00)"},
      {Value::dword(0x1F), R"("v"=dword:0000001f)"},
      {Value::expandString("%A%"), R"("v"=hex(2):25,00,41,00,25,00,00,00)"},
      {Value::binary(QByteArray("\x01\xff", 2)), R"("v"=hex:01,ff)"},
      {Value(REG_DWORD, QByteArray("\1", 1)), R"("v"=hex(4):01)"},
      {Value(REG_QWORD, QByteArray(8, '\0')), R"("v"=hex(b):00,00,00,00,00,00,00,00)"},
  };
  for (const auto& c : cases) {
    Hive hive(Root::CurrentUser);
    hive.setValue("K", "v", c.value);
    const QString text = QString::fromUtf8(hive.serialize());
    EXPECT_TRUE(text.contains(u'\n' + c.line + u'\n')) << text.toStdString();
    EXPECT_TRUE(text.startsWith("Windows Registry Editor Version 5.00\n"));
    EXPECT_TRUE(text.contains("\n[HKEY_CURRENT_USER\\K]\n"));
  }
}

TEST(HiveTest, QuotedNamesAndTextsUnescapeOnlyBackslashAndQuote) {
  struct Case {
    QString line;
    QString name;
    QString text;
  } cases[] = {
      {R"("a"="b")", "a", "b"},
      {R"("a\\b"="c\\d")", R"(a\b)", R"(c\d)"},
      {R"("q\"x"="say \"hi\"")", R"(q"x)", R"(say "hi")"},
      {R"("path"="C:\\")", "path", R"(C:\)"},
      {R"("keep"="a\nb\t")", "keep", R"(a\nb\t)"},  // other sequences stand as written
      {R"(@="default")", "", "default"},
      {R"(  "spaced"  =  "v w"  )", "spaced", "v w"},
      {R"("semi"="a;b")", "semi", "a;b"},
      {R"("e"="")", "e", ""},
  };
  for (const auto& c : cases) {
    const Hive hive = Hive::parse(Root::LocalMachine, regText({"[HKEY_LOCAL_MACHINE\\K]", c.line}));
    EXPECT_EQ(hive.skippedLines(), 0) << c.line.toStdString();
    const auto value = hive.value("K", c.name);
    ASSERT_TRUE(value.has_value()) << c.line.toStdString();
    EXPECT_EQ(value->type(), REG_SZ);
    EXPECT_EQ(value->text(), c.text) << c.line.toStdString();
  }
}

TEST(HiveTest, WrappedHexListsJoinAcrossLines) {
  const Hive hive = Hive::parse(
      Root::LocalMachine,
      regText({"[HKEY_LOCAL_MACHINE\\K]", R"("bin"=hex:01,02,\)", "  03,04,\\", "  05",
               R"("exp"=hex(2):25,00,41,00,\)", "  25,00,00,00", R"("after"="ok")"}));
  EXPECT_EQ(hive.skippedLines(), 0);
  EXPECT_EQ(hive.value("K", "bin")->data(), QByteArray("\1\2\3\4\5", 5));
  EXPECT_EQ(hive.value("K", "exp")->text(), "%A%");
  EXPECT_EQ(hive.value("K", "after")->text(), "ok");

  // A long list is written wrapped and reads back whole.
  Hive wide(Root::LocalMachine);
  wide.setValue("K", "bin", Value::binary(QByteArray(100, '\x5a')));
  const QByteArray text = wide.serialize();
  EXPECT_GT(text.count("\\\n  "), 2);
  for (const QByteArray& line : text.split('\n')) EXPECT_LE(line.size(), 80);
  EXPECT_EQ(Hive::parse(Root::LocalMachine, text).value("K", "bin")->data(), QByteArray(100, '\x5a'));
}

TEST(HiveTest, BrokenContinuationSkipsOnlyTheBrokenValue) {
  const Hive hive = Hive::parse(
      Root::LocalMachine,
      regText({"[HKEY_LOCAL_MACHINE\\K]", R"("bin"=hex:01,02,\)", R"("next"="kept")",
               R"("tail"=hex:0a,\)"}));
  EXPECT_FALSE(hive.value("K", "bin").has_value());
  EXPECT_FALSE(hive.value("K", "tail").has_value());
  EXPECT_EQ(hive.value("K", "next")->text(), "kept");
  EXPECT_EQ(hive.skippedLines(), 2);
}

TEST(HiveTest, MalformedLinesAreSkippedAndTheirNeighboursKept) {
  const QString malformed[] = {
      R"("a"="unterminated)",
      R"("a"="x" trailing)",
      R"("a"=dword:123456789)",
      R"("a"=dword:)",
      R"("a"=dword:xyz)",
      R"("a"=hex:1,zz)",
      R"("a"=hex:123)",
      R"("a"=hex:01,,02)",
      R"("a"=hex(1:00)",
      R"("a"=hex(123456789):00)",
      R"("a"=hex(1)00)",
      R"("a"=)",
      R"("a" "b")",
      R"("a"=text)",
      R"("unterminated name=1)",
      R"(@x="1")",
      "garbage",
      "=\"1\"",
      QString(1, QChar(0)),
      QStringLiteral("\"a\"=\"") + QString(5000, u'\\'),
  };
  for (const QString& bad : malformed) {
    const Hive hive = Hive::parse(
        Root::LocalMachine,
        regText({"[HKEY_LOCAL_MACHINE\\K]", R"("before"="1")", bad, R"("after"="2")"}));
    EXPECT_EQ(hive.skippedLines(), 1) << bad.toStdString();
    EXPECT_FALSE(hive.value("K", "a").has_value()) << bad.toStdString();
    EXPECT_EQ(hive.value("K", "before")->text(), "1") << bad.toStdString();
    EXPECT_EQ(hive.value("K", "after")->text(), "2") << bad.toStdString();
  }
}

TEST(HiveTest, ValuesBelowAnUnreadableOrForeignKeyLineAreNotFiledUnderThePreviousKey) {
  const Hive hive = Hive::parse(
      Root::LocalMachine,
      regText({R"("orphan"="0")", "[HKEY_LOCAL_MACHINE\\Good]", R"("a"="1")",
               "[HKEY_LOCAL_MACHINE\\Broken", R"("b"="2")", "[HKEY_CURRENT_USER\\Other]",
               R"("c"="3")", "[HKEY_LOCAL_MACHINE\\Good]", R"("d"="4")"}));
  EXPECT_EQ(hive.value("Good", "a")->text(), "1");
  EXPECT_EQ(hive.value("Good", "d")->text(), "4");
  EXPECT_FALSE(hive.value("Good", "b").has_value());
  EXPECT_FALSE(hive.value("Good", "c").has_value());
  EXPECT_FALSE(hive.hasKey("Other"));
  EXPECT_EQ(hive.skippedLines(), 5);
}

TEST(HiveTest, KeyAndValueNamesCompareWithoutCase) {
  Hive hive = Hive::parse(Root::LocalMachine,
                          regText({"[HKLM\\SOFTWARE\\Veltrasyn\\KORRIN ent 1.1]", R"("DEBUG"="1")"}));
  EXPECT_TRUE(hive.hasKey("software\\veltrasyn"));
  EXPECT_EQ(hive.value(kKey, "debug")->text(), "1");
  EXPECT_EQ(hive.value("\\Software\\\\Veltrasyn\\Korrin ENT 1.1\\", "Debug")->text(), "1");

  hive.setValue(kKey, "Debug", Value::string("0"));
  hive.setValue("software\\VELTRASYN\\korrin ent 1.1\\OEM", "x", Value::string("y"));
  const QString text = QString::fromUtf8(hive.serialize());
  EXPECT_EQ(text.count("debug", Qt::CaseInsensitive), 1) << text.toStdString();
  EXPECT_EQ(text.count("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Veltrasyn\\KORRIN ent 1.1]"), 1);
  // A new subkey keeps its parents' spelling, so the file does not list the parent twice.
  EXPECT_TRUE(text.contains("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Veltrasyn\\KORRIN ent 1.1\\OEM]"));
  EXPECT_EQ(hive.value(kKey, "DEBUG")->text(), "0");
}

TEST(HiveTest, SettingAValueCreatesEveryKeyAlongThePath) {
  Hive hive(Root::LocalMachine);
  hive.setValue("A\\B\\C", "v", Value::string("1"));
  EXPECT_TRUE(hive.hasKey("A"));
  EXPECT_TRUE(hive.hasKey("A\\B"));
  const QString text = QString::fromUtf8(hive.serialize());
  const auto a = text.indexOf("[HKEY_LOCAL_MACHINE\\A]");
  const auto ab = text.indexOf("[HKEY_LOCAL_MACHINE\\A\\B]");
  const auto abc = text.indexOf("[HKEY_LOCAL_MACHINE\\A\\B\\C]");
  EXPECT_TRUE(a >= 0 && a < ab && ab < abc) << text.toStdString();
}

TEST(HiveTest, RemovalLinesAndRemovalCalls) {
  Hive hive = Hive::parse(
      Root::LocalMachine,
      regText({"[HKEY_LOCAL_MACHINE\\A\\B]", R"("x"="1")", R"("y"="2")", "[HKEY_LOCAL_MACHINE\\A\\B\\C]",
               R"("z"="3")", "[HKEY_LOCAL_MACHINE\\A\\B C]", R"("w"="4")", "[HKEY_LOCAL_MACHINE\\A\\B]",
               R"("y"=-)", "[-HKEY_LOCAL_MACHINE\\A\\B\\C]"}));
  EXPECT_EQ(hive.skippedLines(), 0);
  EXPECT_TRUE(hive.value("A\\B", "x").has_value());
  EXPECT_FALSE(hive.value("A\\B", "y").has_value());
  EXPECT_FALSE(hive.hasKey("A\\B\\C"));
  EXPECT_EQ(hive.value("A\\B C", "w")->text(), "4");

  EXPECT_FALSE(hive.removeValue("A\\B", "missing"));
  EXPECT_FALSE(hive.removeValue("No\\Such", "x"));
  EXPECT_TRUE(hive.removeValue("a\\b", "X"));
  EXPECT_TRUE(hive.removeKey("A"));
  EXPECT_FALSE(hive.hasKey("A\\B C"));
}

TEST(HiveTest, ReadsUtf8AndUtf16WithByteOrderMarks) {
  const QString text = QStringLiteral(
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\K]\r\n"
      "\"name\"=\"Z\u00fcrich\"\r\n\"bin\"=hex:01,\\\r\n  02\r\n");
  QByteArray utf16be("\xFE\xFF", 2);
  for (QChar c : text) {
    utf16be.append(static_cast<char>(c.unicode() >> 8));
    utf16be.append(static_cast<char>(c.unicode() & 0xFF));
  }
  const QByteArray inputs[] = {text.toUtf8(), "\xEF\xBB\xBF" + text.toUtf8(), utf16le(text, true),
                               utf16be};
  for (const QByteArray& bytes : inputs) {
    const Hive hive = Hive::parse(Root::LocalMachine, bytes);
    EXPECT_EQ(hive.skippedLines(), 0);
    ASSERT_TRUE(hive.value("K", "name").has_value());
    EXPECT_EQ(hive.value("K", "name")->text(), QStringLiteral("Z\u00fcrich"));
    EXPECT_EQ(hive.value("K", "bin")->data(), QByteArray("\1\2", 2));
  }
}

TEST(HiveTest, NamesThatTheTextFormCannotCarryAreRefused) {
  Hive hive(Root::LocalMachine);
  EXPECT_THROW(hive.setValue("K", "a\nb", Value::string("1")), AppError);
  EXPECT_THROW(hive.setValue("K\r\nL", "a", Value::string("1")), AppError);
  EXPECT_THROW(hive.setValue("K", QString(1, QChar(0)), Value::string("1")), AppError);
  // UTF-8 cannot carry an unpaired surrogate either.
  EXPECT_THROW(hive.setValue("K", QString(1, QChar(0xD800)), Value::string("1")), AppError);
  EXPECT_THROW(hive.setValue(QString(1, QChar(0xDC00)), "a", Value::string("1")), AppError);
  EXPECT_FALSE(hive.hasKey("K"));
}

// Found by fuzz_hive: a UTF-16 hive whose key name held an unpaired surrogate was written with
// "?" in its place, a key of another name (sorted elsewhere), so a rewrite did not read back as
// written. It now reads as the replacement character, as broken UTF-8 does.
TEST(HiveTest, UnpairedSurrogatesOfUtf16TextReadAsTheReplacementCharacter) {
  const QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\K\\So") +
                       QChar(0xD966) + QStringLiteral("x]\r\n\"v") + QChar(0xDC01) +
                       QStringLiteral("\"=\"1\"\r\n[HKEY_CURRENT_USER\\K\\Software]\r\n");
  const Hive hive = Hive::parse(Root::CurrentUser, utf16le(text, true));
  const QString key = QStringLiteral("So") + QChar(0xFFFD) + QStringLiteral("x");
  EXPECT_EQ(hive.subkeyNames("K"), (std::vector<QString>{QStringLiteral("Software"), key}));
  EXPECT_TRUE(hive.value("K\\" + key, QStringLiteral("v") + QChar(0xFFFD)).has_value());
  const QByteArray written = hive.serialize();
  EXPECT_EQ(Hive::parse(Root::CurrentUser, written).serialize(), written);
}

// A path of depth names of the given length: "aaa\aaa\...".
QString deepPath(int depth, int nameLength) {
  QStringList names;
  for (int i = 0; i < depth; ++i) names.append(QString(nameLength, QChar(u'a' + i % 26)));
  return names.join(u'\\');
}

TEST(HiveTest, KeyLinesBeyondTheDepthOrNameLimitAreSkippedWithTheirValues) {
  const struct {
    const char* what;
    QString path;
    bool kept;
  } cases[] = {
      {"512 levels", deepPath(kMaxKeyDepth, 1), true},
      {"513 levels", deepPath(kMaxKeyDepth + 1, 1), false},
      {"a name of 255 characters", "Software\\" + QString(kMaxKeyNameLength, u'n'), true},
      {"a name of 256 characters", "Software\\" + QString(kMaxKeyNameLength + 1, u'n'), false},
      {"empty names do not count", QString(kMaxKeyDepth, u'\\') + deepPath(kMaxKeyDepth, 1), true},
      {"both limits at once", deepPath(kMaxKeyDepth, kMaxKeyNameLength), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Hive hive = Hive::parse(
        Root::LocalMachine, regText({"[HKEY_LOCAL_MACHINE\\Before]", R"("v"="1")",
                                     "[HKEY_LOCAL_MACHINE\\" + c.path + "]", R"("v"="2")",
                                     "[HKEY_LOCAL_MACHINE\\After]", R"("v"="3")"}));
    EXPECT_EQ(hive.value("Before", "v")->text(), "1");
    EXPECT_EQ(hive.value("After", "v")->text(), "3");
    EXPECT_EQ(hive.hasKey(c.path), c.kept);
    EXPECT_EQ(hive.value(c.path, "v").has_value(), c.kept);
    EXPECT_EQ(hive.keysOverLimit(), c.kept ? 0 : 1);
    // Line 1 is the header, line 2 blank: the key line is the fifth.
    EXPECT_EQ(hive.firstKeyOverLimitLine(), c.kept ? 0 : 5);
    EXPECT_EQ(hive.skippedLines(), c.kept ? 0 : 2) << "the key line and its value";
    EXPECT_EQ(hive.hasKey(c.path.section(u'\\', 0, 0, QString::SectionSkipEmpty)), c.kept)
        << "no part of a skipped path is created";
  }
}

TEST(HiveTest, SettingAValueBeyondTheLimitsIsRefused) {
  Hive hive(Root::CurrentUser);
  EXPECT_THROW(hive.setValue(deepPath(kMaxKeyDepth + 1, 1), "v", Value::string("1")), AppError);
  EXPECT_THROW(hive.setValue(QString(kMaxKeyNameLength + 1, u'n'), "v", Value::string("1")), AppError);
  EXPECT_FALSE(hive.hasKey("a"));
  EXPECT_FALSE(hive.hasKey(QString(kMaxKeyNameLength + 1, u'n')));
  hive.setValue(deepPath(kMaxKeyDepth, kMaxKeyNameLength), "v", Value::string("1"));
  EXPECT_EQ(hive.value(deepPath(kMaxKeyDepth, kMaxKeyNameLength), "v")->text(), "1");
}

// The hive that once took 15 s and 885 MB: one key line of 20,000 names, 40 KB in all. It is
// skipped at once, and a key at both limits together is read and written back whole.
TEST(HiveTest, DeepKeysCostTheirLengthAndNoMore) {
  const Hive hostile = Hive::parse(
      Root::LocalMachine, regText({"[HKEY_LOCAL_MACHINE\\" + deepPath(20000, 1) + "]", R"("v"="1")"}));
  EXPECT_EQ(hostile.keysOverLimit(), 1);
  EXPECT_FALSE(hostile.hasKey("a"));

  QStringList lines;
  for (int i = 0; i < 4; ++i) {
    lines.append("[HKEY_LOCAL_MACHINE\\" + QString::number(i) + "\\" +
                 deepPath(kMaxKeyDepth - 1, kMaxKeyNameLength) + "]");
    lines.append(R"("v"=")" + QString::number(i) + "\"");
  }
  const Hive widest = Hive::parse(Root::LocalMachine, regText(lines));
  EXPECT_EQ(widest.skippedLines(), 0);
  EXPECT_EQ(widest.value("3\\" + deepPath(kMaxKeyDepth - 1, kMaxKeyNameLength), "v")->text(), "3");
}

// The hive that took 1.43 GB: 10,000 keys of 500 levels that share no parent below the root,
// 10 MB of text. Read in a process whose data may not grow past forty times the text, it is
// read whole.
TEST(HiveTest, AHiveOfManyDeepKeysCostsMemoryInProportionToItsText) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  QByteArray deep;
  for (int i = 0; i < 499; ++i) deep += "\\a";
  QByteArray text = "Windows Registry Editor Version 5.00\n";
  for (int i = 0; i < 10000; ++i) text += "\n[HKEY_LOCAL_MACHINE\\" + QByteArray::number(i) + deep + "]\n\"v\"=\"1\"\n";
  const auto limit = static_cast<rlim_t>(40 * text.size());
  const auto readWithinTheLimit = [&] {
    const rlimit data{limit, limit};
    ::setrlimit(RLIMIT_DATA, &data);
    const Hive hive = Hive::parse(Root::LocalMachine, text);
    std::_Exit(hive.value(QStringLiteral("9999") + QString::fromLatin1(deep), QStringLiteral("v")) ? 0 : 1);
  };
  EXPECT_EXIT(readWithinTheLimit(), ::testing::ExitedWithCode(0), "");
}

TEST(HiveTest, ArbitraryBytesNeverCrashTheReader) {
  std::mt19937 random(20240611);
  const QByteArray alphabet("[]\"\\@=-:,;()hexdword0123456789abcdefHKEY_LOCAL_MACHINE\r\n \t\xff\xfe\xc3");
  const QByteArray seed = regText({"[HKEY_LOCAL_MACHINE\\K]", R"("a"=hex:01,\)", "  02", R"("b"="x")"});
  for (int round = 0; round < 2000; ++round) {
    QByteArray bytes = seed;
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits; ++e) {
      const auto pos = static_cast<qsizetype>(random() % (bytes.size() + 1));
      const char c = alphabet.at(static_cast<qsizetype>(random() % alphabet.size()));
      if (random() % 2 && pos < bytes.size()) bytes[pos] = c; else bytes.insert(pos, c);
    }
    const Hive hive = Hive::parse(Root::LocalMachine, bytes);
    // Whatever was read must write out and read back the same.
    EXPECT_EQ(Hive::parse(Root::LocalMachine, hive.serialize()).serialize(), hive.serialize());
  }
}

}  // namespace
}  // namespace korrin::reg
