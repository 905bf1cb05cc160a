#pragma once

// Shows a dialog modally and returns its result. The real one runs the dialog's own event
// loop; tests answer or drive the dialog and return at once.

class QDialog;

namespace pf {

class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    // QDialog::Accepted or QDialog::Rejected (or the value the dialog finished with).
    virtual int Run(QDialog& dialog) = 0;
};

}  // namespace pf
