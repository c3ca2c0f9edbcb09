#pragma once

// "Bakiye Siparişler": every open order line of one customer with the footer of
// the focused line's order and the totals of the list; the context menu deletes a
// line's balance, sets a new balance or (for sales managers) changes its price.
// Every change is one remote call followed by a reload of the whole list.
//
// Shown three ways: embedded in the "Bakiyeler" tab, modally from "Sipariş
// Bakiyeleriniz", and modally and maximised for a customer a salesperson chose.

#include "server/dataset/dataset.h"
#include "server/siparisdipayrinti.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace orvan {

class AnaPencereBaglami;
class Grid;
class ServerConnection;
class SiparisAltPaneli;
class TSonucBilgisi;
class TServerMethods1Client;

// Where the window is shown; each case has its own column rules.
enum class BakiyeAcilisi { SekmeSayfasi, Bakiyeleriniz, CariSecimi };

class Tbakiyesiparisler : public QDialog
{
    Q_OBJECT
public:
    explicit Tbakiyesiparisler(QWidget *parent = nullptr);
    ~Tbakiyesiparisler() override;

    // The connection (opened and closed around every call) and the session record
    // whose CARINO selects the customer; both set before BakiyeAlalim.
    ServerConnection *bagim = nullptr;
    TSonucBilgisi *bilgi = nullptr;

    // The column rules of the case for the session type.
    void kolonKurallariniUygula(BakiyeAcilisi acilis, int musteriTipi);

    // Loads the list (plain open: an error is raised to the caller), then the
    // totals and the footer. The call and the decode run on a pool thread while
    // the asking window is busy; false when the result was dropped (the window
    // was closed or the customer switched meanwhile, or another window was
    // loading): the window may be gone then.
    bool BakiyeAlalim();
    // Left edge 50, the screen's width less 100, its height less 150.
    void Goster();

    // The three changes of the focused line; nothing without one.
    void B1Click();
    void B2Click();
    void F1Click();

    DataSet bakiyesepet;
    Grid *cxGrid2() const { return m_grid; }
    SiparisAltPaneli *alt() const { return m_alt; }
    const TSiparisDipAyrinti &asagi() const { return m_asagi; }
    QMenu *menu() const { return m_menu; }
    QAction *F1() const { return m_f1; }

    // The screen the widths and the size follow; tests replace it.
    std::function<QRect()> ekranAlani;

    // Escape closes the window only where it is a window of its own, not in its tab.
    void reject() override;

protected:
    bool eventFilter(QObject *nesne, QEvent *olay) override;

private:
    void BakiyeToplamlari();
    void odakDegisti(int kayit);
    void kolonlariDuzenle();
    QWidget *aciklamaSeridi();
    // Opens bagim, makes the call with a fresh copy of the session record, closes.
    void degisiklikGonder(const std::function<void(TServerMethods1Client &,
                                                   std::unique_ptr<TSonucBilgisi>)> &cagri);

    Grid *m_grid;
    SiparisAltPaneli *m_alt;
    QMenu *m_menu;
    QAction *m_f1;
    TSiparisDipAyrinti m_asagi;
    bool m_yukleniyor = false;
    int m_dipKaydi = -1;   // the line whose order's footer asagi holds
};

// BakiyeSiparisleriAc ("Sipariş Bakiyeleriniz"): the session's own customer, on
// the main connection, modal.
void BakiyeSiparisleriAc(AnaPencereBaglami &ana);

// For a customer a salesperson chose: a fresh copy of bilgi with CARINO = cariNo
// (the caller's record stays unchanged), the customer-selection column rules,
// maximised, modal, freed afterwards.
void cariBakiyeSiparisleriniGoster(QWidget *sahip, ServerConnection &baglanti,
                                   const TSonucBilgisi &bilgi, int cariNo);

} // namespace orvan
