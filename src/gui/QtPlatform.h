#pragma once

// The real message box, file dialogs, modal runner and program launcher of the desktop program.

#include <QPointer>
#include <QWidget>

#include "common/ProgramLauncher.h"
#include "common/UserMessages.h"
#include "gui/FileDialogs.h"
#include "gui/ModalRunner.h"

namespace pf {

// msgMain: QMessageBox boxes over the given window, titled with its caption.
class QtUserMessages : public UserMessages {
public:
    void SetParent(QWidget* parent) { parent_ = parent; }
    void Warning(const std::string& text) override;
    void Information(const std::string& text) override;
    bool Question(const std::string& text) override;
    void Error(const std::string& text) override;

private:
    QPointer<QWidget> parent_;
};

class QtFileDialogs : public FileDialogs {
public:
    std::optional<std::string> SelectFolder(QWidget* parent,
                                            const std::string& startFolder) override;
    std::optional<std::string> OpenFile(QWidget* parent, const std::string& filter,
                                        const std::string& proposedName) override;
    std::optional<std::string> SaveFile(QWidget* parent, const std::string& filter) override;
};

class QtModalRunner : public ModalRunner {
public:
    int Run(QDialog& dialog) override;
};

// QProcess with an argument list; no shell is involved.
class QtProgramLauncher : public ProgramLauncher {
public:
    bool StartDetached(const std::string& program,
                       const std::vector<std::string>& arguments) override;
    bool StartWatched(const std::string& program, const std::vector<std::string>& arguments,
                      std::function<void(int exitCode)> failed) override;
};

}  // namespace pf
