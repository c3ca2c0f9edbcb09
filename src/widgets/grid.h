#pragma once

// The grid component of every list view: a table bound to a client dataset
// through a list of column definitions, with header filter buttons, a column
// chooser, incremental search, footer summaries, grouping with group footers,
// best fit and proportional column widths, and unbound rows for grids that
// code fills row by row. The grid never moves the dataset's cursor: views read
// a key of the focused row (focusedValue) and locate the dataset on it.

#include "gridcolumn.h"
#include "gridviewmodel.h"
#include "gridwidths.h"

#include <QColor>
#include <QFont>
#include <QVariant>
#include <QWidget>

#include <memory>

class QMenu;

namespace orvan {

class DataSet;
class GridDelegate;
class GridFooter;
class GridHeaderView;
class GridIndicatorHeader;
class GridTableView;

class Grid : public QWidget
{
    Q_OBJECT
public:
    static QColor selectedRowColor() { return QColor(210, 240, 249); }
    static QColor indicatorColor() { return QColor(66, 66, 66); }

    explicit Grid(QWidget *parent = nullptr);
    ~Grid() override;

    // --- columns ---------------------------------------------------------
    // Replaces the columns; filters, sorting, grouping and summaries restart.
    void setColumns(const QVector<GridColumn> &columns);
    const QVector<GridColumn> &columns() const;
    // Column of a field (case-insensitive), or of an unbound column's caption.
    int columnIndex(const QString &name) const;
    void setColumnVisible(const QString &name, bool visible);
    bool isColumnVisible(const QString &name) const;
    void setColumnOffered(const QString &name, bool offered);
    void setColumnWidth(const QString &name, int width);
    int columnWidth(const QString &name) const;
    // Columns offered in the column chooser, as their header texts, in order.
    QStringList chooserColumns() const;
    QMenu *createColumnChooserMenu(QWidget *parent);
    // Visible columns in the order they are shown.
    QVector<int> visibleColumnsInViewOrder() const;

    // --- data ------------------------------------------------------------
    void attach(DataSet *dataSet);
    void detach();
    DataSet *dataSet() const;
    void beginBatch();            // no repaint and no model signal until endBatch
    void endBatch();
    void refresh();               // values of the dataset changed in place

    // --- unbound rows: the grid keeps its own dataset, one String field per
    // column (Bytes for image columns) named by the column's field name.
    void setUnbound();
    int appendUnboundRow(const QVariantList &values);   // values in column order
    void clearUnboundRows();

    // --- focused row -----------------------------------------------------
    int focusedRecord() const;                          // -1 when none
    QVariant focusedValue(const QString &fieldName) const;
    // Value of any field of a record, shown or not (owner-drawn cells read
    // their neighbours with it); invalid for null or no such field.
    QVariant recordValue(int record, const QString &fieldName) const;
    QString focusedColumnField() const;
    bool setFocusedRecord(int record);
    // The field that identifies a record: the focused row is found again by it
    // after the rows were loaded anew (the first row when it is gone).
    void setKeyField(const QString &fieldName);

    // --- view options ----------------------------------------------------
    void setRowHeight(int height);                      // fixed height of every row
    int rowHeight() const;
    void setHeaderHeight(int height);
    void setHeaderVisible(bool visible);
    void setRowIndicator(bool visible, int width = 12, const QColor &color = indicatorColor());
    void setGridLineColor(const QColor &color);         // invalid: no grid lines
    void setSelectionColors(const QColor &background, const QColor &text);
    void setGridFont(const QFont &font);
    void setFilterButtons(bool on);
    void setSortingEnabled(bool on);
    void setIncrementalSearch(bool on);
    void setPixelScrolling(bool on);
    void sortBy(const QString &name, Qt::SortOrder order = Qt::AscendingOrder);

    // --- header filters --------------------------------------------------
    QStringList filterValues(const QString &name) const;        // distinct display values
    void setColumnFilter(const QString &name, const QStringList &accepted);
    QStringList columnFilter(const QString &name) const;
    void clearFilters();
    void showFilterPopup(int column);                            // the header button's list

    // --- footer ----------------------------------------------------------
    void setFooterVisible(bool visible);
    // The menu a right click on the rows opens, under the pointer (the grid does not
    // own it).
    void setContextMenu(QMenu *menu);
    void setFooterCount(const QString &name);
    void setFooterSums(const QStringList &names);
    QString footerText(const QString &name) const;

    // --- grouping --------------------------------------------------------
    void setGroupBy(const QString &name, const QStringList &sumNames = {},
                    const QString &countName = QString());
    void collapseAll();
    void expandAll();

    // --- widths ----------------------------------------------------------
    // Fits columns to their content; the width left in the view goes to the
    // descriptive (text) columns.
    void bestFit();
    // Weight × truncate((gridWidth − 30) / visible weights) for every visible
    // weighted column (see proportionalWidths); an amount column narrower than
    // its widest value in the current rows is widened, the descriptive columns
    // giving up the width (see fitColumnWidths).
    void applyProportionalWidths(int gridWidth);

    GridTableView *view() const { return m_view; }
    GridHeaderView *header() const { return m_header; }
    GridModel *model() const { return m_model; }
    GridViewModel *viewModel() const { return m_viewModel; }
    GridFooter *footer() const { return m_footer; }
    GridDelegate *delegate() const { return m_delegate; }

signals:
    // A double click or Enter on a data row.
    void rowDoubleClicked(int record);
    // Space on a data row.
    void rowSpacePressed(int record);
    void focusedRecordChanged(int record);
    void widthChanged(int width);           // the views relayout their columns on it

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyColumnLayout();
    void applySpans();
    void updateSummaries();
    void focusFirstRow();
    void rememberFocusedKey();
    void restoreFocusedRow();
    QVector<ColumnFit> columnFits(const QVector<int> &widths) const;
    QVector<GridSummary> resolveSummaries(const QStringList &sums, const QString &count) const;

    GridModel *m_model;
    GridViewModel *m_viewModel;
    GridTableView *m_view;
    GridHeaderView *m_header;
    GridIndicatorHeader *m_indicator;
    GridDelegate *m_delegate;
    GridFooter *m_footer;
    std::unique_ptr<DataSet> m_unbound;
    int m_batch = 0;
    int m_rowHeight = 0;
    QString m_keyField;
    QVariant m_focusedKey;      // key of the focused row across a reload

    QString m_footerCount;
    QStringList m_footerSums;
    QString m_groupField;
    QStringList m_groupSums;
    QString m_groupCount;
};

} // namespace orvan
