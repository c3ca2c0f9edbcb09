/*
 * Draws each tab itself with QPainter rather than through the style. tabSizeHint gives every tab
 * one fixed size plus room for the current tab to grow by kSelectedGrow, and paintedTabRect
 * shrinks the other tabs back out of that room; textArea and badgeArea are derived from it.
 * paintEvent paints the other tabs first, the current one last, then a focus frame. paintTab draws
 * the gradient outline, the picture, the title split off by captionSplit and the count badge.
 * Mouse moves and leave events keep m_hovered, which paintTab reads for the hot colours.
 */
#include "badgetabbar.h"

#include "tabcaption.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace orvan {

namespace {

constexpr int kCornerRadius = 5;
constexpr int kAccentHeight = 3;
constexpr int kSmallestTitlePixels = 9;

// True for tabs on the top or bottom; west and east shapes take the side-tab branches of the
// geometry and painting.
bool isHorizontal(QTabBar::Shape shape)
{
    switch (shape) {
    case QTabBar::RoundedNorth:
    case QTabBar::TriangularNorth:
    case QTabBar::RoundedSouth:
    case QTabBar::TriangularSouth:
        return true;
    default:
        return false;
    }
}

bool isBottom(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedSouth || shape == QTabBar::TriangularSouth;
}

// The tab's outline: rounded on the side away from the pages.
QPainterPath tabOutline(const QRectF &rect, bool bottom)
{
    QPainterPath path;
    // The rectangle is lengthened by the radius toward the pages and then cut back to rect, so
    // only the two corners away from the pages stay rounded; for a top tab 120x45 the rounded
    // rectangle is 120x50 and the cut drops its lower corners.
    const QRectF r = bottom ? rect.adjusted(0, -kCornerRadius, 0, 0)
                            : rect.adjusted(0, 0, 0, kCornerRadius);
    path.addRoundedRect(r, kCornerRadius, kCornerRadius);
    QPainterPath clip;
    clip.addRect(rect);
    return path.intersected(clip);
}

} // namespace

BadgeTabBar::BadgeTabBar(QWidget *parent)
    : QTabBar(parent)
    , m_colors(defaultColors())
{
    // Mouse tracking delivers mouseMoveEvent without a pressed button, which the hover colour
    // needs.
    setMouseTracking(true);
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);
    setIconSize(QSize(32, 32));
    // The theme may give tab bars a font of their own (QApplication::setFont with this
    // class name); Qt applies such fonts only to its own classes, so take it here.
    const QFont themed = QApplication::font(metaObject()->className());
    // Only a font that differs from the application font is set, so a bar without a themed font
    // keeps inheriting its parent's.
    if (themed != QApplication::font())
        setFont(themed);
}

BadgeTabBar::Colors BadgeTabBar::defaultColors()
{
    Colors c;
    c.normal = QColor(0x3A, 0x78, 0xC0);
    c.normalEnd = QColor(0x27, 0x5C, 0x9D);
    c.hot = QColor(0x52, 0x93, 0xDC);
    c.hotEnd = QColor(0x35, 0x70, 0xB6);
    c.selected = QColor(0x1F, 0x8B, 0xE8);
    c.selectedEnd = QColor(0x15, 0x5F, 0xB4);
    c.accent = QColor(0xF5, 0xB8, 0x2E);
    c.text = QColor(Qt::white);
    c.disabledText = QColor(0xB8, 0xC8, 0xDA);
    c.badge = QColor(255, 0, 0);
    c.badgeBack = QColor(255, 255, 255, 235);
    return c;
}

void BadgeTabBar::setTabSize(const QSize &size)
{
    // An empty size is ignored and the current size stays; setting the same size again does
    // nothing.
    if (size == m_tabSize || size.isEmpty())
        return;
    m_tabSize = size;
    // Make the bar lay its tabs out again.
    setIconSize(iconSize());
    updateGeometry();
    update();
}

void BadgeTabBar::setColors(const Colors &colors)
{
    m_colors = colors;
    update();
}

void BadgeTabBar::setBadgeFont(const QFont &font)
{
    m_badgeFont = font;
    m_badgeFontSet = true;
    update();
}

QFont BadgeTabBar::badgeFont() const
{
    if (m_badgeFontSet)
        return m_badgeFont;
    // The bar's font, a little smaller, so the count stays clear of a centred title.
    QFont f = font();
    // A pixel-sized font drops 2 pixels but not below 9, a point-sized one 1.5 points but not
    // below 7; 12 px gives 10 px, 10 px gives 9.
    if (f.pixelSize() > 0)
        f.setPixelSize(qMax(9, f.pixelSize() - 2));
    else
        f.setPointSizeF(qMax(7.0, f.pointSizeF() - 1.5));
    f.setBold(true);
    return f;
}

