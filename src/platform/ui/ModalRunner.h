// Runs a dialog modally. Production calls exec(); a test's runner shows the dialog, plays a
// script against it and returns, so no test ever waits for a person.
#pragma once

class QDialog;

namespace korrin::ui {

class ModalService {
 public:
  virtual ~ModalService() = default;
  // Runs the dialog until it is hidden or done; returns its result (QDialog::Accepted...).
  virtual int runModal(QDialog& dialog) = 0;
};

int runModal(QDialog& dialog);

// Installs a service (nullptr restores exec()); returns the previous one. Not owned.
ModalService* setModalService(ModalService* service);

}  // namespace korrin::ui
