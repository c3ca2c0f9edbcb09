#pragma once

// Adding a stock to the basket and changing a basket line: one call on the
// main connection each, then the basket is reloaded when the server accepted.
// Each names the revision of the basket shown; when the server refuses because
// the basket changed elsewhere, the basket is reloaded and shown with a message
// and false is returned.

namespace orvan {

class AnaPencereBaglami;
class DataSet;

// SepetEkle2 with the positioned row's own STOK_STOKNO, BARKOD, ADI, KDV (as a
// whole number), FIYAT, IND1 to IND4 and K, the quantity and the session's
// customer and user. A price typed into the dialog is not sent. Returns true
// when the server accepted the line (the basket has then been reloaded). An
// error of the call reloads the basket too before it travels on to the caller.
bool SepeteEkle(AnaPencereBaglami &baglam, DataSet &stokSatiri, double miktar);

// SepetGuncelle2 for the basket line `sirano` with the dialog's quantity and
// price; the line's own barcode, name, VAT and discount rates go back as they
// were, the stock number as 0. Returns true when accepted (basket reloaded).
// An error of the call reloads the basket too before it travels on.
bool SepetSatirGuncelle(AnaPencereBaglami &baglam, int sirano, double miktar, double fiyat);

} // namespace orvan
