/*
 * Serves a list of articles to a Qt view as a read-only table whose only editable part is the
 * check mark in the file name column. New rows wait in pending_, unseen by the view, until
 * FlushPendingRows moves them to rows_ under a single insert notice. Reading, checking and
 * CheckedRows work on rows_ alone, so queued rows take no part until they are flushed.
 */
#include "gui/SourceArticleModel.h"

#include "gui/QtText.h"

namespace pf {

SourceArticleModel::SourceArticleModel(QObject* parent) : QAbstractTableModel(parent) {}

int SourceArticleModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a table have no children; Qt expects 0 for them.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SourceArticleModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant SourceArticleModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) {
        return {};
    }
    const SourceArticle& row = rows_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
            case kFileName:
                return BytesToDisplay(row.FileName);
            case kFirstLine:
                return BytesToDisplay(row.FirstLine);
            case kFullPath:
                return PathToQString(row.FullPath);
            default:
                return {};
        }
    }
    if (role == Qt::CheckStateRole && index.column() == kFileName) {
        return row.Checked ? Qt::Checked : Qt::Unchecked;
    }
    return {};
}

bool SourceArticleModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !index.isValid() || index.column() != kFileName) {
        return false;
    }
    rows_[static_cast<std::size_t>(index.row())].Checked =
        value.value<Qt::CheckState>() == Qt::Checked;
    // The view repaints the check mark on this signal; without it the stored mark and the shown
    // one could differ.
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags SourceArticleModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == kFileName) {
        result |= Qt::ItemIsUserCheckable;
    }
    return result;
}

QVariant SourceArticleModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
        case kFileName:
            return QStringLiteral("File Name");
        case kFirstLine:
            return QStringLiteral("First Line");
        case kFullPath:
            return QStringLiteral("Full path");
        default:
            return {};
    }
}

void SourceArticleModel::Clear() {
    beginResetModel();
    rows_.clear();
    // Rows queued before the reset are dropped too, or the next flush would bring them back.
    pending_.clear();
    endResetModel();
}

void SourceArticleModel::AddPending(SourceArticle row) {
    pending_.push_back(std::move(row));
}

void SourceArticleModel::FlushPendingRows() {
    // With nothing queued, the last row given to beginInsertRows would come before the first,
    // which Qt does not allow.
    if (pending_.empty()) {
        return;
    }
    const int first = static_cast<int>(rows_.size());
    // Both ends are inclusive: with 100 rows shown and 25 queued, the new ones are 100 to 124.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(pending_.size()) - 1);
    rows_.insert(rows_.end(), std::make_move_iterator(pending_.begin()),
                 std::make_move_iterator(pending_.end()));
    pending_.clear();
    endInsertRows();
}

void SourceArticleModel::SetAllChecked(bool checked) {
    for (auto& row : rows_) {
        row.Checked = checked;
    }
    // An empty list has no last row to name in the signal. Otherwise one signal covers the whole
    // column.
    if (!rows_.empty()) {
        emit dataChanged(index(0, kFileName), index(static_cast<int>(rows_.size()) - 1, kFileName),
                         {Qt::CheckStateRole});
    }
}

// Returns copies, so later changes to the model do not reach them.
std::vector<SourceArticle> SourceArticleModel::CheckedRows() const {
    std::vector<SourceArticle> result;
    for (const auto& row : rows_) {
        if (row.Checked) {
            result.push_back(row);
        }
    }
    return result;
}

}  // namespace pf
