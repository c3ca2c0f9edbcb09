/*
 * Runs the stock search of the main window's search box and shows the result in a grid. Text
 * entering the box is folded through aramaHarfleri and aramaKutusuMetni. aramaBaslat disables the
 * search controls, detaches the grid and runs StokListesiGetir on a cloned connection; the
 * completion hands the rows to aramaBitir, or drops them in eskiAramayiBirak when the chosen
 * customer changed meanwhile. m_aramada guards the entry points while a search runs, and
 * StokKolonlariDuzenle switches between wide and narrow price layouts on resize and after each
 * search.
 */
#include "stoklistesisayfasi.h"

#include "app/anapencerebaglami.h"
#include "app/mesajkutusu.h"
#include "app/moneyformat.h"
#include "app/theme.h"
#include "aramafiltresi.h"
#include "server/await.h"
#include "server/baglan.h"
#include "server/resultcopy.h"
#include "server/serverconnection.h"
#include "server/servermethods.h"
#include "server/sonucbilgisi.h"
#include "stokkolonlari.h"
#include "stoksatiriacici.h"
#include "widgets/grid.h"
#include "widgets/gridtableview.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include <memory>

namespace orvan {

namespace {

// Page title; after a search it reads the record count, an equals sign and this name, such as
// "37=Stok Listesi".
const QString sayfaAdi = QStringLiteral("Stok Listesi");

// What the work and the completion of one search share.
struct AramaDurumu
{
    std::unique_ptr<ServerConnection> klon;
    // Copy of the session taken when the search starts; its CARINO is compared with the current
    // one at completion.
    TSonucBilgisi oturum;
    QString metin;
    DataSet sonuc;
    bool hata = false;
};

// StokListesiGetir, on a pool thread: the search on its own connection, the
// result into a fresh dataset. Returns true when the search failed.
bool StokListesiGetir(AramaDurumu &d)
{
    // A std::exception from connecting, the proxy call or unpacking is reported as a failed
    // search.
    try {
        if (!Baglan(*d.klon, false))
            return true;
        {
            TServerMethods1Client proxy(*d.klon);
            const QByteArray paket = proxy.StokAraGetirOrvan(d.metin, d.oturum.kopyasi());
            assignDataPacket(paket, d.sonuc);
        }
        FloatBicimle(d.sonuc);
        d.klon->close();
        return false;
    } catch (const std::exception &) {
        d.klon->close();
        return true;
    }
}

} // namespace

StokListesiSayfasi::StokListesiSayfasi(AnaPencereBaglami *baglam, QWidget *parent)
    : QWidget(parent)
    , m_baglam(baglam)
    , m_kutu(baglam->aramaKutusu())
    , m_grid(new Grid(this))
{
    auto *duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 0);
    duzen->addWidget(m_grid);

    // Starts with the full stock-list column set; rolDuzeniUygula narrows it by role.
    m_grid->setColumns(stokKolonlari());
    QFont yazi(arialFamily());
    yazi.setPixelSize(13);
    m_grid->setGridFont(yazi);
    m_grid->setHeaderHeight(40);
    m_grid->setRowIndicator(true, 5, Grid::indicatorColor());
    m_grid->setGridLineColor(Qt::white);
    m_grid->setFilterButtons(true);
    m_grid->setIncrementalSearch(true);
    m_grid->setFooterVisible(true);
    m_grid->setFooterCount(QStringLiteral("OEM1"));
    m_grid->setRowHeight(60);
    m_grid->installEventFilter(this);

