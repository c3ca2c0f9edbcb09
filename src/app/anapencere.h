#pragma once

// The main window `TForm1`: header with the user, the customer and the
// salesperson and the banner area; the search bar; nine tab pages; the legend of
// availability states; the scrolling news line; the general menu. It owns the
// session record `sbilgi`, the main connection `bagc`, the notification channel
// and the pages, and offers the pages what they share (AnaPencereBaglami).

#include "anapencerebaglami.h"
#include "server/dataset/dataset.h"
#include "server/serverconnection.h"
#include "server/sonucbilgisi.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

namespace orvan {

class BadgeTabWidget;
class BannerView;
class BusyIndicator;
class BuyukHarfEdit;
class CallbackChannelManager;
class PictureStrip;
class Ticker;

class TForm1 : public QMainWindow, public AnaPencereBaglami
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // `FormCreate`: the session record, the connection, the login (a failed login
    // ends the process), the role layout, the start-up refresh and the
    // notification channel. Returns false when the login did not succeed and the
    // process end was replaced (tests).
    bool FormCreate();

    // --- AnaPencereBaglami ---------------------------------------------------
    TSonucBilgisi &sbilgi() override { return m_sbilgi; }
    ServerConnection &bagc() override { return m_bagc; }
    QWidget *pencere() override { return this; }
    void sayfaBasligiYaz(Sayfa sayfa, const QString &baslik) override;
    QString sayfaBasligi(Sayfa sayfa) const override;
    void sayfaGoster(Sayfa sayfa) override;
    void mesgulGoster(Sayfa sayfa, bool mesgul) override;
    QLineEdit *aramaKutusu() override;
    void stokAra(const QString &metin) override;
    DataSet &sepetVerisi() override;
    void sepetYukle() override;

    // --- pages ---------------------------------------------------------------
    // The container of a page; the page's widget is put into it.
    QWidget *sayfaKabi(Sayfa sayfa) const { return m_kaplar[static_cast<int>(sayfa)]; }
    // Puts a page's widget into its tab and sets what runs when the tab is shown.
    void sayfaYerlestir(Sayfa sayfa, QWidget *icerik, std::function<void()> gosterildi);
    bool sayfaGorunur(Sayfa sayfa) const;
    BadgeTabWidget *sayfalar() const { return m_sayfalar; }

    // Hooks the pages of other parts of the client set.
    std::function<void(const QString &)> stokAramaIslemi;   // run a stock search
    std::function<void()> sepetYukleIslemi;                  // SepetYukle
    std::function<DataSet &()> sepetVerisiIslemi;            // the basket's dataset
    std::function<void(int musteriTipi)> rolDuzeniIslemi;    // columns of the pages
    std::function<void()> acilisReklamGosterIslemi;          // AcilisReklamGoster
    std::function<void()> baskaCariSecIslemi;                // BaskaCariSec
    std::function<void()> mailGonderIslemi;                  // "Mail Gönder"
    std::function<void()> sifreIstegiIslemi;                 // "Şifre Değiştirme İsteği"
    std::function<void()> raporlarIslemi;                    // "Raporlar"

    // --- the side information -------------------------------------------------
    // `GirisVeDuzen`: the login window, then the role layout.
    bool GirisVeDuzen();
    void RolDuzeniUygula();
    // The header labels; runs on the UI thread (waits for it from a background task).
    void AnaBilgiAl();
    void KayanYaziAl();
    void BannerREsimAl();
    void BannerREsimAlUst();
    void BannerREsimAlAlt();
    void AcilisReklamAdetAl();
    void BalonYaz();
    // The tab badges alone, in the background (after a change of customer);
    // rozetlerYenilendi follows.
    void rozetleriYenile();
    // The seven steps above in order.
    void yanBilgiYenile();
    // Start-up: the seven steps in one background task; then the window restore
    // and the opening advertisements.
    void baslangicYenilemesi();
    // `GeriBildirimAlQue`: queues the notification refresh on the UI thread.
    void GeriBildirimAlQue();
    // The notification refresh: the seven steps, then the opening advertisements.
    void geriBildirimYenilemesi();

    int acilisAdet() const { return _acilisadet; }
    bool acilisGoruldu() const { return _acilisgoruldu; }
    void setAcilisGoruldu(bool goruldu) { _acilisgoruldu = goruldu; }

    // Widgets the tests and pages look at.
    QLabel *kullanicilbl = nullptr;
    QLabel *cariadilbl = nullptr;
    QLabel *saticilbl = nullptr;
    BannerView *bannerana = nullptr;
    BannerView *bannerust = nullptr;
    PictureStrip *banneralt = nullptr;
    QWidget *Panel5 = nullptr;
    Ticker *kayanyazi = nullptr;
    Ticker *kayanyazi2 = nullptr;
    QToolButton *Button3 = nullptr;
    QMenu *Genelmenu = nullptr;
    QAction *M1 = nullptr;
    QAction *N4 = nullptr;
    QAction *WebSitesi1 = nullptr;
    QAction *G1 = nullptr;
    QAction *R1 = nullptr;
    BuyukHarfEdit *araedit = nullptr;
    QToolButton *SpeedButton2 = nullptr;   // "Ara"
    QToolButton *SpeedButton1 = nullptr;   // "Temizle"
    QPushButton *musteritus = nullptr;     // "Başka Cari Seç"

signals:
    // The notification refresh ran (tests wait for it).
    void geriBildirimYenilendi();
    // The start-up refresh and its completion ran.
    void baslangicYenilendi();
    // rozetleriYenile finished.
    void rozetlerYenilendi();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *basligiKur();
    QWidget *aramaCubugunuKur();
    QWidget *aciklamaSeridiniKur();
    QWidget *altPaneliKur();
    void sayfalariKur();
    void menuyuKur();
    // Shortcuts, the search box's Down key and the names of icon-only controls.
    void klavyeyiKur();
    // Shows the next (adim 1) or previous (-1) tab the role layout shows.
    void sekmeDegistir(int adim);
    void WebSitesi1Click();
    // Runs f on the UI thread; from a background task, waits until it ran.
    void uiDa(const std::function<void()> &f);
    // A stream banner: true and the bytes when the server sent a whole picture.
    bool bannerOku(int hangisi, QByteArray &resim, qint64 &boy);

    TSonucBilgisi m_sbilgi;
    ServerConnection m_bagc;
    std::unique_ptr<CallbackChannelManager> m_kanal;
    DataSet m_sepetYedek;   // the basket's dataset until the basket page is installed

    int _acilisadet = 0;
    bool _acilisgoruldu = false;

    BadgeTabWidget *m_sayfalar = nullptr;
    std::array<QWidget *, sayfaSayisi> m_kaplar {};
    std::array<std::function<void()>, sayfaSayisi> m_gosterildi {};
    std::array<BusyIndicator *, sayfaSayisi> m_mesgul {};
};

// The titles of the pages, in tab order.
QString sayfaAdi(Sayfa sayfa);
// The tab `adim` tabs away from the current one among the visible, enabled
// tabs (wrapping around); -1 when there is none.
int komsuSekme(const QTabWidget *sekmeler, int adim);
// Names the unnamed grids of a page by the page's title.
void sayfaGridleriniAdlandir(QWidget *sayfa, const QString &baslik);
// The general menu's entry for the firm's site.
QString siteMenuMetni(const QString &host);

} // namespace orvan
