// Click and mouse-over actions of a text range: hyperlinks through hyperlink
// relationships (a:hlinkClick / a:hlinkMouseOver on every run).
#pragma once

#include "platform/office/ActionSetting.h"
#include "platform/office/ActionSettings.h"
#include "platform/office/Hyperlink.h"
#include "platform/pptx/TextHost.h"

namespace korrin::pptx {

class PptxActionSettings : public office::ActionSettings {
 public:
  explicit PptxActionSettings(TextHost host) : host_(std::move(host)) {}
  std::int32_t Count() override { return 2; }
  std::shared_ptr<office::ActionSetting> Item(std::int32_t index) override;

 private:
  TextHost host_;
};

class PptxActionSetting : public office::ActionSetting {
 public:
  PptxActionSetting(TextHost host, std::int32_t which) : host_(std::move(host)), which_(which) {}
  std::int32_t Action() override;
  void SetAction(std::int32_t action) override;
  std::shared_ptr<office::Hyperlink> Hyperlink() override;

 private:
  TextHost host_;
  std::int32_t which_;
};

class PptxHyperlink : public office::Hyperlink {
 public:
  PptxHyperlink(TextHost host, std::int32_t which) : host_(std::move(host)), which_(which) {}
  QString Address() override;
  void SetAddress(const QString& address) override;
  QString TextToDisplay() override;
  void SetTextToDisplay(const QString& text) override;

 private:
  TextHost host_;
  std::int32_t which_;
};

}  // namespace korrin::pptx
