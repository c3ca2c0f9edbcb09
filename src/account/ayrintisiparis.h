#pragma once

// The order detail window "Sipariş Ayrıntısı": the lines of one order with their
// footer summaries, the order's footer (status, delivery, cargo, the giver, the
// notes) and its totals; "Excel Kaydet" saves the line grid.

#include "server/dataset/dataset.h"
#include "server/siparisdipayrinti.h"

#include <QDialog>

#include <functional>

namespace orvan {

class Grid;
class ServerConnection;
class SiparisAltPaneli;

class Tayrinti_siparis : public QDialog
{
    Q_OBJECT
public:
    explicit Tayrinti_siparis(QWidget *parent = nullptr);
    ~Tayrinti_siparis() override;

    // Totals by the order-line rules, then the footer (DipGoster).
    void SepetHesapla();
    void DipGoster();
    // Left edge 50, the screen's width less 100, its height less 150.
    void pencereyiBoyutla();
    void Button2Click();

    DataSet sepet;
    TSiparisDipAyrinti asagi;

    Grid *cxGrid2() const { return m_grid; }
    SiparisAltPaneli *alt() const { return m_alt; }

    // The screen the window is sized for; tests replace it.
    std::function<QRect()> ekranAlani;

protected:
    bool eventFilter(QObject *nesne, QEvent *olay) override;

private:
    Grid *m_grid;
    SiparisAltPaneli *m_alt;
};

// SiparisSatirlariAl: the lines of the order for the customer, on the main
// connection (Baglan with its message; skipped when it cannot connect).
void SiparisSatirlariAl(ServerConnection &baglanti, int carino, DataSet &hedef, int idno);
// SiparisDipAl: the order's footer; the order key alone identifies it (carino 0).
void SiparisDipAl(ServerConnection &baglanti, TSiparisDipAyrinti &hedef, int idno);

// Opens the detail of an order modally over sahip: lines, footer, totals.
void siparisAyrintisiniAc(QWidget *sahip, ServerConnection &baglanti, int carino, int idno);

} // namespace orvan
