/*
 * Shows, in a modal dialog, every order line of the session's customer for one stock.
 * TumSiparislerAc fills the dialog's public session, stock and cloned connection, applies the
 * column rules for the customer type, then loads with Getir. Only after a successful load does it
 * size and show the dialog; otherwise nothing appears. The grid uses the shared order-line setup
 * in the history view, with stretched column sections and Excel export.
 */
#include "account/tumsiparisler.h"

#include "account/hesapcagrilari.h"
#include "account/modalgosterim.h"
#include "account/siparissatirkolonlari.h"
#include "app/anapencerebaglami.h"
#include "app/pencereyukleme.h"
#include "server/serverconnection.h"
#include "server/servermethods.h"
#include "server/sonucbilgisi.h"
#include "widgets/grid.h"
#include "widgets/gridexport.h"
#include "widgets/gridheader.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace orvan {

Ttumsiparisler::Ttumsiparisler(QWidget *parent)
    : QDialog(parent)
    , m_grid(new Grid(this))
{
    setWindowTitle(QStringLiteral("Sipariş Hareketleri"));
    auto *duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 0);
    duzen->addWidget(m_grid, 1);
    auto *dugmeler = new QHBoxLayout;
    dugmeler->setContentsMargins(6, 6, 6, 6);
    auto *excel = new QPushButton(QStringLiteral("Excel Kaydet"), this);
    auto *kapat = new QPushButton(QStringLiteral("Kapat"), this);
    dugmeler->addStretch();
    dugmeler->addWidget(excel);
    dugmeler->addWidget(kapat);
    duzen->addLayout(dugmeler);
    excel->setAutoDefault(false);
    kapat->setAutoDefault(false);
    connect(kapat, &QPushButton::clicked, this, &QDialog::accept);
    connect(excel, &QPushButton::clicked, this, [this] { saveGridAsExcel(this, *m_grid); });

    siparisSatiriGridiHazirla(*m_grid, SiparisSatiriGorunumu::SiparisHareketleri);
    // The columns always share the grid's width.
    m_grid->header()->setSectionResizeMode(QHeaderView::Stretch);

    // The screen probe is a replaceable member. It falls back to the primary screen, and to a
    // fixed 1280×1024 rectangle when there is no screen at all.
    ekranAlani = [this] {
        const QScreen *ekran = screen() ? screen() : QGuiApplication::primaryScreen();
        return ekran ? ekran->geometry() : QRect(0, 0, 1280, 1024);
    };
}

Ttumsiparisler::~Ttumsiparisler() = default;

void Ttumsiparisler::kolonKurallariniUygula(int musteriTipi)
{
    // Types 1 and 2 show the otherwise hidden ELDEKI column; type 3 drops the status picture;
    // every other type keeps the view's defaults.
    if (musteriTipi == 1 || musteriTipi == 2)
        kolonuAc(*m_grid, QStringLiteral("ELDEKI"));
    if (musteriTipi == 3)
        kolonuKapat(*m_grid, QStringLiteral("DURUM"));
}

bool Ttumsiparisler::Getir()
{
    DataSet yeni;
    const int carino = bilgi ? bilgi->CARINO() : 0;
    const int stok = stokno;
    ServerConnection &baglanti = *bagim;
    const TSonucBilgisi *oturum = bilgi;
    // The customer number and stock are copied into the loader, while the connection and the new
    // dataset are captured by reference.
    const bool yuklendi = arkaPlandaYukle(parentWidget(), [&baglanti, &yeni, carino, stok] {
        acipTabloYukle(baglanti, [carino, stok](TServerMethods1Client &proxy) {
            return proxy.TumSiparislerVer(carino, stok);
        }, yeni);
    }, [oturum, carino] { return !oturum || oturum->CARINO() == carino; });
    if (!yuklendi)
        return false;
    // The grid is detached before bakiyesepet is replaced and attached again afterwards, so it is
    // never bound to the dataset while the assignment runs.
    m_grid->detach();
    bakiyesepet.assignFrom(std::move(yeni));
    m_grid->attach(&bakiyesepet);
    return true;
}

void Ttumsiparisler::Goster()
{
    const QRect ekran = ekranAlani();
    // Example: a 1920×1080 screen at the origin gives a window at (50, 50) of size 1820×930.
    setGeometry(ekran.left() + 50, ekran.top() + 50, ekran.width() - 100, ekran.height() - 150);
}

void TumSiparislerAc(AnaPencereBaglami &ana, int stokno)
{
    Ttumsiparisler pencere(ana.pencere());
    pencere.bilgi = &ana.sbilgi();
    pencere.stokno = stokno;
    pencere.bagim = ana.bagc().clone();
    pencere.kolonKurallariniUygula(ana.sbilgi().MusteriTipi());
    bool yuklendi = false;
    // Nothing is shown when hataRaporuyla reports a failure or when Getir returned false.
    if (!hataRaporuyla([&] { yuklendi = pencere.Getir(); }) || !yuklendi)
        return;
    pencere.Goster();
    modalGoster(pencere);
}

} // namespace orvan
