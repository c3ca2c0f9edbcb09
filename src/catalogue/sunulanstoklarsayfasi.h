#pragma once

// The pages of stocks the server offers without a search text: the new stocks
// and the campaign stocks. Each is fetched again whenever its tab is shown; a
// failed load keeps the previous rows and caption. A double click opens the
// stock line dialog for the stock's basket line, or for adding the stock.

#include "server/dataset/dataset.h"
#include "stokkolonlari.h"

#include <QWidget>

#include <functional>

namespace orvan {

class AnaPencereBaglami;
class Grid;
class SayfaYukleme;
class ServerConnection;
class TSonucBilgisi;

class SunulanStoklarSayfasi : public QWidget
{
    Q_OBJECT
public:
    ~SunulanStoklarSayfasi() override;

    // The tab was shown: load the list anew.
    void sayfaGosterildi();
    void rolDuzeniUygula(int musteriTipi);

    // Proportional widths when the screen is wider than 1152 pixels, otherwise
    // every column fitted to its content.
    void kolonlariDuzenle();
    // The screen width the widths follow; tests replace it.
    std::function<int()> ekranGenisligi;

    Grid *grid() const { return m_grid; }
    DataSet &veri() { return m_veri; }
    SayfaYukleme *yukleme() const { return m_yukleme; }

protected:
    // The remote call of the list, run on a pool thread with its own clone of
    // the main connection and its own copy of the session record.
    using ListeAlici = QByteArray (*)(ServerConnection &klon, const TSonucBilgisi &oturum);

    // baslikAdi: the title behind the count in the tab caption ("Yeni Stoklar").
    SunulanStoklarSayfasi(AnaPencereBaglami *baglam, StokListesiTuru tur,
                          const QString &baslikAdi, ListeAlici listeAlici, QWidget *parent);

    bool eventFilter(QObject *nesne, QEvent *olay) override;

private:
    void ciftTiklama();

    AnaPencereBaglami *m_baglam;
    StokListesiTuru m_tur;
    QString m_baslikAdi;
    ListeAlici m_listeAlici;
    Grid *m_grid;
    DataSet m_veri;
    SayfaYukleme *m_yukleme;
};

} // namespace orvan
