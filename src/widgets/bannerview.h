#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <memory>

class QBuffer;
class QMovie;

namespace orvan {

// An animated picture area: shows a picture given as bytes. A GIF with several frames
// plays (QMovie); a single-frame GIF, a JPEG or a PNG stands still. The picture is
// scaled to fit the area keeping its proportions and centred, or, stretched, fills
// the whole area.
//
// Bytes that are not a picture are refused and the area keeps what it showed. Until a
// picture is loaded (and after clear()) the default picture is shown, if one is set.
class BannerView : public QWidget
{
    Q_OBJECT

public:
    explicit BannerView(QWidget *parent = nullptr);
    ~BannerView() override;

    // Loads a picture; false, with nothing changed, when the bytes cannot be decoded.
    bool setPictureData(const QByteArray &bytes);
    // Back to the default picture (or to nothing).
    void clear();

    void setDefaultPicture(const QPixmap &picture);
    QPixmap defaultPicture() const { return m_default; }

    // The strip under the header takes the height of its picture and is 0 pixels high
    // without one; the header area keeps the size its layout gives it.
    void setFitHeightToPicture(bool fit);
    bool fitHeightToPicture() const { return m_fitHeight; }

    // The picture fills the whole area, whatever its proportions (the header box).
    void setStretch(bool stretch);
    bool stretch() const { return m_stretch; }

    bool hasPicture() const;       // a loaded picture (not the default)
    bool isAnimated() const;       // the loaded picture plays
    QSize pictureSize() const;     // natural size of the loaded picture
    QImage currentFrame() const;   // the frame on show (the default if none is loaded)

    // Where the picture is drawn for the current widget size.
    QRect pictureRect() const;

    QSize sizeHint() const override;

signals:
    void pictureChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void dropMovie();
    void applyHeight();

    QImage m_still;
    std::unique_ptr<QBuffer> m_movieBuffer;
    std::unique_ptr<QMovie> m_movie;
    QPixmap m_default;
    bool m_fitHeight = false;
    bool m_stretch = false;
};

} // namespace orvan
