#pragma once

// The table view inside a grid: whole-row selection without a focus frame,
// incremental search by typing (the typed text is searched from the focused row
// down in the focused column, as a case-insensitive prefix), group rows that
// open and close with a click or the Left/Right keys, and the row indicator.
// Enter on a data row does what a double click does; Space on a data row is
// offered to the grid's owner (a tick column toggles with it) unless it
// continues an incremental search.

#include <QColor>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QTableView>

namespace orvan {

class GridViewModel;

// The row indicator: a narrow coloured strip left of the rows that marks the
// focused row.
class GridIndicatorHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit GridIndicatorHeader(QWidget *parent = nullptr);
    void setIndicatorWidth(int width);
    void setIndicatorColor(const QColor &color);
    QColor indicatorColor() const { return m_color; }
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    int m_width = 12;
    QColor m_color = QColor(66, 66, 66);
};

class GridTableView : public QTableView
{
    Q_OBJECT
public:
    explicit GridTableView(QWidget *parent = nullptr);

    void setIncrementalSearch(bool on) { m_incremental = on; }
    bool incrementalSearch() const { return m_incremental; }
    QString searchText() const { return m_search; }
    void clearSearch() { m_search.clear(); }
    void keyboardSearch(const QString &search) override;

    void setGroupToggling(bool on) { m_groupToggling = on; }
    // The entries of the row menu (a right click, the Menu key), whichever way
    // it is given: the grid's own menu or the view's actions.
    void setRowMenu(QMenu *menu) { m_rowMenu = menu; }
    QList<QAction *> rowMenuActions() const;
    // The width the column's values in the current rows need.
    int contentWidth(int column) const { return sizeHintForColumn(column); }

signals:
    // Enter or Space on a data row (not taken by the incremental search).
    void rowEntered(const QModelIndex &index);
    void rowSpacePressed(const QModelIndex &index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected,
                          const QItemSelection &deselected) override;

private:
    GridViewModel *gridModel() const;
    bool toggleGroup(int row, int open);   // open: 1 open, 0 close, -1 toggle

    bool m_incremental = true;
    bool m_searching = false;
    bool m_groupToggling = true;
    QString m_search;
    QPointer<QMenu> m_rowMenu;
};

} // namespace orvan
