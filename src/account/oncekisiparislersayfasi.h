#pragma once

// The "Önceki Siparişler" page: the customer's previous orders, loaded in the
// background each time the page is shown. A double click or "Siparişi İncele"
// opens the order's detail; the menu also opens the open-order balances and the
// order history of every stock.

#include "server/dataset/dataset.h"

#include <QWidget>

class QAction;
class QMenu;

namespace orvan {

class AnaPencereBaglami;
class Grid;
class SayfaYukleme;

class OncekiSiparislerSayfasi : public QWidget
{
    Q_OBJECT
public:
    explicit OncekiSiparislerSayfasi(AnaPencereBaglami *baglam, QWidget *parent = nullptr);
    ~OncekiSiparislerSayfasi() override;

    // soncekiShow: loads the list anew.
    void sayfaGosterildi();
    // S1Click: the detail of the focused order; nothing without one.
    void S1Click();
    // "Sipariş Bakiyeleriniz" and "Tüm Siparişler".
    void SipariBakiyeleriniz1Click();
    void T1Click();

    Grid *grid() const { return m_grid; }
    DataSet &ONCEKILER() { return m_veri; }
    QMenu *poponceki() const { return m_menu; }
    SayfaYukleme *yukleme() const { return m_yukleme; }

private:
    void yuklemeBitti();

    AnaPencereBaglami *m_baglam;
    Grid *m_grid;
    DataSet m_veri;
    QMenu *m_menu;
    SayfaYukleme *m_yukleme;
};

} // namespace orvan
