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
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include "gui/DiffWindow.h"
#include "gui/ElidedLabel.h"
#include "gui/QtText.h"
#include "report/ReportText.h"

namespace pf {

namespace {

// Sorts by a number kept apart from the text shown ("74 %", "empty").
class NumberItem : public QTableWidgetItem {
public:
    NumberItem(const QString& text, double sortKey) : QTableWidgetItem(text) {
        setData(Qt::UserRole, sortKey);
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    bool operator<(const QTableWidgetItem& other) const override {
        return data(Qt::UserRole).toDouble() < other.data(Qt::UserRole).toDouble();
    }
};

constexpr int kIndexRole = Qt::UserRole + 1;
// Empty outputs sort after every percentage, missing resemblances before every one.
constexpr double kEmptyKey = 1000.0;
constexpr double kNoneKey = -1.0;

QString Text(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

std::pair<std::string, std::vector<std::string>> OpenTextFileCommand(
    const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(file, error);
    if (error) {
        absolute = file;
    }
    return {"xdg-open", {absolute.string()}};
}

ReportWindow::ReportWindow(std::shared_ptr<const UniquenessReport> report,
                           std::filesystem::path folder, ProgramLauncher& launcher,
                           UserMessages& messages, QWidget* parent)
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
    summary->setText(Text(SummaryLine(*report_)));
    layout->addWidget(summary);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    auto* tableAndButtons = new QWidget(this);
    auto* tableLayout = new QVBoxLayout(tableAndButtons);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->addWidget(BuildTable(), 1);
    tableLayout->addWidget(BuildButtons());
    splitter->addWidget(tableAndButtons);
    splitter->addWidget(BuildHistogram());
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);
    resize(820, 640);
}

QWidget* ReportWindow::BuildTable() {
    table_ = new QTableWidget(static_cast<int>(report_->outputs.size()), ColumnCount, this);
    table_->setObjectName(QStringLiteral("tblReport"));
    table_->setAccessibleName(QStringLiteral("Uniqueness of each output"));
    // Tab goes on to the chart and back out of the window, as from any other control; the
    // arrow keys move between the rows.
    table_->setTabKeyNavigation(false);
    table_->installEventFilter(this);
    table_->setHorizontalHeaderLabels({QStringLiteral("File"), QStringLiteral("Uniqueness"),
                                       QStringLiteral("Words"), QStringLiteral("Closest output"),
                                       QStringLiteral("Alike")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->setVisible(false);
    table_->setSortingEnabled(false);  // while the rows are filled
    for (std::size_t i = 0; i < report_->outputs.size(); ++i) {
        const OutputScore& score = report_->outputs[i];
        const int row = static_cast<int>(i);
        auto* file = new QTableWidgetItem(Text(ShownPath(score.path, folder_)));
        file->setData(kIndexRole, static_cast<qulonglong>(i));
        file->setToolTip(PathToQString(score.path));
        table_->setItem(row, ColFile, file);
        table_->setItem(row, ColUniqueness,
                        score.IsEmpty() ? new NumberItem(QStringLiteral("empty"), kEmptyKey)
                                        : new NumberItem(Text(WholePercent(score.uniqueness)),
                                                         score.uniqueness));
        table_->setItem(row, ColWords,
                        new NumberItem(QString::number(score.words), double(score.words)));
        const bool hasClosest = score.closest.has_value();
        table_->setItem(
            row, ColClosest,
            new QTableWidgetItem(
                hasClosest ? Text(ShownPath(report_->outputs[*score.closest].path, folder_))
                           : QStringLiteral("-")));
        table_->setItem(
            row, ColAlike,
            hasClosest ? new NumberItem(Text(WholePercent(score.resemblance)), score.resemblance)
                       : new NumberItem(QStringLiteral("-"), kNoneKey));
    }
    table_->setSortingEnabled(true);
    table_->sortByColumn(ColUniqueness, Qt::AscendingOrder);
    table_->horizontalHeader()->setSectionResizeMode(ColFile, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(ColClosest, QHeaderView::Stretch);
    connect(table_, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { ShowSideBySide(row); });
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table_, &QWidget::customContextMenuRequested, this, &ReportWindow::ShowRowMenu);
    return table_;
}

QWidget* ReportWindow::BuildButtons() {
    auto* buttons = new QWidget(this);
    auto* layout = new QHBoxLayout(buttons);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    sideBySideButton_ = new QPushButton(QStringLiteral("Side by Side"), buttons);
    sideBySideButton_->setObjectName(QStringLiteral("btnSideBySide"));
    sideBySideButton_->setToolTip(QStringLiteral("The selected output beside its source"));
    openButton_ = new QPushButton(QStringLiteral("Open File"), buttons);
    openButton_->setObjectName(QStringLiteral("btnOpenFile"));
    openButton_->setToolTip(QStringLiteral("The selected output in the program for text files"));
    // Enter belongs to the table's current row, never to a default button.
    sideBySideButton_->setAutoDefault(false);
    openButton_->setAutoDefault(false);
    layout->addWidget(sideBySideButton_);
    layout->addWidget(openButton_);
    const auto updateButtons = [this] {
        const bool chosen = table_->currentRow() >= 0;
        sideBySideButton_->setEnabled(chosen);
        openButton_->setEnabled(chosen);
    };
    connect(table_, &QTableWidget::currentCellChanged, this, updateButtons);
    updateButtons();
    connect(sideBySideButton_, &QPushButton::clicked, this,
            [this] { ShowSideBySide(table_->currentRow()); });
    connect(openButton_, &QPushButton::clicked, this, [this] { OpenRow(table_->currentRow()); });
    return buttons;
}

void ReportWindow::ShowRowMenu(const QPoint& position) {
    const int row = table_->rowAt(position.y());
    if (row < 0) {
        return;
    }
    table_->setCurrentCell(row, table_->currentColumn() < 0 ? 0 : table_->currentColumn());
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuReportRow"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("Side by Side"), this, [this, row] { ShowSideBySide(row); });
    menu->addAction(QStringLiteral("Open File"), this, [this, row] { OpenRow(row); });
    menu->popup(table_->viewport()->mapToGlobal(position));
}

QWidget* ReportWindow::BuildHistogram() {
    const std::array<std::size_t, 10> bins = UniquenessHistogram(*report_);
    auto* outputs = new QBarSet(QStringLiteral("Outputs"));
    QStringList categories;
    std::size_t highest = 0;
    for (std::size_t i = 0; i < bins.size(); ++i) {
        *outputs << static_cast<double>(bins[i]);
        highest = std::max(highest, bins[i]);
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
    series->attachAxis(axisX);
    auto* axisY = new QValueAxis;
    axisY->setLabelFormat(QStringLiteral("%d"));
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

bool ReportWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && table_->currentRow() >= 0) {
            // Taken here, so the dialog does not read Enter as its own.
            ShowSideBySide(table_->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ReportWindow::SetSources(std::vector<std::filesystem::path> sources) {
    sources_ = std::move(sources);
}

const std::string* ReportWindow::PathOfRow(int row) const {
    const QTableWidgetItem* item = table_->item(row, ColFile);
    if (item == nullptr) {
        return nullptr;
    }
    const auto index = static_cast<std::size_t>(item->data(kIndexRole).toULongLong());
    return &report_->outputs.at(index).path;
}

DiffWindow* ReportWindow::ShowSideBySide(int row) {
    const std::string* path = PathOfRow(row);
    if (path == nullptr) {
        return nullptr;
    }
    // One view at a time: another row replaces the one shown.
    if (diffWindow_ != nullptr) {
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
    if (!launcher_.StartDetached(program, arguments)) {
        messages_.Error("Cannot open \"" + path.string() + "\": " + program +
                        " could not be started.");
    }
}

}  // namespace pf
