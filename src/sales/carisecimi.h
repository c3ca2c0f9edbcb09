#pragma once

// The two ways a salesperson reaches the customer selection: right after the
// login, and "Başka Cari Seç" in the main window, which afterwards brings the
// main window over to the chosen customer.

#include <functional>

class QWidget;

namespace orvan {

class AnaPencereBaglami;
class DataSet;
class Grid;
class ServerConnection;
class TSonucBilgisi;

// Opens the balances of a customer for the selection's context menu (the
// window, its connection, the session record and the customer number).
using BakiyeGosterici = std::function<void(QWidget *sahip, ServerConnection &baglanti,
                                           const TSonucBilgisi &bilgi, int cariNo)>;

// What both openers do: the window over sahip with the opener's connection and
// session record, the basket count and the order-state counts, then the window
// modally. True when a customer was chosen.
bool cariSecimiGoster(QWidget *sahip, ServerConnection &bag, TSonucBilgisi &bilgim,
                      const BakiyeGosterici &bakiyeGosterici);

// The steps of "Başka Cari Seç" that belong to the main window.
struct BaskaCariSecAdimlari
{
    std::function<void()> secimPenceresi;       // the selection window, modal
    std::function<void()> basligiYenile;        // the header: user, customer, salesperson
    std::function<void()> stokListesiniBosalt;  // the stock list's rows, when it is open
    std::function<void()> rozetleriYenile;      // the tab badges, for the new customer
    std::function<void()> sepetNotunuTemizle;   // the basket's order note
    // Every view bound to the customer (basket, totals, note, warning, the stock,
    // new, campaign, previous-order, statement and balance lists, the badges):
    // emptied at once when another customer was chosen, before any load for the
    // new one starts, so that a failed load leaves nothing of the previous one.
    std::function<void()> cariGorunumleriniBosalt;
};

// `BaskaCariSec`: the selection window (its result is not looked at), the
// header, the basket of the session's customer, an empty stock list with the
// caption "0=Stok Listesi" as the current page, and the search box selected and
// focused. When another customer was chosen, the tab badges are asked anew for
// it and the basket's note (written for the previous customer) is cleared; the
// customer-bound views are emptied first of all.
void BaskaCariSec(AnaPencereBaglami &ana, const BaskaCariSecAdimlari &adimlar);

// Empties the rows of a list that is open (a closed one stays closed) and lets
// its grid show the empty list.
void acikListeyiBosalt(Grid &grid, DataSet &liste);

} // namespace orvan
