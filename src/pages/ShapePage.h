// What the five shape property pages share: the selection wrapped in clsshape objects of the
// page's source type, the rule by which a field shows a value common to every shape, staged
// changes, OK that commits and fills, Clear, Cancel, and the "No preview" state three pages
// share. A page is made by class name and handed "ActivePresentation" (the clsPresentation,
// as a pointer or shared pointer) and, on the graph and table pages, "Connections" first.
#pragma once

#include "platform/ui/DialogRegistry.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QKeyEvent;
class QPushButton;

namespace korrin {
class clsConnection;
class clsPresentation;
class clsshape;
class ConnectionCollection;
namespace office {
class Selection;
class ShapeRange;
}  // namespace office
}  // namespace korrin

namespace korrin::pages {

class ShapePage : public QDialog, public ui::DialogMembers {
  Q_OBJECT

 public:
  ~ShapePage() override;

  // Feeds the page.
  void ActivePresentation(clsPresentation* model);
  void ActivePresentation(const std::shared_ptr<clsPresentation>& model);
  void Connections(const std::shared_ptr<ConnectionCollection>& connections);

  bool SetMember(const QString& name, const std::any& value) override;
  std::any Member(const QString& name) const override;
  void Terminate() override;

  std::int32_t PageSourceType() const { return sourceType_; }
  const std::vector<std::unique_ptr<clsshape>>& SelectedShapes() const { return selected_; }

  // Recomputes the preview (pages with one).
  virtual void GetPreview() {}

 protected:
  ShapePage(std::int32_t sourceType, bool withPreview, QWidget* parent);

  // The page's own feeding, after the selection is wrapped.
  virtual void Feed() = 0;
  // Fills one committed shape that still has data settings, unless ManualUpdateDesign is
  // "1" (manual tells the page the setting is on: some fills run whatever it says).
  virtual void FillShape(clsshape& shape, bool manual) = 0;
  // After every shape is committed and filled.
  virtual void AfterCommit(bool manual) {}
  // The page's fields before each commit (the graph and table pages stage them again).
  virtual void StageBeforeCommit(clsshape& shape) {}
  // Whether the shape is committed at all (a shape the page would link to nothing stays as it is).
  virtual bool ShouldCommit(const clsshape& shape) const { return true; }
  // Empties the page's fields and stages the unchanged markers; the base stages source type 0.
  virtual void ClearFields() = 0;
  virtual void UpdateCloseButton() = 0;

  // Wraps the selection's shapes (the text page skips groups).
  void WrapSelection(bool skipGroups);
  bool HasSelection() const { return selection_ != nullptr; }
  std::shared_ptr<office::ShapeRange> SelectionShapes() const;
  clsPresentation* Model() const { return model_; }
  std::shared_ptr<ConnectionCollection> ModelConnections() const;
  std::shared_ptr<ConnectionCollection> PageConnections() const { return connections_; }
  // The connection of a three-digit number, visiting the model's connections in order.
  std::shared_ptr<clsConnection> ConnectionByNumber(const QString& number) const;
  std::shared_ptr<clsConnection> ConnectionByNumber(const ConnectionCollection* list, const QString& number) const;

  // The common-value rule: the first shape's stored value, or empty when any shape differs.
  QString CommonText(const std::function<QString(const clsshape&)>& value) const;
  double CommonNumber(const std::function<double(const clsshape&)>& value) const;

  bool WasCleared() const { return cleared_; }
  // The source type the shape had before the page wrapped it.
  std::int32_t StoredSourceType(const clsshape& shape) const;
  // Empties the preview when "No preview" is ticked; PreviewOn undoes what it hid when the box
  // is unticked again, before the preview is computed.
  virtual void PreviewOff() {}
  virtual void PreviewOn() {}

  // Buttons and, on pages with a preview, the "No preview" box and the preview frame. The page
  // puts them into its layout.
  QHBoxLayout* ButtonRow();
  // Called once the page's controls are made.
  void LoadStep();

  virtual void cmdClose_Click();
  void cmdCancel_Click();
  void cmdClear_Click();
  void chkNoPreview_Click();

  void keyPressEvent(QKeyEvent* event) override;

  // Whether OK after Clear removes the link whatever was chosen afterwards (all pages but the
  // graph page, whose OK links its shapes again).
  bool clearRemovesLink_ = true;

  QPushButton* cmdClose = nullptr;
  QPushButton* cmdCancel = nullptr;
  QPushButton* cmdClear = nullptr;
  QCheckBox* chkNoPreview = nullptr;
  QGroupBox* frmPreview = nullptr;

 private:
  const std::int32_t sourceType_;
  const bool withPreview_;
  clsPresentation* model_ = nullptr;
  std::shared_ptr<clsPresentation> modelHold_;
  std::shared_ptr<office::Selection> selection_;
  std::shared_ptr<ConnectionCollection> connections_;
  std::vector<std::unique_ptr<clsshape>> selected_;
  std::vector<std::int32_t> storedTypes_;
  bool cleared_ = false;
  QHBoxLayout* buttonRow_ = nullptr;
};

}  // namespace korrin::pages
