#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QWidget>

namespace orvan {

// The small busy animation of the search bar: a ring of dots turning while the widget
// is visible. One per loading view; the view shows it while it loads and hides it after.
class BusyIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit BusyIndicator(QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }

    // Which dot leads (0 to 11); advances while visible.
    int step() const { return m_step; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor m_color;
    QBasicTimer m_timer;
    int m_step = 0;
};

} // namespace orvan
