/*
 * Decides whether the order panel's state allows sending, and gives the warning text for each
 * failed check. It also builds the messages for a basket whose load failed and for an order whose
 * saving is unknown.
 */
#include "basket/siparisgonder.h"

namespace orvan {

SiparisKontrolu siparisKontrolEt(const SiparisPaneli &panel)
{
    // The checks run in this order, so a panel with neither a selected line nor a delivery choice
    // reports ParcaYok.
    if (!panel.seciliSatirVar)
        return SiparisKontrolu::ParcaYok;
    if (panel.teslimSecimi < 0)
        return SiparisKontrolu::TeslimYok;
    if (panel.kargoTuruSecimi < 0)
        return SiparisKontrolu::KargoTuruYok;
    // The firm needs index 1 or more: the blank entry 0 counts as no firm, just like -1.
    if (panel.kargoFirmaSecimi < 1)
        return SiparisKontrolu::KargoFirmasiYok;
    return SiparisKontrolu::Tamam;
}

QString siparisKontrolMesaji(SiparisKontrolu kontrol)
{
    switch (kontrol) {
    // Tamam leaves the switch and yields the empty string below.
    case SiparisKontrolu::Tamam:
        break;
    case SiparisKontrolu::ParcaYok:
        return QStringLiteral("Gönderilecek Parça Yok ");
    case SiparisKontrolu::TeslimYok:
        return QStringLiteral("Lütfen Teslim Durumu Seçiniz !");
    case SiparisKontrolu::KargoTuruYok:
        return QStringLiteral("Lütfen Kargo Türünü Seçiniz !");
    case SiparisKontrolu::KargoFirmasiYok:
        return QStringLiteral("Lütfen Kargo  Seçiniz !");
    }
    return QString();
}

QString sepetYuklenemediMesaji()
{
    return QStringLiteral("Sepet sunucudan yüklenemedi; gösterilen satırlar güncel olmayabilir. "
                          "Lütfen sepeti yeniden açıp tekrar deneyiniz.");
}

QString siparisBelirsizMesaji(const QString &neden)
{
    // The last failure's text fills %1, inside the parentheses.
    return QStringLiteral("Siparişin kaydedilip kaydedilmediği sunucudan öğrenilemedi (%1). "
                          "Lütfen Önceki Siparişler sayfasından kontrol ediniz.")
        .arg(neden);
}

} // namespace orvan
