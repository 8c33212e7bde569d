// The controls the connection editors share, found by their names, for the tests to build
// each dialog's own set on.
#pragma once

#include "connection_dialogs/DialogDriver.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace korrin::test {

// OK and Cancel: every editor has them.
struct OkCancelControls {
  explicit OkCancelControls(QWidget& d)
      : ok(control<QPushButton>(d, "cmdClose")), cancel(control<QPushButton>(d, "cmdCancel")) {}
  QPushButton* ok;
  QPushButton* cancel;
};

// The name box of the connection dialogs.
struct ConnectionControls : OkCancelControls {
  explicit ConnectionControls(QWidget& d)
      : OkCancelControls(d), name(control<QLineEdit>(d, "txtConnectionName")) {}
  QLineEdit* name;
};

// The file row and the header-row flag of the workbook and text-file dialogs.
struct FileConnectionControls : ConnectionControls {
  explicit FileConnectionControls(QWidget& d)
      : ConnectionControls(d),
        file(control<QLineEdit>(d, "txtFilename")),
        browse(control<QPushButton>(d, "cmdBrowseFileSystem")),
        header(control<QCheckBox>(d, "chkFirstRowFieldNames")) {}
  QLineEdit* file;
  QPushButton* browse;
  QCheckBox* header;
};

}  // namespace korrin::test
