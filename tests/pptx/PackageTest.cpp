// Packages every reader must survive: a clear error naming the file, never a crash or a
// hang; and what a save keeps (unknown parts byte for byte, compressed bytes copied).
#include "PptxTestSupport.h"
#include "../zip/ZipTestSupport.h"

#include "platform/AppError.h"
#include "platform/pptx/Package.h"
#include "platform/pptx/PackageLimits.h"
#include "platform/pptx/SaveTemps.h"
#include "platform/system/AtomicFile.h"
#include "platform/zip/ZipWriter.h"
#include "support/builder/ZipTools.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <iostream>

using namespace korrin;
using korrin::test::PresentationBuilder;
using korrin::test::ShapeSpec;
using Entries = std::vector<std::pair<std::string, std::string>>;

namespace {

Entries basic() {
  PresentationBuilder b;
  b.addSlide().add(ShapeSpec::textBox("Box", "text").tag("T", "v"));
  return b.parts();
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
}

void setPart(Entries& e, const std::string& name, const std::string& data) {
  for (auto& [n, d] : e)
    if (n == name) d = data;
}

std::string zipBytes(const Entries& e, bool store = false) {
  const QString path = korrin::test::freshDir("zip") + "/x.zip";
  korrin::test::writeZip(path, e, store);
  return korrin::test::readFile(path);
}

// Verdict of opening and reading everything: "" when it worked, the error text otherwise.
QString verdict(const std::string& bytes, const QString& name = QStringLiteral("bad.pptx")) {
  const QString path = korrin::test::freshDir("bad") + "/" + name;
  korrin::test::writeFile(path, bytes);
  auto app = pptx::PptxApplication::create();
  try {
    auto p = app->Presentations()->Open(path, office::msoTrue);
    korrin::test::walkPresentation(p);
    return {};
  } catch (const AppError& e) {
    EXPECT_TRUE(e.description().contains(name)) << e.description().toStdString();
    return e.description();
  }
}

}  // namespace

