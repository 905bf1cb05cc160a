#pragma once

// The source article list behind the welcome page's article list view: one row per SourceArticle in
// scan order, three columns and a check box per row. Rows are added in batches so that a scan of a
// hundred thousand files does not redraw the view for every file.

#include <QAbstractTableModel>
#include <vector>

#include "engine/JobSettings.h"

namespace pf {

class SourceArticleModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kFileName = 0, kFirstLine = 1, kFullPath = 2, kColumnCount = 3 };

    explicit SourceArticleModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void Clear();
    // Queues a row; it shows after the next FlushPendingRows.
    void AddPending(SourceArticle row);
    void FlushPendingRows();
    void SetAllChecked(bool checked);

    // The rows shown, with their check marks, in list order.
    const std::vector<SourceArticle>& Rows() const { return rows_; }
    std::vector<SourceArticle> CheckedRows() const;

private:
    std::vector<SourceArticle> rows_;
    std::vector<SourceArticle> pending_;
};

}  // namespace pf
