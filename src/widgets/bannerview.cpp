/*
 * Shows one picture from server bytes, scaled keeping its aspect ratio or stretched, with a
 * default pixmap when none is set. setPictureData checks the bytes through sunucuResmi and keeps
 * the first frame as m_still; a GIF whose frame count is not exactly one also plays through a
 * QMovie reading a QBuffer the view owns. The movie runs only while the view is visible. With
 * height fitting on, the fixed height follows the still picture.
 */
#include "bannerview.h"

#include "sunucuresmi.h"

#include <QBuffer>
#include <QImageReader>
#include <QMovie>
#include <QPainter>

namespace orvan {

BannerView::BannerView(QWidget *parent)
    : QWidget(parent)
{
}

BannerView::~BannerView()
{
    dropMovie();
}

bool BannerView::setPictureData(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return false;

    // Decode the first frame up front: broken bytes, and anything but a JPEG, PNG
    // or GIF of a sound size, are refused before anything of the current picture
    // is touched.
    const QImage first = sunucuResmi(bytes);
    if (first.isNull())
        return false;
    const QByteArray format = resimBicimAdi(resimTuru(bytes));
    int frames = 1;
    if (format == "gif") {
        // The frame count comes from a separate buffer and reader fixed to GIF, so the buffer the
        // movie later reads starts untouched.
        QByteArray probeBytes = bytes;
        QBuffer probe(&probeBytes);
        probe.open(QIODevice::ReadOnly);
        QImageReader reader(&probe, format);
        reader.setAutoDetectImageFormat(false);
        reader.setDecideFormatFromContent(false);
        frames = reader.imageCount();
    }
    // A frame count of 0 is treated as animation too; only exactly one frame stays still.
    const bool animation = frames != 1;

    if (animation) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(bytes);
        buffer->open(QIODevice::ReadOnly);
        // The GIF reader is named, so no other image format is asked.
        auto movie = std::make_unique<QMovie>(buffer.get(), format);
        // Frames are kept only while all of them together stay small.
        const qint64 pixels = qint64(first.width()) * first.height() * qMax(frames, 1);
        // A 400x100 GIF with 20 frames is 800,000 pixels and is cached; a count of 0 is never
        // cached.
        movie->setCacheMode(frames > 0 && pixels <= 16 * 1000 * 1000 ? QMovie::CacheAll
                                                                      : QMovie::CacheNone);
        if (movie->isValid()) {
            dropMovie();
            m_still = first;
            m_movieBuffer = std::move(buffer);
            m_movie = std::move(movie);
            connect(m_movie.get(), &QMovie::frameChanged, this, [this] { update(); });
            // A hidden view only loads frame 0, so currentImage has something to paint; showEvent
            // starts the movie later.
            if (isVisible())
                m_movie->start();
            else
                m_movie->jumpToFrame(0);
            applyHeight();
            update();
            emit pictureChanged();
            return true;
        }
        // Fall through: show the first frame still.
    }

    dropMovie();
    m_still = first;
    applyHeight();
    update();
    emit pictureChanged();
    return true;
}

void BannerView::clear()
{
    dropMovie();
    m_still = QImage();
    applyHeight();
    update();
    emit pictureChanged();
}

void BannerView::setDefaultPicture(const QPixmap &picture)
{
    m_default = picture;
    update();
}

void BannerView::setFitHeightToPicture(bool fit)
{
    m_fitHeight = fit;
    applyHeight();
}

bool BannerView::hasPicture() const
{
    return !m_still.isNull();
}

bool BannerView::isAnimated() const
{
    return m_movie != nullptr;
}

QSize BannerView::pictureSize() const
{
    return m_still.size();
}

QImage BannerView::currentFrame() const
{
    if (m_movie) {
        const QImage frame = m_movie->currentImage();
        if (!frame.isNull())
            return frame;
    }
    if (!m_still.isNull())
        return m_still;
    return m_default.toImage();
}

QRect BannerView::pictureRect() const
{
    QSize natural = pictureSize();
    // Without a picture the default pixmap's size sets the aspect ratio.
    if (natural.isEmpty())
        natural = m_default.deviceIndependentSize().toSize();
    if (natural.isEmpty() || rect().isEmpty())
        return QRect();
    if (m_stretch)
        return rect();
    // An 800x200 picture in a 409x150 view scales to 409x102 and sits 24 pixels from the top.
    const QSize fitted = natural.scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                 fitted);
}

void BannerView::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

QSize BannerView::sizeHint() const
{
    // With height fitting the hint is the still picture's own size, 0x0 without one; otherwise a
    // fixed 409x100.
    if (m_fitHeight)
        return QSize(pictureSize().width(), pictureSize().height());
    return QSize(409, 100);
}

void BannerView::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    const QRect target = pictureRect();
    if (target.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Movie frame first, then the still, then the default pixmap, the same order currentFrame
    // uses.
    if (m_movie && !m_movie->currentImage().isNull())
        painter.drawImage(target, m_movie->currentImage());
    else if (!m_still.isNull())
        painter.drawImage(target, m_still);
    else
        painter.drawPixmap(target, m_default);
}

void BannerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Starts a new movie or resumes one paused by hideEvent.
    if (m_movie && m_movie->state() != QMovie::Running)
        m_movie->start();
}

void BannerView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A hidden banner does not keep decoding frames.
    if (m_movie && m_movie->state() == QMovie::Running)
        m_movie->setPaused(true);
}

void BannerView::dropMovie()
{
    if (m_movie) {
        // Disconnecting first keeps frame signals from reaching this view while the movie stops.
        m_movie->disconnect(this);
        m_movie->stop();
    }
    // The movie goes before the buffer it reads from.
    m_movie.reset();
    m_movieBuffer.reset();
}

void BannerView::applyHeight()
{
    if (!m_fitHeight)
        return;
    // While fitting, a view without a picture collapses to zero height.
    setFixedHeight(m_still.isNull() ? 0 : m_still.height());
    updateGeometry();
}

} // namespace orvan
