#pragma once

// The report window's table: a model over the rows worked out beside the window (ReportRows),
// so the table costs nothing to fill at any size, and a click on a column's header only picks
// the order kept for that column.

#include <QAbstractTableModel>
#include <memory>

#include "report/ReportRows.h"

namespace pf {

class ReportWindowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColFile, ColUniqueness, ColWords, ColClosest, ColAlike, ColumnCount };
    // The output's index in the report, from any cell of its row.
    static constexpr int kOutputRole = Qt::UserRole + 1;

    explicit ReportWindowModel(QObject* parent = nullptr);

    // The rows to show, sorted by uniqueness, the least unique first.
    void SetRows(std::shared_ptr<const ReportRows> rows);
    const ReportRows* Rows() const { return rows_.get(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    // The output shown in a row of the current order.
    std::size_t OutputOfRow(int row) const;

    std::shared_ptr<const ReportRows> rows_;
    const std::vector<std::uint32_t>* order_ = nullptr;
    bool descending_ = false;
};

}  // namespace pf
