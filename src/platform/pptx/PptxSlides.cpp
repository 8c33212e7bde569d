// Slides, ranges and inserting slides from another file.
#include "platform/pptx/PptxSlides.h"
#include "platform/system/FileNames.h"

#include "platform/office/OfficeErrors.h"
#include "platform/pptx/PptxSlide.h"
#include "platform/pptx/PptxSlideShowTransition.h"
#include "platform/pptx/SlideCopier.h"


namespace korrin::pptx {
namespace {
std::shared_ptr<office::Slide> slideFor(const std::shared_ptr<Document>& doc, const std::shared_ptr<Part>& part) {
  return std::make_shared<PptxSlide>(ContainerRef{doc, part, office::ContainerKind::Slide});
}
}  // namespace

void PptxSlides::check(const char* member) {
  if (doc_->closed) office::throwObjectGone(QString::fromLatin1(member));
}

std::int32_t PptxSlides::Count() {
  check("Slides.Count");
  return static_cast<std::int32_t>(doc_->slides().size());
}

std::shared_ptr<office::Slide> PptxSlides::Item(std::int32_t index) {
  check("Slides.Item");
  const auto& all = doc_->slides();
  if (index < 1 || index > static_cast<std::int32_t>(all.size()))
    office::throwOutOfRange(QStringLiteral("Slides.Item"), index, static_cast<std::int64_t>(all.size()),
                            QStringLiteral("slides"));
  return slideFor(doc_, all[static_cast<std::size_t>(index - 1)].part);
}

std::shared_ptr<office::Slide> PptxSlides::FindBySlideID(std::int32_t slideId) {
  check("Slides.FindBySlideID");
  for (const auto& e : doc_->slides())
    if (e.id == slideId) return slideFor(doc_, e.part);
  office::throwInvalidRequest(QStringLiteral("Slides.FindBySlideID"),
                              QStringLiteral("There is no slide with id %1.").arg(slideId));
}

std::shared_ptr<office::SlideRange> PptxSlides::Range(const std::vector<std::int32_t>& indexes) {
  check("Slides.Range");
  const auto& all = doc_->slides();
  std::vector<std::shared_ptr<Part>> parts;
  for (std::int32_t i : indexes) {
    if (i < 1 || i > static_cast<std::int32_t>(all.size()))
      office::throwOutOfRange(QStringLiteral("Slides.Range"), i, static_cast<std::int64_t>(all.size()),
                              QStringLiteral("slides"));
    parts.push_back(all[static_cast<std::size_t>(i - 1)].part);
  }
  return std::make_shared<PptxSlideRange>(doc_, std::move(parts));
}

std::int32_t PptxSlides::InsertFromFile(const QString& FileName, std::int32_t Index,
                                        std::int32_t SlideStart, std::int32_t SlideEnd) {
  check("Slides.InsertFromFile");
  const std::int32_t count = Count();
  if (Index < 0 || Index > count)
    office::throwOutOfRange(QStringLiteral("Slides.InsertFromFile"), Index, count, QStringLiteral("slides"));
  Document source(Package::open(sys::absoluteFileName(FileName)));
  const auto all = source.slides();
  const std::int32_t n = static_cast<std::int32_t>(all.size());
  const std::int32_t last = SlideEnd == -1 ? n : SlideEnd;
  if (SlideStart < 1 || SlideStart > n || last < SlideStart || last > n)
    office::throwInvalidRequest(QStringLiteral("Slides.InsertFromFile"),
                                QStringLiteral("Slides %1 to %2 are not in %3 (%4 slides).")
                                    .arg(SlideStart)
                                    .arg(SlideEnd)
                                    .arg(FileName)
                                    .arg(n));
  std::vector<std::shared_ptr<Part>> parts;
  for (std::int32_t i = SlideStart; i <= last; ++i) parts.push_back(all[static_cast<std::size_t>(i - 1)].part);
  const auto copies = slidecopy::copySlides(*doc_, source, parts, Index);
  return static_cast<std::int32_t>(copies.size());
}

std::shared_ptr<office::Slide> PptxSlideRange::Item(std::int32_t index) {
  if (index < 1 || index > Count())
    office::throwOutOfRange(QStringLiteral("SlideRange.Item"), index, Count(), QStringLiteral("slides"));
  return slideFor(doc_, slides_[static_cast<std::size_t>(index - 1)]);
}

std::shared_ptr<office::SlideShowTransition> PptxSlideRange::SlideShowTransition() {
  return std::make_shared<PptxSlideShowTransition>(doc_, slides_);
}

std::shared_ptr<office::SlideRange> PptxSlideRange::Duplicate() {
  if (doc_->closed) office::throwObjectGone(QStringLiteral("SlideRange.Duplicate"));
  std::int32_t after = 0;
  for (const auto& s : slides_) {
    const std::int32_t i = doc_->slideIndexOf(*s);
    if (i == 0) office::throwObjectGone(QStringLiteral("SlideRange.Duplicate"));
    after = std::max(after, i);
  }
  auto copies = slidecopy::copySlides(*doc_, *doc_, slides_, after);
  return std::make_shared<PptxSlideRange>(doc_, std::move(copies));
}

void PptxSlideRange::Delete() {
  if (doc_->closed) office::throwObjectGone(QStringLiteral("SlideRange.Delete"));
  for (const auto& s : slides_)
    if (!s->removed()) slidecopy::deleteSlide(*doc_, *s);
}

}  // namespace korrin::pptx
