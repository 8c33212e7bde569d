// An ActiveX control's object over its stored properties (ppt/activeX/activeXN.xml): the
// members the web browser and media player are driven by. Navigation completes at once;
// nothing is fetched. A player's play state, modes and event handlers live as long as the
// presentation is open and are never saved.
#pragma once

#include "platform/office/OLEObject.h"
#include "platform/pptx/ContainerRef.h"

namespace korrin::pptx {

class PptxControlObject : public office::OLEObject {
 public:
  PptxControlObject(ContainerRef ref, std::shared_ptr<Part> control, std::int32_t shapeIndex)
      : ref_(std::move(ref)), control_(std::move(control)), shapeIndex_(shapeIndex) {}
  QVariant Get(const QString& member) override;
  void Set(const QString& member, const QVariant& value) override;
  QVariant Call(const QString& member, const QVariantList& args) override;
  std::shared_ptr<void> Advise(EventHandler handler) override;
  void RaiseEvent(const QString& event, const QVariantList& args) override;

  // A stored property by name (any case); "" when absent.
  QString property(const QString& name);
  void setProperty(const QString& name, const QString& value);

 private:
  pugi::xml_node ocx();
  bool isPlayer();
  Document::ControlRun& run();
  [[noreturn]] void noSuchMember(const QString& member);
  ContainerRef ref_;
  std::shared_ptr<Part> control_;
  std::int32_t shapeIndex_;
};

}  // namespace korrin::pptx
