// The text frame of a shape or table cell, its text range and paragraph format.
#pragma once

#include "platform/office/BulletFormat.h"
#include "platform/office/ParagraphFormat.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/pptx/TextHost.h"

namespace korrin::pptx {

class PptxTextFrame : public office::TextFrame {
 public:
  explicit PptxTextFrame(TextHost host) : host_(std::move(host)) {}
  std::int32_t HasText() override;
  std::shared_ptr<office::TextRange> TextRange() override;

 private:
  TextHost host_;
};

class PptxTextRange : public office::TextRange {
 public:
  explicit PptxTextRange(TextHost host) : host_(std::move(host)) {}
  QString Text() override;
  void SetText(const QString& text) override;
  std::shared_ptr<office::ParagraphFormat> ParagraphFormat() override;
  std::shared_ptr<office::ActionSettings> ActionSettings() override;

 private:
  TextHost host_;
};

class PptxParagraphFormat : public office::ParagraphFormat {
 public:
  explicit PptxParagraphFormat(TextHost host) : host_(std::move(host)) {}
  std::shared_ptr<office::BulletFormat> Bullet() override;

 private:
  TextHost host_;
};

class PptxBulletFormat : public office::BulletFormat {
 public:
  explicit PptxBulletFormat(TextHost host) : host_(std::move(host)) {}
  std::int32_t Visible() override;

 private:
  TextHost host_;
};

// Reads the text of a host; writes it to every owner and reports the change.
QString readText(const TextHost& host);
void writeText(const TextHost& host, const QString& text);

}  // namespace korrin::pptx
