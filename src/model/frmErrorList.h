// The plain window that lists every error the progress window collected, one after the other.
#pragma once

#include <QDialog>
#include <QString>

class QKeyEvent;
class QPlainTextEdit;
class QPushButton;

namespace korrin {

// The caption of the error view and of the list: the words of the open road's error message,
// with its line break, its placeholder and its full stops removed. The same in every road.
QString ErrorViewCaption();

class frmErrorList : public QDialog {
  Q_OBJECT

 public:
  explicit frmErrorList(QWidget* parent = nullptr);

  // The controls, as the window that fills the list reaches them.
  QPlainTextEdit* txtErrors = nullptr;
  QPushButton* cmdClose = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Form_Load();
  void cmdClose_Click();
};

}  // namespace korrin
