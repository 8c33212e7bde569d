// Text frames over txBody elements.
#include "platform/pptx/PptxTextFrame.h"

#include "platform/office/OfficeConstants.h"
#include "platform/pptx/BulletResolver.h"
#include "platform/pptx/PptxHyperlink.h"
#include "platform/pptx/TextBody.h"

namespace korrin::pptx {

QString readText(const TextHost& host) {
  host.ref.check("TextRange.Text");
  return host.owners.empty() ? QString() : text::readOwner(host.owners.front());
}

void writeText(const TextHost& host, const QString& value) {
  host.ref.check("TextRange.Text");
  for (pugi::xml_node o : host.owners) text::write(o, value);
  host.ref.doc->touchInsideShape(*host.ref.part);
  host.ref.changed(host.shapeIndex, office::ChangeKind::Text);
}

std::int32_t PptxTextFrame::HasText() {
  return readText(host_).isEmpty() ? office::msoFalse : office::msoTrue;
}

std::shared_ptr<office::TextRange> PptxTextFrame::TextRange() {
  host_.ref.check("TextFrame.TextRange");
  return std::make_shared<PptxTextRange>(host_);
}

QString PptxTextRange::Text() { return readText(host_); }

void PptxTextRange::SetText(const QString& text) { writeText(host_, text); }

std::shared_ptr<office::ParagraphFormat> PptxTextRange::ParagraphFormat() {
  host_.ref.check("TextRange.ParagraphFormat");
  return std::make_shared<PptxParagraphFormat>(host_);
}

std::shared_ptr<office::ActionSettings> PptxTextRange::ActionSettings() {
  host_.ref.check("TextRange.ActionSettings");
  return std::make_shared<PptxActionSettings>(host_);
}

std::shared_ptr<office::BulletFormat> PptxParagraphFormat::Bullet() {
  host_.ref.check("ParagraphFormat.Bullet");
  return std::make_shared<PptxBulletFormat>(host_);
}

std::int32_t PptxBulletFormat::Visible() {
  host_.ref.check("BulletFormat.Visible");
  if (host_.owners.empty()) return office::msoFalse;
  pugi::xml_node body = text::body(host_.owners.front());
  if (!body) return office::msoFalse;
  int shown = 0, hidden = 0;
  for (pugi::xml_node p : text::paragraphs(body)) {
    if (bullets::visible(*host_.ref.doc, *host_.ref.part, host_.ref.kind, host_.shape, body, p))
      ++shown;
    else
      ++hidden;
  }
  if (shown && hidden) return office::msoTriStateMixed;
  return shown ? office::msoTrue : office::msoFalse;
}

}  // namespace korrin::pptx
