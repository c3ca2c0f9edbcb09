/*
 * Exposes a grid view to screen readers as a table whose columns are the shown header sections in
 * view order. The factory gives each GridTableView a GridAccessible, which makes
 * GridAccessibleCell objects on demand through cell(). It caches their registered ids by (row + 1,
 * position) and drops them all whenever the shown columns change or the model reports a change.
 * Children are numbered with the header row first when the header is shown, then row by row.
 * gridAccessibleChild uses the same numbering so a view can name a child from a model index.
 */
#include "gridaccessible.h"

#include "gridtableview.h"
#include "gridviewmodel.h"

#include <QHeaderView>
#include <QItemSelectionModel>

namespace orvan {

namespace {

// Shifts the row by one so the header row (-1) gets key 0 rather than a negative high half. For
// example, row 2 at position 1 gives (3 << 32) | 1.
qint64 cellKey(int row, int position)
{
    return (qint64(row + 1) << 32) | quint32(position);
}

// One cell of a grid, or one header cell when its row is -1. It holds the row
// and the logical column; its table finds the rest through the view.
class GridAccessibleCell : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    // m_column is a logical model column, not a position among the shown columns; columnIndex()
    // converts it back.
    GridAccessibleCell(GridTableView *view, int row, int column)
        : m_view(view), m_row(row), m_column(column)
    {
    }

    bool isValid() const override
    {
        // A header cell has row -1, which always passes the row test, so it stays valid while the
        // model has that column.
        return m_view && m_view->model() && m_row < m_view->model()->rowCount()
               && m_column < m_view->model()->columnCount();
    }
    // Cells are not QObjects, so the window comes from the table interface.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        QAccessibleInterface *p = parent();
        return p ? p->window() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value))
            return QString();
        QAbstractItemModel *model = m_view->model();
        // A header cell has only a name, the column's header text; it has no value.
        if (m_row < 0)
            return t == QAccessible::Name
                       ? model->headerData(m_column, Qt::Horizontal).toString() : QString();
        const QModelIndex index = model->index(m_row, m_column);
        QString text = model->data(index, Qt::DisplayRole).toString();
        // A picture cell says what its picture shows.
        const QString tip = model->data(index, Qt::ToolTipRole).toString();
        // A non-empty tooltip replaces the display text for any cell, so picture cells read as
        // their tooltip.
        if (!tip.isEmpty())
            text = tip;
        return text;
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        // The header cell's rectangle comes from the section's position in the header viewport,
        // mapped to screen coordinates.
        if (m_row < 0) {
            QHeaderView *header = m_view->horizontalHeader();
            const QRect r(header->sectionViewportPosition(m_column), 0,
                          header->sectionSize(m_column), header->height());
            return QRect(header->viewport()->mapToGlobal(r.topLeft()), r.size());
        }
        const QRect r = m_view->visualRect(m_view->model()->index(m_row, m_column));
        return QRect(m_view->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override
    {
        return m_row < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const QRect shown = m_view->viewport()->rect();
        const QRect r = m_row < 0 ? QRect() : m_view->visualRect(
                                                  m_view->model()->index(m_row, m_column));
        // Only data cells are checked against the viewport. A row scrolled out of sight is marked
        // both invisible and offscreen.
        if (m_row >= 0 && !shown.intersects(r))
            s.invisible = s.offscreen = true;
        if (m_row < 0)
            return s;
        const QModelIndex index = m_view->model()->index(m_row, m_column);
        s.selectable = true;
        s.focusable = true;
        // Selection is by whole rows: a cell counts as selected when its row is selected.
        s.selected = m_view->selectionModel()
                     && m_view->selectionModel()->isRowSelected(m_row, QModelIndex());
        s.focused = m_view->hasFocus() && m_view->currentIndex() == index;
        const QVariant check = m_view->model()->data(index, Qt::CheckStateRole);
        // Any cell whose model answers the check-state role is checkable; it counts as checked
        // only for Qt::Checked, so a partial state reads as unchecked.
        if (check.isValid()) {
            s.checkable = true;
            s.checked = check.toInt() == Qt::Checked;
        }
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface *> columnHeaderCells() const override
    {
        // Finds the header cell by position among the shown columns, which is the same index
        // cellAt uses. The list is empty when the header is hidden.
        GridAccessible *t = grid();
        QList<QAccessibleInterface *> cells;
        if (t && t->headerShown()) {
            const int position = columnIndex();
            if (QAccessibleInterface *header = t->cellAt(-1, position))
                cells.append(header);
        }
        return cells;
    }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override
    {
        GridAccessible *t = grid();
        // Returns -1 once the cell's column is hidden or no longer in the shown set.
        return t ? int(t->shownColumns().indexOf(m_column)) : -1;
    }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

    int row() const { return m_row; }
    int column() const { return m_column; }
    const GridTableView *view() const { return m_view.data(); }

private:
    GridAccessible *grid() const
    {
        // The parent is always the GridAccessible made by gridFactory for this view, so the static
        // cast holds.
        return static_cast<GridAccessible *>(parent());
    }

    QPointer<GridTableView> m_view;
    int m_row;
    int m_column;
};

QAccessibleInterface *gridFactory(const QString &, QObject *object)
{
    // Matches by type, not by the class name passed in, so subclasses of GridTableView get the
    // interface too.
    if (auto *view = qobject_cast<GridTableView *>(object))
        return new GridAccessible(view);
    return nullptr;
}

} // namespace

