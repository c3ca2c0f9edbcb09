#pragma once

// "Sipariş Hareketleri": the customer's ordered lines of one stock (or of every
// stock, stock number 0) with what was delivered and what remains open.

#include "server/dataset/dataset.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace orvan {

class AnaPencereBaglami;
class Grid;
class ServerConnection;
class TSonucBilgisi;

class Ttumsiparisler : public QDialog
{
    Q_OBJECT
public:
    explicit Ttumsiparisler(QWidget *parent = nullptr);
    ~Ttumsiparisler() override;

    const TSonucBilgisi *bilgi = nullptr;   // its CARINO selects the customer
    int stokno = 0;                          // 0: every stock
    std::unique_ptr<ServerConnection> bagim; // a clone made for this window

    // Salespeople see what is at hand; user type 3 does not see the status.
    void kolonKurallariniUygula(int musteriTipi);
    // Loads the list on a plain open of bagim, on a pool thread while the opener
    // (the parent window) shows it is busy; errors are raised to the caller.
    // False when the result was dropped (the opener was closed, the customer was
    // switched meanwhile, or another window was loading).
    bool Getir();
    // Left 50, top 50, the screen's width less 100, its height less 150.
    void Goster();

    DataSet bakiyesepet;
    Grid *cxGrid1() const { return m_grid; }

    std::function<QRect()> ekranAlani;

private:
    Grid *m_grid;
};

// TumSiparislerAc: the order history of a stock (0: every stock), modal over the
// main window, on a clone of the main connection.
void TumSiparislerAc(AnaPencereBaglami &ana, int stokno);

} // namespace orvan
