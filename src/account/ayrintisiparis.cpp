/*
 * Shows one order's lines, footer and totals in a modal dialog. siparisAyrintisiniAc builds the
 * window, fetches the lines (SiparisSatirlariAl) and the footer (SiparisDipAl) into its public
 * sepet and asagi on a pool thread, then attaches the grid and calls SepetHesapla. SepetHesapla
 * writes the totals and hands on to DipGoster, which writes the footer and sizes the window from
 * ekranAlani. While the window is open, a resize of the grid re-spreads its column widths, and the
 * second panel button saves the grid through saveGridAsExcel.
 */
#include "account/ayrintisiparis.h"

#include "account/hesapcagrilari.h"
#include "account/modalgosterim.h"
#include "account/siparisaltpaneli.h"
#include "account/siparissatirkolonlari.h"
#include "account/siparistoplami.h"
#include "app/pencereyukleme.h"
#include "server/baglan.h"
#include "server/serverconnection.h"
#include "server/servermethods.h"
#include "widgets/grid.h"
#include "widgets/gridexport.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace orvan {

Tayrinti_siparis::Tayrinti_siparis(QWidget *parent)
    : QDialog(parent)
    , m_grid(new Grid(this))
    , m_alt(new SiparisAltPaneli(this))
{
    setWindowTitle(QStringLiteral("Sipariş Ayrıntısı"));
    // Zero margins with the grid at stretch 1, so the grid takes all spare height and the footer
    // panel keeps its natural height.
    auto *duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 0);
    duzen->addWidget(m_grid, 1);
    duzen->addWidget(m_alt);

    siparisSatiriGridiHazirla(*m_grid, SiparisSatiriGorunumu::SiparisAyrintisi);
    // The dialog watches the grid's own resize events (see eventFilter) so the column widths
    // follow the grid's width.
    m_grid->installEventFilter(this);

    connect(m_alt->Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_alt->Button2, &QPushButton::clicked, this, &Tayrinti_siparis::Button2Click);

    // Uses the owner's screen, else the primary screen; with no screen at all, a fixed 1280×1024
    // area keeps the size rule working.
    ekranAlani = [this] {
        const QScreen *ekran = parentWidget() && parentWidget()->screen()
            ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        return ekran ? ekran->geometry() : QRect(0, 0, 1280, 1024);
    };
}

Tayrinti_siparis::~Tayrinti_siparis() = default;

void Tayrinti_siparis::SepetHesapla()
{
    // The batch brackets the totals pass so the grid does not redraw part-way through it.
    m_grid->beginBatch();
    const SiparisToplamlari toplamlar = orvan::SepetHesapla(sepet);
    m_alt->toplamlariYaz(siparisToplamMetinleri(toplamlar));
    m_grid->endBatch();
    DipGoster();
}

void Tayrinti_siparis::DipGoster()
{
    m_alt->dipYaz(asagi, true);
    pencereyiBoyutla();
}

void Tayrinti_siparis::pencereyiBoyutla()
{
    // Left edge 50 on a full-width owner: the window is centred on its owner when
    // it is shown.
    const QRect ekran = ekranAlani();
    // For example, a 1920×1080 screen gives a 1820×930 window.
    resize(ekran.width() - 100, ekran.height() - 150);
}

void Tayrinti_siparis::Button2Click()
{
    saveGridAsExcel(this, *m_grid);
}

bool Tayrinti_siparis::eventFilter(QObject *nesne, QEvent *olay)
{
    if (nesne == m_grid && olay->type() == QEvent::Resize) {
        m_grid->beginBatch();
        m_grid->applyProportionalWidths(m_grid->width());
        m_grid->endBatch();
    }
    // The event is never swallowed: the grid still handles its own resize.
    return QDialog::eventFilter(nesne, olay);
}

void SiparisSatirlariAl(ServerConnection &baglanti, int carino, DataSet &hedef, int idno)
{
    baglanipTabloYukle(baglanti, [carino, idno](TServerMethods1Client &proxy) {
        return proxy.SiparisAyrintisi2(carino, idno);
    }, hedef);
}

void SiparisDipAl(ServerConnection &baglanti, TSiparisDipAyrinti &hedef, int idno)
{
    // The footer is reset first, so a failed connection or an empty answer leaves an empty footer
    // rather than an earlier order's.
    hedef = TSiparisDipAyrinti();
    if (!Baglan(baglanti, true))
        return;
    BaglantiKapatici kapatici(baglanti);
    TServerMethods1Client proxy(baglanti);
    // The footer is copied only when the proxy returns one; the customer argument is 0 here.
    if (const TSiparisDipAyrinti *dip = proxy.SiparisAytintisiDip(0, idno))
        hedef.Kopyala(*dip);
}

void siparisAyrintisiniAc(QWidget *sahip, ServerConnection &baglanti, int carino, int idno)
{
    Tayrinti_siparis pencere(sahip);
    hataRaporuyla([&] {
        // The lines and the footer arrive on a clone of the connection, on a pool
        // thread, while the window is not attached to them yet.
        const std::shared_ptr<ServerConnection> klon = baglanti.clone();
        // When the background load reports false, the function returns without attaching or
        // showing the window.
        if (!arkaPlandaYukle(sahip, [&] {
                SiparisSatirlariAl(*klon, carino, pencere.sepet, idno);
                SiparisDipAl(*klon, pencere.asagi, idno);
            }))
            return;
        // The grid is attached only after the pool thread has finished filling sepet, so the view
        // never reads the dataset while it is being written.
        pencere.cxGrid2()->attach(&pencere.sepet);
        pencere.SepetHesapla();
        modalGoster(pencere);
    });
}

} // namespace orvan
