/*
 * Puts Qt behind the program's interfaces for messages, file choices, modal dialogs and starting
 * programs. The message calls meet in ShowBox, which returns once the user has answered. The file
 * dialogs turn a cancelled choice into nullopt, and two of them translate the program's
 * "description|pattern" filters through ToQtFileFilter. Of the two ways to start a program,
 * StartWatched keeps a QProcess to learn how the program ended, and needs a running event loop to
 * hear of it.
 */
#include "gui/QtPlatform.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QStringList>

#include "common/StringUtils.h"
#include "gui/QtText.h"

namespace pf {

namespace {

// The parent may be a control inside a window, so the title is taken from its top-level window.
// Without a parent or a title the application's display name stands in.
QString CaptionOf(QWidget* parent) {
    if (parent != nullptr && !parent->window()->windowTitle().isEmpty()) {
        return parent->window()->windowTitle();
    }
    return QApplication::applicationDisplayName();
}

int ShowBox(QWidget* parent, QMessageBox::Icon icon, const std::string& text,
            QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, CaptionOf(parent), BytesToDisplay(text), buttons, parent);
    // Plain text keeps a "<" in a file name or message from being read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    // exec() runs its own event loop, so timers and queued calls still arrive while the caller
    // waits here.
    return box.exec();
}

}  // namespace

void QtUserMessages::Warning(const std::string& text) {
    ShowBox(parent_, QMessageBox::Warning, text, QMessageBox::Ok);
}

void QtUserMessages::Information(const std::string& text) {
    ShowBox(parent_, QMessageBox::Information, text, QMessageBox::Ok);
}

// Escape or closing the box counts as Cancel, so true means that OK was really chosen.
bool QtUserMessages::Question(const std::string& text) {
    return ShowBox(parent_, QMessageBox::Information, text,
                   QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void QtUserMessages::Error(const std::string& text) {
    ShowBox(parent_, QMessageBox::Critical, text, QMessageBox::Ok);
}

// Takes the pieces in pairs: "Text|*.txt;*.rtf|All|*.*" becomes "Text (*.txt *.rtf);;All (*.*)". A
// description that already has a "(" is kept as it is, and so is a last one without a pattern.
std::string ToQtFileFilter(const std::string& filter) {
    const auto pieces = SplitByChar('|', filter);
    std::string result;
    for (std::size_t i = 0; i < pieces.size(); i += 2) {
        std::string description = pieces[i];
        const std::string pattern = i + 1 < pieces.size() ? pieces[i + 1] : "";
        if (description.find('(') == std::string::npos && !pattern.empty()) {
            description += " (" + ReplaceAll(pattern, ";", " ") + ")";
        }
        if (!result.empty()) {
            result += ";;";
        }
        result += description;
    }
    return result;
}

std::optional<std::string> QtFileDialogs::SelectFolder(QWidget* parent,
                                                       const std::string& startFolder) {
    const QString folder = QFileDialog::getExistingDirectory(
        parent, QStringLiteral("Select folder"), PathToQString(startFolder));
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return QStringToPath(folder);
}

std::optional<std::string> QtFileDialogs::OpenFile(QWidget* parent, const std::string& filter,
                                                   const std::string& proposedName) {
    const QString file = QFileDialog::getOpenFileName(parent, QStringLiteral("Open file"),
                                                      PathToQString(proposedName),
                                                      QString::fromUtf8(ToQtFileFilter(filter)));
    if (file.isEmpty()) {
        return std::nullopt;
    }
    return QStringToPath(file);
}

std::optional<std::string> QtFileDialogs::SaveFile(QWidget* parent, const std::string& filter) {
    QFileDialog dialog(parent, QStringLiteral("Save file"), QString(),
                       QString::fromUtf8(ToQtFileFilter(filter)));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension gets the filter's, so that the question whether to
    // replace a file asks about the file that is written.
    const auto pieces = SplitByChar('|', filter);
    // The search starts after "*.", so "*.txt" gives the suffix "txt", while "*.*" and
    // "*.txt;*.rtf" name no single extension and set none.
    if (pieces.size() > 1 && pieces[1].starts_with("*.") &&
        pieces[1].find_first_of(";*?", 2) == std::string::npos) {
        dialog.setDefaultSuffix(QString::fromUtf8(pieces[1].substr(2)));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return QStringToPath(dialog.selectedFiles().constFirst());
}

int QtModalRunner::Run(QDialog& dialog) {
    return dialog.exec();
}

namespace {

// Each argument stays one entry, so spaces and quotes in it need no escaping.
QStringList ArgumentList(const std::vector<std::string>& arguments) {
    QStringList args;
    for (const auto& argument : arguments) {
        args << QString::fromLocal8Bit(argument.c_str());
    }
    return args;
}

}  // namespace

bool QtProgramLauncher::StartDetached(const std::string& program,
                                      const std::vector<std::string>& arguments) {
    return QProcess::startDetached(QString::fromLocal8Bit(program.c_str()),
                                   ArgumentList(arguments));
}

// Returns whether the program started; failed is called later, when the program ends badly, so
// what it captures must still be valid then.
bool QtProgramLauncher::StartWatched(const std::string& program,
                                     const std::vector<std::string>& arguments,
                                     std::function<void(int exitCode)> failed) {
    // No parent: the window may close while the program runs, and a QProcess that goes kills
    // its program. No pipes either: a browser the program starts may outlive it and write.
    auto* process = new QProcess;
    process->setProgram(QString::fromLocal8Bit(program.c_str()));
    process->setArguments(ArgumentList(arguments));
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(
        process, &QProcess::finished, process,
        [process, failed = std::move(failed)](int exitCode, QProcess::ExitStatus status) {
            // The process is still sending its signal here, so it can't be deleted on the spot.
            process->deleteLater();
            if (failed && (status != QProcess::NormalExit || exitCode != 0)) {
                // A crash has no usable exit code and is reported as -1; a normal exit with 3
                // passes on 3, and one with 0 reports nothing.
                failed(status == QProcess::NormalExit ? exitCode : -1);
            }
        });
    process->start();
    // A program that can't be started never sends finished, so the process is deleted here instead
    // of in the handler.
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    return true;
}

}  // namespace pf
