#pragma once

// The uniqueness report of a run's outputs: the summary, a table the user sorts by any column
// (a double click or Enter shows the output beside its source; "Open File" or the row's menu
// opens it in the desktop's program for text files) and a histogram of the uniqueness. The
// table's rows are made beside the window, so even 250,000 outputs open at once.

#include <QDialog>
#include <QPointer>
#include <filesystem>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "common/ProgramLauncher.h"
#include "common/UserMessages.h"
#include "report/ReportRows.h"
#include "report/UniquenessReport.h"

class QLabel;
class QPushButton;
class QTableView;

namespace pf {

class DiffWindow;

// A count grouped as the user's locale groups it ("336,995,815" in English, "336.995.815" in
// German), for SummaryLine: QLocale(), the system's locale unless the program sets another.
std::string LocaleGroupedNumber(std::uint64_t number);

// The program and arguments that open a text file with the desktop's default program for it.
// The path is made absolute, so it can never be taken for an option.
std::pair<std::string, std::vector<std::string>> OpenTextFileCommand(
    const std::filesystem::path& file);

class ReportWindowModel;
class WorkThread;

class ReportWindow : public QDialog {
    Q_OBJECT
public:
    // Makes the table's rows beside the window (BuildReportRows); tests put in one that waits.
    using RowsBuilder = std::function<std::shared_ptr<const ReportRows>(
        std::shared_ptr<const UniquenessReport>, const std::filesystem::path&, std::stop_token)>;

    // Shows the summary and the histogram at once, and the table, with "Preparing the table
    // ..." in its place, once its rows are made beside the window: the window never waits for
    // them.
    ReportWindow(std::shared_ptr<const UniquenessReport> report, std::filesystem::path folder,
                 ProgramLauncher& launcher, UserMessages& messages, QWidget* parent = nullptr,
                 RowsBuilder buildRows = BuildReportRows);
    ~ReportWindow() override;

    // The table shows its rows.
    bool IsReady() const;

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

signals:
    // The table shows its rows.
    void ready();

private:
    QWidget* BuildTable();
    QWidget* BuildButtons();
    QWidget* BuildHistogram();
    void StartRows(RowsBuilder buildRows);
    void ShowRows(std::shared_ptr<const ReportRows> rows);
    void UpdateButtons();
    void ShowRowMenu(const QPoint& position);
    const std::string* PathOfRow(int row) const;

    std::shared_ptr<const UniquenessReport> report_;
    std::filesystem::path folder_;
    ProgramLauncher& launcher_;
    UserMessages& messages_;
    std::vector<std::filesystem::path> sources_;
    QLabel* preparing_ = nullptr;
    QTableView* table_ = nullptr;
    ReportWindowModel* model_ = nullptr;
    WorkThread* rowsWork_ = nullptr;
    QPushButton* sideBySideButton_ = nullptr;
    QPushButton* openButton_ = nullptr;
    QPointer<DiffWindow> diffWindow_;
};

}  // namespace pf
