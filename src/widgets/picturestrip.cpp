/*
 * Shows one picture in a Ticker with no spacing, restarting the scroll on every change and making
 * the strip as high as the picture.
 */
#include "picturestrip.h"
#include "sunucuresmi.h"

#include <QBuffer>

namespace orvan {

PictureStrip::PictureStrip(QWidget *parent)
    : Ticker(parent)
{
    setSpacing(0);
}

void PictureStrip::setPicture(const QImage &picture)
{
    stop();
    clear();
    m_picture = picture;
    if (!picture.isNull()) {
        addPicture(picture);
        start();
    }
    // Lets the layout read the new height from sizeHint, which goes back to 0 when the picture is
    // cleared.
    updateGeometry();
}

bool PictureStrip::setPictureData(const QByteArray &bytes)
{
    const QImage image = altBannerResmi(bytes);
    if (image.isNull())
        return false;
    setPicture(image);
    return true;
}

void PictureStrip::clearPicture()
{
    setPicture(QImage());
}

QSize PictureStrip::sizeHint() const
{
    return QSize(200, m_picture.isNull() ? 0 : m_picture.deviceIndependentSize().toSize()
                                                   .height());
}

} // namespace orvan
