#pragma once

// The load of a list page, shared by every page that is filled in the background
// (stock search, new and campaign stocks, previous orders, account statement,
// announcements):
//
//   on the UI thread: busy animation on, grid disabled and detached;
//   on a pool thread: the page's loader works on its own unopened clone of the
//     main connection and its own copy of the session record, and fills a fresh
//     dataset; it returns true on failure;
//   on the UI thread again: the fresh rows replace the page's dataset (only when
//     the loader finished without failure, so a failed load keeps what the page
//     showed), the grid is re-attached and enabled, the page's own finishing
//     runs, the busy animation stops, and a failure shows
//     "Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!".
//
// Every load carries the customer it was started for (its copy of the session
// record): when the salesperson has chosen another customer by the time it
// ends, its rows are dropped unseen and the page is emptied of the previous
// customer's rows.
//
// A page shown again while its load still runs does not start a second load on
// the same dataset: the newest request waits and runs once the current load has
// finished (loads of one page are serialised, waiting requests coalesce).

#include "anapencerebaglami.h"
#include "server/dataset/dataset.h"
#include "server/sonucbilgisi.h"

#include <QObject>
#include <QString>

#include <functional>

namespace orvan {

class AnaPencereBaglami;
class Grid;
class ServerConnection;

class SayfaYukleme : public QObject
{
    Q_OBJECT
public:
    // Background part: returns true on failure. `klon` is an unopened clone of
    // the main connection (open it with Baglan without message); `baslik`, when
    // set, becomes the page's tab caption on the UI thread.
    using Yukleyici = std::function<bool(ServerConnection &klon, const TSonucBilgisi &oturum,
                                         DataSet &hedef, QString &baslik)>;
    // The page's own finishing on the UI thread (best fit, widths, formatting).
    // `yuklendi` is true when fresh rows replaced the page's dataset.
    using Bitis = std::function<void(bool hata, bool yuklendi)>;

    SayfaYukleme(AnaPencereBaglami *baglam, Sayfa sayfa, Grid *grid, DataSet *veri,
                 QObject *parent = nullptr);

    void baslat(Yukleyici yukleyici, Bitis bitis = {});
    bool calisiyor() const { return m_calisiyor; }

signals:
    // After the completion of each load (tests and benchmarks wait for it).
    void bitti(bool hata);

private:
    void tamamla(bool hata, bool yuklendi);

    AnaPencereBaglami *m_baglam;
    Sayfa m_sayfa;
    Grid *m_grid;
    DataSet *m_veri;
    bool m_calisiyor = false;
    Yukleyici m_bekleyenYukleyici;
    Bitis m_bekleyenBitis;
};

} // namespace orvan
