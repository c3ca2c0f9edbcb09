/*
 * Paints the summary boxes of a grid footer, aligned with the view's header sections. Each box's
 * position comes from columnRect, which converts a section's viewport position into footer
 * coordinates through the footer's parent widget. The constructor repaints on every header, scroll
 * or model change that can move a section or alter a summary text.
 */
#include "gridfooter.h"

#include "gridtableview.h"
#include "gridviewmodel.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFrame>

namespace orvan {

GridFooter::GridFooter(GridTableView *view, GridViewModel *model, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
    , m_model(model)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto repaint = [this] { update(); };
    QHeaderView *header = view->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    connect(model, &QAbstractItemModel::modelReset, this, repaint);
    connect(model, &QAbstractItemModel::layoutChanged, this, repaint);
    connect(model, &QAbstractItemModel::dataChanged, this, repaint);
}

QSize GridFooter::sizeHint() const
{
    // One line of text plus 12 pixels for the box insets and frame.
    return QSize(100, fontMetrics().height() + 12);
}

QRect GridFooter::columnRect(int column) const
{
    QHeaderView *header = m_view->horizontalHeader();
    if (column < 0 || column >= header->count() || header->isSectionHidden(column))
        return QRect();
    // mapTo requires the footer's parent to be an ancestor of the viewport; the viewport origin
    // minus the footer's own position puts viewport x 0 into footer coordinates.
    const QPoint origin = m_view->viewport()->mapTo(parentWidget(), QPoint(0, 0));
    // sectionViewportPosition already includes horizontal scrolling, so sections scrolled out of
    // view get an x outside the clip.
    const int x = origin.x() - pos().x() + header->sectionViewportPosition(column);
    return QRect(x, 0, header->sectionSize(column), height());
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window).darker(104));
    const QPoint origin = m_view->viewport()->mapTo(parentWidget(), QPoint(0, 0));
    const int left = origin.x() - pos().x();
    // Clipped to the viewport's width so that boxes of partly scrolled sections do not spill past
    // the grid's columns.
    painter.setClipRect(QRect(left, 0, m_view->viewport()->width(), height()));
    for (const auto &summary : m_model->footerSummaries()) {
        const QRect r = columnRect(summary.column);
        // Hidden or unknown columns give an empty rect and draw no box.
        if (r.isEmpty())
            continue;
        const QRect box = r.adjusted(2, 3, -2, -3);
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.rect = box;
        frame.lineWidth = 1;
        frame.state |= QStyle::State_Sunken;
        painter.fillRect(box, palette().color(QPalette::Base));
        style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
        // The text is right-aligned inside the box with a few pixels of padding, matching numeric
        // cells.
        painter.drawText(box.adjusted(3, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                         m_model->footerText(summary.column));
    }
}

} // namespace orvan
