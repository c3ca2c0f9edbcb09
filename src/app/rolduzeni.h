#pragma once

// What the main window shows for a user type (`MusteriTipi` of the session):
// salespeople (1, 2) get the customer switch, the remaining-quantity and order
// columns and the reports menu; type 3 loses the basket's status column; type 4
// loses the campaign page and the campaign price columns; any other type keeps
// the layout as designed.

namespace orvan {

struct RolDuzeni
{
    bool baskaCariSec = false;       // "Başka Cari Seç" button
    bool kalanKolonu = false;        // KALAN in stock, campaign, new-stock lists and basket
    bool siparisKolonlari = false;   // ALINANSIPARIS, VERILENSIPARIS in the stock lists
    bool raporlarMenusu = false;     // "Raporlar" menu entry
    bool sepetDurumKolonu = true;    // DURUM in the basket
    bool kampanyaSayfasi = true;     // "Kampanyalı Stoklar" page
    bool kampanyaKolonlari = true;   // KAMPFIYAT and K in the stock and new-stock lists
};

RolDuzeni rolDuzeni(int musteriTipi);

} // namespace orvan
