/*
 * Adds a filter button at the right end of header sections and keeps caption painting, section
 * sizing and mouse handling consistent with it. hasButton decides per section from the global
 * switch and the filterable callback, and buttonRectIn places the button inside any section
 * rectangle. Painting, eliding, hit-testing and size-from-contents all go through those two. A
 * press on the button emits filterButtonClicked and suppresses the base class's handling of that
 * press and of the moves and release that follow it, so the press neither sorts nor drags.
 */
#include "gridheader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace orvan {

namespace {
constexpr int buttonWidth = 16;
}

GridHeaderView::GridHeaderView(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextElideMode(Qt::ElideRight);
}

void GridHeaderView::setFilterButtons(bool on)
{
    m_filterButtons = on;
    // Repaints at once; setFilterState repaints nothing.
    viewport()->update();
}

void GridHeaderView::setFilterState(std::function<bool(int)> filterable,
                                    std::function<bool(int)> active)
{
    m_filterable = std::move(filterable);
    m_active = std::move(active);
}

void GridHeaderView::setFixedHeaderHeight(int height)
{
    m_height = height;
    updateGeometry();
    // A height of 0 or less removes the fixed height and lets the header size itself again.
    if (height > 0)
        setFixedHeight(height);
    else {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

QSize GridHeaderView::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    if (m_height > 0)
        size.setHeight(m_height);
    return size;
}

bool GridHeaderView::hasButton(int logicalIndex) const
{
    // With no filterable callback installed, every section gets a button.
    return m_filterButtons && (!m_filterable || m_filterable(logicalIndex));
}

QRect GridHeaderView::buttonRectIn(const QRect &sectionRect) const
{
    // Example: an 80-pixel section starting at x 100 gets a 16-pixel button covering 164 to 179; a
    // 20-pixel section gets a 10-pixel button.
    const int w = std::min(buttonWidth, sectionRect.width() / 2);
    return QRect(sectionRect.right() - w + 1, sectionRect.top(), w, sectionRect.height());
}

QRect GridHeaderView::filterButtonRect(int logicalIndex) const
{
    if (!hasButton(logicalIndex) || isSectionHidden(logicalIndex))
        return QRect();
    const QRect section(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex),
                        viewport()->height());
    return buttonRectIn(section);
}

void GridHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // Sections narrower than 32 pixels are painted without the button.
    if (!hasButton(logicalIndex) || rect.width() < 2 * buttonWidth) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    const QRect button = buttonRectIn(rect);
    // The base painting may change the pen, font or brush; saving and restoring lets the button
    // below start from the same painter state.
    painter->save();
    QHeaderView::paintSection(painter, rect.adjusted(0, 0, -button.width(), 0), logicalIndex);
    painter->restore();

    QStyleOptionHeader opt;
    opt.initFrom(this);
    opt.rect = button;
    opt.section = logicalIndex;
    opt.orientation = Qt::Horizontal;
    opt.position = QStyleOptionHeader::Middle;
    // With no active callback, a button is never highlighted.
    const bool active = m_active && m_active(logicalIndex);
    painter->save();
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    if (active)
        painter->fillRect(button.adjusted(1, 1, -2, -2), QColor(180, 214, 250));
    QStyleOption arrow;
    arrow.initFrom(this);
    // The arrow is at most 9 pixels square and is centred in the button.
    const int side = std::min(9, button.width() - 4);
    arrow.rect = QRect(button.center().x() - side / 2, button.center().y() - side / 2, side, side);
    if (active)
        arrow.palette.setColor(QPalette::ButtonText, QColor(0, 70, 160));
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, this);
    painter->restore();
}

void GridHeaderView::initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // The caption was shortened to the whole section; beside a filter button it
    // has less room and is shortened again, so that it ends in "…" rather than
    // being cut off under the button.
    const int width = sectionSize(logicalIndex);
    // Uses the same width threshold as paintSection, so the caption is shortened only where the
    // button is actually drawn.
    if (!hasButton(logicalIndex) || width < 2 * buttonWidth || textElideMode() == Qt::ElideNone
        || !model())
        return;
    QStyleOptionHeader label = *option;
    // Example: a 100-pixel section leaves an 84-pixel label rect, and the style's label area
    // inside it sets the elide width.
    label.rect = QRect(0, 0, width - buttonRectIn(QRect(0, 0, width, height())).width(),
                       height());
    const QRect room = style()->subElementRect(QStyle::SE_HeaderLabel, &label, this);
    const QString caption =
        model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    option->text = option->fontMetrics.elidedText(caption, textElideMode(), room.width());
}

QSize GridHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    // Resize-to-contents adds the button's width so the button does not cover the caption.
    if (hasButton(logicalIndex))
        size.rwidth() += buttonWidth;
    if (m_height > 0)
        size.setHeight(m_height);
    return size;
}

void GridHeaderView::mousePressEvent(QMouseEvent *event)
{
    const int logical = logicalIndexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && logical >= 0
        && filterButtonRect(logical).contains(event->position().toPoint())) {
        // Set so that the release and moves of this press skip the base class, which would
        // otherwise sort or start a drag.
        m_swallowRelease = true;
        event->accept();
        emit filterButtonClicked(logical);
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void GridHeaderView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_swallowRelease) {
        m_swallowRelease = false;
        event->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

void GridHeaderView::mouseMoveEvent(QMouseEvent *event)
{
    // Moves are ignored until the release.
    if (m_swallowRelease) {
        event->accept();
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

} // namespace orvan
