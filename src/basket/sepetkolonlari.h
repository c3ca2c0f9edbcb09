#pragma once

// The columns of the basket grid, in order, with their captions, width weights
// and start states, and what the user type changes in them.

#include "widgets/gridcolumn.h"

#include <memory>

namespace orvan {

class GridImageList;

// The basket grid's columns; durumResimleri feeds the availability column.
QVector<GridColumn> sepetKolonlari(std::shared_ptr<const GridImageList> durumResimleri);

// A column whose state depends on the user type.
struct SepetKolonDurumu
{
    QString alan;
    bool gorunur = false;
    bool sunulan = false;   // offered in the header's column menu
};

// DURUM is shown except for dealers of type 3, who neither see nor may choose
// it; KALAN is shown to salespeople (types 1 and 2) and withheld from others.
QVector<SepetKolonDurumu> sepetRolKolonlari(int musteriTipi);

} // namespace orvan
