#pragma once

// The checks that "Gönder" makes before it asks for confirmation, in their
// order; the first that fails stops the order with its warning.

#include <QString>

namespace orvan {

struct SiparisPaneli
{
    bool seciliSatirVar = false;   // the basket holds a line with SEC = 1
    int teslimSecimi = -1;         // chosen delivery option, -1 none
    int kargoTuruSecimi = -1;      // chosen cargo type, -1 none
    int kargoFirmaSecimi = -1;     // combo entry; 0 is the blank entry, -1 none
};

enum class SiparisKontrolu {
    Tamam,
    ParcaYok,          // "Gönderilecek Parça Yok "
    TeslimYok,         // "Lütfen Teslim Durumu Seçiniz !"
    KargoTuruYok,      // "Lütfen Kargo Türünü Seçiniz !"
    KargoFirmasiYok    // "Lütfen Kargo  Seçiniz !"
};

SiparisKontrolu siparisKontrolEt(const SiparisPaneli &panel);

// The warning of a failed check (empty for Tamam).
QString siparisKontrolMesaji(SiparisKontrolu kontrol);

// "Gönder" on a basket whose last load failed: the lines shown may not be the
// server's, so nothing is sent until the basket has been loaded again.
QString sepetYuklenemediMesaji();

// An order sent, and sent again with its key, that never got a whole answer:
// whether it was saved is not known; neden is the last failure's text.
QString siparisBelirsizMesaji(const QString &neden);

} // namespace orvan