void installGridAccessibility()
{
    // Guards against installing the same factory twice, since every call would add another entry.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(gridFactory);
}

int gridAccessibleChild(const GridTableView *view, const QModelIndex &index)
{
    if (!index.isValid())
        return -1;
    int columns = 0;
    int position = -1;
    const QHeaderView *header = view->horizontalHeader();
    // Walks the sections in visual order and counts only the unhidden ones, which is the same walk
    // shownColumns() does.
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (header->isSectionHidden(logical))
            continue;
        if (logical == index.column())
            position = columns;
        ++columns;
    }
    if (position < 0)
        return -1;
    // Example: with 3 shown columns and the header visible, row 2 in the second shown column gives
    // (2 + 1) * 3 + 1 = 10.
    const int headerRow = header->isVisible() ? 1 : 0;
    return (index.row() + headerRow) * columns + position;
}

GridAccessible::GridAccessible(GridTableView *view)
    : QAccessibleWidget(view, QAccessible::Table)
{
}

GridAccessible::~GridAccessible()
{
    // The cells are registered with QAccessible, so they must be deleted through it when the table
    // goes away.
    forgetCells();
}

GridTableView *GridAccessible::view() const
{
    return static_cast<GridTableView *>(widget());
}

void *GridAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QVector<int> GridAccessible::shownColumns() const
{
    QVector<int> columns;
    const QHeaderView *header = view()->horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!header->isSectionHidden(logical))
            columns.append(logical);
    }
    return columns;
}

bool GridAccessible::headerShown() const
{
    return !view()->horizontalHeader()->isHidden();
}

void GridAccessible::forgetCells() const
{
    // deleteAccessibleInterface also removes each id from the accessibility cache, so no stale id
    // outlives the table.
    for (QAccessible::Id id : qAsConst(m_cells))
        QAccessible::deleteAccessibleInterface(id);
    m_cells.clear();
}

QAccessibleInterface *GridAccessible::cell(int row, int position) const
{
    const QVector<int> columns = shownColumns();
    // The column check runs before the bounds check, so even a rejected lookup resyncs the cache
    // with the view.
    if (columns != m_columns) {
        // A column was shown, hidden or moved: every cell changes its place.
        forgetCells();
        m_columns = columns;
    }
    // Row -1 is allowed as the header row; the position counts among the shown columns.
    if (position < 0 || position >= columns.size() || row < -1 || row >= rowCount())
        return nullptr;
    const qint64 key = cellKey(row, position);
    const auto found = m_cells.constFind(key);
    if (found != m_cells.constEnd())
        return QAccessible::accessibleInterface(found.value());
    auto *made = new GridAccessibleCell(view(), row, columns.at(position));
    // Registering hands the cell to the accessibility cache, which then owns it; only its id is
    // kept here.
    m_cells.insert(key, QAccessible::registerAccessibleInterface(made));
    return made;
}

int GridAccessible::childCount() const
{
    // Adds one extra row of header cells while the header is shown.
    return (rowCount() + (headerShown() ? 1 : 0)) * columnCount();
}

QAccessibleInterface *GridAccessible::child(int index) const
{
    const int columns = columnCount();
    if (index < 0 || columns == 0)
        return nullptr;
    // Example: with 3 columns and the header shown, index 4 gives row 1 - 1 = 0 at position 1, and
    // indices 0 to 2 give the header row -1.
    int row = index / columns;
    if (headerShown())
        --row;
    return cell(row, index % columns);
}

int GridAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // Only cells made by this file carry these roles, which makes the static cast below possible.
    // The view check then rejects cells of another grid.
    if (!child || (child->role() != QAccessible::Cell
                   && child->role() != QAccessible::ColumnHeader))
        return -1;
    const auto *c = static_cast<const GridAccessibleCell *>(child);
    if (c->view() != view())
        return -1;
    const int position = shownColumns().indexOf(c->column());
    if (position < 0)
        return -1;
    return (c->row() + (headerShown() ? 1 : 0)) * columnCount() + position;
}

