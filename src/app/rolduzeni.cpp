/*
 * Maps a user type number to the main window's layout switches; every type starts from RolDuzeni's
 * defaults, and unknown types get them unchanged.
 */
#include "rolduzeni.h"

namespace orvan {

RolDuzeni rolDuzeni(int musteriTipi)
{
    RolDuzeni d;
    switch (musteriTipi) {
    case 1:
    case 2:
        d.baskaCariSec = true;
        d.kalanKolonu = true;
        d.siparisKolonlari = true;
        d.raporlarMenusu = true;
        break;
    case 3:
        d.sepetDurumKolonu = false;
        break;
    case 4:
        d.kampanyaSayfasi = false;
        d.kampanyaKolonlari = false;
        break;
    default:
        break;
    }
    return d;
}

} // namespace orvan
