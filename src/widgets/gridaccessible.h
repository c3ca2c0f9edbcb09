#pragma once

// How a grid reads to a screen reader: a table of the columns the user sees, in
// the order they are shown, named by their captions; hidden columns (those the
// role layout withholds among them) are not there at all. Its children are the
// header cells followed by the data cells, row by row.

#include <QAccessibleWidget>
#include <QHash>
#include <QModelIndex>
#include <QPointer>
#include <QVector>

namespace orvan {

class GridTableView;

// Installs the factory that gives every grid view this interface (once per process).
void installGridAccessibility();

// The child number of a cell among the grid's children, -1 for a hidden column.
int gridAccessibleChild(const GridTableView *view, const QModelIndex &index);

class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit GridAccessible(GridTableView *view);
    ~GridAccessible() override;

    // QAccessibleInterface
    void *interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    // The row menu's entries are actions of the table too: a popup menu does
    // not appear among the application's windows on the accessibility bus.
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

    // QAccessibleTableInterface; columns count among the shown ones only.
    QAccessibleInterface *caption() const override;
    QAccessibleInterface *summary() const override;
    QAccessibleInterface *cellAt(int row, int column) const override;
    int columnCount() const override;
    int rowCount() const override;
    int selectedCellCount() const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

    GridTableView *view() const;
    // Logical columns shown, in view order.
    QVector<int> shownColumns() const;
    bool headerShown() const;

private:
    QAccessibleInterface *cell(int row, int position) const;   // row -1: header
    void forgetCells() const;

    mutable QVector<int> m_columns;                 // the columns the cache was made for
    mutable QHash<qint64, QAccessible::Id> m_cells; // (row + 1, position) -> cell
};

} // namespace orvan
