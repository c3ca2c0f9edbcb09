#pragma once

// The customer selection window "Cari Seçimi" of a salesperson: eight large
// buttons with the basket count and the order-state counts, the search box, the
// customer list with its info panel, "Seç" and "Vazgeç", and the context menu
// with the customer's balances and the three PDF reports. Choosing writes the
// customer into the session record the opener passed in.
//
// Child widgets carry the names the screen is described with (sBitBtn2,
// sepettus, alinditus, onaylanditus, goruldutus, parcalihazirlandi,
// hazirlanditus, sevktus, NEdit1, cxGrid1DBTableView1, GroupBox1, Button1,
// Button2, and the value labels of the panel).

#include "sales/tarihsec.h"
#include "server/dataset/dataset.h"

#include <QDialog>

#include <array>
#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QPushButton;

namespace orvan {

class BuyukHarfEdit;
class Grid;
class ServerConnection;
class TSonucBilgisi;
struct RaporIstegi;

class Tseccari : public QDialog
{
    Q_OBJECT
public:
    // bag: the opener's own connection, opened and closed around each call;
    // bilgim: the opener's session record itself, which a choice writes into.
    Tseccari(ServerConnection &bag, TSonucBilgisi &bilgim, QWidget *parent = nullptr);
    ~Tseccari() override;

    // The counts, read once when the window opens (the opener calls both).
    void SepetSayisiYaz();
    void TusSonuclari();

    // "Bakiyelerini Göster": the open-order balances of a customer, given the
    // window, its connection, its session record and the row's CARINO. The
    // window that shows them works on a copy of the record, so the salesperson's
    // own customer stays as it is.
    std::function<void(QWidget *sahip, ServerConnection &baglanti, const TSonucBilgisi &bilgi,
                       int cariNo)>
        bakiyeleriGosterIslemi;
    // Asks the report dates (the "Tarih Seç" window; tests replace it).
    TarihSorucu tarihSorucu;

    // --- what the buttons and the context menu do ----------------------------
    void CariAraListele();
    void CariSepetListele(int n);
    void CariSec();
    void tumCarileriListele();         // "Tüm Carileri Listeler"
    void bakiyeleriGoster();           // "Bakiyelerini Göster"
    void C1Click();                    // "Cari Özeti Göster"
    void CariAlSatTablosuSatcl1Click();  // "Cari Alış Satış Tablosu (Satıcılı)"
    void CariTopluAlacakVadeleri1Click();  // "Cari Toplu Alacak Vadeleri"

    DataSet &CARILER() { return m_cariler; }
    Grid *grid() const { return m_grid; }
    BuyukHarfEdit *NEdit1() const { return m_nedit1; }
    QGroupBox *GroupBox1() const { return m_groupBox1; }
    // The eight buttons, left to right.
    QPushButton *dugme(int sira) const { return m_dugmeler.at(size_t(sira)); }
    QLabel *degerEtiketi(const QString &ad) const;
    QPushButton *Button1() const { return m_button1; }
    QPushButton *Button2() const { return m_button2; }
    QList<QAction *> menuEylemleri() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The window ends only through "Seç", "Vazgeç" or its close button: Escape
    // does nothing here.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *dugmeSeridiKur();
    QWidget *bilgiPaneliKur();
    void menuyuKur();
    void listeyiYukle(DataSet &&yeni);
    void bilgiPaneliniDoldur(int kayit);
    void aramaKutusunaDon();
    void raporIste(const RaporIstegi &istek);

    ServerConnection &m_bag;
    TSonucBilgisi &m_bilgim;
    DataSet m_cariler;

    std::array<QPushButton *, 8> m_dugmeler {};
    BuyukHarfEdit *m_nedit1 = nullptr;
    Grid *m_grid = nullptr;
    QGroupBox *m_groupBox1 = nullptr;
    QPushButton *m_button1 = nullptr;
    QPushButton *m_button2 = nullptr;
    QAction *m_c1 = nullptr;
    QAction *m_b1 = nullptr;
    QAction *m_alisSatis = nullptr;
    QAction *m_topluAlacak = nullptr;
};

} // namespace orvan
