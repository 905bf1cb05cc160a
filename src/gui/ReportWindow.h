#pragma once

// The uniqueness report of a run's outputs: the summary, a table the user sorts by any column
// (a double click or Enter shows the output beside its source; "Open File" or the row's menu
// opens it in the desktop's program for text files) and a histogram of the uniqueness.

#include <QDialog>
#include <QPointer>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/ProgramLauncher.h"
#include "common/UserMessages.h"
#include "report/UniquenessReport.h"

class QPushButton;
class QTableWidget;

namespace pf {

class DiffWindow;

// The program and arguments that open a text file with the desktop's default program for it.
// The path is made absolute, so it can never be taken for an option.
std::pair<std::string, std::vector<std::string>> OpenTextFileCommand(
    const std::filesystem::path& file);

class ReportWindow : public QDialog {
    Q_OBJECT
public:
    enum Column { ColFile, ColUniqueness, ColWords, ColClosest, ColAlike, ColumnCount };

    ReportWindow(std::shared_ptr<const UniquenessReport> report, std::filesystem::path folder,
                 ProgramLauncher& launcher, UserMessages& messages, QWidget* parent = nullptr);

    // The run's source articles: the side-by-side view finds each output's among them.
    void SetSources(std::vector<std::filesystem::path> sources);

    // Opens the output shown in the table's row (in its current order) in the desktop's
    // program: "Open File", or the row's menu.
    void OpenRow(int row);
    // Shows the row's output beside its source: on a double click, Enter in the table, "Side by
    // Side" or the row's menu. Returns the window, which closes with this one.
    DiffWindow* ShowSideBySide(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildTable();
    QWidget* BuildButtons();
    QWidget* BuildHistogram();
    void ShowRowMenu(const QPoint& position);
    const std::string* PathOfRow(int row) const;

    std::shared_ptr<const UniquenessReport> report_;
    std::filesystem::path folder_;
    ProgramLauncher& launcher_;
    UserMessages& messages_;
    std::vector<std::filesystem::path> sources_;
    QTableWidget* table_ = nullptr;
    QPushButton* sideBySideButton_ = nullptr;
    QPushButton* openButton_ = nullptr;
    QPointer<DiffWindow> diffWindow_;
};

}  // namespace pf
