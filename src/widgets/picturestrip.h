#pragma once

#include "ticker.h"

namespace orvan {

// The scrolling picture strip at the bottom of the main window: one picture that moves
// across the window from right to left, pass after pass. Hidden and 0 pixels high
// until a picture is set; setPicture() makes it as high as the picture.
class PictureStrip : public Ticker
{
    Q_OBJECT

public:
    explicit PictureStrip(QWidget *parent = nullptr);

    // Replaces the picture and starts scrolling it. A null picture clears the strip.
    void setPicture(const QImage &picture);
    // Loads the picture from the bottom banner's bytes (BMP, GIF, JPEG or PNG of a
    // sound size, see altBannerResmi); false, and nothing changed, when the bytes
    // are not such a picture.
    bool setPictureData(const QByteArray &bytes);
    QImage picture() const { return m_picture; }
    void clearPicture();

    QSize sizeHint() const override;

private:
    QImage m_picture;
};

} // namespace orvan
