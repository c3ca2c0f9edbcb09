/*
 * A scroll area holds a label that shows a scaled copy of the image. ciz rebuilds that copy from
 * the viewport size and the slider value whenever the image, the slider or the widget size
 * changes. Left-button releases on the label or the viewport reach the event filter and become
 * tiklandi.
 */
#include "resimkutusu.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

namespace orvan {

ResimKutusu::ResimKutusu(QWidget *parent)
    : QWidget(parent)
    , m_alan(new QScrollArea(this))
    , m_etiket(new QLabel)
    , m_kaydirici(new QSlider(Qt::Horizontal, this))
{
    auto *duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 0);
    duzen->setSpacing(2);
    m_etiket->setAlignment(Qt::AlignCenter);
    m_etiket->setCursor(Qt::PointingHandCursor);
    m_etiket->installEventFilter(this);
    m_alan->setWidget(m_etiket);
    m_alan->setAlignment(Qt::AlignCenter);
    m_alan->setFrameShape(QFrame::NoFrame);
    m_alan->setFocusPolicy(Qt::NoFocus);
    m_alan->viewport()->installEventFilter(this);
    m_alan->viewport()->setCursor(Qt::PointingHandCursor);
    duzen->addWidget(m_alan, 1);

    // QSlider clamps values given to setYakinlik that fall outside 10 to 400.
    m_kaydirici->setRange(10, 400);
    m_kaydirici->setValue(100);
    m_kaydirici->setFocusPolicy(Qt::NoFocus);
    m_kaydirici->setToolTip(QStringLiteral("Yakınlaştır"));
    duzen->addWidget(m_kaydirici);
    // Also fires when setYakinlik changes the value, so every zoom change redraws.
    connect(m_kaydirici, &QSlider::valueChanged, this, [this] { ciz(); });
}

void ResimKutusu::setResim(const QImage &resim)
{
    m_resim = resim;
    ciz();
}

void ResimKutusu::setYakinlik(int yuzde)
{
    m_kaydirici->setValue(yuzde);
}

int ResimKutusu::yakinlik() const
{
    return m_kaydirici->value();
}

void ResimKutusu::ciz()
{
    if (m_resim.isNull()) {
        m_etiket->setPixmap(QPixmap());
        // With no picture, the label is still stretched over the viewport.
        m_etiket->resize(m_alan->viewport()->size());
        return;
    }
    QSize boy = m_resim.size();
    // The size that fits the viewport comes first, then the zoom: an 800x600 image in a 400x400
    // viewport gives 400x300, and at 150 it becomes 600x450.
    boy.scale(m_alan->viewport()->size(), Qt::KeepAspectRatio);
    boy = boy * (m_kaydirici->value() / 100.0);
    // Scaled in physical pixels and then tagged with the ratio, so at ratio 2 a 600x450 box holds
    // a 1200x900 pixmap and stays sharp.
    const qreal oran = devicePixelRatioF();
    QPixmap resim = QPixmap::fromImage(
        m_resim.scaled(boy * oran, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    resim.setDevicePixelRatio(oran);
    m_etiket->setPixmap(resim);
    // Never smaller than the viewport, so a small picture sits centred; scroll bars appear only
    // once boy grows past the viewport.
    m_etiket->resize(boy.expandedTo(m_alan->viewport()->size()));
}

void ResimKutusu::resizeEvent(QResizeEvent *olay)
{
    QWidget::resizeEvent(olay);
    ciz();
}

bool ResimKutusu::eventFilter(QObject *nesne, QEvent *olay)
{
    if (olay->type() == QEvent::MouseButtonRelease) {
        auto *fare = static_cast<QMouseEvent *>(olay);
        if (fare->button() == Qt::LeftButton) {
            emit tiklandi();
            // The left release is consumed so the label and viewport never see it; other buttons
            // and events go on as usual.
            return true;
        }
    }
    return QWidget::eventFilter(nesne, olay);
}

} // namespace orvan
