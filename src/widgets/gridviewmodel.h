#pragma once

// The rows a grid shows, in the order it shows them: the records of a GridModel
// that pass the header filters, sorted by one column, optionally grouped by one
// column with a header row and an always-visible footer row per group. Keeps a
// vector of record indexes; sorting works on typed keys computed once per sort.
// Also computes the footer summaries over the rows that pass the filters.

#include "gridmodel.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace orvan {

struct GridSummary
{
    enum Kind { Count, Sum };
    int column = -1;
    Kind kind = Sum;
};

class GridViewModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit GridViewModel(GridModel *source, QObject *parent = nullptr);
    GridModel *sourceModel() const { return m_source; }

    // --- header filters: a row passes when the filter text of every filtered
    // column is one of the accepted texts (an empty list removes the filter).
    void setColumnFilter(int column, const QStringList &accepted);
    QStringList columnFilter(int column) const;
    bool hasFilter(int column) const;
    bool hasAnyFilter() const { return !m_filters.isEmpty(); }
    void clearFilters();
    // Distinct filter texts of the column over the rows that pass the other
    // columns' filters, ordered by the column's typed value.
    QStringList distinctValues(int column) const;

    // --- sorting (column -1: the dataset's order)
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // --- grouping by one column, ascending (column -1: no grouping)
    void setGroupBy(int column, const QVector<GridSummary> &groupSummaries);
    int groupColumn() const { return m_groupColumn; }
    int groupCount() const { return m_groups.size(); }
    QString groupText(int group) const;
    int groupRecordCount(int group) const;
    bool isGroupExpanded(int group) const;
    void setGroupExpanded(int group, bool expanded);
    void collapseAll();
    void expandAll();
    int groupOfRow(int row) const;                 // -1 for a row outside any group

    // --- footer of the whole grid
    void setFooterSummaries(const QVector<GridSummary> &summaries);
    const QVector<GridSummary> &footerSummaries() const { return m_footer; }
    QString footerText(int column) const;          // empty where no summary is set
    double footerSum(int column) const;
    int filteredRecordCount() const { return m_records.size(); }

    // --- rows
    GridRowKind rowKind(int row) const;
    int recordAt(int row) const;                   // -1 for group rows
    int rowOfRecord(int record) const;             // -1 when not shown
    // Every row as if all groups were expanded (spreadsheet export).
    struct Entry { GridRowKind kind; int index; }; // index: record, or group
    QVector<Entry> expandedEntries() const;
    QString groupFooterText(int group, int column) const;
    // The figure of a group footer cell: false when the column has no summary.
    bool groupSummaryValue(int group, int column, double *value,
                           GridSummary::Kind *kind = nullptr) const;
    QString summaryText(int column, double sum, int count, GridSummary::Kind kind) const;

    void rebuild();                                // source content changed

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Group
    {
        QString text;
        int first = 0;           // position in m_records
        int count = 0;
        QHash<int, double> sums; // column -> sum
    };

    void compute();                                // filter, sort, group, summarise
    void buildEntries();
    QVector<int> filteredRecords(int skipColumn) const;
    void sortRecords(QVector<int> &records, int column, Qt::SortOrder order) const;
    bool isExpanded(const QString &groupText) const;
    void resetAll();

    GridModel *m_source;
    QHash<int, QSet<QString>> m_filters;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_groupColumn = -1;
    QVector<GridSummary> m_groupSummaries;
    QVector<GridSummary> m_footer;
    QHash<QString, bool> m_expanded;               // by group text
    bool m_defaultExpanded = true;

    QVector<int> m_records;                        // filtered and ordered records
    QVector<Group> m_groups;
    QVector<qint32> m_entries;                     // grouped rows: >=0 record position,
                                                   // -1-2g header, -2-2g footer
    QHash<int, double> m_footerSums;
};

} // namespace orvan
