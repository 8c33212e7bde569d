// The value format dialog of a text field: one format spec edited by category, with a live
// sample of the field's value under it.
#pragma once

#include <QDialog>
#include <QString>

class QKeyEvent;
class QPushButton;

namespace korrin::pages {

class FormatFields;

class frmFormat : public QDialog {
  Q_OBJECT

 public:
  explicit frmFormat(QWidget* parent = nullptr);

  // The sample value.
  void sValue(const QString& value);
  // Loads a spec into the fields; reads the spec the fields make ("" only when they make none).
  void sFormat(const QString& spec);
  QString sFormat() const;

  // True until OK.
  bool MyCancelled = true;
  QString MyValue;

  FormatFields& fields() { return *fields_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Refresh();
  void cmdClose_Click();
  void cmdCancel_Click();

  FormatFields* fields_ = nullptr;
  QPushButton* cmdClose = nullptr;
  QPushButton* cmdCancel = nullptr;
  bool ready_ = false;
};

}  // namespace korrin::pages
