/*
 * Draws a ring of twelve dots whose leading dot moves one place every 80 ms. The timer runs only
 * between showEvent and hideEvent, so a hidden indicator takes no ticks. Each tick only advances
 * m_step and asks for a repaint.
 */
#include "busyindicator.h"

#include <QPainter>
#include <QTimerEvent>

namespace orvan {

namespace {
constexpr int kDots = 12;
constexpr int kStepMilliseconds = 80;
} // namespace

BusyIndicator::BusyIndicator(QWidget *parent)
    : QWidget(parent)
    , m_color(0x2C, 0x74, 0xC9)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BusyIndicator::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize BusyIndicator::sizeHint() const
{
    return QSize(24, 24);
}

void BusyIndicator::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    const qreal dot = side / 7.0;
    painter.translate(width() / 2.0, height() / 2.0);
    painter.setPen(Qt::NoPen);
    // Each dot's distance behind the leader stays in 0..11 because kDots is added before the
    // modulo. With m_step 2, dot 3 is 11 behind and dot 1 is 1 behind.
    for (int i = 0; i < kDots; ++i) {
        // The leading dot is solid; the ones behind it fade out.
        const int behind = (m_step - i + kDots) % kDots;
        QColor c = m_color;
        // Alpha falls by a tenth per place behind. One behind gives 0.9; nine behind would give
        // 0.1 but is held at the 0.15 floor, so the tail never disappears.
        c.setAlphaF(qMax(0.15, 1.0 - behind / qreal(kDots - 2)));
        painter.setBrush(c);
        painter.save();
        painter.rotate(i * 360.0 / kDots);
        painter.drawEllipse(QPointF(0, -side / 2.0 + dot * 0.75), dot / 2.0, dot / 2.0);
        painter.restore();
    }
}

void BusyIndicator::timerEvent(QTimerEvent *event)
{
    // Only this widget's own timer advances the ring; any other timer goes on to the base class.
    if (event->timerId() != m_timer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    m_step = (m_step + 1) % kDots;
    update();
}

void BusyIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer.start(kStepMilliseconds, this);
}

void BusyIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

} // namespace orvan
