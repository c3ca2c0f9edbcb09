#include "ticker.h"

#include "inerttextdocument.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QtMath>

#include <cmath>

namespace orvan {

namespace {

// The largest text item drawn, in pixels (about 24 MB of picture).
constexpr int kMaxTextWidth = 30000;
constexpr int kMaxTextHeight = 200;

// The line moves at a fixed pace well below the display's: about 30 steps a
// second, each step a whole number of pixels.
constexpr int kFrameMilliseconds = 33;
// A stalled event loop does not make the line jump further than this.
constexpr qint64 kLongestStep = 200;

// HTML folds spaces at the ends of a text away; the line shows them as sent.
QString keepEndSpaces(const QString &html)
{
    int lead = 0;
    while (lead < html.size() && html.at(lead) == QLatin1Char(' '))
        ++lead;
    if (lead == html.size())
        return QString(lead, QLatin1Char(' ')).replace(QLatin1String(" "), "&nbsp;");
    int trail = 0;
    while (trail < html.size() - lead && html.at(html.size() - 1 - trail) == QLatin1Char(' '))
        ++trail;
    QString nbspLead, nbspTrail;
    for (int i = 0; i < lead; ++i)
        nbspLead += QStringLiteral("&nbsp;");
    for (int i = 0; i < trail; ++i)
        nbspTrail += QStringLiteral("&nbsp;");
    return nbspLead + html.mid(lead, html.size() - lead - trail) + nbspTrail;
}

} // namespace

Ticker::Ticker(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The line paints its whole rectangle itself: a step repaints nothing under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Ticker::setText(const QString &html)
{
    stop();
    m_items.clear();
    if (!html.trimmed().isEmpty())
        m_items.append({ItemStyle::Html, html, QImage(), false});
    rebuild();
    start();
}

void Ticker::addItem(const QString &text, ItemStyle style)
{
    m_items.append({style, text, QImage(), false});
    rebuild();
}

void Ticker::addPicture(const QImage &picture)
{
    Item item;
    item.picture = picture;
    item.isPicture = true;
    m_items.append(item);
    rebuild();
}

void Ticker::clear()
{
    m_items.clear();
    rebuild();
}

QString Ticker::itemText(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index).text : QString();
}

void Ticker::setSpacing(int pixels)
{
    pixels = qMax(0, pixels);
    if (pixels == m_spacing)
        return;
    m_spacing = pixels;
    rebuild();
}

void Ticker::setSpeed(qreal pixelsPerSecond)
{
    m_speed = qMax<qreal>(0.0, pixelsPerSecond);
}

void Ticker::start()
{
    if (m_scrolling)
        return;
    m_scrolling = true;
    m_offset = 0.0;
    m_paintedX = INT_MIN;
    updateTimer();
    update();
}

void Ticker::stop()
{
    m_scrolling = false;
    updateTimer();
}

QSize Ticker::contentSize() const
{
    return m_content.isNull() ? QSize() : m_content.deviceIndependentSize().toSize();
}

QSize Ticker::sizeHint() const
{
    const int textHeight = QFontMetrics(font()).height();
    return QSize(200, qMax(textHeight, contentSize().height()));
}

QSize Ticker::minimumSizeHint() const
{
    return QSize(0, 0);
}

void Ticker::advance(qint64 milliseconds)
{
    if (!m_scrolling || milliseconds <= 0)
        return;
    m_offset += m_speed * qMin(milliseconds, kLongestStep) / 1000.0;
    const qreal pass = width() + contentSize().width();
    if (pass > 0 && m_offset >= pass) {
        m_offset = std::fmod(m_offset, pass);
        emit passFinished();
    }
    if (m_content.isNull())
        return;
    // Only a move by whole pixels is drawn: the pixels on screen are shifted and
    // just the strip that comes in is painted.
    const int x = contentX();
    const int dx = x - m_paintedX;
    if (dx == 0)
        return;
    const bool shift = m_paintedX != INT_MIN && dx < 0 && -dx < width() && isVisible();
    m_paintedX = x;
    if (shift)
        scroll(dx, 0);
    else
        update();
}

int Ticker::contentX() const
{
    return int(std::floor(width() - (m_scrolling ? m_offset : 0.0)));
}

void Ticker::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
    if (m_content.isNull())
        return;
    const QSize size = contentSize();
    const int x = contentX();
    m_paintedX = x;
    const qreal y = (height() - size.height()) / 2.0;
    // Whole pixels keep the text sharp.
    painter.drawPixmap(QPointF(x, std::floor(y)), m_content);
}

void Ticker::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    advance(m_clock.restart());
}

void Ticker::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateTimer();
}

void Ticker::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateTimer();
}

void Ticker::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        rebuild();
        break;
    default:
        break;
    }
}

void Ticker::updateTimer()
{
    // Runs only while scrolling and visible: a hidden line costs nothing.
    const bool run = m_scrolling && isVisible();
    if (run && !m_timer.isActive()) {
        m_clock.start();
        m_timer.start(kFrameMilliseconds, Qt::PreciseTimer, this);
    } else if (!run && m_timer.isActive()) {
        m_timer.stop();
    }
}

QImage Ticker::renderText(const Item &item, qreal dpr) const
{
    // The text comes from the server: its pictures and style sheets are not loaded.
    InertTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setDefaultFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    doc.setDefaultTextOption(option);
    if (item.style == ItemStyle::Html)
        doc.setHtml(keepEndSpaces(item.text));
    else
        doc.setPlainText(item.text);
    // Markup may ask for any size ("<img width=99999>", huge fonts): the drawn
    // text is cut to a size that a line can show.
    const QSize size = QSize(qCeil(doc.idealWidth()), qCeil(doc.size().height()))
                           .boundedTo(QSize(kMaxTextWidth, kMaxTextHeight));
    if (size.isEmpty())
        return QImage();
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    doc.documentLayout()->draw(&painter, context);
    return image;
}

void Ticker::rebuild()
{
    // Screen readers read the line as plain text (the marquee itself is a picture).
    QStringList plain;
    for (const Item &item : std::as_const(m_items)) {
        if (item.isPicture)
            continue;
        plain << (item.style == ItemStyle::Html
                      ? InertTextDocument::plainTextOf(item.text)
                      : item.text);
    }
    setAccessibleName(plain.join(QStringLiteral(" ")));

    const qreal dpr = devicePixelRatioF();
    QVector<QImage> parts;
    int width = 0;
    int height = 0;
    for (const Item &item : std::as_const(m_items)) {
        QImage part = item.isPicture ? item.picture : renderText(item, dpr);
        if (part.isNull())
            continue;
        const QSize size = part.deviceIndependentSize().toSize();
        width += (parts.isEmpty() ? 0 : m_spacing) + size.width();
        height = qMax(height, size.height());
        parts.append(part);
    }
    if (parts.isEmpty()) {
        m_content = QPixmap();
    } else {
        QImage strip(QSize(width, height) * dpr, QImage::Format_ARGB32_Premultiplied);
        strip.setDevicePixelRatio(dpr);
        strip.fill(Qt::transparent);
        QPainter painter(&strip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        int x = 0;
        for (const QImage &part : std::as_const(parts)) {
            const QSizeF size = part.deviceIndependentSize();
            const QRectF target(x, (height - size.height()) / 2.0, size.width(), size.height());
            painter.drawImage(target, part);
            x += qRound(size.width()) + m_spacing;
        }
        painter.end();
        m_content = QPixmap::fromImage(strip);
    }
    updateGeometry();
    update();
}

} // namespace orvan
