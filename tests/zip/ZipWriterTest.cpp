// The zip writer: new data deflated, entries of an open archive copied as they are packed.
#include "ZipTestSupport.h"

#include "platform/zip/ZipWriter.h"

#include <gtest/gtest.h>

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
    const auto shared = std::make_shared<const zip::Deflated>(zip::deflateEntry("<p:tagLst/>"));
    for (const auto& [name, data] : entries)
      w.addDeflated(name, data == "<p:tagLst/>" ? shared : std::make_shared<const zip::Deflated>(zip::deflateEntry(data)),
                    when);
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