TEST(PptxPackage, BadInputsGiveAClearErrorNamingTheFile) {
  struct Row {
    const char* fault;
    std::function<std::string()> make;
    const char* expect;  // part of the error text; "" when the file must open
  };
  std::vector<Row> rows = {
      {"empty file", [] { return std::string(); }, "empty file"},
      {"plain text", [] { return std::string("just text, not a zip"); }, "not a zip"},
      {"legacy binary or encrypted package",
       [] { return std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'); },
       "encrypted or legacy binary"},
      {"truncated zip", [] { std::string z = zipBytes(basic()); return z.substr(0, z.size() / 2); }, "zip"},
      {"garbage after the end record",
       [] { std::string z = zipBytes(basic()); z[z.size() - 3] = 'X'; return z + "trailing"; }, "?"},
      {"a byte after the end record", [] { return zipBytes(basic()) + '\n'; }, ""},
      {"missing content types",
       [] { Entries e = basic(); e.erase(e.begin()); return zipBytes(e); }, "[Content_Types].xml"},
      {"missing package relationships",
       [] { Entries e = basic(); std::erase_if(e, [](auto& p) { return p.first == "_rels/.rels"; }); return zipBytes(e); },
       "_rels/.rels"},
      {"not a presentation",
       [] {
         Entries e = basic();
         setPart(e, "ppt/presentation.xml",
                 "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"/>");
         return zipBytes(e);
       },
       "not a presentation"},
      {"malformed main part",
       [] { Entries e = basic(); setPart(e, "ppt/presentation.xml", "<p:presentation"); return zipBytes(e); },
       "ppt/presentation.xml: not well-formed"},
      {"DOCTYPE with entities",
       [] {
         Entries e = basic();
         setPart(e, "ppt/presentation.xml",
                 "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;\">]>"
                 "<p:presentation xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\">&lol2;</p:presentation>");
         return zipBytes(e);
       },
       "DOCTYPE"},
      {"nesting 100k deep",
       [] {
         Entries e = basic();
         std::string deep = "<p:sld xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\">";
         for (int i = 0; i < 100000; ++i) deep += "<a>";
         for (int i = 0; i < 100000; ++i) deep += "</a>";
         setPart(e, "ppt/slides/slide1.xml", deep + "</p:sld>");
         return zipBytes(e);
       },
       "nested deeper"},
      {"nesting so deep that it packs like a bomb",
       [] {
         Entries e = basic();
         std::string deep = "<p:sld xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\">";
         for (int i = 0; i < 2000000; ++i) deep += "<a>";
         for (int i = 0; i < 2000000; ++i) deep += "</a>";
         setPart(e, "ppt/slides/slide1.xml", deep + "</p:sld>");
         return zipBytes(e);
       },
       "ppt/slides/slide1.xml: XML nested deeper than"},
      {"inflate bomb",
       [] {
         Entries e = basic();
         setPart(e, "ppt/slides/slide1.xml", "<p:sld xmlns:p=\"x\">" + std::string(40 << 20, ' ') + "</p:sld>");
         return zipBytes(e);
       },
       "compression ratio"},
      {"declared size that lies",
       [] {
         Entries e = basic();
         setPart(e, "ppt/slides/slide1.xml", std::string(5000, ' '));
         std::string z = zipBytes(e, true);
         // 5000 stored bytes claimed as 4 GiB - 16 in both headers.
         replaceAll(z, std::string("\x88\x13\x00\x00\x88\x13\x00\x00", 8), std::string("\x88\x13\x00\x00\xF0\xFF\xFF\xFF", 8));
         return z;
       },
       "?"},
      {"CRC mismatch",
       [] {
         Entries e = basic();
         setPart(e, "ppt/slides/slide1.xml", "<p:sld xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"><p:cSld><p:spTree/></p:cSld></p:sld>");
         std::string z = zipBytes(e, true);
         replaceAll(z, "<p:spTree/>", "<p:spTreX/>");
         return z;
       },
       "slide1.xml: corrupt data"},
      {"unsupported compression method",
       [] {
         Entries e = basic();
         std::string z = zipBytes(e);
         // Every header names method 18 (IBM TERSE), which no reader here supports.
         for (std::size_t p = z.find("PK\x03\x04"); p != std::string::npos; p = z.find("PK\x03\x04", p + 1)) z[p + 8] = 18;
         for (std::size_t p = z.find("PK\x01\x02"); p != std::string::npos; p = z.find("PK\x01\x02", p + 1)) z[p + 10] = 18;
         return z;
       },
       "not supported"},
      {"duplicate entry names",
       [] {
         Entries e = basic();
         e.emplace_back("ppt/zzzzz.xml", "<x/>");
         e.emplace_back("ppt/yyyyy.xml", "<x/>");
         std::string z = zipBytes(e);
         replaceAll(z, "ppt/yyyyy.xml", "ppt/zzzzz.xml");
         return z;
       },
       "ppt/zzzzz.xml: duplicate entry name"},
      {"names differing only in case",
       [] {
         Entries e = basic();
         e.emplace_back("ppt/Tags/tag1.xml", "<x/>");
         return zipBytes(e);
       },
       "ppt/Tags/tag1.xml: duplicate entry name: \"ppt/tags/tag1.xml\" and \"ppt/Tags/tag1.xml\" differ only in case"},
      {"entry name with ..", [] { Entries e = basic(); e.emplace_back("ppt/../../evil.xml", "x"); return zipBytes(e); }, "refused"},
      {"absolute entry name", [] { Entries e = basic(); e.emplace_back("/etc/evil.xml", "x"); return zipBytes(e); }, "refused"},
      {"backslash entry name", [] { Entries e = basic(); e.emplace_back("ppt\\evil.xml", "x"); return zipBytes(e); }, "refused"},
      {"drive letter entry name", [] { Entries e = basic(); e.emplace_back("C:/evil.xml", "x"); return zipBytes(e); }, "refused"},
      {"invalid UTF-8 entry name", [] { Entries e = basic(); e.emplace_back("ppt/\xFF\xFE.xml", "x"); return zipBytes(e); }, "refused"},
      {"slide list pointing at a missing part",
       [] { Entries e = basic(); std::erase_if(e, [](auto& p) { return p.first == "ppt/slides/slide1.xml"; }); return zipBytes(e); },
       ""},
      {"relationship leaving the package",
       [] {
         Entries e = basic();
         for (auto& [n, d] : e)
           if (n == "ppt/_rels/presentation.xml.rels") replaceAll(d, "Target=\"slides/slide1.xml\"", "Target=\"../../../etc/passwd\"");
         return zipBytes(e);
       },
       ""},
      {"UTF-16 part with a BOM",
       [] {
         Entries e = basic();
         for (auto& [n, d] : e)
           if (n == "ppt/slides/slide1.xml") {
             replaceAll(d, "encoding=\"UTF-8\"", "encoding=\"UTF-16\"");
             const std::u16string u = QString::fromUtf8(d.c_str()).toStdU16String();
             d = std::string("\xFF\xFE", 2) + std::string(reinterpret_cast<const char*>(u.data()), u.size() * 2);
           }
         return zipBytes(e);
       },
       ""},
      {"EMU values beyond 64 bits",
       [] {
         Entries e = basic();
         for (auto& [n, d] : e)
           if (n == "ppt/slides/slide1.xml") replaceAll(d, "<a:off x=\"914400\"", "<a:off x=\"999999999999999999999999\"");
         return zipBytes(e);
       },
       ""},
  };
  for (auto& r : rows) {
    SCOPED_TRACE(r.fault);
    const QString v = verdict(r.make());
    if (std::string_view(r.expect) == "?") continue;  // either verdict, as long as it is clean
    if (*r.expect == 0)
      EXPECT_TRUE(v.isEmpty()) << v.toStdString();
    else
      EXPECT_TRUE(v.contains(QString::fromUtf8(r.expect))) << v.toStdString();
  }
}

TEST(PptxPackage, TooManyEntriesAreRefusedBeforeAnyIsRead) {
  Entries e = basic();
  for (std::uint64_t i = 0; i < pptx::kMaxEntries; ++i) e.emplace_back("x/" + std::to_string(i), std::string());
  EXPECT_TRUE(verdict(zipBytes(e, true)).contains("too many entries"));
}

TEST(PptxPackage, SaveKeepsUnknownPartsAndCopiesUnchangedEntriesWithoutRecompressing) {
  PresentationBuilder b;
  for (int i = 0; i < 3; ++i) b.addSlide().add(ShapeSpec::textBox("Box", "slide")).tag("K", "v");
  b.addPart("customXml/item1.xml", "<root xmlns=\"urn:unknown\"><keep>  spaces\r\n</keep></root>", "application/xml",
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/customXml");
  b.addPart("ppt/unknown/blob.bin", std::string("\x00\x01\x02binary\xFF", 10), "application/octet-stream");
  b.slide(1).extraXml = "<p:extLst><p:ext uri=\"{UNKNOWN}\"><z:any xmlns:z=\"urn:z\" z:attr=\"1\"/></p:ext></p:extLst>";
  auto o = korrin::test::openFixture(b, "roundtrip");
  const auto before = korrin::test::readZip(o.path);
  const auto infoBefore = korrin::test::zipInfo(o.path);
  o.pres->Slides()->Item(2)->Shapes()->Item(1)->Tags()->Add("K", "changed");
  o.pres->Save();
  const auto after = korrin::test::readZip(o.path);
  const auto infoAfter = korrin::test::zipInfo(o.path);
  ASSERT_EQ(before.size(), after.size());
  for (const auto& [name, data] : before) {
    ASSERT_TRUE(after.count(name)) << name;
    if (data != after.at(name)) {
      // Only the tags part of that one shape was rewritten.
      EXPECT_EQ(name.rfind("ppt/tags/", 0), 0u) << name;
      continue;
    }
    EXPECT_EQ(infoBefore.at(name).compressedSize, infoAfter.at(name).compressedSize) << name;
    EXPECT_EQ(infoBefore.at(name).crc, infoAfter.at(name).crc) << name;
  }
  auto p = korrin::test::reopen(o);
  EXPECT_EQ(p->Slides()->Item(2)->Shapes()->Item(1)->Tags()->Item("K"), "changed");
  EXPECT_EQ(p->Slides()->Item(1)->Shapes()->Item(1)->Tags()->Item("K"), "v");
  EXPECT_EQ(p->Saved(), office::msoTrue);
  // A second change and save copy from the file the first save wrote.
  p->Slides()->Item(3)->Tags()->Add("NEW", "x");
  p->Save();
  EXPECT_EQ(korrin::test::readZip(o.path).at("ppt/unknown/blob.bin"), before.at("ppt/unknown/blob.bin"));
}

TEST(PptxPackage, FailedSaveLeavesTheFileUntouchedAndLeavesNoTemporaryBehind) {
  PresentationBuilder b;
  b.addSlide();
  auto o = korrin::test::openFixture(b, "failed-save");
  const std::string original = korrin::test::readFile(o.path);
  o.pres->Tags()->Add("A", "1");
  const QString dir = QFileInfo(o.path).absolutePath();
  QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  bool failed = false;
  try {
    o.pres->Save();
  } catch (const AppError& e) {
    failed = true;
    EXPECT_TRUE(e.description().contains(o.path)) << e.description().toStdString();
  }
  QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  if (failed) {
    EXPECT_EQ(korrin::test::readFile(o.path), original);
  } else {
    // Permissions do not stop this user: make the final rename fail instead (the target
    // has become a folder), after the whole archive was written beside it.
    QFile::remove(o.path);
    QDir().mkdir(o.path);
    o.pres->Tags()->Add("A", "2");
    EXPECT_THROW(o.pres->Save(), AppError);
  }
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), failed ? 1 : 0);
  EXPECT_EQ(o.pres->Saved(), office::msoFalse);
}

TEST(PptxPackage, SaveCopyAsNeverReplacesTheSourceAndLeavesSavedAlone) {
  PresentationBuilder b;
  b.addSlide();
  auto o = korrin::test::openFixture(b, "copy");
  o.pres->Tags()->Add("A", "1");
  const QString copy = QFileInfo(o.path).absolutePath() + "/the-copy.pptx";
  o.pres->SaveCopyAs(copy);
  EXPECT_EQ(o.pres->Saved(), office::msoFalse);
  EXPECT_EQ(o.pres->FullName(), o.path);
  EXPECT_THROW(o.pres->SaveCopyAs(o.path), AppError);
  auto c = o.app->Presentations()->Open(copy);
  EXPECT_EQ(c->Tags()->Item("A"), "1");
  auto again = o.app->Presentations()->Open(o.path);
  EXPECT_EQ(again->Tags()->Count(), 0);
}

// Slides, layouts, masters, their relationships and tags are what reading a presentation
// needs: one that does not parse refuses the open, naming it, instead of a slide that reads
// as empty and is copied through as it is.
TEST(PptxPackage, APartThatReadingNeedsAndCannotParseRefusesTheOpen) {
  PresentationBuilder b;
  b.addSlide().add(ShapeSpec::textBox("Box", "text").tag("T", "v"));
  b.presentationTags.emplace_back("P", "1");
  const Entries good = b.parts();
  auto firstNamed = [&](const std::string& start) {
    for (const auto& [n, d] : good)
      if (n.rfind(start, 0) == 0) return n;
    return std::string();
  };
  const std::string shapeTags = [&] {
    for (const auto& [n, d] : good)
      if (n.rfind("ppt/tags/", 0) == 0 && d.find("name=\"T\"") != std::string::npos) return n;
    return std::string();
  }();
  const std::string presentationTags = [&] {
    for (const auto& [n, d] : good)
      if (n.rfind("ppt/tags/", 0) == 0 && d.find("name=\"P\"") != std::string::npos) return n;
    return std::string();
  }();
  ASSERT_FALSE(shapeTags.empty());
  ASSERT_FALSE(presentationTags.empty());
  const struct {
    std::string part;
    bool refused;
  } rows[] = {
      {"ppt/slides/slide1.xml", true},
      {"ppt/slides/_rels/slide1.xml.rels", true},
      {firstNamed("ppt/slideLayouts/slideLayout"), true},
      {"ppt/slideMasters/slideMaster1.xml", true},
      {"ppt/slideMasters/_rels/slideMaster1.xml.rels", true},
      {shapeTags, true},
      {presentationTags, true},
      // Nothing reads these to show the presentation: they go through a save as they are.
      {"docProps/app.xml", false},
      {firstNamed("ppt/theme/"), false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.part);
    Entries e = good;
    bool found = false;
    for (auto& [n, d] : e)
      if (n == r.part) {
        d.resize(d.size() / 2);
        found = true;
      }
    ASSERT_TRUE(found);
    const QString path = korrin::test::freshDir("damaged") + "/damaged.pptx";
    korrin::test::writeFile(path, zipBytes(e));
    auto app = pptx::PptxApplication::create();
    try {
      app->Presentations()->Open(path, office::msoTrue);
      EXPECT_FALSE(r.refused) << "opened";
    } catch (const AppError& err) {
      EXPECT_TRUE(r.refused) << err.description().toStdString();
      EXPECT_TRUE(err.description().contains(path + ": " + QString::fromStdString(r.part) + ": not well-formed XML"))
          << err.description().toStdString();
    }
  }
}

// An Id names one relationship: a part that repeats one is written with the first only,
// whether or not anything read it before the save.
TEST(PptxPackage, ARepeatedRelationshipIdIsWrittenOnce) {
  const std::string extra =
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
      "Target=\"../media/second.png\"/>";
  struct Row {
    const char* where;
    std::string relsPart;
  };
  const Row rows[] = {{"a slide's relationships", "ppt/slides/_rels/slide1.xml.rels"},
                      {"relationships no reader opens", "ppt/unknown/_rels/item.xml.rels"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.where);
    PresentationBuilder b;
    b.addSlide().add(ShapeSpec::textBox("Box", "text"));
    b.addPart("ppt/unknown/item.xml", "<item xmlns=\"urn:unknown\"/>", "application/xml");
    Entries e = b.parts();
    e.emplace_back("ppt/unknown/_rels/item.xml.rels",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                   "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                   "<Relationship Id=\"rId1\" Type=\"urn:first\" Target=\"first.xml\"/></Relationships>");
    std::string first;
    for (auto& [n, d] : e)
      if (n == r.relsPart) {
        const std::size_t at = d.find("<Relationship ");
        ASSERT_NE(at, std::string::npos);
        first = d.substr(at, d.find("/>", at) + 2 - at);
        ASSERT_NE(first.find("Id=\"rId1\""), std::string::npos) << first;
        d.insert(d.find("</Relationships>"), extra);
      }
    const QString dir = korrin::test::freshDir("repeated-id");
    korrin::test::writeFile(dir + "/in.pptx", zipBytes(e));
    auto app = pptx::PptxApplication::create();
    auto p = app->Presentations()->Open(dir + "/in.pptx", office::msoTrue);
    p->SaveCopyAs(dir + "/out.pptx");
    const std::string saved = korrin::test::readZip(dir + "/out.pptx").at(r.relsPart);
    int ids = 0;
    for (std::size_t at = saved.find("Id=\"rId1\""); at != std::string::npos; at = saved.find("Id=\"rId1\"", at + 1)) ++ids;
    EXPECT_EQ(ids, 1) << saved;
    EXPECT_EQ(saved.find("second.png"), std::string::npos) << saved;
  }
}

namespace {

mode_t modeOf(const QString& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
  return st.st_mode & 07777;
}

struct Umask {
  explicit Umask(mode_t m) : old(::umask(m)) {}
  ~Umask() { ::umask(old); }
  mode_t old;
};

}  // namespace

// A save does not change a file's mode: a file of the user's it replaces keeps its own mode and
// group (a team's 0664 deck stays 0664), and a new one takes the mode a new file of the user gets
// (a copy of a read-only deck can be saved again); either lets no one read it whom its source
// kept out.
TEST(PptxPackage, ASaveKeepsAReplacedFilesModeAndGivesANewFileTheUsersMode) {
  PresentationBuilder b;
  b.addSlide();
  const bool root = ::geteuid() == 0;
  const struct {
    const char* what;
    mode_t source;  // 0: a new presentation, no file behind it
    mode_t umask;
    mode_t replaced;  // 0: no file at the target yet
    mode_t expect;
  } rows[] = {
      {"private source", 0600, 022, 0, 0600},
      {"private source, umask 002", 0600, 002, 0, 0600},
      {"group-readable source", 0640, 022, 0, 0640},
      {"read-only source", 0444, 022, 0, 0644},
      {"read-only source, umask 002", 0444, 002, 0, 0664},
      {"open source under a strict umask", 0666, 077, 0, 0600},
      {"replacing a private file", 0644, 022, 0600, 0600},
      {"replacing an open file of the user's, from a private source", 0600, 022, 0666, 0600},
      {"replacing a team's group-writable file", 0664, 022, 0664, 0664},
      {"new presentation", 0, 022, 0, 0644},
      {"new presentation, strict umask", 0, 027, 0, 0640},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    const QString dir = korrin::test::freshDir("modes");
    const QString out = dir + "/out.pptx";
    const gid_t team = 65534;
    if (r.replaced) {
      korrin::test::writeFile(out, "old");
      ::chmod(QFile::encodeName(out).constData(), r.replaced);
      if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(out).constData(), 0, team), 0);
      }
    }
    auto app = pptx::PptxApplication::create();
    std::shared_ptr<office::Presentation> p;
    if (r.source) {
      const QString in = dir + "/in.pptx";
      b.save(in);
      ::chmod(QFile::encodeName(in).constData(), r.source);
      p = app->Presentations()->Open(in, office::msoTrue);
    } else {
      p = app->Presentations()->Add(office::msoFalse);
    }
    {
      Umask mask(r.umask);
      p->SaveCopyAs(out);
      EXPECT_EQ(modeOf(out), r.expect) << std::oct << modeOf(out);
      // Saved again, as a nightly job over a read-only template is.
      EXPECT_NO_THROW(p->SaveCopyAs(out));
    }
    EXPECT_EQ(modeOf(out), r.expect) << std::oct << modeOf(out);
    if (root && r.replaced) {
      struct stat st {};
      ASSERT_EQ(::stat(QFile::encodeName(out).constData(), &st), 0);
      EXPECT_EQ(st.st_gid, team);
    }
  }
}

