#pragma once

// The page of the embedded web views (request form, virtual-POS page). Their
// pages come from the wholesaler's web server and are untrusted all the same, so
// the view stays on that server: a navigation to its scheme, host and port is
// followed; a link to any other web address opens in the desktop's browser, and
// only when the user clicked that link with the mouse or activated it with Enter
// (a script's navigation never does, whatever the user typed); other addresses
// ("file:", "qrc:", "data:" ...), downloads and windows opened by scripts are
// refused. Every request of the page for something off the server (pictures,
// scripts, "fetch", frames) is blocked before it leaves. The page keeps its
// cookies and cache in memory only.
//
// The web engine trusts only the system's CAs. A server certificate it refuses
// for an unknown CA alone is taken when the chain verifies as the client's own
// connections would (the system's CAs plus the CA the client was built with,
// the host, the dates); any other certificate fault stays refused, with the
// engine's own error page.

#include <QElapsedTimer>
#include <QUrl>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>

namespace orvan {

class KisitliWebSayfasi : public QWebEnginePage
{
    Q_OBJECT
public:
    // `sunucu`: the web server's base address; its scheme, host and port are
    // the ones the view may navigate to.
    explicit KisitliWebSayfasi(const QUrl &sunucu, QObject *parent = nullptr);

    // Whether an address is on the web server (same scheme, host and port).
    static bool sunucudaMi(const QUrl &adres, const QUrl &sunucu);

signals:
    // A navigation or a download was refused (for tests and the log).
    void reddedildi(const QUrl &adres);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type,
                                 bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    // Notes the user's clicks and keys in the view that shows this page.
    bool eventFilter(QObject *nesne, QEvent *olay) override;

private:
    void sertifikaHatasi(const QWebEngineCertificateError &hata);

    QUrl m_sunucu;
    // The link the engine last showed under the mouse or with the keyboard focus.
    QUrl m_gosterilenBaglanti;
    // The link the user last clicked with the mouse or activated with Enter, and
    // since when; any other key typed in the view takes it back. A script's own
    // navigation elsewhere never matches it.
    QUrl m_secilenBaglanti;
    QElapsedTimer m_kullaniciEylemi;
};

// Turns the web engine's sandbox off where it cannot run (the program runs as
// root), saying so once on standard error. Call before the application object
// exists.
void webSandboxAyarla();

} // namespace orvan
