#pragma once

// The columns of an order's lines, shared by the order detail window, the
// open-order balances window and the order history window. Each column carries
// its width weight for the proportional widths.

#include "widgets/gridcolumn.h"

#include <QVector>

namespace orvan {

class Grid;

enum class SiparisSatiriGorunumu {
    SiparisAyrintisi,     // the lines of one order
    BakiyeSiparisleri,    // open balances: with the first price, stock at hand, status
    SiparisHareketleri    // order history: the first discount rate instead of the text
};

QVector<GridColumn> siparisSatiriKolonlari(SiparisSatiriGorunumu gorunum);

// The view settings the three windows share: row and header height 40, header
// filter buttons, incremental search, a footer with the line count under
// VERILISTARIHI and the sums of MIKTAR and KALAN.
void siparisSatiriGridiHazirla(Grid &grid, SiparisSatiriGorunumu gorunum);

// Shows a hidden column and offers it in the column chooser.
void kolonuAc(Grid &grid, const QString &alan);
// Hides a column and withdraws it from the column chooser.
void kolonuKapat(Grid &grid, const QString &alan);

} // namespace orvan