// Someone else's file at the name says nothing of who may read the save: it takes the user's mode,
// within the source's. A group other than the source's (a setgid folder's) reads nothing the
// source kept from others.
TEST(PptxPackage, ASaveLetsNoOneReadItWhomItsSourceKeptOut) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to leave files and folders of other users and groups";
  PresentationBuilder b;
  b.addSlide();
  constexpr uid_t kColleague = 65533;
  constexpr gid_t kTeam = 65534;
  const uid_t nobody = static_cast<uid_t>(-1);
  const struct {
    const char* what;
    mode_t source;        // the deck's mode; its group is root's
    uid_t replacedOwner;  // nobody: nothing at the name
    mode_t replaced;
    mode_t expect;
  } rows[] = {
      {"a colleague's open file in the team folder, a private deck", 0600, kColleague, 0666, 0600},
      {"a colleague's private file, an open deck", 0644, kColleague, 0600, 0644},
      {"a new file in the team folder, a group-readable deck", 0640, nobody, 0, 0600},
      {"a new file in the team folder, a deck every user may read", 0644, nobody, 0, 0644},
      {"the user's own team file, a deck every user may read", 0664, 0, 0664, 0664},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    const QString dir = korrin::test::freshDir("readers");
    const QString team = dir + "/team";
    ASSERT_EQ(::mkdir(QFile::encodeName(team).constData(), 0755), 0);
    ASSERT_EQ(::chown(QFile::encodeName(team).constData(), kColleague, kTeam), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(team).constData(), 02775), 0);
    const QString out = team + "/out.pptx";
    if (r.replacedOwner != nobody) {
      korrin::test::writeFile(out, "theirs");
      ASSERT_EQ(::chown(QFile::encodeName(out).constData(), r.replacedOwner, kTeam), 0);
      ASSERT_EQ(::chmod(QFile::encodeName(out).constData(), r.replaced), 0);
    }
    const QString in = dir + "/in.pptx";
    b.save(in);
    ASSERT_EQ(::chown(QFile::encodeName(in).constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(in).constData(), r.source), 0);
    auto app = pptx::PptxApplication::create();
    auto p = app->Presentations()->Open(in, office::msoTrue);
    Umask mask(022);
    p->SaveCopyAs(out);
    EXPECT_EQ(modeOf(out), r.expect) << std::oct << modeOf(out);
  }
}

