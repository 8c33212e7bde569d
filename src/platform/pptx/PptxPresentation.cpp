// Presentation members, saving and closing.
#include "platform/pptx/PptxPresentation.h"

#include "platform/AppError.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/OfficeErrors.h"
#include "platform/pptx/PackageError.h"
#include "platform/pptx/PptxApplication.h"
#include "platform/pptx/PptxMaster.h"
#include "platform/pptx/PptxPageSetup.h"
#include "platform/pptx/PptxSlideShowSettings.h"
#include "platform/pptx/PptxSlides.h"
#include "platform/pptx/PptxTags.h"
#include "platform/pptx/PptxWindow.h"
#include "platform/system/Clock.h"
#include "platform/system/FileNames.h"


namespace korrin::pptx {

// Implements a presentation as a thin layer over a shared Document. The Office members call check
// first, which throws once Close has set the document's closed flag; the objects they hand out are
// mostly new wrappers around the same Document. Save refuses an unnamed, read-only or externally
// changed file, writes the package and then records a stamp of the written file, which
// fileChangedSince compares with the disk before the next save. The application is held weakly, so
// members that need it must lock it and cope with its absence.
void PptxPresentation::check(const char* member) {
  if (doc_->closed) office::throwObjectGone(QStringLiteral("Presentation.") + QString::fromLatin1(member));
}

std::shared_ptr<office::Application> PptxPresentation::Application() {
  check("Application");
  auto app = app_.lock();
  if (!app) office::throwObjectGone(QStringLiteral("Presentation.Application"));
  return app;
}

QString PptxPresentation::FullName() {
  check("FullName");
  // Until there is a path, the window's name stands in for the file name, here and in Name().
  return doc_->path.isEmpty() ? doc_->windowName : doc_->path;
}

QString PptxPresentation::Name() {
  check("Name");
  return doc_->path.isEmpty() ? doc_->windowName : doc_->path.section(QLatin1Char('/'), -1);
}

QString PptxPresentation::Path() {
  check("Path");
  // The folder as the name gives it, not tidied: after a link, ".." is the system's to take.
  if (doc_->path.isEmpty()) return QString();
  const qsizetype slash = doc_->path.lastIndexOf(QLatin1Char('/'));
  // "/docs/a.pptx" has its last slash at 5 and gives "/docs"; "/a.pptx" has it at 0 and gives "/",
  // where left(0) would give an empty string.
  return slash <= 0 ? QStringLiteral("/") : doc_->path.left(slash);
}

std::int32_t PptxPresentation::ReadOnly() {
  check("ReadOnly");
  return doc_->readOnly ? office::msoTrue : office::msoFalse;
}

std::int32_t PptxPresentation::Saved() {
  check("Saved");
  return doc_->saved;
}

void PptxPresentation::SetSaved(std::int32_t saved) {
  check("Saved");
  // Anything but msoFalse is stored as msoTrue, so a caller's 1 reads back as -1.
  doc_->saved = saved != office::msoFalse ? office::msoTrue : office::msoFalse;
}

void PptxPresentation::Save() {
  check("Save");
  if (doc_->path.isEmpty())
    office::throwInvalidRequest(QStringLiteral("Presentation.Save"),
                                QStringLiteral("%1 has no file name yet.").arg(doc_->windowName));
  if (doc_->readOnly)
    office::throwInvalidRequest(QStringLiteral("Presentation.Save"),
                                QStringLiteral("%1 is open read-only.").arg(doc_->path));
  if (fileChangedSince())
    office::throwInvalidRequest(
        QStringLiteral("Presentation.Save"),
        QStringLiteral("%1 was saved by someone else after it was opened here; it was not replaced, so that "
                       "their changes are kept.")
            .arg(doc_->path));
  try {
    doc_->package().save(doc_->path, true);
  } catch (...) {
    // A save that failed after putting its file in place wrote that file: the next save
    // replaces it without asking, as long as the name still leads to it.
    if (const sys::FileStamp* written = doc_->package().lastWritten()) setFileStamp(stampOfWritten(*written));
    // Leaves before saved is set below, so a failed save does not mark the presentation as saved.
    throw;
  }
  doc_->saved = office::msoTrue;
  const sys::FileStamp* written = doc_->package().lastWritten();
  setFileStamp(written ? stampOfWritten(*written) : sys::FileStamp{});
}

sys::FileStamp PptxPresentation::stampOfWritten(const sys::FileStamp& written) const {
  // The file this save wrote, as it wrote it (its descriptor's status): another's save that
  // lands on the name right after is not taken for ours. While the name leads to that very file
  // unchanged, as the clock sees it (a test's clock may set its time).
  const sys::FileStamp seen = sys::fileStamp(doc_->path);
  // Device and inode tell whether the name still leads to the file we wrote, size and change time
  // whether it was altered since.
  const bool same = seen.device == written.device && seen.inode == written.inode && seen.size == written.size &&
                    seen.changeNanoseconds == written.changeNanoseconds;
  // When another file has taken the name, our own stamp is kept, so that the next fileChangedSince
  // compares that file with ours and not with itself.
  return same ? seen : written;
}

bool PptxPresentation::fileChangedSince() {
  // Without a path or a stamp there is nothing to compare with, and the answer is no.
  if (doc_->path.isEmpty() || !stamp_) return false;
  // A file that is gone has no one's work in it.
  const sys::FileStamp now = sys::fileStamp(doc_->path);
  // A rewrite in place with its time put back is someone's save too.
  return now.exists() && !now.sameChange(*stamp_);
}

sys::FileStamp PptxPresentation::fileStamp() const { return stamp_ ? *stamp_ : sys::FileStamp{}; }

void PptxPresentation::setFileStamp(const sys::FileStamp& stamp) {
  // A stamp of a file that does not exist is stored as none, which turns off the comparison in
  // fileChangedSince.
  stamp_ = stamp.exists() ? std::make_shared<sys::FileStamp>(stamp) : nullptr;
}

// The format and font arguments are ignored. Unlike Save, this does not set the path, the saved
// state or the stamp, so later saves still go to the presentation's own file.
void PptxPresentation::SaveCopyAs(const QString& FileName, std::int32_t, std::int32_t) {
  check("SaveCopyAs");
  if (FileName.isEmpty())
    office::throwInvalidRequest(QStringLiteral("Presentation.SaveCopyAs"), QStringLiteral("No file name."));
  // Made absolute, not cleaned: ".." after a link is for the system to take.
  const QString target = sys::absoluteFileName(FileName);
  // Compares the files the two names reach, not their spelling. A presentation without a path has
  // no file to protect.
  if (!doc_->path.isEmpty() && sys::reachedFileName(target) == sys::reachedFileName(doc_->path))
    office::throwInvalidRequest(QStringLiteral("Presentation.SaveCopyAs"),
                                QStringLiteral("A copy cannot replace the presentation itself (%1).").arg(doc_->path));
  doc_->package().save(target, false);
}

void PptxPresentation::ReleaseRemovedPartNames() {
  check("ReleaseRemovedPartNames");
  doc_->package().releaseRemovedNames();
}

void PptxPresentation::Close() {
  check("Close");
  // Set before the application is told, so a member called during presentationClosed already
  // throws. Nothing is saved here, and a second Close fails in check.
  doc_->closed = true;
  if (auto app = app_.lock()) app->presentationClosed(this);
  window_.reset();
}

std::shared_ptr<office::Tags> PptxPresentation::Tags() {
  check("Tags");
  // The callback holds the document and not this object, so the tags can outlive the presentation
  // wrapper.
  auto doc = doc_;
  return std::make_shared<PptxTags>(doc_, doc_->presentationPart(),
                                    std::vector<pugi::xml_node>{doc_->presentationRoot()},
                                    PptxTags::Holder::Presentation,
                                    [doc] { doc->changedPresentation(office::ChangeKind::Tags); });
}

std::shared_ptr<office::Slides> PptxPresentation::Slides() {
  check("Slides");
  return std::make_shared<PptxSlides>(doc_);
}

std::shared_ptr<office::Master> PptxPresentation::SlideMaster() {
  check("SlideMaster");
  const auto masters = doc_->masters();
  if (masters.empty())
    office::throwInvalidRequest(QStringLiteral("Presentation.SlideMaster"),
                                QStringLiteral("The presentation has no slide master."));
  // With several masters, the first in the document's list is the one returned.
  return std::make_shared<PptxMaster>(ContainerRef{doc_, masters.front(), office::ContainerKind::Master});
}

std::shared_ptr<office::Designs> PptxPresentation::Designs() {
  check("Designs");
  return std::make_shared<PptxDesigns>(doc_);
}

std::int32_t PptxPresentation::HasTitleMaster() {
  check("HasTitleMaster");
  // The answer is fixed and does not depend on the document's content.
  return office::msoFalse;
}

std::shared_ptr<office::PageSetup> PptxPresentation::PageSetup() {
  check("PageSetup");
  return std::make_shared<PptxPageSetup>(doc_);
}

std::shared_ptr<office::SlideShowSettings> PptxPresentation::SlideShowSettings() {
  check("SlideShowSettings");
  return std::make_shared<PptxSlideShowSettings>(doc_);
}

std::shared_ptr<office::SlideShowWindow> PptxPresentation::SlideShowWindow() {
  check("SlideShowWindow");
  // A vanished application and a show that is not running both end in the same error below.
  if (auto app = app_.lock())
    if (auto window = app->showWindowOf(this)) return window;
  office::throwInvalidRequest(QStringLiteral("Presentation.SlideShowWindow"),
                              QStringLiteral("There is currently no slide show running."));
}

std::shared_ptr<office::DocumentWindow> PptxPresentation::Window() {
  check("Window");
  // Null until the host has called setWindow.
  return window_;
}

std::int32_t PptxPresentation::AddChangeListener(office::ChangeListener listener) {
  // Neither this nor RemoveChangeListener calls check, so a handle can still be given back after
  // Close.
  return doc_->addListener(std::move(listener));
}

void PptxPresentation::RemoveChangeListener(std::int32_t handle) { doc_->removeListener(handle); }

void PptxPresentation::setFileName(const QString& path, bool readOnly) {
  check("FullName");
  // Made absolute so that a later change of the current directory does not lead Save elsewhere.
  doc_->path = path.isEmpty() ? QString() : sys::absoluteFileName(path);
  doc_->readOnly = readOnly;
  setFileStamp(sys::fileStamp(doc_->path));
}

}  // namespace korrin::pptx
