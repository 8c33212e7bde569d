// The zip writer: new data deflated, entries of an open archive copied as they are packed.
#include "ZipTestSupport.h"

#include "platform/zip/ZipWriter.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string_view>

using namespace korrin;
using namespace korrin::test;

TEST(ZipWriter, CopiesKeepTheirPackedBytesAndNewDataIsReadable) {
  const QString dir = freshDir(QStringLiteral("zip-writer"));
  const QString source = dir + QStringLiteral("/source.zip");
  std::string big;
  for (int i = 0; big.size() < 100000; ++i) big += std::to_string(i) + " ";
  writeZip(source, {{"keep.txt", big}, {"stored.bin", std::string("\x00\x01\xFF", 3)}, {"empty.xml", ""}});

  const auto reader = zip::ZipReader::openFile(source, {}, &throwZipFailure);
  const QString target = dir + QStringLiteral("/target.zip");
  {
    zip::ZipWriter w(target, &throwZipFailure);
    w.addData("new.xml", "<new/>", 0);
    for (const zip::Entry& e : reader->entries()) w.addCopy(e.name, reader, e);
    w.close();
  }
  const auto before = zipInfo(source);
  const auto after = zipInfo(target);
  for (const char* name : {"keep.txt", "stored.bin"}) {
    EXPECT_EQ(after.at(name).compressedSize, before.at(name).compressedSize) << name;
    EXPECT_EQ(after.at(name).crc, before.at(name).crc) << name;
    EXPECT_EQ(after.at(name).method, before.at(name).method) << name;
  }
  const auto written = zip::ZipReader::openFile(target, {}, &throwZipFailure);
  EXPECT_EQ(written->read(*written->find("keep.txt")).toString(), big);
  EXPECT_EQ(written->read(*written->find("new.xml")).toString(), "<new/>");
}

// Data deflated beforehand is written byte for byte as the writer writes data it deflates
// itself, so a package saved either way is the same file; one deflated entry may serve several.
TEST(ZipWriter, DataDeflatedBeforehandGivesTheSameArchive) {
  const QString dir = freshDir(QStringLiteral("zip-deflated"));
  std::string big;
  for (int i = 0; big.size() < 300000; ++i) big += "<a:t>" + std::to_string(i * 7919 % 10007) + "</a:t>";
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"empty.xml", ""}, {"one.xml", "x"}, {"tags1.xml", "<p:tagLst/>"}, {"tags2.xml", "<p:tagLst/>"}, {"big.xml", big}};
  const std::time_t when = 1700000000;
  const QString byWriter = dir + QStringLiteral("/writer.zip");
  const QString beforehand = dir + QStringLiteral("/beforehand.zip");
  {
    zip::ZipWriter w(byWriter, &throwZipFailure);
    for (const auto& [name, data] : entries) w.addData(name, data, when);
    w.close();
  }
  {
    zip::ZipWriter w(beforehand, &throwZipFailure);
    const zip::Deflated shared = zip::deflateEntry("<p:tagLst/>");
    for (const auto& [name, data] : entries)
      w.addDeflated(name, data == "<p:tagLst/>" ? shared : zip::deflateEntry(data), when);
    w.close();
  }
  EXPECT_EQ(readFile(beforehand), readFile(byWriter));
}

TEST(ZipWriter, AnUnwritableTargetIsReportedNamingIt) {
  const QString target = freshDir(QStringLiteral("zip-writer-bad")) + QStringLiteral("/no/such/dir/x.zip");
  try {
    zip::ZipWriter w(target, &throwZipFailure);
    w.addData("a", "b", 0);
    w.close();
    ADD_FAILURE() << "wrote into a missing folder";
  } catch (const ZipFailure& f) {
    EXPECT_EQ(f.file, target);
    EXPECT_TRUE(f.what.contains(QStringLiteral("cannot be written"))) << f.what.toStdString();
  }
}

namespace {

// Peak resident memory of this process, in bytes, since the last reset; 0 where the kernel
// does not tell.
std::uint64_t peakResident() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toULongLong() * 1024;
  return 0;
}

bool resetPeakResident() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

std::string incompressible(std::size_t size) {
  std::string out(size, '\0');
  std::uint64_t x = 0x9E3779B97F4A7C15ull;
  for (char& c : out) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    c = static_cast<char>(x >> 56);
  }
  return out;
}

}  // namespace

