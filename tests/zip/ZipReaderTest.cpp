// The shared zip reader against the archives every package reader must survive: a refusal
// naming the entry and what was wrong, never a crash or an allocation the archive asked for.
#include "ZipTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace korrin;
using namespace korrin::test;

namespace {

// Stands in for a path when an archive is opened from memory; refusal() expects this name in each
// failure it catches.
const QString kName = QStringLiteral("in.zip");

// A refusal leaves as a ZipFailure through the handler, so callers use the returned reader without
// a null check.
std::shared_ptr<zip::ZipReader> open(std::string bytes, const zip::ReadPolicy& policy = {}) {
  return zip::ZipReader::openMemory(std::move(bytes), kName, policy, &throwZipFailure);
}

// "" when the call worked; otherwise "<part>|<what>".
std::string refusal(const std::function<void()>& call) {
  // Only ZipFailure is caught: another exception passes through and fails the test. A refusal of
  // the archive as a whole has an empty part and so starts with "|", which keeps it distinct from
  // the "" of success.
  try {
    call();
    return {};
  } catch (const ZipFailure& f) {
    EXPECT_EQ(f.file, kName);
    return f.part + "|" + f.what.toStdString();
  }
}

std::string readAll(const zip::ZipReader& r, const std::string& name) {
  const zip::Entry* e = r.find(name);
  // A missing entry becomes a failed comparison instead of a null dereference.
  if (!e) return "<missing>";
  return r.read(*e).toString();
}

}  // namespace