QSize BadgeTabBar::tabSizeHint(int index) const
{
    Q_UNUSED(index);
    // Horizontal tabs get 2*kSelectedGrow extra height for the current tab to grow into: the
    // default 120x45 gives 120x49. Side tabs swap width and height and add kSelectedGrow once to
    // the breadth: 47x120.
    if (isHorizontal(shape()))
        return QSize(m_tabSize.width(), m_tabSize.height() + 2 * kSelectedGrow);
    return QSize(m_tabSize.height() + kSelectedGrow, m_tabSize.width());
}

QSize BadgeTabBar::minimumTabSizeHint(int index) const
{
    // Same as the hint, so the layout has no smaller size to squeeze a tab to, and tabs that do
    // not fit go behind the scroll buttons.
    return tabSizeHint(index);
}

QRect BadgeTabBar::paintedTabRect(int index) const
{
    if (index < 0 || index >= count() || !isTabVisible(index))
        return QRect();
    const QRect r = tabRect(index);
    // A tab scrolled out of view to the left is not drawn.
    if (r.isEmpty() || r.left() < 0)
        return QRect();
    if (!isHorizontal(shape())) {
        // Side tabs: the current one reaches 2 pixels further out.
        return index == currentIndex() ? r : r.adjusted(0, 0, -kSelectedGrow, 0);
    }
    // Each horizontal slot includes the grow margins; other tabs are drawn inside them and the
    // current one fills the whole slot, so a 120x49 slot gives 120x45, or 120x49 for the current
    // tab.
    const QRect normal = r.adjusted(0, kSelectedGrow, 0, -kSelectedGrow);
    return index == currentIndex() ? normal.adjusted(0, -kSelectedGrow, 0, kSelectedGrow)
                                   : normal;
}

QRect BadgeTabBar::textArea(int index) const
{
    QRect area = paintedTabRect(index);
    if (area.isEmpty())
        return area;
    // With a picture the title starts after the picture's left margin and width: 3 + 32 = 35
    // pixels in at the default icon size.
    if (!tabIcon(index).isNull())
        area.setLeft(area.left() + kImageLeft + iconSize().width());
    return area;
}

QRect BadgeTabBar::badgeArea(int index) const
{
    const QRect area = textArea(index);
    if (area.isEmpty())
        return area;
    // The title area shrunk by 5 at top and bottom, then narrowed by 2 on each side and
    // grown by 3 above and below: 2 pixels inside the text area's corner.
    return area.adjusted(0, kTextMargin, 0, -kTextMargin).adjusted(2, -3, -2, 3);
}

void BadgeTabBar::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int current = currentIndex();
    for (int i = 0; i < count(); ++i) {
        if (i != current)
            paintTab(painter, i);
    }
    // The current tab last: it overlaps its neighbours' edges.
    if (current >= 0)
        paintTab(painter, current);
    // The strip has the keyboard: a dashed white frame inside the current tab.
    if (current >= 0 && hasFocus()) {
        // Inset 4 at the left and top and 5 at the right and bottom, plus the grow margins
        // vertically, so the frame sits inside the body an unselected tab would have.
        const QRect rect = paintedTabRect(current).adjusted(4, 4 + kSelectedGrow, -5,
                                                            -5 - kSelectedGrow);
        if (!rect.isEmpty()) {
            // Antialiasing is off so the 1-pixel dashes land on whole pixels.
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(QPen(m_colors.text, 1, Qt::DashLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect);
        }
    }
}

