#include "account/bakiyelersayfasi.h"

#include "account/bakiyesiparisler.h"
#include "account/hesapcagrilari.h"
#include "account/siparisaltpaneli.h"
#include "app/anapencerebaglami.h"
#include "server/sonucbilgisi.h"

#include <QHideEvent>
#include <QPushButton>

namespace orvan {

BakiyelerSayfasi::BakiyelerSayfasi(AnaPencereBaglami *baglam, QWidget *parent)
    : QWidget(parent)
    , m_baglam(baglam)
{
}

void BakiyelerSayfasi::sayfaGosterildi()
{
    sayfaGizlendi();
    const QPointer<Tbakiyesiparisler> pencere = new Tbakiyesiparisler(this);
    pencere->bagim = &m_baglam->bagc();
    pencere->bilgi = &m_baglam->sbilgi();
    pencere->kolonKurallariniUygula(BakiyeAcilisi::SekmeSayfasi,
                                    m_baglam->sbilgi().MusteriTipi());
    pencere->setWindowFlags(Qt::Widget);   // no border: a part of the page
    pencere->alt()->Button1->hide();
    pencere->setGeometry(0, 0, width(), height());
    // Kept while it loads, so that leaving the page meanwhile frees it and its
    // load is dropped.
    m_pencere = pencere;
    bool yuklendi = false;
    if (!hataRaporuyla([&] { yuklendi = pencere->BakiyeAlalim(); }) || !yuklendi) {
        if (pencere && m_pencere == pencere)
            sayfaGizlendi();
        return;
    }
    pencere->show();
    pencere->setGeometry(0, 0, width(), height());
}

void BakiyelerSayfasi::sayfaGizlendi()
{
    delete m_pencere.data();
    m_pencere = nullptr;
}

void BakiyelerSayfasi::hideEvent(QHideEvent *event)
{
    // Another tab became current (a minimised window keeps its page).
    if (!event->spontaneous())
        sayfaGizlendi();
    QWidget::hideEvent(event);
}

void BakiyelerSayfasi::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_pencere)
        m_pencere->setGeometry(0, 0, width(), height());
}

} // namespace orvan