TEST(ZipReader, ArchivesThatAreNotReadableZipFilesAreRefusedAtOpen) {
  // The end record without a comment is 22 bytes long, so cutting 22 bytes removes exactly that.
  // Half of the file lacks it as well, along with part of what comes before.
  const std::string good = zipBytes({{"a.xml", "<a/>"}, {"b.xml", std::string(3000, 'b')}});
  const struct {
    const char* fault;
    std::string bytes;
    const char* expect;
  } cases[] = {
      {"empty", "", "empty file"},
      {"plain text", "just text, not a zip", "not a zip"},
      {"compound file", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'),
       "encrypted or legacy binary"},
      {"truncated", good.substr(0, good.size() / 2), "zip"},
      {"no end record", good.substr(0, good.size() - 22), "zip"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    const std::string why = refusal([&] { open(c.bytes); });
    EXPECT_NE(why.find(c.expect), std::string::npos) << why;
  }
  // The folder exists and is fresh, so only the file itself is missing.
  const QString missing = freshDir(QStringLiteral("zip-missing")) + QStringLiteral("/none.zip");
  try {
    zip::ZipReader::openFile(missing, {}, &throwZipFailure);
    ADD_FAILURE() << "a missing file opened";
  } catch (const ZipFailure& f) {
    EXPECT_EQ(f.file, missing);
    EXPECT_TRUE(f.what.contains(QStringLiteral("not found")));
  }
}

TEST(ZipReader, StrictNamesRefuseUnsafeAndRepeatedNamesLenientNamesLookThemUp) {
  for (const char* bad : {"ppt/../../evil.xml", "/etc/evil.xml", "ppt\\evil.xml", "C:/evil.xml",
                          "ppt/\xFF\xFE.xml", "ppt/./x.xml", "ppt//x.xml", "ppt/\x01.xml"}) {
    SCOPED_TRACE(bad);
    // The harmless entry comes first, so the names are checked beyond the first one.
    const std::string why = refusal([&] { open(zipBytes({{"a.xml", "<a/>"}, {bad, "x"}})); });
    EXPECT_NE(why.find("refused"), std::string::npos) << why;
  }
  const std::string twice = zipBytes({{"xl/sheet.xml", "lower"}, {"XL/Sheet.xml", "upper"}, {"/abs/p.xml", "abs"}});

  zip::ReadPolicy lenient;
  // The default policy would refuse this archive, both for the pair differing only in case and for
  // the leading "/".
  lenient.strictNames = false;
  const auto r = open(twice, lenient);
  EXPECT_EQ(readAll(*r, "xl/sheet.xml"), "lower");
  EXPECT_EQ(readAll(*r, "XL/Sheet.xml"), "upper");  // the exact name first
  EXPECT_EQ(readAll(*r, "Xl/SHEET.xml"), "lower");  // then the first without regard to case
  EXPECT_EQ(readAll(*r, "abs/p.xml"), "abs");       // a leading "/" dropped
  EXPECT_EQ(r->find("missing.xml"), nullptr);
}

TEST(ZipReader, RepeatedNamesAreRefusedNamingTheEntry) {
  // Both names are 10 bytes long, so the rename moves nothing and the offsets stay right. It
  // changes the local header and the directory alike, which leaves the repeat as the only fault.
  std::string exact = zipBytes({{"a.xml", "<a/>"}, {"xl/one.xml", "1"}, {"xl/two.xml", "2"}});
  replaceAll(exact, "xl/two.xml", "xl/one.xml");
  const std::string cased = zipBytes({{"xl/sheet.xml", "lower"}, {"XL/Sheet.xml", "upper"}});
  const struct {
    const char* fault;
    // A reference into the strings above, which must outlive the table.
    const std::string& bytes;
    // Neither switch turns off the check for an exact repeat. Names differing only in case are
    // refused here under strict names; lenient names accept them, as the lookup test above relies
    // on.
    bool strictNames;
    bool checkConsistency;
    const char* part;
    std::vector<const char*> said;
  } cases[] = {
      {"same name twice", exact, true, true, "xl/one.xml", {"twice"}},
      {"same name twice, lenient names", exact, false, true, "xl/one.xml", {"twice"}},
      {"same name twice, no consistency check", exact, true, false, "xl/one.xml", {"twice"}},
      {"names differing in case", cased, true, true, "XL/Sheet.xml", {"\"xl/sheet.xml\"", "\"XL/Sheet.xml\"", "case"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    zip::ReadPolicy policy;
    policy.strictNames = c.strictNames;
    policy.checkConsistency = c.checkConsistency;
    const std::string why = refusal([&] { open(c.bytes, policy); });
    EXPECT_EQ(why.substr(0, why.find('|')), c.part) << why;
    EXPECT_NE(why.find("duplicate entry name"), std::string::npos) << why;
    for (const char* s : c.said) EXPECT_NE(why.find(s), std::string::npos) << why;
  }
  // A file on disk takes the same road as bytes in memory.
  const QString path = freshDir(QStringLiteral("zip-twice")) + QStringLiteral("/twice.zip");
  writeFile(path, exact);
  try {
    zip::ZipReader::openFile(path, {}, &throwZipFailure);
    ADD_FAILURE() << "an archive holding a name twice opened";
  } catch (const ZipFailure& f) {
    EXPECT_EQ(f.part, "xl/one.xml");
  }
}

TEST(ZipReader, AWatchSeesTheBytesAsTheyInflateAndSpeaksBeforeTheCaps) {
  std::string data;
  for (int i = 0; data.size() < (3u << 20); ++i) data += "<row n=\"" + std::to_string(i % 10) + "\"/>";
  zip::ReadPolicy loose;
  // Deflate shrinks data by little more than a thousand times at best, so a ratio of about a
  // million never refuses these repetitive rows.
  loose.maxInflateRatio = 1 << 20;
  const auto r = open(zipBytes({{"big.xml", data}}), loose);
  const zip::Entry& e = *r->find("big.xml");
  std::string seen;
  // The limit equals the size of the data: a part that fits exactly is accepted.
  EXPECT_EQ(r->read(e, data.size(), [&](std::string_view chunk) { seen += chunk; }).toString(), data);
  // The chunks arrive in order, with none left out or handed over twice.
  EXPECT_EQ(seen, data);

  // Far beyond the inflate ratio: the refusal is the watch's own, not the ratio's.
  zip::ReadPolicy tight;
  // 3 MiB of nearly identical rows exceed both the 1 MiB grace and twice their packed size, so
  // this policy refuses the entry when it is read without a watch, as the last check shows.
  tight.ratioGrace = 1 << 20;
  tight.maxInflateRatio = 2;
  const auto t = open(zipBytes({{"big.xml", data}}), tight);
  const std::string why = refusal([&] {
    // The exception thrown inside the callback must come out of read() unchanged, with the watch's
    // own wording.
    t->read(*t->find("big.xml"), data.size(), [](std::string_view) { throwZipFailure(kName, "big.xml", "watched"); });
  });
  EXPECT_EQ(why, "big.xml|watched");
  EXPECT_NE(refusal([&] { t->read(*t->find("big.xml")); }).find("ratio"), std::string::npos);
}

TEST(ZipReader, TooManyEntriesAreRefusedBeforeAnyIsRead) {
  ZipEntries e;
  for (int i = 0; i < 30; ++i) e.emplace_back("x/" + std::to_string(i), std::string());
  zip::ReadPolicy policy;
  // One less than the 30 entries made above. With 30 the archive opens, so the limit itself is
  // still allowed.
  policy.maxEntries = 29;
  const std::string why = refusal([&] { open(zipBytes(e, true), policy); });
  EXPECT_NE(why.find("too many entries (30; at most 29"), std::string::npos) << why;
  policy.maxEntries = 30;
  EXPECT_EQ(open(zipBytes(e, true), policy)->entries().size(), 30u);
}

TEST(ZipReader, InflationIsCappedPerEntryInTotalAndByRatio) {
  // Changing numbers keep the text from packing so well that the ratio would refuse it before the
  // caps under test do.
  std::string text;
  for (int i = 0; text.size() < 5000; ++i) text += std::to_string(i * 7919) + ",";
  const std::string bytes = zipBytes({{"a.txt", text}, {"b.txt", text}, {"zeros.bin", std::string(40 << 20, '\0')}});

  zip::ReadPolicy policy;
  policy.maxEntryBytes = 64ull << 20;
  // Room for one of the two texts but not for both: the second would bring the total to twice
  // text.size(), far more than 100 bytes over the first.
  policy.maxTotalBytes = text.size() + 100;
  const auto r = open(bytes, policy);
  const zip::Entry& a = *r->find("a.txt");
  const zip::Entry& b = *r->find("b.txt");
  // The limit given to this call applies although the policy allows 64 MiB. The refused read also
  // adds nothing to the total, since bytesRead() below equals one text exactly.
  EXPECT_EQ(refusal([&] { r->read(a, 100); }), "a.txt|the part unpacks to more than 100 bytes");
  EXPECT_EQ(r->read(a).toString(), text);
  EXPECT_EQ(r->bytesRead(), text.size());
  EXPECT_EQ(refusal([&] { r->read(b); }),
            "b.txt|the package unpacks to more than " + std::to_string(policy.maxTotalBytes) + " bytes");
  // Without the reset the total would still hold the first text and the same read of b would be
  // refused again.
  r->setBytesRead(0);  // what was read is gone again
  EXPECT_EQ(r->read(b).toString(), text);

  // Under the default ratio of 100. The 40 MiB of zeros pack to roughly a thousandth, some 40 KB,
  // so about 4 MB is the most they may unpack to.
  const auto bomb = open(bytes);
  const std::string why = refusal([&] { bomb->read(*bomb->find("zeros.bin")); });
  EXPECT_NE(why.find("zeros.bin|suspicious compression ratio"), std::string::npos) << why;
  EXPECT_NE(why.find("100 times its packed size"), std::string::npos) << why;
  zip::ReadPolicy generous;
  // Lifting the ratio alone lets the same entry through, which shows that no other default cap had
  // stopped it.
  generous.maxInflateRatio = 100000;
  const auto relaxed = open(bytes, generous);
  EXPECT_EQ(relaxed->read(*relaxed->find("zeros.bin")).size(), std::size_t(40) << 20);
}

TEST(ZipReader, DamagedEntriesAreRefusedNamingTheEntry) {
  const std::string body = "<p:sld><p:spTree/></p:sld>";
  // Stored, not deflated, so that the text can be found and edited in the archive. The replacement
  // has the same length, so sizes and offsets still hold and only the CRC is wrong.
  std::string crc = zipBytes({{"s.xml", body}}, true);
  replaceAll(crc, "<p:spTree/>", "<p:spTreX/>");
  EXPECT_EQ(refusal([&] { const auto r = open(crc); r->read(r->entries().at(0)); }), "s.xml|corrupt data: CRC mismatch");

  std::string method = zipBytes({{"s.xml", body}});
  // The method sits at byte 8 of a local header and at byte 10 of a directory record. Both are
  // changed alike, so that the two do not contradict each other and the refusal is about the
  // method.
  for (std::size_t p = method.find("PK\x03\x04"); p != std::string::npos; p = method.find("PK\x03\x04", p + 1)) method[p + 8] = 18;
  for (std::size_t p = method.find("PK\x01\x02"); p != std::string::npos; p = method.find("PK\x01\x02", p + 1)) method[p + 10] = 18;
  const std::string why = refusal([&] { const auto r = open(method); r->read(r->entries().at(0)); });
  EXPECT_NE(why.find("s.xml|the zip entry uses compression method 18, which is not supported"), std::string::npos) << why;

  // Garbage in place of the deflated data.
  std::string garbage = zipBytes({{"s.xml", std::string(2000, 'q') + body}});
  // The first "s.xml" is the name in the local header, 5 bytes long. The deflated data follows it,
  // counting on no extra field in between.
  const std::size_t data = garbage.find("s.xml") + 5;
  // The low three bits of 0xFF announce a last block of the reserved type 3, which inflate rejects
  // at once.
  for (std::size_t i = data; i < data + 8; ++i) garbage[i] = '\xFF';
  const std::string damaged = refusal([&] { const auto r = open(garbage); r->read(r->entries().at(0)); });
  EXPECT_NE(damaged.find("s.xml|corrupt data"), std::string::npos) << damaged;
}

TEST(ZipReader, ADeclaredSizeIsOnlyAHint) {
  const std::string text(5000, 'x');
  std::string bytes = zipBytes({{"s.txt", text}});
  // Every central directory entry claims an uncompressed size of almost 4 GiB.
  for (std::size_t i = bytes.find("PK\x01\x02"); i != std::string::npos; i = bytes.find("PK\x01\x02", i + 4))
    for (int k = 0; k < 4; ++k) bytes[i + 24 + k] = '\xF0';
  zip::ReadPolicy policy;
  // The directory now disagrees with the local header, and the consistency check would refuse that
  // before the size is ever used.
  policy.checkConsistency = false;
  // Well above the 5000 real bytes and far below the claimed 0xF0F0F0F0 (about 3.8 GiB): the read
  // succeeds only if the cap counts unpacked bytes and not the claim.
  policy.maxEntryBytes = 1 << 20;
  const auto r = open(bytes, policy);
  EXPECT_GT(r->entries().at(0).size, 1u << 30);
  EXPECT_EQ(r->read(r->entries().at(0)).toString(), text);
}

// Bytes after the end record (a download's stray byte, say) are no part of the archive the
// record describes: that archive is read, with every check on what it holds, from memory and
// from a file alike.
TEST(ZipReader, BytesAfterTheEndRecordAreNoPartOfTheArchive) {
  const ZipEntries entries = {{"a.xml", "<a/>"}, {"b.xml", std::string(3000, 'b')}};
  const std::string good = zipBytes(entries);
  std::string inconsistent = good;  // the local header names another entry than the directory
  // Local headers come before the directory, so the first match is the one in the local header and
  // the directory keeps "b.xml".
  inconsistent[inconsistent.find("b.xml")] = 'c';
  std::string twice = zipBytes({{"a.xml", "<a/>"}, {"b.xml", "<b/>"}});
  replaceAll(twice, "b.xml", "a.xml");
  // The bare "PK\x05\x06" is 4 bytes, too short for a 22-byte end record, so the reader has to
  // pass over it and take the real one before it.
  const struct {
    const char* fault;
    std::string bytes;
    const char* said;  // "" when it opens
  } cases[] = {
      {"one byte", good + '\n', ""},
      {"a few bytes", good + std::string("\0\0\0\0", 4), ""},
      {"bytes that look like an end record", good + "PK\x05\x06", ""},
      {"a damaged directory before them", inconsistent + '\n', "inconsistent"},
      {"a repeated name before them", twice + '\n', "duplicate entry name"},
  };
  const QString dir = freshDir(QStringLiteral("zip-after-end"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    const QString path = dir + QStringLiteral("/in.zip");
    writeFile(path, c.bytes);
    for (const bool fromFile : {false, true}) {
      SCOPED_TRACE(fromFile ? "file" : "memory");
      std::shared_ptr<zip::ZipReader> r;
      const std::string why = refusal([&] {
        try {
          r = fromFile ? zip::ZipReader::openFile(path, {}, &throwZipFailure) : open(c.bytes);
        } catch (ZipFailure& f) {
          // A failure from a file names its path, while refusal() expects kName. The catch is by
          // reference, so the bare throw passes on the changed object.
          if (fromFile) f.file = kName;
          throw;
        }
      });
      if (*c.said) {
        EXPECT_NE(why.find(c.said), std::string::npos) << why;
        continue;
      }
      // Stops here on a refusal, since r is then still null.
      ASSERT_EQ(why, "");
      ASSERT_EQ(r->entries().size(), 2u);
      EXPECT_EQ(readAll(*r, "a.xml"), "<a/>");
      EXPECT_EQ(readAll(*r, "b.xml"), std::string(3000, 'b'));
    }
  }
}

namespace {

// `first` and then `second` as an archive of its own after it (its offsets count the bytes
// before it), as a tool that appends a changed copy of a package writes it.
std::string followedBy(const std::string& first, std::string second) {
  // Searched from the back, as the end record is the last thing in the archive.
  const std::size_t end = second.rfind("PK\x05\x06");
  // Read before any shifting, so it is still the directory's offset within `second` alone.
  std::size_t at = getLe(second, end + 16, 4);
  for (std::uint64_t i = getLe(second, end + 10, 2); i > 0; --i) {
    // Byte 42 of a directory record holds the offset of its local header, which moves back by the
    // length of `first`.
    setLe(second, at + 42, 4, getLe(second, at + 42, 4) + first.size());
    // The next record follows 46 fixed bytes plus the name, extra field and comment, whose lengths
    // are added here. With "a.xml" and neither of the others the step is 51.
    at += 46 + getLe(second, at + 28, 2) + getLe(second, at + 30, 2) + getLe(second, at + 32, 2);
  }
  // The directory itself has moved as well. `first` keeps its own end record, which now lies in
  // the middle of the result.
  setLe(second, end + 16, 4, getLe(second, end + 16, 4) + first.size());
  return first + second;
}

}  // namespace

// A file that holds a second archive after the deck's own is read as every other zip reader
// reads it, by the last end record, or refused: never as the earlier archive, which a scanner
// that reads the later one did not see.
TEST(ZipReader, OnlyTheLastEndRecordIsFallenBackTo) {
  // The two differ only in the text of b.xml, which tells which archive was read.
  const std::string first = zipBytes({{"a.xml", "<a/>"}, {"b.xml", "<b>first</b>"}});
  const std::string second = zipBytes({{"a.xml", "<a/>"}, {"b.xml", "<b>second</b>"}});
  std::string missingComment = followedBy(first, second);
  // With no comment, the length field is the last two bytes of the file. It now promises 10 bytes
  // where none follow.
  setLe(missingComment, missingComment.size() - 2, 2, 10);  // the last end record's comment length
  std::string damaged = second;
  // Done before the archives are joined, so `first` stays intact and falling back to it would
  // succeed unnoticed.
  damaged[damaged.find("b.xml")] = 'c';  // its local header names another entry than its directory
  const struct {
    const char* fault;
    std::string bytes;
    const char* said;  // "" when it opens
  } cases[] = {
      {"a second archive at the end", followedBy(first, second), ""},
      {"a second archive before bytes after it", followedBy(first, second) + '\n', ""},
      {"a second archive whose end record claims a comment that is not there", missingComment, "inconsistent"},
      {"a damaged second archive before bytes after it", followedBy(first, damaged) + '\n', "inconsistent"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    std::shared_ptr<zip::ZipReader> r;
    const std::string why = refusal([&] { r = open(c.bytes); });
    if (*c.said) {
      EXPECT_EQ(why.substr(0, 1), "|") << why;  // the archive as a whole
      EXPECT_NE(why.find(c.said), std::string::npos) << why;
      continue;
    }
    // r is null after a refusal, so the reads below must not be reached.
    ASSERT_EQ(why, "");
    EXPECT_EQ(readAll(*r, "a.xml"), "<a/>");
    EXPECT_EQ(readAll(*r, "b.xml"), "<b>second</b>");
  }
}
