/*
 * Builds the bottom panel of the order windows as one horizontal row. From left to right it holds
 * a form of five order-information labels, the customer's and the order-taker's notes as read-only
 * boxes, a form of five right-aligned totals with a bold grand total, and a column of the two
 * buttons. The labels, boxes and buttons are public members: the owning window fills them through
 * toplamlariYaz and dipYaz and connects the buttons itself, because the panel connects no signals.
 */
#include "account/siparisaltpaneli.h"

#include "account/siparistoplami.h"
#include "server/siparisdipayrinti.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvan {

namespace {

// Every value label gets plain text, vertical centring and a 120-pixel floor, so an empty value
// still holds its column's width. The totals pass right alignment; the information rows keep the
// left default.
QLabel *degerEtiketi(QWidget *sahip, Qt::Alignment hiza = Qt::AlignLeft)
{
    auto *etiket = new QLabel(sahip);
    etiket->setTextFormat(Qt::PlainText);   // ampersands shown as they are
    etiket->setAlignment(hiza | Qt::AlignVCenter);
    etiket->setMinimumWidth(120);
    return etiket;
}

// Each note's height is held between 60 and 130 pixels, so a long note scrolls inside its box
// instead of making the panel taller.
QPlainTextEdit *notKutusu(QWidget *sahip)
{
    auto *kutu = new QPlainTextEdit(sahip);
    kutu->setReadOnly(true);
    kutu->setMinimumHeight(60);
    kutu->setMaximumHeight(130);
    return kutu;
}

} // namespace

SiparisAltPaneli::SiparisAltPaneli(QWidget *parent)
    : QWidget(parent)
{
    // The lines above get the height; the panel keeps what its rows need.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *duzen = new QHBoxLayout(this);
    duzen->setContentsMargins(4, 4, 4, 4);

    auto *bilgiler = new QGroupBox(QStringLiteral("Sipariş Bilgileri"), this);
    auto *bilgiDuzeni = new QFormLayout(bilgiler);
    _sipdurun = degerEtiketi(bilgiler);
    _teslimcinsi = degerEtiketi(bilgiler);
    _kargocinsi = degerEtiketi(bilgiler);
    _kargo = degerEtiketi(bilgiler);
    _veren = degerEtiketi(bilgiler);
    bilgiDuzeni->addRow(QStringLiteral("Sipariş Durumu:"), _sipdurun);
    bilgiDuzeni->addRow(QStringLiteral("Teslim Cinsi:"), _teslimcinsi);
    bilgiDuzeni->addRow(QStringLiteral("Kargo Cinsi:"), _kargocinsi);
    bilgiDuzeni->addRow(QStringLiteral("Kargo:"), _kargo);
    bilgiDuzeni->addRow(QStringLiteral("Veren:"), _veren);
    duzen->addWidget(bilgiler);

    auto *sizinKutu = new QGroupBox(QStringLiteral("Mesajınız:"), this);
    _sizin = notKutusu(sizinKutu);
    (new QVBoxLayout(sizinKutu))->addWidget(_sizin);
    auto *bizimKutu = new QGroupBox(QStringLiteral("Siparişi Alanın Notu:"), this);
    _bizim = notKutusu(bizimKutu);
    (new QVBoxLayout(bizimKutu))->addWidget(_bizim);
    // Stretch factor 1 on both note boxes splits the remaining width between them in equal halves.
    // The information and totals groups, added without stretch, keep their preferred widths.
    duzen->addWidget(sizinKutu, 1);
    duzen->addWidget(bizimKutu, 1);

    auto *tutar = new QGroupBox(QStringLiteral("Tutar"), this);
    auto *tutarDuzeni = new QFormLayout(tutar);
    aratoplaml = degerEtiketi(tutar, Qt::AlignRight);
    indiriml = degerEtiketi(tutar, Qt::AlignRight);
    nettutarl = degerEtiketi(tutar, Qt::AlignRight);
    vergil = degerEtiketi(tutar, Qt::AlignRight);
    geneltoplaml = degerEtiketi(tutar, Qt::AlignRight);
    // The same bold font is set on the grand total's value and on its own caption label. That is
    // why this row is added as two widgets rather than with a text caption like the other four.
    QFont kalin = geneltoplaml->font();
    kalin.setBold(true);
    geneltoplaml->setFont(kalin);
    auto *genelBaslik = new QLabel(QStringLiteral("Genel Toplam:"), tutar);
    genelBaslik->setFont(kalin);
    tutarDuzeni->addRow(QStringLiteral("Toplam:"), aratoplaml);
    tutarDuzeni->addRow(QStringLiteral("İndirim Toplam:"), indiriml);
    tutarDuzeni->addRow(QStringLiteral("Ara Toplam:"), nettutarl);
    tutarDuzeni->addRow(QStringLiteral("Vergi:"), vergil);
    tutarDuzeni->addRow(genelBaslik, geneltoplaml);
    duzen->addWidget(tutar);

    auto *dugmeler = new QVBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Kapat"), this);
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), this);
    // Enter in the grid is the grid's (incremental search), not a button's.
    for (QPushButton *dugme : {Button1, Button2}) {
        dugme->setMinimumHeight(40);
        dugme->setAutoDefault(false);
    }
    dugmeler->addWidget(Button1);
    dugmeler->addWidget(Button2);
    // The stretch under the two buttons keeps them at the top of their column however tall the
    // panel grows.
    dugmeler->addStretch();
    duzen->addLayout(dugmeler);
}

// The texts arrive already formatted by siparisToplamMetinleri; the panel only places them. Note
// that araToplam, the net total, goes to nettutarl under "Ara Toplam:".
void SiparisAltPaneli::toplamlariYaz(const SiparisToplamMetinleri &m)
{
    aratoplaml->setText(m.toplam);
    indiriml->setText(m.indirim);
    nettutarl->setText(m.araToplam);
    vergil->setText(m.vergi);
    geneltoplaml->setText(m.genelToplam);
}

void SiparisAltPaneli::dipYaz(const TSiparisDipAyrinti &dip, bool saticiNotuEkle)
{
    _sipdurun->setText(dip.Durumu());
    _teslimcinsi->setText(dip.TeslimCinsi());
    _kargocinsi->setText(dip.KargoCinsi());
    _kargo->setText(dip.Kargo());
    _veren->setText(dip.Veren());
    _sizin->setPlainText(dip.SizinMesaj());
    // With saticiNotuEkle set, alaninNotuMetni appends the salesperson's note under a separator.
    // Without it, BizimMesaj is shown alone even when a salesperson's note exists.
    _bizim->setPlainText(saticiNotuEkle ? alaninNotuMetni(dip.BizimMesaj(), dip.SaticiNotu())
                                        : dip.BizimMesaj());
}

} // namespace orvan
