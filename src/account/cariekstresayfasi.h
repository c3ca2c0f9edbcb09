#pragma once

// The "Cari Ekstre" page: the customer's account statement, loaded in the
// background each time the page is shown, with the running balance and its side
// mark computed here. "Hareket İncele" or a double click opens the invoice or the
// collection behind the focused row.

#include "server/dataset/dataset.h"

#include <QWidget>

class QMenu;

namespace orvan {

class AnaPencereBaglami;
class Grid;
class SayfaYukleme;

class CariEkstreSayfasi : public QWidget
{
    Q_OBJECT
public:
    explicit CariEkstreSayfasi(AnaPencereBaglami *baglam, QWidget *parent = nullptr);
    ~CariEkstreSayfasi() override;

    // sccariekstreShow
    void sayfaGosterildi();
    // H1Click: the document of the focused row by its kind.
    void H1Click();

    Grid *grid() const { return m_grid; }
    DataSet &EKSTRE() { return m_veri; }
    QMenu *popekstre() const { return m_menu; }
    SayfaYukleme *yukleme() const { return m_yukleme; }

private:
    AnaPencereBaglami *m_baglam;
    Grid *m_grid;
    DataSet m_veri;
    QMenu *m_menu;
    SayfaYukleme *m_yukleme;
};

} // namespace orvan
