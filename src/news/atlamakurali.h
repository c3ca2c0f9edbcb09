#pragma once

// Where an announcement or an opening advertisement leads: "#KAMPANYA#" to the
// campaign stocks, "#YENİ#" to the new stocks, any other text to a stock search
// for that text. The markers are compared case-sensitively and as they stand: a
// marker with a blank before it is a search text.

#include <QString>

#include <functional>

namespace orvan {

class AnaPencereBaglami;

enum class Atlama {
    Yok,        // nothing happens (empty or blank text)
    Kampanya,   // the "Kampanyalı Stoklar" page
    Yeni,       // the "Yeni Stoklar" page
    Arama       // a stock search for the text, blanks included
};

Atlama atlamaHedefi(const QString &arama);

enum class Sayfa;

// Whether a page of the main window is there for the user (the role layout
// hides the campaign stocks from some customers); empty: every page is.
using SayfaAcikMi = std::function<bool(Sayfa)>;

// Carries out the jump on the main window; true when something happened. A jump
// to a page the role layout hides does nothing: selected by code, a hidden tab
// would still show its page.
bool atlamaUygula(AnaPencereBaglami &ana, const QString &arama,
                  const SayfaAcikMi &sayfaAcikMi = {});

} // namespace orvan