    m_popstok = new QMenu(this);
    m_popstok->addAction(QStringLiteral("Sepete Ekle"), this,
                         &StokListesiSayfasi::sepeteEkleTikla);
    m_popstok->addSeparator();
    m_bakiyeEylemi = m_popstok->addAction(QStringLiteral("Sipariş Bakiyeleriniz"));
    m_bakiyeEylemi->setEnabled(false);
    m_popstok->addSeparator();
    m_popstok->addAction(QStringLiteral("Siparişleri Göster"), this,
                         &StokListesiSayfasi::siparisleriGosterTikla);
    m_grid->setContextMenu(m_popstok);
    // STOK_STOKNO is the key field, the same one the menu actions and double click read from the
    // focused row.
    m_grid->setKeyField(QStringLiteral("STOK_STOKNO"));
    connect(m_grid, &Grid::rowDoubleClicked, this, [this] { sepeteEkleTikla(); });

    aramaKutusunuHazirla();
    StokKolonlariDuzenle();
}

StokListesiSayfasi::~StokListesiSayfasi()
{
    if (m_kutu)
        m_kutu->removeEventFilter(this);
}

void StokListesiSayfasi::aramaKutusunuHazirla()
{
    if (!m_kutu)
        return;
    m_kutu->installEventFilter(this);
    connect(m_kutu, &QLineEdit::returnPressed, this, &StokListesiSayfasi::aramaBaslat);
    // Pasted text is forced to upper case too (the key filter has already
    // handled typed letters).
    connect(m_kutu, &QLineEdit::textEdited, this, [this](const QString &metin) {
        // setText does not emit textEdited, so replacing the text does not call this lambda again;
        // the cursor is restored because setText moves it to the end.
        const QString buyuk = aramaKutusuMetni(metin);
        if (buyuk != metin) {
            const int imlec = m_kutu->cursorPosition();
            m_kutu->setText(buyuk);
            m_kutu->setCursorPosition(imlec);
        }
    });
}

void StokListesiSayfasi::aramaDugmeleriniBagla(QAbstractButton *ara, QAbstractButton *temizle)
{
    m_ara = ara;
    m_temizle = temizle;
    if (ara)
        connect(ara, &QAbstractButton::clicked, this, &StokListesiSayfasi::aramaBaslat);
    if (temizle)
        connect(temizle, &QAbstractButton::clicked, this, &StokListesiSayfasi::temizle);
}

void StokListesiSayfasi::sayfaGosterildi()
{
}

void StokListesiSayfasi::rolDuzeniUygula(int musteriTipi)
{
    rolKolonlariniUygula(*m_grid, StokListesiTuru::StokListesi, musteriTipi);
    StokKolonlariDuzenle();
}

bool StokListesiSayfasi::eventFilter(QObject *nesne, QEvent *olay)
{
    if (nesne == m_kutu && olay->type() == QEvent::KeyPress) {
        // The key filter: Turkish letters become plain Latin capitals before
        // the box sees them.
        auto *tus = static_cast<QKeyEvent *>(olay);
        const QString metin = tus->text();
        // Only printable text is rewritten, so Enter, arrows and shortcuts reach the box
        // unchanged.
        if (!metin.isEmpty() && metin.at(0).isPrint()) {
            const QString yeni = aramaKutusuMetni(aramaHarfleri(metin));
            if (yeni != metin) {
                // The original key is swallowed and a copy with the folded text and the same key,
                // modifiers and repeat data is delivered to the box at once.
                QKeyEvent yerine(QEvent::KeyPress, tus->key(), tus->modifiers(), yeni,
                                 tus->isAutoRepeat(), ushort(tus->count()));
                QCoreApplication::sendEvent(m_kutu, &yerine);
                return true;
            }
        }
    }
    if (nesne == m_kutu && olay->type() == QEvent::InputMethod) {
        // Letters from dead keys, compose or an input method arrive as a commit,
        // not as a key: the same filter applies to them.
        auto *giris = static_cast<QInputMethodEvent *>(olay);
        const QString metin = giris->commitString();
        const QString yeni = aramaKutusuMetni(aramaHarfleri(metin));
        if (!metin.isEmpty() && yeni != metin) {
            // Preedit text, attributes and the replacement range stay as they came; only the
            // committed string is folded.
            QInputMethodEvent yerine(giris->preeditString(), giris->attributes());
            yerine.setCommitString(yeni, giris->replacementStart(),
                                   giris->replacementLength());
            QCoreApplication::sendEvent(m_kutu, &yerine);
            return true;
        }
    }
    // While a search runs the grid is detached and resizes cause no relayout; aramaBitir lays the
    // columns out again when the result arrives.
    if (nesne == m_grid && olay->type() == QEvent::Resize && !m_aramada)
        StokKolonlariDuzenle();
    return QWidget::eventFilter(nesne, olay);
}