void BadgeTabBar::paintTab(QPainter &painter, int index)
{
    const QRect rect = paintedTabRect(index);
    if (rect.isEmpty())
        return;
    const bool selected = index == currentIndex();
    // A tab is hot only when it is under the mouse, enabled and not current; the current tab keeps
    // its own colours.
    const bool hot = !selected && index == m_hovered && isTabEnabled(index);
    const bool bottom = isBottom(shape());

    // Background in its state.
    QColor top = m_colors.normal, end = m_colors.normalEnd;
    if (selected) {
        top = m_colors.selected;
        end = m_colors.selectedEnd;
    } else if (hot) {
        top = m_colors.hot;
        end = m_colors.hotEnd;
    }
    // The half-pixel inset puts the 1-pixel outline pen on pixel centres.
    const QRectF shapeRect = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath outline = tabOutline(shapeRect, bottom);
    QLinearGradient gradient(shapeRect.topLeft(), shapeRect.bottomLeft());
    // Bottom tabs flip the gradient, so the colour named for the top always lies on the rounded
    // side, away from the pages.
    gradient.setColorAt(0, bottom ? end : top);
    gradient.setColorAt(1, bottom ? top : end);
    painter.save();
    painter.setPen(QPen(end.darker(125), 1));
    painter.setBrush(gradient);
    painter.drawPath(outline);
    // A faint light edge inside, on the rounded side.
    painter.setClipPath(outline);
    painter.setPen(QPen(QColor(255, 255, 255, 60), 1));
    // One pixel inside the rounded edge; the line stops kCornerRadius short of each end to stay
    // off the curves.
    const qreal edgeY = bottom ? shapeRect.bottom() - 1 : shapeRect.top() + 1;
    painter.drawLine(QPointF(shapeRect.left() + kCornerRadius, edgeY),
                     QPointF(shapeRect.right() - kCornerRadius, edgeY));
    // An invalid accent colour turns the strip off; otherwise it lies on the rounded side,
    // kAccentHeight pixels deep, clipped to the outline.
    if (selected && m_colors.accent.isValid()) {
        const QRectF strip = bottom
            ? QRectF(shapeRect.left(), shapeRect.bottom() - kAccentHeight, shapeRect.width(),
                     kAccentHeight)
            : QRectF(shapeRect.left(), shapeRect.top(), shapeRect.width(), kAccentHeight);
        painter.fillRect(strip, m_colors.accent);
    }
    // Restoring drops the clip path and pen before the picture and text are drawn.
    painter.restore();

    // Picture, vertically centred, 3 pixels from the left edge.
    const QIcon icon = tabIcon(index);
    if (!icon.isNull()) {
        const QIcon::Mode mode = isTabEnabled(index) ? QIcon::Normal : QIcon::Disabled;
        // The pixmap is taken at the screen's pixel ratio and measured in device-independent
        // pixels, so a picture smaller than iconSize is still centred in its slot.
        const QPixmap pixmap = icon.pixmap(iconSize(), devicePixelRatioF(), mode);
        const QSize size = pixmap.deviceIndependentSize().toSize();
        const QPoint at(rect.left() + kImageLeft + (iconSize().width() - size.width()) / 2,
                        rect.top() + (rect.height() - size.height()) / 2);
        painter.drawPixmap(at, pixmap);
    }

    const TSonuc sonuc = captionSplit(tabText(index));
    const QRect area = textArea(index);
    if (!isHorizontal(shape())) {
        // Side tabs: the title turned along the tab, without a badge.
        painter.save();
        painter.setPen(isTabEnabled(index) ? m_colors.text : m_colors.disabledText);
        painter.translate(rect.center());
        // West tabs turn the text 90 degrees, east tabs -90; the text rectangle swaps width and
        // height around the tab's centre to match.
        painter.rotate(shape() == QTabBar::RoundedWest || shape() == QTabBar::TriangularWest
                           ? 90 : -90);
        const QRect turned(-rect.height() / 2, -rect.width() / 2, rect.height(), rect.width());
        painter.drawText(turned, Qt::AlignCenter | Qt::TextWordWrap, sonuc.baslik);
        painter.restore();
        return;
    }

    // Title, centred and word-wrapped. A single word wider than the area is drawn in a
    // smaller size rather than cut.
    const QRect titleRect = area.adjusted(0, kTextMargin, 0, -kTextMargin);
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    QFont titleFont = font();
    if (titleFont.pixelSize() > 0) {
        // Only a pixel-sized font shrinks, one pixel at a time, while the wrapped title is wider
        // than its area and the size is above 9 pixels; a point-sized font is drawn as is.
        while (titleFont.pixelSize() > kSmallestTitlePixels
               && QFontMetrics(titleFont).boundingRect(titleRect, flags, sonuc.baslik).width()
                      > titleRect.width()) {
            titleFont.setPixelSize(titleFont.pixelSize() - 1);
        }
    }
    painter.setFont(titleFont);
    painter.setPen(isTabEnabled(index) ? m_colors.text : m_colors.disabledText);
    painter.drawText(titleRect, flags, sonuc.baslik);

    // A count of zero or less draws no badge.
    if (sonuc.sayi > 0) {
        const QString badge = QLatin1Char('(') + QString::number(sonuc.sayi) + QLatin1Char(')');
        const QRect badgeRect = badgeArea(index);
        const QFont f = badgeFont();
        const QFontMetrics fm(f);
        // The badge is measured with the same right-top alignment it is drawn with, so the plate
        // lies under the text, widened 2.5 pixels left and 1.5 right.
        const QRect textRect = fm.boundingRect(badgeRect, Qt::AlignRight | Qt::AlignTop, badge);
        // A fully transparent plate colour skips the plate.
        if (m_colors.badgeBack.alpha() > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_colors.badgeBack);
            painter.drawRoundedRect(QRectF(textRect).adjusted(-2.5, 0, 1.5, 0), 3, 3);
        }
        painter.setFont(f);
        painter.setPen(m_colors.badge);
        painter.drawText(badgeRect, Qt::AlignRight | Qt::AlignTop, badge);
    }
}

void BadgeTabBar::mouseMoveEvent(QMouseEvent *event)
{
    // setHovered repaints only when the tab under the mouse changes; QTabBar still gets the event
    // afterwards.
    setHovered(tabAt(event->position().toPoint()));
    QTabBar::mouseMoveEvent(event);
}

void BadgeTabBar::leaveEvent(QEvent *event)
{
    // Leaving the bar clears the hot colour.
    setHovered(-1);
    QTabBar::leaveEvent(event);
}

void BadgeTabBar::setHovered(int index)
{
    if (index == m_hovered)
        return;
    m_hovered = index;
    update();
}

} // namespace orvan