// An OUT that names a folder ("/") is refused before a temporary copy is written anywhere.
TEST(PptxPackage, AnOutputThatNamesAFolderIsRefusedBeforeAnythingIsWritten) {
  PresentationBuilder b;
  b.addSlide();
  auto o = korrin::test::openFixture(b, "out-root");
  std::vector<std::string> written;
  sys::setWriteStepHook([&](sys::WriteStep step, const std::string&, const std::string& temp) {
    if (step == sys::WriteStep::TempCreated) written.push_back(temp);
  });
  QString error;
  try {
    o.pres->SaveCopyAs("/");
  } catch (const AppError& e) {
    error = e.description();
  }
  sys::setWriteStepHook({});
  EXPECT_TRUE(error.contains("is a folder")) << error.toStdString();
  EXPECT_TRUE(written.empty()) << written.front();
}

// An existing output that is not a regular file (a FIFO, a device) is left as it is, and the
// error names the path once.
TEST(PptxPackage, AnOutputThatIsNotARegularFileIsRefusedNamingItOnce) {
  PresentationBuilder b;
  b.addSlide();
  const QString fifo = korrin::test::freshDir("fifo-out") + "/out.pptx";
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
  auto o = korrin::test::openFixture(b, "fifo-source");
  QString error;
  try {
    o.pres->SaveCopyAs(fifo);
  } catch (const AppError& e) {
    error = e.description();
  }
  EXPECT_EQ(error, fifo + ": cannot be written: it is a FIFO, not a regular file; it is not replaced");
  EXPECT_EQ(error.count(fifo), 1);
  struct stat st {};
  ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A link renamed over the temporary file as soon as it exists (as another user watching a
// shared folder can) does not take the save's bytes: the archive goes through the descriptor
// the save created, and the link never takes the target's place.
TEST(PptxPackage, ALinkRenamedOverTheTemporaryFileDoesNotRedirectTheSave) {
  PresentationBuilder b;
  b.addSlide();
  const QString dir = korrin::test::freshDir("temp-race");
  const QString victim = dir + "/victim.pptx";
  korrin::test::writeFile(victim, "precious");
  const QString out = dir + "/out.pptx";
  sys::setWriteStepHook([&](sys::WriteStep step, const std::string&, const std::string& temp) {
    if (step != sys::WriteStep::TempCreated) return;
    const std::string planted = QFile::encodeName(dir + "/planted").toStdString();
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), planted.c_str()), 0);
    ASSERT_EQ(::rename(planted.c_str(), temp.c_str()), 0);
  });
  auto o = korrin::test::openFixture(b, "temp-race-source");
  QString error;
  try {
    o.pres->SaveCopyAs(out);
  } catch (const AppError& e) {
    error = e.description();
  }
  sys::setWriteStepHook({});
  EXPECT_EQ(korrin::test::readFile(victim), "precious");
  EXPECT_EQ(error, out + ": cannot be written: cannot replace it: File exists");
  EXPECT_FALSE(QFileInfo::exists(out));
}

