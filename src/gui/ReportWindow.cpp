/*
 * Shows a uniqueness report as a summary line, a table of outputs and a bar chart. The summary and
 * the chart are made from the report at once, while the table's rows are built on a work thread
 * and handed back to ShowRows, which opens the table for use and emits ready(). Buttons, double
 * click, Enter and the row menu all lead to ShowSideBySide or OpenRow with a row number. PathOfRow
 * turns that number into an output of the shared report, whatever the sort order.
 */
#include "gui/ReportWindow.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

#include "gui/DiffWindow.h"
#include "gui/ElidedLabel.h"
#include "gui/QtText.h"
#include "gui/ReportWindowModel.h"
#include "gui/WorkThread.h"
#include "report/ReportText.h"

namespace pf {

namespace {

QString Text(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

// SummaryLine is given this as its number format: 1234567 becomes "1,234,567" under an English
// locale.
std::string LocaleGroupedNumber(std::uint64_t number) {
    return QLocale().toString(static_cast<qulonglong>(number)).toStdString();
}

// An absolute path starts with "/", so a file called "-notes.txt" can't be taken for an option of
// the program. If the path can't be made absolute, it is passed on as given.
std::pair<std::string, std::vector<std::string>> OpenTextFileCommand(
    const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(file, error);
    if (error) {
        absolute = file;
    }
    return {"xdg-open", {absolute.string()}};
}

// The launcher and the message object are borrowed and must outlive the window; the report is
// shared. The build order matters: BuildButtons connects to the table and model that BuildTable
// makes.
ReportWindow::ReportWindow(std::shared_ptr<const UniquenessReport> report,
                           std::filesystem::path folder, ProgramLauncher& launcher,
                           UserMessages& messages, QWidget* parent, RowsBuilder buildRows)
    : QDialog(parent),
      report_(std::move(report)),
      folder_(std::move(folder)),
      launcher_(launcher),
      messages_(messages) {
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(QStringLiteral("Uniqueness report"));
    auto* layout = new QVBoxLayout(this);
    auto* summary = new ElidedLabel(Qt::ElideMiddle, this);
    summary->setObjectName(QStringLiteral("lblSummary"));
    summary->setText(Text(SummaryLine(*report_, LocaleGroupedNumber)));
    layout->addWidget(summary);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    auto* tableAndButtons = new QWidget(this);
    auto* tableLayout = new QVBoxLayout(tableAndButtons);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    preparing_ = new QLabel(
        QStringLiteral("Preparing the table of %1 outputs...")
            .arg(QLocale().toString(static_cast<qulonglong>(report_->outputs.size()))),
        tableAndButtons);
    preparing_->setObjectName(QStringLiteral("lblPreparing"));
    tableLayout->addWidget(preparing_);
    tableLayout->addWidget(BuildTable(), 1);
    tableLayout->addWidget(BuildButtons());
    splitter->addWidget(tableAndButtons);
    splitter->addWidget(BuildHistogram());
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);
    resize(820, 640);
    // Comes last, because ShowRows may run before this call returns and touches the table, the
    // label and the buttons.
    StartRows(std::move(buildRows));
}

ReportWindow::~ReportWindow() = default;

// The thread works on its own copies of the folder and the report pointer, so neither can vanish
// under it. The window itself is used only in the posted call, since widgets may not be touched
// from the work thread.
void ReportWindow::StartRows(RowsBuilder buildRows) {
    rowsWork_ = new WorkThread(this);
    const bool started =
        rowsWork_->Start([this, work = rowsWork_, buildRows = std::move(buildRows),
                          report = report_, folder = folder_](std::stop_token stop) {
            std::shared_ptr<const ReportRows> rows;
            try {
                rows = buildRows(report, folder, stop);
            } catch (const std::exception&) {
                rows = nullptr;  // out of memory: the table stays empty, the summary stands
            }
            // Without rows nothing is posted, so IsReady() stays false and ready() isn't emitted.
            if (rows != nullptr) {
                // Dropped when the window (and its work) is gone first.
                work->Post([this, rows] { ShowRows(rows); });
            }
        });
    if (!started) {
        // With no thread to be had, the rows are built here while the window waits. The given
        // builder has been moved into the task, so BuildReportRows is called directly, with an
        // empty stop token that never asks it to stop. ready() is then emitted inside the
        // constructor, before a caller can connect to it; IsReady() tells such a caller.
        ShowRows(BuildReportRows(report_, folder_, {}));
    }
}

void ReportWindow::ShowRows(std::shared_ptr<const ReportRows> rows) {
    model_->SetRows(std::move(rows));
    // Turning sorting on sorts at once by the header's current column, so the rows go in first and
    // the wanted order is set after it: lowest uniqueness at the top.
    table_->setSortingEnabled(true);
    table_->sortByColumn(ReportWindowModel::ColUniqueness, Qt::AscendingOrder);
    table_->setEnabled(true);
    preparing_->hide();
    UpdateButtons();
    // Emitted last, so a receiver finds the table filled, sorted and enabled.
    emit ready();
}

// The model has no rows until ShowRows has run; a report without outputs still counts as ready
// once its empty rows are set.
bool ReportWindow::IsReady() const {
    return model_->Rows() != nullptr;
}

QWidget* ReportWindow::BuildTable() {
    model_ = new ReportWindowModel(this);
    table_ = new QTableView(this);
    table_->setModel(model_);
    table_->setObjectName(QStringLiteral("tblReport"));
    table_->setAccessibleName(QStringLiteral("Uniqueness of each output"));
    // Tab goes on to the chart and back out of the window, as from any other control; the
    // arrow keys move between the rows.
    table_->setTabKeyNavigation(false);
    // The filter sees the table's keys before the table does, which lets eventFilter claim Enter.
    table_->installEventFilter(this);
    // A double click opens the side-by-side view, so it must not start an editor in the cell.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->setVisible(false);
    // Every row is as high as one line: the view never measures 80,000 rows' contents.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->setEnabled(false);  // until its rows are made
    // The file and closest-match columns share the spare width; the other columns keep their own.
    table_->horizontalHeader()->setSectionResizeMode(ReportWindowModel::ColFile,
                                                     QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(ReportWindowModel::ColClosest,
                                                     QHeaderView::Stretch);
    connect(table_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { ShowSideBySide(index.row()); });
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table_, &QWidget::customContextMenuRequested, this, &ReportWindow::ShowRowMenu);
    return table_;
}

QWidget* ReportWindow::BuildButtons() {
    auto* buttons = new QWidget(this);
    auto* layout = new QHBoxLayout(buttons);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    sideBySideButton_ = new QPushButton(QStringLiteral("&Side by Side"), buttons);
    sideBySideButton_->setObjectName(QStringLiteral("btnSideBySide"));
    sideBySideButton_->setToolTip(QStringLiteral("The selected output beside its source"));
    openButton_ = new QPushButton(QStringLiteral("&Open File"), buttons);
    openButton_->setObjectName(QStringLiteral("btnOpenFile"));
    openButton_->setToolTip(QStringLiteral("The selected output in the program for text files"));
    // Enter belongs to the table's current row, never to a default button.
    sideBySideButton_->setAutoDefault(false);
    openButton_->setAutoDefault(false);
    layout->addWidget(sideBySideButton_);
    layout->addWidget(openButton_);
    // Must follow setModel, which gives the table the selection model used here.
    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ReportWindow::UpdateButtons);
    // A model reset drops the current row without a currentChanged signal, so the buttons have to
    // hear of the reset itself.
    connect(model_, &QAbstractItemModel::modelReset, this, &ReportWindow::UpdateButtons);
    UpdateButtons();
    connect(sideBySideButton_, &QPushButton::clicked, this,
            [this] { ShowSideBySide(table_->currentIndex().row()); });
    connect(openButton_, &QPushButton::clicked, this,
            [this] { OpenRow(table_->currentIndex().row()); });
    return buttons;
}

// Both buttons act on the current row, so they need finished rows and a valid current index.
// BuildButtons calls this before the rows exist, which leaves them disabled at first.
void ReportWindow::UpdateButtons() {
    const bool chosen = IsReady() && table_->currentIndex().isValid();
    sideBySideButton_->setEnabled(chosen);
    openButton_->setEnabled(chosen);
}

void ReportWindow::ShowRowMenu(const QPoint& position) {
    // The position is relative to the table's viewport, as rowAt expects, so the header's height
    // needs no correction. Below the last row the result is -1 and no menu appears.
    const int row = table_->rowAt(position.y());
    if (row < 0) {
        return;
    }
    const int column = table_->currentIndex().isValid() ? table_->currentIndex().column() : 0;
    // Makes the clicked row current, so the buttons and the menu speak of the same output. The
    // current column is kept, or the first one used if there is none.
    table_->setCurrentIndex(model_->index(row, column));
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuReportRow"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("Side by Side"), this, [this, row] { ShowSideBySide(row); });
    menu->addAction(QStringLiteral("Open File"), this, [this, row] { OpenRow(row); });
    // popup() returns at once; the menu deletes itself when it closes.
    menu->popup(table_->viewport()->mapToGlobal(position));
}

// Ownership runs down a chain: the view takes the chart, the chart its series and axes, and the
// series its bar set. Only the view needs a parent.
QWidget* ReportWindow::BuildHistogram() {
    const std::array<std::size_t, 10> bins = UniquenessHistogram(*report_);
    auto* outputs = new QBarSet(QStringLiteral("Outputs"));
    QStringList categories;
    std::size_t highest = 0;
    for (std::size_t i = 0; i < bins.size(); ++i) {
        *outputs << static_cast<double>(bins[i]);
        highest = std::max(highest, bins[i]);
        // Ten bins of ten percent: bin 0 is "0-9" and bin 8 is "80-89", but the last is "90-100",
        // so that 100 has a place.
        categories << QStringLiteral("%1-%2").arg(i * 10).arg(i == 9 ? 100 : i * 10 + 9);
    }
    auto* series = new QBarSeries;
    series->append(outputs);
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->setTitle(QStringLiteral("Outputs by uniqueness (%)"));
    chart->legend()->hide();
    auto* axisX = new QBarCategoryAxis;
    axisX->append(categories);
    chart->addAxis(axisX, Qt::AlignBottom);
    // An axis can be attached only when the series and the axis both belong to the chart, hence
    // addSeries and addAxis come first.
    series->attachAxis(axisX);
    auto* axisY = new QValueAxis;
    axisY->setLabelFormat(QStringLiteral("%d"));
    // At least 1, so a report without outputs doesn't give the axis an empty range.
    axisY->setRange(0, static_cast<double>(std::max<std::size_t>(highest, 1)));
    axisY->applyNiceNumbers();  // whole steps, as counts of files are
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    auto* view = new QChartView(chart, this);
    view->setObjectName(QStringLiteral("chtHistogram"));
    view->setAccessibleName(QStringLiteral("Outputs by uniqueness"));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(200);
    return view;
}

// Return and the keypad's Enter open the current row. Other keys, and Enter with no current row,
// go on to the table as usual.
bool ReportWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && table_->currentIndex().isValid()) {
            // Taken here, so the dialog does not read Enter as its own.
            ShowSideBySide(table_->currentIndex().row());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ShowSideBySide passes this list to the view it creates, so it should be set before a row is
// opened.
void ReportWindow::SetSources(std::vector<std::filesystem::path> sources) {
    sources_ = std::move(sources);
}

// Gives null for a row the model doesn't have, such as the -1 of an invalid current index; callers
// take that as nothing to do. The pointer leads into the report and stays valid while the window
// holds it.
const std::string* ReportWindow::PathOfRow(int row) const {
    const QModelIndex index = model_->index(row, ReportWindowModel::ColFile);
    if (!index.isValid()) {
        return nullptr;
    }
    // Sorting moves rows but not the report's outputs, so each row carries its output's number. If
    // output 57 is sorted to the top, row 0 yields 57 and the path of outputs[57].
    const auto output =
        static_cast<std::size_t>(model_->data(index, ReportWindowModel::kOutputRole).toULongLong());
    return &report_->outputs.at(output).path;
}

// Returns the new view, or null when the row has no output. The view deletes itself when closed,
// so a caller must not keep the plain pointer past that.
DiffWindow* ReportWindow::ShowSideBySide(int row) {
    const std::string* path = PathOfRow(row);
    if (path == nullptr) {
        return nullptr;
    }
    // One view at a time: another row replaces the one shown.
    if (diffWindow_ != nullptr) {
        // diffWindow_ clears itself when its view is deleted, so a view the user has already
        // closed isn't closed again here.
        diffWindow_->close();
    }
    diffWindow_ = new DiffWindow(*path, sources_, this);
    diffWindow_->setAttribute(Qt::WA_DeleteOnClose);
    diffWindow_->show();
    diffWindow_->raise();
    return diffWindow_.data();
}

void ReportWindow::OpenRow(int row) {
    const std::string* found = PathOfRow(row);
    if (found == nullptr) {
        return;
    }
    const std::filesystem::path path = *found;
    const auto [program, arguments] = OpenTextFileCommand(path);
    // Success means only that the program was started; whether it could open the file isn't known
    // here. A failed start is shown with both the path and the program's name.
    if (!launcher_.StartDetached(program, arguments)) {
        messages_.Error("Cannot open \"" + path.string() + "\": " + program +
                        " could not be started.");
    }
}

}  // namespace pf
