#pragma once

#include <QColor>
#include <QTabBar>

namespace orvan {

// A tab bar that draws its tabs itself: a blue tab with a picture on the left, the
// title centred and word-wrapped in white, and a red "(N)" badge in the upper right
// corner when the caption carries a count ("12=Sepet", see captionSplit()).
//
// Every tab has the same fixed size (120 by 45 by default); the bar is 4 pixels higher
// because the selected tab is drawn 2 pixels taller above and below. Tabs that do not
// fit are reached with the scroll buttons.
class BadgeTabBar : public QTabBar
{
    Q_OBJECT

public:
    struct Colors
    {
        QColor normal, normalEnd;       // vertical gradient of a tab, top to bottom
        QColor hot, hotEnd;             // the tab under the mouse
        QColor selected, selectedEnd;   // the current tab
        QColor accent;                  // the strip on top of the current tab
        QColor text;                    // titles
        QColor disabledText;
        QColor badge;                   // the count; pure red
        QColor badgeBack;               // the small plate behind the count
    };

    static constexpr int kSelectedGrow = 2;   // pixels above and below the current tab
    static constexpr int kImageLeft = 3;      // picture distance from the left edge
    static constexpr int kTextMargin = 5;     // text area shrink at top and bottom

    explicit BadgeTabBar(QWidget *parent = nullptr);

    void setTabSize(const QSize &size);
    QSize tabSize() const { return m_tabSize; }

    void setColors(const Colors &colors);
    Colors colors() const { return m_colors; }
    static Colors defaultColors();

    void setBadgeFont(const QFont &font);
    QFont badgeFont() const;

    // The tab under the mouse, -1 for none.
    int hoveredTab() const { return m_hovered; }

    // Geometry of a tab as drawn (empty when the tab is hidden or scrolled out of view):
    // the tab's rectangle, the area for its title (after the picture) and the area the
    // badge is aligned in (right and top).
    QRect paintedTabRect(int index) const;
    QRect textArea(int index) const;
    QRect badgeArea(int index) const;

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void paintTab(QPainter &painter, int index);
    void setHovered(int index);

    QSize m_tabSize{120, 45};
    Colors m_colors;
    QFont m_badgeFont;
    bool m_badgeFontSet = false;
    int m_hovered = -1;
};

} // namespace orvan
