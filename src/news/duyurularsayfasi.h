#pragma once

// The "Duyurular" tab: the announcement pictures, one per row of a fixed
// height, rebuilt from the server each time the tab is shown. A double click on
// an announcement follows its jump (campaign stocks, new stocks or a search).

#include "atlamakurali.h"

#include <QWidget>

namespace orvan {

class AnaPencereBaglami;
class Grid;

class DuyurularSayfasi : public QWidget
{
    Q_OBJECT
public:
    explicit DuyurularSayfasi(AnaPencereBaglami *baglam, QWidget *parent = nullptr);

    // `sTabSheetduyuruShow`: loads the list in the background and rebuilds the
    // rows. Shown again while a load runs, the page loads once more afterwards.
    void sayfaGosterildi();
    // `cxGridduyuruBandedDuyuruDblClick`: the jump of the focused announcement.
    void duyuruCiftTiklandi();

    // `cxGridduyuruBandedDuyuru`: columns "duyuru" (picture), "baslik" and
    // "arama" (both hidden).
    Grid *grid() const { return m_grid; }

    // The pages the user has; a jump to another page does nothing.
    SayfaAcikMi sayfaAcikMi;

signals:
    // After each load's completion (tests wait for it).
    void yuklemeBitti(bool hata);

private:
    void yukle();

    AnaPencereBaglami *m_baglam;
    Grid *m_grid;
    bool m_yukleniyor = false;
    bool m_tekrar = false;
};

} // namespace orvan
