// The zip writer: new data deflated, entries of an open archive copied as they are packed.
#include "ZipTestSupport.h"

#include "platform/zip/ZipWriter.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <stdexcept>

using namespace korrin;
using namespace korrin::test;

TEST(ZipWriter, CopiesKeepTheirPackedBytesAndNewDataIsReadable) {
  const QString dir = freshDir(QStringLiteral("zip-writer"));
  const QString source = dir + QStringLiteral("/source.zip");
  std::string big;
  for (int i = 0; big.size() < 100000; ++i) big += std::to_string(i) + " ";
  writeZip(source, {{"keep.txt", big}, {"stored.bin", std::string("\x00\x01\xFF", 3)}});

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
