#pragma once

// The "Stok Listesi" page: the stock search started from the search bar, the
// grid of the last result with its width-dependent layout, and the ways from a
// stock to the stock line dialog and to the stock's order history.

#include "server/dataset/dataset.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QAction;
class QLineEdit;
class QMenu;

namespace orvan {

class AnaPencereBaglami;
class Grid;

class StokListesiSayfasi : public QWidget
{
    Q_OBJECT
public:
    // Windows wider than this get the wide layout (separate price columns).
    static constexpr int genisDuzenSiniri = 1152;

    StokListesiSayfasi(AnaPencereBaglami *baglam, QWidget *parent = nullptr);
    ~StokListesiSayfasi() override;

    // The main window hands over the search bar's "Ara" and "Temizle" buttons.
    void aramaDugmeleriniBagla(QAbstractButton *ara, QAbstractButton *temizle);

    // The tab became current; the list keeps the last result.
    void sayfaGosterildi();
    // Salespeople see the remaining and ordered quantities; user type 4 does
    // not see the campaign price and flag.
    void rolDuzeniUygula(int musteriTipi);

    // Enter in the search box, or "Ara": searches the box text when the box is
    // enabled (not while a search runs).
    void aramaBaslat();
    // A search for the text as if typed into the box (announcements and
    // advertisements jump here).
    void stokAra(const QString &metin);
    // "Temizle": empties the list and the box.
    void temizle();
    bool aramada() const { return m_aramada; }

    // StokKolonlariDuzenle: the wide or narrow layout by the window's width,
    // then proportional column widths.
    void StokKolonlariDuzenle();
    bool genisDuzende() const { return m_genis; }

    // Double click and "Sepete Ekle": the dialog for the focused stock.
    void sepeteEkleTikla();
    // "Siparişleri Göster": the order history of the focused stock.
    void siparisleriGosterTikla();
    // Opens the order history of a stock (wired by the main window).
    std::function<void(int stokno)> siparisleriGoster;

    Grid *grid() const { return m_grid; }
    DataSet &stok() { return m_stok; }
    QMenu *popstok() const { return m_popstok; }
    // "Sipariş Bakiyeleriniz": no action of its own; disabled until wired.
    QAction *siparisBakiyeleriEylemi() const { return m_bakiyeEylemi; }

signals:
    // After each search's completion (tests and benchmarks wait for it).
    void aramaBitti(bool hata);

protected:
    bool eventFilter(QObject *nesne, QEvent *olay) override;

private:
    void aramaKutusunuHazirla();
    void aramaBitir(bool hata, DataSet &&sonuc);
    // The answer of a search for a customer no longer chosen: dropped unseen.
    void eskiAramayiBirak();
    void aramaDugmeleriniEtkinlestir(bool etkin);

    AnaPencereBaglami *m_baglam;
    QPointer<QLineEdit> m_kutu;   // the main window's search box may go first
    Grid *m_grid;
    DataSet m_stok;
    QMenu *m_popstok;
    QAction *m_bakiyeEylemi;
    QPointer<QAbstractButton> m_ara;
    QPointer<QAbstractButton> m_temizle;
    bool m_aramada = false;
    bool m_genis = false;
};

} // namespace orvan
