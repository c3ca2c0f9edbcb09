#pragma once

// "Dosya İndir": the version update. When the server expects another program
// version, this window fetches from the download server the description of the
// current installer and its signature, then the installer itself with the
// progress shown. The installer is saved (in a folder only the user can reach),
// started with "/silent" and the program ends so that it can replace it, only
// when the description's signature verifies with the build's public key, its
// version is the one the server asked for and above ours, and the installer has
// its length and SHA-256. Anything else shows the error with its reason ("imza
// yok", "imza geçersiz", "eski sürüm", "eksik indirme", "özet tutmuyor", the
// HTTP status ...), starts nothing and ends the program too; the window offers
// no way to skip the update.

#include "kurulumbildirimi.h"

#include <QDialog>
#include <QUrl>

class QLabel;
class QProgressBar;

namespace orvan {

class KurulumIndirici;
class ServerConnection;

class Tdosyaindir : public QDialog
{
    Q_OBJECT
public:
    // `Yeni`: `_y` is the version the server expects. The address is the
    // installer's on the download server of the build unless given.
    Tdosyaindir(QWidget *parent, int _y, const QUrl &adres = QUrl());

    // `FormActivate`: starts the download the first time the window is active.
    void FormActivate();

    bool basladi() const { return m_basladi; }
    QUrl adres() const { return m_adres; }

    // The opener's connection; the window does not use it.
    ServerConnection *bag = nullptr;

    QLabel *sLabel1 = nullptr;
    QLabel *bilgi = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

    // The fixed request headers of the download (the wire shows them).
    static QList<QPair<QByteArray, QByteArray>> istekBasliklari();

signals:
    // The installer was saved and started, or the download failed and its
    // error was shown; the program ends right after (tests replace the end).
    void indirmeBitti(bool basarili);

public slots:
    // Escape and the window's close button do not skip a running download.
    void reject() override;

protected:
    bool event(QEvent *olay) override;
    void showEvent(QShowEvent *olay) override;

private:
    void ilerleme(qint64 okunan, qint64 toplam);
    void bildirimGeldi();
    void imzaGeldi();
    void kurulumGeldi();
    void kurulumuBaslat(const QByteArray &kurulum);
    void hataGoster(const QString &hata);

    QUrl m_adres;
    int m_istenenSurum = 0;
    bool m_basladi = false;
    KurulumIndirici *m_indirici = nullptr;
    QByteArray m_bildirimMetni;    // held until its signature is checked
    KurulumBildirimi m_bildirim;   // the verified description
};

// The login's hand-off: the window, modal over the owner.
void GuncellemeIndir(QWidget *sahip, int surum, ServerConnection &baglanti);

} // namespace orvan
