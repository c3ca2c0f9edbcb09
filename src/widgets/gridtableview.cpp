/*
 * Implements the grid's table view and its row-indicator header. The view reads its rows through
 * the GridViewModel set as its model. Typed text goes through keyboardSearch into m_search, and
 * currentChanged clears it whenever the focused row moves, unless m_searching marks the move as
 * the search's own. Group header rows open and close through toggleGroup, driven by keys and left
 * clicks. Enter and Space on data rows become the rowEntered and rowSpacePressed signals. Focus
 * and selection changes are reported to assistive technology with child numbers from
 * gridAccessibleChild, and they repaint the indicator header so its marker follows the focused
 * row.
 */
#include "gridtableview.h"

#include "gridaccessible.h"
#include "gridviewmodel.h"

#include <QAccessible>

#include <QKeyEvent>
#include <QPainter>

namespace orvan {

GridIndicatorHeader::GridIndicatorHeader(QWidget *parent)
    : QHeaderView(Qt::Vertical, parent)
{
    // The strip only marks the focused row, so clicking it selects nothing.
    setSectionsClickable(false);
    setHighlightSections(false);
}

void GridIndicatorHeader::setIndicatorWidth(int width)
{
    // Clamped to at least one pixel; the fixed width makes the strip exactly this wide, whatever
    // the header's contents.
    m_width = std::max(1, width);
    setFixedWidth(m_width);
    updateGeometry();
}

void GridIndicatorHeader::setIndicatorColor(const QColor &color)
{
    m_color = color;
    // Only a repaint is needed, because the colour changes no size.
    viewport()->update();
}

QSize GridIndicatorHeader::sizeHint() const
{
    // The width is the strip's own and the height is whatever the base header reports.
    return QSize(m_width, QHeaderView::sizeHint().height());
}

void GridIndicatorHeader::paintSection(QPainter *painter, const QRect &rect,
                                       int logicalIndex) const
{
    painter->fillRect(rect, m_color);
    // The header's parent widget is taken as the table; without an item view as parent, only the
    // colour is painted. Sections narrower than 8 pixels get no marker.
    const auto *view = qobject_cast<const QAbstractItemView *>(parentWidget());
    if (!view || view->currentIndex().row() != logicalIndex || rect.width() < 8)
        return;
    // A small triangle marks the focused row.
    const int h = std::min(rect.width() - 4, rect.height() - 4) / 2;
    const QPoint c = rect.center();
    // A right-pointing triangle whose half-height is h. For a 12×20 section, h = min(8, 16) / 2 =
    // 4, giving points (cx−2, cy−4), (cx−2, cy+4) and (cx+3, cy).
    const QPoint points[3] = {QPoint(c.x() - h / 2, c.y() - h), QPoint(c.x() - h / 2, c.y() + h),
                              QPoint(c.x() + h / 2 + 1, c.y())};
    // save and restore keep the antialiasing, pen and brush from carrying over into the next
    // section's painting.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::white);
    painter->drawPolygon(points, 3);
    painter->restore();
}

GridTableView::GridTableView(QWidget *parent)
    : QTableView(parent)
{
    // Whole rows are selected one at a time and never edited in place; Tab leaves the view instead
    // of moving between cells.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
}

QList<QAction *> GridTableView::rowMenuActions() const
{
    // A menu given with setRowMenu wins; the view's own actions count only under
    // ActionsContextMenu, and otherwise the list is empty.
    QList<QAction *> all;
    if (m_rowMenu)
        all = m_rowMenu->actions();
    else if (contextMenuPolicy() == Qt::ActionsContextMenu)
        all = actions();
    QList<QAction *> entries;
    for (QAction *a : all) {
        // Separators, hidden actions and entries that open submenus are left out.
        if (!a->isSeparator() && a->isVisible() && a->menu() == nullptr)
            entries.append(a);
    }
    return entries;
}

GridViewModel *GridTableView::gridModel() const
{
    return qobject_cast<GridViewModel *>(model());
}

void GridTableView::keyboardSearch(const QString &search)
{
    GridViewModel *vm = gridModel();
    // search is the newly typed text; it is appended to m_search, so consecutive keys refine one
    // prefix.
    if (!m_incremental || !vm || search.isEmpty())
        return;
    const int rows = vm->rowCount();
    if (rows == 0)
        return;
    QModelIndex current = currentIndex();
    int column = current.isValid() ? current.column() : -1;
    // Without a usable current column, the first column not hidden in visual order is searched;
    // when no column is shown, nothing happens.
    if (column < 0 || isColumnHidden(column)) {
        column = -1;
        for (int v = 0; v < horizontalHeader()->count() && column < 0; ++v) {
            const int logical = horizontalHeader()->logicalIndex(v);
            if (!isColumnHidden(logical))
                column = logical;
        }
        if (column < 0)
            return;
    }
    const QLocale &locale = vm->sourceModel()->locale();
    // Both sides are lowercased with the source model's locale, which makes the prefix test
    // case-insensitive.
    const QString wanted = locale.toLower(m_search + search);
    const int start = current.isValid() ? current.row() : 0;
    // The scan starts at the focused row itself, so a longer prefix that still matches keeps the
    // focus where it is, and it wraps past the last row. Example: with 10 rows and the focus on
    // row 7, the order is 7, 8, 9, 0, …, 6.
    for (int i = 0; i < rows; ++i) {
        const int row = (start + i) % rows;
        // Group header and footer rows have no record and are never matched.
        if (vm->rowKind(row) != GridRowKind::Data)
            continue;
        const QString text = vm->sourceModel()->displayText(vm->recordAt(row), column);
        if (locale.toLower(text).startsWith(wanted)) {
            m_search += search;
            // Marks the move as the search's own, so currentChanged does not clear m_search.
            m_searching = true;
            const QModelIndex target = vm->index(row, column);
            setCurrentIndex(target);
            scrollTo(target);
            m_searching = false;
            return;
        }
    }
    // No row begins with the longer text: the key is not taken.
}

void GridTableView::keyPressEvent(QKeyEvent *event)
{
    GridViewModel *vm = gridModel();
    const QModelIndex current = currentIndex();
    // On a focused group header, Left or Minus closes the group and Right or Plus opens it,
    // whatever the modifiers; these keys then never move the cursor.
    if (vm && current.isValid() && vm->rowKind(current.row()) == GridRowKind::GroupHeader
        && m_groupToggling) {
        if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Minus) {
            toggleGroup(current.row(), 0);
            return;
        }
        if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Plus) {
            toggleGroup(current.row(), 1);
            return;
        }
    }
    // The keypad flag is ignored so that the keypad's Enter key counts as a plain key.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool dataRow = vm && current.isValid()
                         && vm->rowKind(current.row()) == GridRowKind::Data;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (vm && current.isValid() && vm->rowKind(current.row()) == GridRowKind::GroupHeader
            && m_groupToggling) {
            toggleGroup(current.row(), -1);
            event->accept();
            return;
        }
        if (dataRow) {
            // Taken here: it must not reach a dialog's or page's default button.
            event->accept();
            emit rowEntered(current);
            return;
        }
    }
    // While an incremental search is running, Space falls through to the base handler and becomes
    // part of the typed text.
    if (plain && event->key() == Qt::Key_Space && dataRow && m_search.isEmpty()) {
        event->accept();
        emit rowSpacePressed(current);
        return;
    }
    // Backspace and Escape edit the search only while one is running; otherwise they get their
    // usual handling.
    if (m_incremental && !m_search.isEmpty()) {
        if (event->key() == Qt::Key_Backspace) {
            m_search.chop(1);
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            m_search.clear();
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

bool GridTableView::toggleGroup(int row, int open)
{
    GridViewModel *vm = gridModel();
    if (!vm || vm->rowKind(row) != GridRowKind::GroupHeader)
        return false;
    const int group = vm->groupOfRow(row);
    // A value of open below zero toggles the group; otherwise 1 opens it and any other value
    // closes it.
    const bool expand = open < 0 ? !vm->isGroupExpanded(group) : open == 1;
    // The text and column are read before setGroupExpanded, whose model reset invalidates the
    // current index and renumbers the rows.
    const QString text = vm->groupText(group);
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    vm->setGroupExpanded(group, expand);
    // Keep the focus on the same group row after the rows changed.
    for (int r = 0; r < vm->rowCount(); ++r) {
        // The header is found again by its text, as the first header row that shows it.
        if (vm->rowKind(r) == GridRowKind::GroupHeader && vm->groupText(vm->groupOfRow(r)) == text) {
            setCurrentIndex(vm->index(r, column));
            break;
        }
    }
    // True for any group header row, even one that already had the requested state.
    return true;
}

void GridTableView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    GridViewModel *vm = gridModel();
    // A left press on a group header is consumed after toggling; toggleGroup itself then focuses
    // the header row.
    if (m_groupToggling && vm && index.isValid() && event->button() == Qt::LeftButton
        && vm->rowKind(index.row()) == GridRowKind::GroupHeader) {
        toggleGroup(index.row(), -1);
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void GridTableView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The table's own focus event numbers the cells of every column, hidden ones
    // too; a grid's screen-reader table holds the shown columns only.
    QAbstractItemView::currentChanged(current, previous);
    // A negative child number from gridAccessibleChild sends no focus event.
    if (QAccessible::isActive() && current.isValid()) {
        const int child = gridAccessibleChild(this, current);
        if (child >= 0) {
            QAccessibleEvent event(this, QAccessible::Focus);
            event.setChild(child);
            QAccessible::updateAccessibility(&event);
        }
    }
    // Any row change not made by keyboardSearch ends the running search; moving between columns
    // keeps it.
    if (!m_searching && current.row() != previous.row())
        m_search.clear();
    // The indicator marker follows the current row, so the header repaints to move it.
    if (verticalHeader()->isVisible())
        verticalHeader()->viewport()->update();
}

void GridTableView::selectionChanged(const QItemSelection &selected,
                                     const QItemSelection &deselected)
{
    // QTableView's handler is skipped here, as in currentChanged.
    QAbstractItemView::selectionChanged(selected, deselected);
    if (!QAccessible::isActive())
        return;
    // value(0) yields an invalid index when nothing was added; one SelectionAdd event goes out
    // only when a non-negative child is returned.
    const QModelIndex added = selected.indexes().value(0);
    const int child = gridAccessibleChild(this, added);
    if (child >= 0) {
        QAccessibleEvent event(this, QAccessible::SelectionAdd);
        event.setChild(child);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace orvan