// A planted link: in a folder others may write, sticky or not, a link owned by neither the user
// nor root is not followed, whether it stands for the file or for a folder on its way (an
// off-line copy's DESTDIR); every other link is, and stays a link. The refusal names the link once.
TEST(PptxPackage, ALinkPlantedByAnotherUserInASharedFolderIsNotFollowed) {
  const bool root = ::geteuid() == 0;
  const uid_t other = 54321;
  const struct {
    const char* what;
    mode_t folder;
    bool linkOfOther;
    bool folderOfOther;
    bool refused;
    bool toFolder = false;  // the link stands for the folder the file is saved in
  } rows[] = {
      {"own link in a shared sticky folder", 01777, false, false, false},
      {"another user's link in a shared sticky folder", 01777, true, false, true},
      {"another user's link in that user's own sticky folder", 01777, true, true, true},
      {"another user's link in a folder that is not sticky", 0777, true, false, true},
      {"another user's link in a folder its group may write", 0775, true, false, true},
      {"another user's link to the folder, in a folder that is not sticky", 0777, true, false, true, true},
      {"another user's link in a folder no one else may write", 0755, true, false, false},
      {"own link to the folder, in a shared sticky folder", 01777, false, false, false, true},
      {"another user's link to the folder, in a shared sticky folder", 01777, true, false, true, true},
  };
  PresentationBuilder b;
  b.addSlide();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    if ((r.linkOfOther || r.folderOfOther) && !root) {
      std::cout << "skipped (needs root to give a link to another user): " << r.what << "\n";
      continue;
    }
    const QString dir = korrin::test::freshDir("links");
    const QString shared = dir + "/shared";
    QDir().mkpath(shared);
    ::chmod(QFile::encodeName(shared).constData(), r.folder);
    // A group others are in: root's own group, which no one else is in, would leave it root's.
    if (root) {
      ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), 0, 65534), 0);
    }
    QDir().mkpath(dir + "/victims");
    const QString victim = dir + "/victims/out.pptx";
    korrin::test::writeFile(victim, "precious");
    const QString link = shared + (r.toFolder ? "/dest" : "/out.pptx");
    ASSERT_TRUE(QFile::link(r.toFolder ? dir + "/victims" : victim, link));
    if (r.linkOfOther) {
      ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), other, other), 0);
    }
    if (r.folderOfOther) {
      ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), other, other), 0);
    }

    auto o = korrin::test::openFixture(b, "link-source");
    QString error;
    try {
      o.pres->SaveCopyAs(r.toFolder ? link + "/out.pptx" : link);
    } catch (const AppError& e) {
      error = e.description();
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    if (r.refused) {
      if (r.toFolder) {
        EXPECT_TRUE(error.contains(link + " is a symbolic link")) << error.toStdString();
      } else {
        EXPECT_TRUE(error.startsWith(link + ": cannot be written: it is a symbolic link")) << error.toStdString();
        EXPECT_EQ(error.count(link), 1) << error.toStdString();
      }
      EXPECT_EQ(korrin::test::readFile(victim), "precious");
      EXPECT_EQ(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
      EXPECT_EQ(QDir(dir + "/victims").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
    } else {
      EXPECT_TRUE(error.isEmpty()) << error.toStdString();
      EXPECT_NE(korrin::test::readFile(victim), "precious");
    }
  }
}

// Temporary files a killed save left beside its target go on the next save to that target;
// a live writer's, and names that are not a save's own, stay.
TEST(PptxPackage, ASaveSweepsTheTemporaryFilesOfKilledSaves) {
  const QString dir = korrin::test::freshDir("sweep");
  const std::string folder = QFile::encodeName(dir).toStdString();
  const std::string own = pptx::saveTempTemplate(folder, "out.pptx");  // this process's naming
  const std::string ownPid = "-" + std::to_string(::getpid()) + ".";
  ASSERT_NE(own.find(ownPid), std::string::npos) << own;
  // A process that has ended: its id is gone.
  QProcess ended;
  ended.start("true");
  ASSERT_TRUE(ended.waitForStarted(10000));
  const std::string deadPid = "-" + std::to_string(ended.processId()) + ".";
  ASSERT_TRUE(ended.waitForFinished(10000));
  auto named = [&](const std::string& pid, const std::string& suffix) {
    std::string n = own;
    n.replace(n.find(ownPid), ownPid.size(), pid);
    n.replace(n.size() - 6, 6, suffix);
    return QFile::decodeName(n.substr(folder.size() + 1).c_str());
  };
  std::string otherHost = own;
  const std::size_t host = otherHost.find(".korrin-") + 8;
  otherHost[host] = otherHost[host] == 'f' ? '0' : 'f';
  const QString otherHostDead = QFile::decodeName(otherHost.substr(folder.size() + 1).c_str())
                                    .replace(QString::fromStdString(ownPid), QString::fromStdString(deadPid))
                                    .replace("XXXXXX", "Q1w2E3");
  const struct {
    QString name;
    bool old;
    bool swept;
  } rows[] = {
      {named(deadPid, "a1B2c3"), false, true},                      // placeholder of a killed save
      {named(deadPid, "a1B2c3") + ".Zz9Yy8", false, true},          // the zip writer's file beside it
      {named(ownPid, "d4E5f6"), false, false},                      // a live writer's
      {named(ownPid, "g7H8i9") + ".Xx1Ww2", true, true},            // a live id, untouched for days
      {otherHostDead, false, false},                                // written on another host
      {".out.pptx.a1B2c3", true, false},                            // another program's naming
      {named(deadPid, "a1B2c3").replace(".out.pptx.", ".other.pptx."), false, false},  // another target
  };
  for (const auto& r : rows) {
    korrin::test::writeFile(dir + "/" + r.name, "partial");
    if (r.old) {
      QFile f(dir + "/" + r.name);
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      f.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime);
    }
  }
  PresentationBuilder b;
  b.addSlide();
  auto o = korrin::test::openFixture(b, "sweep-source");
  o.pres->SaveCopyAs(dir + "/out.pptx");
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name.toStdString());
    EXPECT_EQ(QFileInfo::exists(dir + "/" + r.name), !r.swept);
  }
  // The save left nothing of its own behind.
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 1 + 4);
}