void StokListesiSayfasi::aramaDugmeleriniEtkinlestir(bool etkin)
{
    if (m_kutu)
        m_kutu->setEnabled(etkin);
    if (m_ara)
        m_ara->setEnabled(etkin);
    if (m_temizle)
        m_temizle->setEnabled(etkin);
}

void StokListesiSayfasi::aramaBaslat()
{
    // A second search never starts while one runs, and none starts without an enabled box.
    if (m_aramada || !m_kutu || !m_kutu->isEnabled())
        return;
    m_baglam->sayfaGoster(Sayfa::StokListesi);
    const QString metin = m_kutu->text();
    // A text refused by aramaYeterli only shows the warning; the list, the controls and the flag
    // stay as they were.
    if (!aramaYeterli(metin)) {
        MesajKutusu(aramaKisaUyarisi(), MesajTipi::Uyari, DugmeTamam, 0, DugmeTamam);
        return;
    }

    // From here to completion the flag is set, the box and buttons are disabled and the grid lets
    // go of m_stok; aramaBitir and eskiAramayiBirak undo all three.
    m_aramada = true;
    aramaDugmeleriniEtkinlestir(false);
    m_baglam->mesgulGoster(Sayfa::StokListesi, true);
    m_grid->detach();
    m_grid->clearFilters();

    auto durum = std::make_shared<AramaDurumu>();
    durum->klon = m_baglam->bagc().clone();
    durum->oturum.Kopyala(m_baglam->sbilgi());
    durum->metin = metin;   // as typed: the server gets the spaces too
    // If the page is destroyed before completion, the continuation returns without touching it.
    QPointer<StokListesiSayfasi> self(this);
    Async([durum] { durum->hata = StokListesiGetir(*durum); })->Await([self, durum] {
        if (!self)
            return;
        // A search started for the previous customer carries that customer's
        // prices: its rows never reach the list of the customer chosen since.
        if (durum->oturum.CARINO() != self->m_baglam->sbilgi().CARINO())
            self->eskiAramayiBirak();
        else
            self->aramaBitir(durum->hata, std::move(durum->sonuc));
    });
}

void StokListesiSayfasi::aramaBitir(bool hata, DataSet &&sonuc)
{
    m_aramada = false;
    aramaDugmeleriniEtkinlestir(true);
    // A failed search empties an active list instead of keeping the previous result.
    if (!hata)
        m_stok.assignFrom(std::move(sonuc));
    else if (m_stok.isActive())
        m_stok.clearRecords();
    m_grid->attach(&m_stok);
    StokKolonlariDuzenle();
    if (m_kutu) {
        m_kutu->selectAll();
        m_kutu->setFocus();
    }
    m_baglam->mesgulGoster(Sayfa::StokListesi, false);
    if (!hata) {
        m_baglam->sayfaBasligiYaz(Sayfa::StokListesi,
                                  QString::number(m_stok.recordCount()) + QLatin1Char('=')
                                      + sayfaAdi);
    } else {
        m_baglam->sayfaBasligiYaz(Sayfa::StokListesi, sayfaAdi);
        MesajKutusu(baglantiKurulamiyorMesaji(), MesajTipi::Hata, DugmeTamam, 0, DugmeTamam);
    }
    emit aramaBitti(hata);
}

