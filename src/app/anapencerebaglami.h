#pragma once

// What the main window offers its pages and the dialogs they open: the session
// record, the main connection, tab captions, busy animations, the search box and
// the few actions that cross from one page to another. Pages and dialogs depend
// on this interface only, so they are built and tested without the main window.

#include "app/sepetsurumu.h"

#include <QString>

class QLineEdit;
class QWidget;

namespace orvan {

class DataSet;
class ServerConnection;
class TSonucBilgisi;

// The pages of the main window, in tab order.
enum class Sayfa {
    StokListesi,        // "Stok Listesi"
    Sepet,              // "Sepet"
    OncekiSiparisler,   // "Önceki Siparişler"
    CariEkstre,         // "Cari Ekstre"
    YeniStoklar,        // "Yeni Stoklar"
    KampanyaliStoklar,  // "Kampanyalı Stoklar"
    Duyurular,          // "Duyurular"
    Bakiyeler,          // "Bakiyeler"
    SanalPos            // "Sanal Pos"
};
constexpr int sayfaSayisi = 9;

class AnaPencereBaglami
{
public:
    virtual ~AnaPencereBaglami() = default;

    // The one session record of the process (`sbilgi`); written on the UI thread only.
    virtual TSonucBilgisi &sbilgi() = 0;
    // The main connection `bagc`: never held open; background tasks clone it.
    virtual ServerConnection &bagc() = 0;
    // The window that owns dialogs.
    virtual QWidget *pencere() = 0;

    // Tab captions, "12=Sepet" style (the tab strip draws the count as a badge).
    virtual void sayfaBasligiYaz(Sayfa sayfa, const QString &baslik) = 0;
    virtual QString sayfaBasligi(Sayfa sayfa) const = 0;
    // Makes the page the current one (its show handler runs).
    virtual void sayfaGoster(Sayfa sayfa) = 0;
    // The busy animation of a page's load in the search bar.
    virtual void mesgulGoster(Sayfa sayfa, bool mesgul) = 0;

    // The search box `araedit` of the search bar.
    virtual QLineEdit *aramaKutusu() = 0;
    // Runs a stock search for the text as if typed into the search box.
    virtual void stokAra(const QString &metin) = 0;

    // The basket's dataset and its load `SepetYukle`, which every basket change
    // ends with.
    virtual DataSet &sepetVerisi() = 0;
    virtual void sepetYukle() = 0;
    // The revision and customer of the basket shown (written by its load).
    SepetSurumu &sepetSurumu() { return m_sepetSurumu; }

private:
    SepetSurumu m_sepetSurumu;
};

} // namespace orvan