// A package's large media part (here a stored, incompressible one) goes to the file as it is
// copied, through a buffer of fixed size: what a save holds does not grow with the parts it
// only copies.
TEST(ZipWriter, ALargeCopiedPartGoesToTheFileWithoutBeingHeld) {
  const QString dir = freshDir(QStringLiteral("zip-stream"));
  const QString source = dir + QStringLiteral("/source.zip");
  constexpr std::size_t kVideo = 24u << 20;
  {
    const std::string video = incompressible(kVideo);
    writeZip(source, {{"[Content_Types].xml", "<Types/>"}, {"ppt/media/media1.mp4", video}}, true);
  }
  const auto reader = zip::ZipReader::openFile(source, {}, &throwZipFailure);
  const zip::Entry& video = *reader->find("ppt/media/media1.mp4");
  ASSERT_EQ(video.method, 0);  // stored
  const QString target = dir + QStringLiteral("/target.zip");
  const bool measured = resetPeakResident();
  const std::uint64_t before = peakResident();
  {
    zip::ZipWriter w(target, &throwZipFailure);
    w.addData("ppt/slides/slide1.xml", "<p:sld/>", 0);
    w.addCopy(video.name, reader, video);
    // Already in the file, all but what one buffer holds.
    EXPECT_GE(QFileInfo(target).size(), qint64(kVideo - (2u << 20)));
    w.addCopy("[Content_Types].xml", reader, *reader->find("[Content_Types].xml"));
    w.close();
  }
  if (measured && before > 0) {
    const std::uint64_t grew = peakResident() - before;
    EXPECT_LT(grew, std::uint64_t(8) << 20) << "the save held " << grew << " bytes";
  }
  const auto written = zip::ZipReader::openFile(target, {}, &throwZipFailure);
  const zip::Entry& copied = *written->find(video.name);
  EXPECT_EQ(copied.method, video.method);
  EXPECT_EQ(copied.compressedSize, video.compressedSize);
  EXPECT_EQ(copied.crc, video.crc);
  EXPECT_EQ(written->read(copied, kVideo).size(), kVideo);  // and its CRC checked
  EXPECT_EQ(written->read(*written->find("ppt/slides/slide1.xml")).toString(), "<p:sld/>");
}

