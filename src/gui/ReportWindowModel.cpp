/*
 * Shows a report's outputs as a flat table without copying or moving a row. A shared, read-only
 * ReportRows holds the data and one order per column, and the model keeps only a pointer to the
 * current order and its direction. SetRows chooses the first order, sort picks another, and
 * OutputOfRow turns a row of the view into an output's index, with which data looks up the cell.
 */
#include "gui/ReportWindowModel.h"

#include <QLocale>

#include "gui/QtText.h"

namespace pf {

namespace {

QString Text(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

ReportWindowModel::ReportWindowModel(QObject* parent) : QAbstractTableModel(parent) {}

void ReportWindowModel::SetRows(std::shared_ptr<const ReportRows> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    // The order lives inside rows_, so this pointer is good only as long as rows_ holds the same
    // object, and the two change together. Null rows leave an empty table.
    order_ = rows_ ? &rows_->Order(ReportColumn::Uniqueness) : nullptr;
    descending_ = false;
    endResetModel();
}

int ReportWindowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !rows_ ? 0 : static_cast<int>(rows_->size());
}

int ReportWindowModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

std::size_t ReportWindowModel::OutputOfRow(int row) const {
    const auto place = static_cast<std::size_t>(row);
    // A descending sort reads the same order from its end: with 5 outputs, row 0 takes place 4 and
    // row 4 takes place 0. The row is not checked here, so the caller must pass one below
    // rowCount().
    return (*order_)[descending_ ? order_->size() - 1 - place : place];
}

QVariant ReportWindowModel::data(const QModelIndex& index, int role) const {
    if (!rows_ || !index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const std::size_t output = OutputOfRow(index.row());
    const OutputScore& score = rows_->Report().outputs[output];
    switch (role) {
        case kOutputRole:
            return static_cast<qulonglong>(output);
        case Qt::ToolTipRole:
            return index.column() == ColFile ? PathToQString(score.path) : QVariant();
        case Qt::TextAlignmentRole:
            return index.column() == ColFile || index.column() == ColClosest
                       ? QVariant()
                       : QVariant(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::DisplayRole:
            break;
        default:
            return {};
    }
    switch (index.column()) {
        case ColFile:
            return Text(rows_->Shown(output));
        case ColUniqueness:
            return score.IsEmpty() ? QStringLiteral("empty") : Text(WholePercent(score.uniqueness));
        case ColWords:
            return QLocale().toString(static_cast<qulonglong>(score.words));
        case ColClosest:
            return score.closest ? Text(rows_->Shown(*score.closest)) : QStringLiteral("-");
        case ColAlike:
            return score.closest ? Text(WholePercent(score.resemblance)) : QStringLiteral("-");
        default:
            return {};
    }
}

QVariant ReportWindowModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
        case ColFile:
            return QStringLiteral("File");
        case ColUniqueness:
            return QStringLiteral("Uniqueness");
        case ColWords:
            return QStringLiteral("Words");
        case ColClosest:
            return QStringLiteral("Closest output");
        case ColAlike:
            return QStringLiteral("Alike");
        default:
            return {};
    }
}

void ReportWindowModel::sort(int column, Qt::SortOrder order) {
    if (!rows_ || column < 0 || column >= ColumnCount) {
        return;
    }
    // Announced before the persistent indexes are read, since views may add their own in answer to
    // this signal.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The selection and the current row stay on their outputs.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::size_t> outputs;
    outputs.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& index : before) {
        outputs.push_back(OutputOfRow(index.row()));
    }
    // The number is cast straight to ReportColumn, so both enums must list the columns in the same
    // order.
    order_ = &rows_->Order(static_cast<ReportColumn>(column));
    descending_ = order == Qt::DescendingOrder;
    if (!before.isEmpty()) {
        // rowOf turns the new order round, from output to row, in one pass instead of a search per
        // index. With the order {2, 0, 1} ascending, output 0 gets row 1, so a selection on output
        // 0 moves there and keeps its column.
        std::vector<int> rowOf(order_->size());
        for (int row = 0; row < rowCount(); ++row) {
            rowOf[OutputOfRow(row)] = row;
        }
        QModelIndexList after;
        for (qsizetype i = 0; i < before.size(); ++i) {
            after << index(rowOf[outputs[static_cast<std::size_t>(i)]], before[i].column());
        }
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace pf
