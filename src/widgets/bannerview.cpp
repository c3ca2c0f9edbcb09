#include "bannerview.h"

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

    // Decode the first frame up front: broken bytes are refused before anything of the
    // current picture is touched.
    QByteArray probeBytes = bytes;
    QBuffer probe(&probeBytes);
    if (!probe.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&probe);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    const bool animation = reader.supportsAnimation() && reader.imageCount() != 1;
    const QImage first = reader.read();
    if (first.isNull())
        return false;

    if (animation) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(bytes);
        buffer->open(QIODevice::ReadOnly);
        auto movie = std::make_unique<QMovie>(buffer.get(), format);
        movie->setCacheMode(QMovie::CacheAll);
        if (movie->isValid()) {
            dropMovie();
            m_still = first;
            m_movieBuffer = std::move(buffer);
            m_movie = std::move(movie);
            connect(m_movie.get(), &QMovie::frameChanged, this, [this] { update(); });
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
    if (natural.isEmpty())
        natural = m_default.deviceIndependentSize().toSize();
    if (natural.isEmpty() || rect().isEmpty())
        return QRect();
    if (m_stretch)
        return rect();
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
        m_movie->disconnect(this);
        m_movie->stop();
    }
    m_movie.reset();
    m_movieBuffer.reset();
}

void BannerView::applyHeight()
{
    if (!m_fitHeight)
        return;
    setFixedHeight(m_still.isNull() ? 0 : m_still.height());
    updateGeometry();
}

} // namespace orvan
