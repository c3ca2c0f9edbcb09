#pragma once

// Column header of a grid: a filter button at the right of every section that
// allows one (drawn highlighted while the column is filtered), a fixed height,
// and a context menu request for the column chooser. A click on the button asks
// for the filter list and does not sort.

#include <QHeaderView>

#include <functional>

namespace orvan {

class GridHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit GridHeaderView(QWidget *parent = nullptr);

    void setFilterButtons(bool on);
    bool filterButtons() const { return m_filterButtons; }
    // Tells which sections show a button and which are filtered now.
    void setFilterState(std::function<bool(int)> filterable, std::function<bool(int)> active);
    void setFixedHeaderHeight(int height);

    QRect filterButtonRect(int logicalIndex) const;   // viewport coordinates; empty if none

    QSize sizeHint() const override;

signals:
    void filterButtonClicked(int logicalIndex);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    bool hasButton(int logicalIndex) const;
    QRect buttonRectIn(const QRect &sectionRect) const;

    bool m_filterButtons = false;
    int m_height = 0;
    bool m_swallowRelease = false;
    std::function<bool(int)> m_filterable;
    std::function<bool(int)> m_active;
};

} // namespace orvan
