#pragma once

// The uniqueness report of a run's outputs: the summary, a table the user sorts by any column
// (a double click or Enter opens the file in the desktop's program for text files) and a histogram
// of the uniqueness.

#include <QDialog>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/ProgramLauncher.h"
#include "common/UserMessages.h"
#include "report/UniquenessReport.h"

class QTableWidget;

namespace pf {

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

    // Opens the output shown in the table's row (in its current order): on a double click, or
    // on Enter in the table.
    void OpenRow(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildTable();
    QWidget* BuildHistogram();

    std::shared_ptr<const UniquenessReport> report_;
    std::filesystem::path folder_;
    ProgramLauncher& launcher_;
    UserMessages& messages_;
    QTableWidget* table_ = nullptr;
};

}  // namespace pf