// Data of 4 GiB or more does not fit an entry's size fields: it is refused naming the part,
// before a byte of it is read (the data here is address space no byte of which may be read).
TEST(ZipWriter, DataOf4GiBOrMoreIsRefusedNamingThePart) {
  const QString dir = freshDir(QStringLiteral("zip-4gib"));
  constexpr std::size_t kSpan = (std::size_t(5) << 30) + 1;
  void* span = ::mmap(nullptr, kSpan, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(span, MAP_FAILED);
  for (const std::size_t size : {std::size_t(0xFFFFFFFF), std::size_t(1) << 32, std::size_t(5) << 30}) {
    SCOPED_TRACE(size);
    const std::string_view data(static_cast<const char*>(span), size);
    EXPECT_THROW(zip::deflateEntry(data), std::length_error);
    const QString target = dir + QStringLiteral("/out.zip");
    try {
      zip::ZipWriter w(target, &throwZipFailure);
      w.addData("ppt/media/huge.bin", data, 0);
      w.close();
      ADD_FAILURE() << "wrote a part of " << size << " bytes";
    } catch (const ZipFailure& f) {
      EXPECT_EQ(f.file, target);
      EXPECT_EQ(f.part, "ppt/media/huge.bin");
      EXPECT_TRUE(f.what.contains(QStringLiteral("4 GiB"))) << f.what.toStdString();
    }
  }
  ::munmap(span, kSpan);
}

// Sizes, offsets and counts past what the plain fields hold are written in zip64 form; with
// the threshold lowered every field takes that form, and the archive still reads back whole.
TEST(ZipWriter, Zip64FieldsReadBack) {
  const QString dir = freshDir(QStringLiteral("zip-64"));
  const QString source = dir + QStringLiteral("/source.zip");
  const std::string media = incompressible(70000);
  writeZip(source, {{"media.bin", media}, {"doc.xml", std::string(5000, 'x')}}, true);
  const auto reader = zip::ZipReader::openFile(source, {}, &throwZipFailure);
  const QString target = dir + QStringLiteral("/target.zip");
  {
    zip::ZipWriter w(target, &throwZipFailure, {}, 0);
    w.addData("new.xml", "<new/>", 1700000000);
    w.addDeflated("d\xC3\xA9j\xC3\xA0.xml", zip::deflateEntry("<x/>"), 0);
    for (const zip::Entry& e : reader->entries()) w.addCopy(e.name, reader, e);
    w.close();
  }
  const auto written = zip::ZipReader::openFile(target, {}, &throwZipFailure);
  ASSERT_EQ(written->entries().size(), 4u);
  EXPECT_EQ(written->read(*written->find("new.xml")).toString(), "<new/>");
  EXPECT_EQ(written->read(*written->find("d\xC3\xA9j\xC3\xA0.xml")).toString(), "<x/>");
  EXPECT_TRUE(written->read(*written->find("media.bin")).view() == media);
  EXPECT_EQ(written->read(*written->find("doc.xml")).toString(), std::string(5000, 'x'));
  const auto info = zipInfo(target);
  EXPECT_EQ(info.at("media.bin").compressedSize, media.size());
}


// Parts a save does not change are copied as they are packed, and no reader looks at them on
// the way: a damaged one is refused there, naming the part and the file it came from, instead
// of being carried into this and every later save.
TEST(ZipWriter, ACopyWhoseBytesDoNotHoldWhatTheDirectorySaysIsRefusedNamingThePart) {
  const QString dir = freshDir(QStringLiteral("zip-copy-check"));
  std::string theme;
  for (int i = 0; theme.size() < 40000; ++i) theme += "<a:clr val=\"" + std::to_string(i * 7919 % 65536) + "\"/>";
  const std::string image = incompressible(6000);
  // The part under test comes first, so that a packed size claimed too large still ends
  // before the central directory.
  const std::string deflated = zipBytes({{"ppt/theme/theme1.xml", theme}, {"ppt/slides/slide1.xml", "<p:sld/>"}});
  const std::string stored = zipBytes({{"ppt/media/image1.png", image}, {"ppt/slides/slide1.xml", "<p:sld/>"}}, true);
  const struct {
    const char* fault;
    bool store;
    std::function<void(std::string&, const EntryHeaders&)> damage;
    const char* said;
  } cases[] = {
      {"deflate bytes flipped", false,
       [](std::string& z, const EntryHeaders& h) {
         const std::size_t data = h.local + 30 + getLe(z, h.local + 26, 2) + getLe(z, h.local + 28, 2);
         for (std::size_t i = 0; i < 8; ++i) z[data + getLe(z, h.local + kPacked, 4) / 2 + i] ^= 0x5A;
       },
       "corrupt data: "},
      {"wrong CRC, deflated", false,
       [](std::string& z, const EntryHeaders& h) { setBoth(z, h, kCrc, 4, getLe(z, h.local + kCrc, 4) ^ 1); },
       "corrupt data: CRC mismatch"},
      {"wrong CRC, stored", true,
       [](std::string& z, const EntryHeaders& h) { setBoth(z, h, kCrc, 4, getLe(z, h.local + kCrc, 4) ^ 1); },
       "corrupt data: CRC mismatch"},
      {"packed size too large", false,
       [](std::string& z, const EntryHeaders& h) { setBoth(z, h, kPacked, 4, getLe(z, h.local + kPacked, 4) + 4); },
       "corrupt data: the compressed data ends before its packed size"},
      {"packed size too small", false,
       [](std::string& z, const EntryHeaders& h) { setBoth(z, h, kPacked, 4, getLe(z, h.local + kPacked, 4) - 4); },
       "corrupt data: the compressed data is truncated"},
      {"size too large", false,
       [](std::string& z, const EntryHeaders& h) { setBoth(z, h, kSize, 4, getLe(z, h.local + kSize, 4) + 1); },
       "corrupt data: it unpacks to"},
      {"size too small", false,
       [](std::string& z, const EntryHeaders& h) { setBoth(z, h, kSize, 4, getLe(z, h.local + kSize, 4) - 1); },
       "corrupt data: it unpacks to more than"},
      {"stored size unlike its packed size", true,
       [](std::string& z, const EntryHeaders& h) { setBoth(z, h, kSize, 4, getLe(z, h.local + kSize, 4) + 1); },
       "corrupt data: 6000 stored bytes, and the directory says they are 6001"},
      {"an unknown method's junk", true,
       [](std::string& z, const EntryHeaders& h) { setBoth(z, h, kMethod, 2, 97); },
       "compression method 97"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    std::string bytes = c.store ? stored : deflated;
    const std::string part = c.store ? "ppt/media/image1.png" : "ppt/theme/theme1.xml";
    const EntryHeaders h = headersOf(bytes, part);
    ASSERT_NE(h.local, std::string::npos);
    ASSERT_NE(h.central, std::string::npos);
    c.damage(bytes, h);
    const QString source = dir + QStringLiteral("/damaged.pptx");
    writeFile(source, bytes);
    const QString target = dir + QStringLiteral("/target.pptx");
    try {
      const auto reader = zip::ZipReader::openFile(source, {}, &throwZipFailure);
      zip::ZipWriter w(target, &throwZipFailure);
      for (const zip::Entry& e : reader->entries()) w.addCopy(e.name, reader, e);
      w.close();
      ADD_FAILURE() << "the damaged part was copied";
    } catch (const ZipFailure& f) {
      EXPECT_EQ(f.file, target);
      EXPECT_EQ(f.part, part);
      EXPECT_TRUE(f.what.contains(QString::fromUtf8(c.said))) << f.what.toStdString();
      if (std::string_view(c.said).starts_with("corrupt data")) {
        EXPECT_TRUE(f.what.contains(source)) << f.what.toStdString();
      }
    }
  }
}

// Checking a copy inflates no more than a read of the part would accept: a part whose
// directory claims more than the inflate ratio allows (2 GiB of zeros in 2 MB) or that adds
// more than the entry cap to its packed bytes is refused, naming it, before a byte of it is
// inflated. Data about as large as its packed bytes (stored, or a deflated video) copies at
// any size.
TEST(ZipWriter, ACopyInflatesNoMoreThanAReadOfThePartWouldAccept) {
  const QString dir = freshDir(QStringLiteral("zip-copy-caps"));
  std::string text;
  for (int i = 0; text.size() < (3u << 20); ++i) text += std::to_string(i * 7919) + ",";
  const std::string noise = incompressible(3u << 20);
  zip::ReadPolicy small;  // an entry cap below the data, the ratio as it is
  small.maxEntryBytes = 1u << 20;
  const struct {
    const char* fault;
    zip::ReadPolicy policy;
    std::function<void(zip::ZipWriter&)> write;  // the entry "part.bin" under test
    const char* said;                            // "" when it copies
  } cases[] = {
      {"2 GiB of zeros in 2 MB", {},
       [](zip::ZipWriter& w) { w.addDeflated("part.bin", deflatedZeros(2ull << 30), 0); },
       "suspicious compression ratio: the part unpacks more than 100 times its packed size"},
      {"text past the entry cap", small, [&](zip::ZipWriter& w) { w.addData("part.bin", text, 0); },
       "the part unpacks to more than 1048576 bytes"},
      {"noise past the entry cap, deflated", small, [&](zip::ZipWriter& w) { w.addData("part.bin", noise, 0); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    const QString source = dir + QStringLiteral("/source.zip");
    {
      zip::ZipWriter w(source, &throwZipFailure);
      c.write(w);
      w.addData("ppt/slides/slide1.xml", "<p:sld/>", 0);
      w.close();
    }
    const auto reader = zip::ZipReader::openFile(source, c.policy, &throwZipFailure);
    const zip::Entry& part = *reader->find("part.bin");
    ASSERT_EQ(part.method, 8);
    const QString target = dir + QStringLiteral("/target.zip");
    try {
      zip::ZipWriter w(target, &throwZipFailure);
      for (const zip::Entry& e : reader->entries()) w.addCopy(e.name, reader, e);
      w.close();
      EXPECT_STREQ(c.said, "");
      const auto written = zip::ZipReader::openFile(target, {}, &throwZipFailure);
      EXPECT_EQ(written->find("part.bin")->compressedSize, part.compressedSize);
      EXPECT_TRUE(written->read(*written->find("part.bin")).view() == noise);
    } catch (const ZipFailure& f) {
      EXPECT_NE(*c.said, '\0') << f.what.toStdString();
      EXPECT_EQ(f.part, "part.bin");
      EXPECT_TRUE(f.what.startsWith(QStringLiteral("cannot copy from ") + source + QStringLiteral(": ")))
          << f.what.toStdString();
      EXPECT_TRUE(f.what.contains(QString::fromUtf8(c.said))) << f.what.toStdString();
      EXPECT_EQ(reader->bytesChecked(), 0u);  // refused before inflating
    }
  }
}

// An entry a copy found sound is not inflated again by the next copy from the same opened
// source (a kiosk's saves of its deck); a source opened anew checks it anew, and a refused
// entry stays refused.
TEST(ZipWriter, AnEntryACopyFoundSoundIsNotInflatedAgainFromTheSameSource) {
  const QString dir = freshDir(QStringLiteral("zip-copy-once"));
  std::string text;
  for (int i = 0; text.size() < 200000; ++i) text += std::to_string(i * 7919) + ",";
  const QString source = dir + QStringLiteral("/source.zip");
  writeZip(source, {{"text.xml", text}, {"small.xml", std::string(1000, 's')}});
  const QString target = dir + QStringLiteral("/target.zip");
  const auto copyAll = [&](const std::shared_ptr<zip::ZipReader>& reader) {
    zip::ZipWriter w(target, &throwZipFailure);
    for (const zip::Entry& e : reader->entries()) w.addCopy(e.name, reader, e);
    w.close();
  };
  const auto reader = zip::ZipReader::openFile(source, {}, &throwZipFailure);
  copyAll(reader);
  const std::uint64_t once = text.size() + 1000;
  EXPECT_EQ(reader->bytesChecked(), once);
  copyAll(reader);
  copyAll(reader);
  EXPECT_EQ(reader->bytesChecked(), once);
  EXPECT_EQ(readZip(target), readZip(source));
  const auto again = zip::ZipReader::openFile(source, {}, &throwZipFailure);
  copyAll(again);
  EXPECT_EQ(again->bytesChecked(), once);

  std::string damaged = readFile(source);
  const EntryHeaders h = headersOf(damaged, "text.xml");
  setBoth(damaged, h, kCrc, 4, getLe(damaged, h.local + kCrc, 4) ^ 1);
  writeFile(source, damaged);
  const auto bad = zip::ZipReader::openFile(source, {}, &throwZipFailure);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    try {
      copyAll(bad);
      ADD_FAILURE() << "the damaged part was copied";
    } catch (const ZipFailure& f) {
      EXPECT_EQ(f.part, "text.xml");
      EXPECT_TRUE(f.what.contains(QStringLiteral("CRC mismatch"))) << f.what.toStdString();
    }
  }
}

// The reader of a file a writer just wrote takes as sound what the writer deflated or copied
// checked, entry by entry matched by name, method, CRC and sizes: a copy of such an entry
// inflates nothing. An entry that differs from what was written is checked as ever, and the
// caps of the reader's policy still refuse what a read would.
TEST(ZipWriter, TheReaderOfAWrittenFileTrustsOnlyTheEntriesTheWriterWroteAsTheyWere) {
  const QString dir = freshDir(QStringLiteral("zip-trust-written"));
  std::string text;
  for (int i = 0; text.size() < 200000; ++i) text += std::to_string(i * 7919) + ",";
  const QString source = dir + QStringLiteral("/source.zip");
  writeZip(source, {{"copied.xml", text}});
  const QString first = dir + QStringLiteral("/first.zip");
  std::vector<zip::Entry> wrote;
  {
    const auto reader = zip::ZipReader::openFile(source, {}, &throwZipFailure);
    zip::ZipWriter w(first, &throwZipFailure);
    w.addCopy("copied.xml", reader, reader->entries().at(0));
    w.addData("fresh.xml", text + "fresh", 0);
    w.close();
    wrote = w.written();
  }
  ASSERT_EQ(wrote.size(), 2u);
  const std::string bytes = readFile(first);
  zip::ReadPolicy lowRatio;
  lowRatio.maxInflateRatio = 1;
  lowRatio.ratioGrace = 0;
  const struct {
    const char* name;
    std::function<void(std::string&)> change;
    zip::ReadPolicy policy;
    std::uint64_t checked;   // bytes inflated by copies of all entries
    const char* refused;     // entry refused, "" for none
    const char* said;
  } cases[] = {
      {"as written", [](std::string&) {}, {}, 0, "", ""},
      {"a CRC differs",
       [](std::string& b) {
         const EntryHeaders h = headersOf(b, "fresh.xml");
         setBoth(b, h, kCrc, 4, getLe(b, h.local + kCrc, 4) ^ 1);
       },
       {}, text.size() + 5, "fresh.xml", "CRC mismatch"},
      {"a policy of lower ratio", [](std::string&) {}, lowRatio, 0, "copied.xml", "suspicious compression ratio"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string changed = bytes;
    c.change(changed);
    const QString path = dir + QStringLiteral("/reread.zip");
    writeFile(path, changed);
    const auto reread = zip::ZipReader::openFile(path, c.policy, &throwZipFailure);
    reread->trustWritten(wrote);
    std::string refused;
    for (const zip::Entry& e : reread->entries()) {
      zip::ZipWriter w(dir + QStringLiteral("/again.zip"), &throwZipFailure);
      try {
        w.addCopy(e.name, reread, e);
        w.close();
      } catch (const ZipFailure& f) {
        if (refused.empty()) refused = f.part;
        EXPECT_TRUE(f.what.contains(QString::fromUtf8(c.said))) << f.what.toStdString();
      }
    }
    EXPECT_EQ(refused, c.refused);
    EXPECT_EQ(reread->bytesChecked(), c.checked);
  }
  const auto anew = zip::ZipReader::openFile(first, {}, &throwZipFailure);
  for (const zip::Entry& e : anew->entries()) {
    zip::ZipWriter w(dir + QStringLiteral("/again.zip"), &throwZipFailure);
    w.addCopy(e.name, anew, e);
    w.close();
  }
  EXPECT_EQ(anew->bytesChecked(), 2 * text.size() + 5);
}

// A package never holds two entries of one name, nor two that differ only in case (part names
// ignore it): whichever way the second comes, it is refused naming it.
TEST(ZipWriter, ASecondEntryOfTheSameNameIsRefused) {
  const QString dir = freshDir(QStringLiteral("zip-twice-written"));
  const QString source = dir + QStringLiteral("/source.zip");
  writeZip(source, {{"ppt/slides/slide1.xml", "<p:sld/>"}});
  const auto reader = zip::ZipReader::openFile(source, {}, &throwZipFailure);
  const zip::Entry& copied = reader->entries().at(0);
  const struct {
    const char* second;
    std::function<void(zip::ZipWriter&)> add;
    const char* said;
  } cases[] = {
      {"new data", [](zip::ZipWriter& w) { w.addData("ppt/slides/slide1.xml", "<p:sld/>", 0); }, "already holds an entry of this name"},
      {"deflated data", [](zip::ZipWriter& w) { w.addDeflated("ppt/slides/slide1.xml", zip::deflateEntry("x"), 0); },
       "already holds an entry of this name"},
      {"a copy", [&](zip::ZipWriter& w) { w.addCopy("ppt/slides/slide1.xml", reader, copied); }, "already holds an entry of this name"},
      {"a name differing in case", [](zip::ZipWriter& w) { w.addData("PPT/Slides/Slide1.xml", "<p:sld/>", 0); },
       "already holds \"ppt/slides/slide1.xml\", and part names ignore case"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    const QString target = dir + QStringLiteral("/target.zip");
    try {
      zip::ZipWriter w(target, &throwZipFailure);
      w.addCopy(copied.name, reader, copied);
      w.addData("ppt/slides/slide2.xml", "<p:sld/>", 0);
      c.add(w);
      w.close();
      ADD_FAILURE() << "a second entry of the name was written";
    } catch (const ZipFailure& f) {
      EXPECT_EQ(f.file, target);
      EXPECT_NE(f.part.find("lide1.xml"), std::string::npos) << f.part;
      EXPECT_TRUE(f.what.contains(QString::fromUtf8(c.said))) << f.what.toStdString();
    }
  }
}

// An archive past 4 GiB mixes plain entries with zip64 ones, and a zip64 entry may need only
// some of its fields in that form. With the threshold lowered to 10,000 bytes: the central
// record of each entry takes exactly the fields at or past it into its zip64 field, in their
// order, and the whole archive reads back.
TEST(ZipWriter, PlainAndZip64EntriesMixInOneArchive) {
  constexpr std::uint64_t kFrom = 10000;
  const QString dir = freshDir(QStringLiteral("zip-64-mixed"));
  const QString source = dir + QStringLiteral("/source.zip");
  const std::string media = incompressible(12000);  // both sizes past the threshold
  const std::string noise = incompressible(9998);   // deflated, its packed size alone past it
  writeZip(source, {{"media.bin", media}, {"small.xml", "<s/>"}, {"noise.bin", noise}}, true);
  const auto reader = zip::ZipReader::openFile(source, {}, &throwZipFailure);
  const std::string text(30000, 'x');  // its size alone past it
  const QString target = dir + QStringLiteral("/target.zip");
  {
    zip::ZipWriter w(target, &throwZipFailure, {}, kFrom);
    w.addData("first.xml", "<a/>", 0);                                   // plain, at 0
    w.addData("text.xml", text, 0);                                      // size
    w.addCopy("media.bin", reader, *reader->find("media.bin"));         // both sizes
    w.addCopy("small.xml", reader, *reader->find("small.xml"));         // offset only
    w.addDeflated("noise.bin", w.deflate("noise.bin", noise), 0);       // packed size and offset
    w.close();
  }
  const std::string zip = readFile(target);
  const std::map<std::string, std::vector<std::uint64_t>> expected = {
      {"first.xml", {}},
      {"text.xml", {text.size()}},
      {"media.bin", {media.size(), media.size()}},
      {"small.xml", {headersOf(zip, "small.xml").local}},
      {"noise.bin", {getLe(zip, headersOf(zip, "noise.bin").local + 30 + 9 + 4 + 8, 8), headersOf(zip, "noise.bin").local}},
  };
  ASSERT_GE(headersOf(zip, "small.xml").local, kFrom);
  for (const auto& [name, fields] : expected) {
    SCOPED_TRACE(name);
    const std::size_t c = headersOf(zip, name).central;
    ASSERT_NE(c, std::string::npos);
    const std::uint64_t extraLength = getLe(zip, c + 30, 2);
    std::vector<std::uint64_t> zip64;
    if (extraLength > 0) {
      ASSERT_EQ(getLe(zip, c + 46 + name.size(), 2), 1u);  // the zip64 field
      const std::uint64_t length = getLe(zip, c + 46 + name.size() + 2, 2);
      ASSERT_EQ(length + 4, extraLength);
      for (std::uint64_t at = 0; at < length; at += 8) zip64.push_back(getLe(zip, c + 46 + name.size() + 4 + at, 8));
    }
    EXPECT_EQ(zip64, fields);
    // The plain fields say which are in it.
    const int marked = (getLe(zip, c + 24, 4) == 0xFFFFFFFF) + (getLe(zip, c + 20, 4) == 0xFFFFFFFF) +
                       (getLe(zip, c + 42, 4) == 0xFFFFFFFF);
    EXPECT_EQ(marked, static_cast<int>(fields.size()));
    EXPECT_EQ(getLe(zip, c + 6, 2), fields.empty() ? 20u : 45u);  // version needed
  }
  EXPECT_GT(getLe(zip, headersOf(zip, "noise.bin").central + 20, 4), 0u);
  const auto written = zip::ZipReader::openFile(target, {}, &throwZipFailure);
  ASSERT_EQ(written->entries().size(), 5u);
  EXPECT_EQ(written->read(*written->find("first.xml")).toString(), "<a/>");
  EXPECT_EQ(written->read(*written->find("text.xml")).toString(), text);
  EXPECT_TRUE(written->read(*written->find("media.bin")).view() == media);
  EXPECT_EQ(written->read(*written->find("small.xml")).toString(), "<s/>");
  EXPECT_TRUE(written->read(*written->find("noise.bin")).view() == noise);
  // And the archive copies on as it is.
  const QString again = dir + QStringLiteral("/again.zip");
  {
    zip::ZipWriter w(again, &throwZipFailure, {}, kFrom);
    for (const zip::Entry& e : written->entries()) w.addCopy(e.name, written, e);
    w.close();
  }
  EXPECT_EQ(readFile(again), zip);
}