QAccessibleInterface *GridAccessible::childAt(int x, int y) const
{
    // Takes screen coordinates; a point on the header or outside the rows gives no cell.
    const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = view()->indexAt(local);
    if (!index.isValid())
        return nullptr;
    return cell(index.row(), shownColumns().indexOf(index.column()));
}

QStringList GridAccessible::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    // Only enabled actions are listed. The '&' mnemonic markers are stripped so names read cleanly
    // and match in doAction.
    for (QAction *a : view()->rowMenuActions()) {
        if (a->isEnabled())
            names.append(a->text().remove(QLatin1Char('&')));
    }
    return names;
}

void GridAccessible::doAction(const QString &actionName)
{
    for (QAction *a : view()->rowMenuActions()) {
        // Names that are not row-menu actions, or whose action is disabled, fall through to the
        // widget's own actions.
        if (a->isEnabled() && a->text().remove(QLatin1Char('&')) == actionName) {
            a->trigger();
            return;
        }
    }
    QAccessibleWidget::doAction(actionName);
}

QStringList GridAccessible::keyBindingsForAction(const QString &actionName) const
{
    for (QAction *a : view()->rowMenuActions()) {
        // This lookup does not check whether the action is enabled, so a disabled action still
        // reports its shortcut.
        if (a->text().remove(QLatin1Char('&')) == actionName && !a->shortcut().isEmpty())
            return {a->shortcut().toString(QKeySequence::NativeText)};
    }
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

QAccessibleInterface *GridAccessible::caption() const
{
    return nullptr;
}

QAccessibleInterface *GridAccessible::summary() const
{
    return nullptr;
}

QAccessibleInterface *GridAccessible::cellAt(int row, int column) const
{
    return cell(row, column);
}

int GridAccessible::columnCount() const
{
    return int(shownColumns().size());
}

int GridAccessible::rowCount() const
{
    return view()->model() ? view()->model()->rowCount() : 0;
}

int GridAccessible::selectedCellCount() const
{
    // Selection is by rows only, so each selected row contributes every shown column.
    return selectedRowCount() * columnCount();
}

int GridAccessible::selectedColumnCount() const
{
    // Columns are never reported as selected, and selectColumn, unselectRow and unselectColumn all
    // refuse with false.
    return 0;
}

int GridAccessible::selectedRowCount() const
{
    return int(selectedRows().size());
}

QString GridAccessible::columnDescription(int column) const
{
    const QVector<int> columns = shownColumns();
    if (column < 0 || column >= columns.size() || !view()->model())
        return QString();
    // Maps the position among shown columns to its logical column before asking the model for the
    // header text.
    return view()->model()->headerData(columns.at(column), Qt::Horizontal).toString();
}

QString GridAccessible::rowDescription(int) const
{
    return QString();
}

QList<QAccessibleInterface *> GridAccessible::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    const int columns = columnCount();
    for (int row : selectedRows()) {
        for (int c = 0; c < columns; ++c)
            cells.append(cell(row, c));
    }
    return cells;
}

QList<int> GridAccessible::selectedColumns() const
{
    return {};
}

QList<int> GridAccessible::selectedRows() const
{
    QList<int> rows;
    if (!view()->selectionModel())
        return rows;
    for (const QModelIndex &index : view()->selectionModel()->selectedRows())
        rows.append(index.row());
    return rows;
}

bool GridAccessible::isColumnSelected(int) const
{
    return false;
}

bool GridAccessible::isRowSelected(int row) const
{
    return view()->selectionModel()
           && view()->selectionModel()->isRowSelected(row, QModelIndex());
}

bool GridAccessible::selectRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    const QVector<int> columns = shownColumns();
    // Makes the row current at its first shown column, or at logical column 0 when no column is
    // shown.
    view()->setCurrentIndex(view()->model()->index(row, columns.isEmpty() ? 0
                                                                         : columns.first()));
    return true;
}

bool GridAccessible::selectColumn(int)
{
    return false;
}

bool GridAccessible::unselectRow(int)
{
    return false;
}

bool GridAccessible::unselectColumn(int)
{
    return false;
}

void GridAccessible::modelChange(QAccessibleTableModelChangeEvent *)
{
    // Any model change may move rows or columns, so every cached cell is dropped and rebuilt on
    // demand.
    forgetCells();
}

} // namespace orvan