// The parts of a package opened from a file of ordinary size are what was opened: the file
// changed in place or removed afterwards, a part read later and a save that copies the
// parts nobody read still give the opened content.
TEST(PptxPackage, APackageKeepsWhatItOpenedWhenItsFileChangesOrGoes) {
  auto deck = [](const char* text) {
    PresentationBuilder b;
    b.addSlide().add(ShapeSpec::textBox("Box", text));
    b.addPart("ppt/unknown/item.xml", std::string("<item xmlns=\"urn:unknown\">") + text + "</item>",
              "application/xml");
    return b;
  };
  const struct {
    const char* what;
    std::function<void(const QString&)> damage;
  } rows[] = {
      {"changed in place",
       [&](const QString& path) {
         QFile f(path);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         const std::string other = korrin::test::readFile(korrin::test::savedFixture(deck("changed"), "keeps-other"));
         f.write(other.data(), static_cast<qint64>(other.size()));
       }},
      {"removed", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    const QString path = korrin::test::savedFixture(deck("original"), "keeps-opened");
    const auto opened = korrin::test::readZip(path);
    auto app = pptx::PptxApplication::create();
    auto p = app->Presentations()->Open(path, office::msoTrue);
    r.damage(path);
    EXPECT_EQ(p->Slides()->Item(1)->Shapes()->Item("Box")->TextFrame()->TextRange()->Text(), "original");
    const QString out = korrin::test::freshDir("keeps-opened-out") + "/out.pptx";
    p->SaveCopyAs(out);
    EXPECT_EQ(korrin::test::readZip(out), opened);
  }
}

// A relationships part read for its records keeps no tree (a deck holds one per slide); an
// edit afterwards reads it again and loses nothing. A tree parsed before stays: a reader may
// hold its nodes.
TEST(PptxPackage, RelationshipsReadForTheirRecordsKeepNoTree) {
  PresentationBuilder b;
  b.addSlide().add(ShapeSpec::textBox("Box", "text"));
  const std::string source = "ppt/slides/slide1.xml";
  const std::string relsName = "ppt/slides/_rels/slide1.xml.rels";
  const struct {
    const char* what;
    bool parsedBefore;
    bool added;
  } rows[] = {
      {"read", false, false},
      {"parsed, then read", true, false},
      {"read, then added to", false, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    auto pkg = pptx::Package::openMemory(zipBytes(b.parts()), QStringLiteral("deck.pptx"));
    auto relsPart = pkg->require(relsName);
    if (r.parsedBefore) pkg->xml(*relsPart);
    const std::vector<pptx::Relationship> read = pkg->rels(source).all();
    ASSERT_FALSE(read.empty());
    if (!r.added) {
      EXPECT_EQ(relsPart->parsed(), r.parsedBefore);
      continue;
    }
    pkg->rels(source).add(pptx::rel::type("image"), "ppt/media/added.png");
    const QString out = korrin::test::freshDir("rels-tree") + "/out.pptx";
    pkg->save(out, false);
    const std::string saved = korrin::test::readZip(out).at(relsName);
    for (const auto& rel : read) EXPECT_NE(saved.find("Target=\"" + rel.target + "\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("Target=\"../media/added.png\""), std::string::npos) << saved;
  }
}

// Small parts with the same bytes are deflated once; parts that only share a CRC and a size
// keep their own bytes.
TEST(PptxPackage, SmallPartsShareDeflatedBytesOnlyWhenTheirBytesAreTheSame) {
  // The four bytes that give prefix + them the CRC `target` (CRC-32 run backwards).
  auto withCrc = [](std::string prefix, std::uint32_t target) {
    std::uint32_t table[256];
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    std::uint32_t byTop[256];
    for (std::uint32_t n = 0; n < 256; ++n) byTop[table[n] >> 24] = n;
    std::uint32_t r = ~target;
    for (int k = 0; k < 4; ++k) {
      const std::uint32_t i = byTop[r >> 24];
      r = ((r ^ table[i]) << 8) | i;
    }
    const std::uint32_t x = r ^ ~zip::crcOf(prefix);
    for (int k = 0; k < 4; ++k) prefix += static_cast<char>((x >> (8 * k)) & 0xFF);
    return prefix;
  };
  const std::string first = "<p:tagLst>first</p:tagLst>";
  const std::string twin = withCrc("<p:tagLst>other</p:tag", zip::crcOf(first));
  ASSERT_EQ(zip::crcOf(twin), zip::crcOf(first));
  ASSERT_EQ(twin.size(), first.size());
  ASSERT_NE(twin, first);
  auto pkg = pptx::Package::fromParts(QStringLiteral("parts.pptx"),
                                      {{"a.xml", first}, {"b.xml", twin}, {"c.xml", first}, {"d.xml", twin}});
  const QString out = korrin::test::freshDir("alike") + "/out.pptx";
  pkg->save(out, false);
  const auto saved = korrin::test::readZip(out);
  EXPECT_EQ(saved.at("a.xml"), first);
  EXPECT_EQ(saved.at("b.xml"), twin);
  EXPECT_EQ(saved.at("c.xml"), first);
  EXPECT_EQ(saved.at("d.xml"), twin);
}

namespace {

// What a copy of the deck at `path` to `out` and then a Save of it say once the deck has
// changed, by the file each writes; "" for a save that worked.
std::vector<std::pair<QString, QString>> savesAfterAChange(const QString& path, const QString& out) {
  auto app = pptx::PptxApplication::create();
  auto pres = app->Presentations()->Open(path);
  pres->Tags()->Add("A", "1");
  std::vector<std::pair<QString, QString>> said;
  for (const QString& target : {out, path}) {
    said.emplace_back(target, QString());
    try {
      if (target == path)
        pres->Save();
      else
        pres->SaveCopyAs(target);
    } catch (const AppError& e) {
      said.back().second = e.description();
    }
  }
  return said;
}

}  // namespace

// A part a save does not change is copied as it is packed; damaged (here a stored part whose
// bytes no longer match their CRC) it fails the save, naming the part and the file it came
// from, and the file the save would have replaced keeps its bytes.
TEST(PptxPackage, ADamagedPartThatASaveCopiesFailsItAndLeavesTheOldFile) {
  PresentationBuilder b;
  b.addSlide().add(ShapeSpec::textBox("Box", "text"));
  b.addPart("ppt/media/clip.bin", "CLIP-BYTES-" + std::string(3000, 'c'), "application/octet-stream");
  std::string bytes = zipBytes(b.parts(), true);
  replaceAll(bytes, "CLIP-BYTES-", "CLIP-BYTEZ-");
  const QString dir = korrin::test::freshDir("damaged-copy");
  const QString path = dir + "/deck.pptx";
  const QString out = dir + "/out.pptx";
  korrin::test::writeFile(path, bytes);
  korrin::test::writeFile(out, "the old output");
  for (const auto& [target, said] : savesAfterAChange(path, out)) {
    SCOPED_TRACE(target.toStdString());
    EXPECT_TRUE(said.startsWith(target + ": ppt/media/clip.bin: ")) << said.toStdString();
    EXPECT_TRUE(said.contains(path + ": corrupt data: CRC mismatch")) << said.toStdString();
  }
  EXPECT_EQ(korrin::test::readFile(out), "the old output");
  EXPECT_EQ(korrin::test::readFile(path), bytes);
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

// What follows the end record is no part of the package: a save writes the package alone.
TEST(PptxPackage, BytesAfterTheEndRecordAreNotCarriedIntoASave) {
  PresentationBuilder b;
  b.addSlide().add(ShapeSpec::textBox("Box", "text"));
  const QString dir = korrin::test::freshDir("after-end");
  const QString path = dir + "/deck.pptx";
  korrin::test::writeFile(path, zipBytes(b.parts()) + "\r\n");
  auto app = pptx::PptxApplication::create();
  auto pres = app->Presentations()->Open(path);
  const QString copy = dir + "/copy.pptx";
  pres->SaveCopyAs(copy);
  const std::string saved = korrin::test::readFile(copy);
  ASSERT_GE(saved.size(), 22u);
  EXPECT_EQ(saved.substr(saved.size() - 22, 4), "PK\x05\x06");
  EXPECT_EQ(korrin::test::readZip(copy), korrin::test::readZip(path));
}

// A part nothing refers to is only copied by a save, and the copy's check inflates no more
// than a read of the part would accept: one that unpacks to 2 GiB of zeros from 2 MB fails
// every save, naming it, without being inflated, and the file a save would replace stays.
TEST(PptxPackage, ASaveRefusesACopiedPartThatAReadWouldRefuseAsABomb) {
  PresentationBuilder b;
  b.addSlide().add(ShapeSpec::textBox("Box", "text"));
  const QString dir = korrin::test::freshDir("bomb-copy");
  const QString path = dir + "/deck.pptx";
  {
    zip::ZipWriter w(path, &korrin::test::throwZipFailure);
    for (const auto& [name, data] : b.parts()) w.addData(name, data, 0);
    w.addDeflated("ppt/media/unused.bin", korrin::test::deflatedZeros(2ull << 30), 0);
    w.close();
  }
  const std::string bytes = korrin::test::readFile(path);
  ASSERT_LT(bytes.size(), std::size_t(4) << 20);
  const QString out = dir + "/out.pptx";
  for (const auto& [target, said] : savesAfterAChange(path, out)) {
    SCOPED_TRACE(target.toStdString());
    EXPECT_TRUE(said.startsWith(target + ": ppt/media/unused.bin: cannot copy from " + path + ": ")) << said.toStdString();
    EXPECT_TRUE(said.contains("suspicious compression ratio")) << said.toStdString();
  }
  EXPECT_FALSE(QFile::exists(out));
  EXPECT_TRUE(korrin::test::readFile(path) == bytes) << "the deck was replaced";
}

// A kiosk saves its deck every few minutes: a save does not inflate again what the previous
// save of the same package copied checked or deflated itself, while a package opened anew
// from the file checks it again.
TEST(PptxPackage, ASaveDoesNotInflateAgainWhatThePreviousSaveOfThePackageWrote) {
  std::string text;
  for (int i = 0; text.size() < 300000; ++i) text += std::to_string(i * 7919) + ",";
  Entries parts = basic();
  parts.emplace_back("ppt/media/data.bin", text);
  const QString dir = korrin::test::freshDir("save-carry");
  const QString path = dir + "/deck.pptx";
  korrin::test::writeZip(path, parts);
  auto pkg = pptx::Package::open(path);
  const std::string fresh = text + "fresh";
  pkg->create("ppt/media/fresh.bin", fresh);
  const auto opened = pkg->source();
  pkg->save(path, true);
  EXPECT_GE(opened->bytesChecked(), text.size());
  const auto firstSaved = pkg->source();
  ASSERT_NE(firstSaved, opened);
  pkg->save(path, true);
  EXPECT_EQ(firstSaved->bytesChecked(), 0u);
  const auto secondSaved = pkg->source();
  pkg->save(path, true);
  EXPECT_EQ(secondSaved->bytesChecked(), 0u);
  const auto saved = korrin::test::readZip(path);
  EXPECT_TRUE(saved.at("ppt/media/data.bin") == text);
  EXPECT_TRUE(saved.at("ppt/media/fresh.bin") == fresh);

  auto anew = pptx::Package::open(path);
  anew->save(dir + "/copy.pptx", false);
  EXPECT_GE(anew->source()->bytesChecked(), text.size() + fresh.size());
}
