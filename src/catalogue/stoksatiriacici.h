#pragma once

// The openers of the stock line dialog, one per place a stock is chosen from,
// and the double click of the stock grids that picks between changing the
// stock's basket line and adding the stock.
//
// All of them run on the UI thread and block it while they call the server.
// A server error that reaches them goes to the general error report.

#include "fiyathucresi.h"

#include <QString>

#include <functional>

namespace orvan {

class AnaPencereBaglami;
class DataSet;
class Tstokayarinti;

// The dialog for the basket line `sirano` of the basket dataset; on OK the
// line's quantity and (for salespeople, editable) price are sent.
void SepetSatiriAc(AnaPencereBaglami &baglam, int sirano);

// The dialog for adding a stock of a list, its dataset positioned on the stock
// (located on STOK_STOKNO first). On OK the row's own price and rates are sent.
void StokSatiriAc(AnaPencereBaglami &baglam, DataSet &stok, int stokno);
void YeniStokSatiriAc(AnaPencereBaglami &baglam, DataSet &yeniler, int stokno);
void KampanyaliStokSatiriAc(AnaPencereBaglami &baglam, DataSet &kampstok, int stokno);

// The double click on a stock of a list: loads the basket when it has not been
// loaded yet, then opens the stock's basket line for change when the basket
// (as last loaded) holds one, otherwise the dialog for adding the stock.
void stokSatiriniAc(AnaPencereBaglami &baglam, DataSet &kaynak, SatirKaynagi kaynakTuru,
                    int stokno);

// ResimYukle: the stock's picture through the remote interface into the dialog
// (ResimVer5 on the main connection). Returns true when a picture was shown.
bool ResimYukle(AnaPencereBaglami &baglam, int stokno, Tstokayarinti &dialog);

// The plain message of a failed ResimYukle ("ServerError: <text>", or
// "JpegError: <reason>" for a picture that cannot be decoded); tests
// replace it. An empty function restores the message box.
void setResimHataGosterici(std::function<void(const QString &)> gosterici);

} // namespace orvan