// Unlike aramaBitir it sets no title, does no relayout and shows no message; the signal reports no
// failure.
void StokListesiSayfasi::eskiAramayiBirak()
{
    m_aramada = false;
    aramaDugmeleriniEtkinlestir(true);
    if (m_stok.isActive())
        m_stok.clearRecords();
    m_grid->attach(&m_stok);
    m_baglam->mesgulGoster(Sayfa::StokListesi, false);
    emit aramaBitti(false);
}

// During a search the box is disabled, so the call returns before changing the text.
void StokListesiSayfasi::stokAra(const QString &metin)
{
    if (!m_kutu || !m_kutu->isEnabled())
        return;
    m_kutu->setText(aramaKutusuMetni(metin));
    aramaBaslat();
}

void StokListesiSayfasi::temizle()
{
    if (m_aramada || !m_kutu || !m_kutu->isEnabled())
        return;
    // The title goes back to the plain page name only when the dataset was active.
    if (m_stok.isActive()) {
        m_grid->beginBatch();
        m_stok.clearRecords();
        m_grid->endBatch();
        m_baglam->sayfaBasligiYaz(Sayfa::StokListesi, sayfaAdi);
    }
    m_baglam->sayfaGoster(Sayfa::StokListesi);
    m_grid->clearFilters();
    m_kutu->clear();
    m_kutu->selectAll();
    m_kutu->setFocus();
}

void StokListesiSayfasi::StokKolonlariDuzenle()
{
    const QString fiyatBilgisi = fiyatBilgisiBasligi();
    // The width of the top-level window decides, not that of the grid.
    m_genis = window()->width() > genisDuzenSiniri;
    m_grid->beginBatch();
    m_grid->setColumnVisible(QStringLiteral("KDVDAHIL"), false);
    // A window of 1153 pixels gets separate NETFIYAT and LISTEFIYAT1 columns at 60 pixel rows,
    // leaving KAMPFIYAT as it was; at 1152 or less those three are hidden and Fiyat Bilgisi shows
    // in 100 pixel rows.
    if (m_genis) {
        m_grid->setColumnVisible(QStringLiteral("NETFIYAT"), true);
        m_grid->setColumnVisible(QStringLiteral("LISTEFIYAT1"), true);
        m_grid->setColumnVisible(fiyatBilgisi, false);
        m_grid->setRowHeight(60);
    } else {
        for (const char *alan : {"NETFIYAT", "KAMPFIYAT", "LISTEFIYAT1"})
            m_grid->setColumnVisible(QLatin1String(alan), false);
        m_grid->setColumnVisible(fiyatBilgisi, true);
        m_grid->setRowHeight(100);
    }
    m_grid->applyProportionalWidths(m_grid->width());
    if (!m_genis) {
        // The fixed 150 pixels for Fiyat Bilgisi come after the proportional widths so those do
        // not overwrite them.
        m_grid->setColumnWidth(fiyatBilgisi, 150);
        m_grid->setRowHeight(100);
    }
    m_grid->endBatch();
}

void StokListesiSayfasi::sepeteEkleTikla()
{
    // Nothing opens while a search runs or when no row has the focus.
    if (m_aramada || m_grid->focusedRecord() < 0)
        return;
    const QVariant stokno = m_grid->focusedValue(QStringLiteral("STOK_STOKNO"));
    if (!stokno.isValid())
        return;
    stokSatiriniAc(*m_baglam, m_stok, SatirKaynagi::StokListesi, stokno.toInt());
}

void StokListesiSayfasi::siparisleriGosterTikla()
{
    if (m_aramada || m_grid->focusedRecord() < 0)
        return;
    const QVariant stokno = m_grid->focusedValue(QStringLiteral("STOK_STOKNO"));
    // siparisleriGoster is wired from outside; while it is unset the command does nothing.
    if (stokno.isValid() && siparisleriGoster)
        siparisleriGoster(stokno.toInt());
}

} // namespace orvan
