#pragma once

// "Dosya İndir": the version update. When the server expects another program
// version, this window fetches the current installer from the download server,
// shows the progress, saves it in the user's local application-data folder,
// starts it with "/silent" and ends the program, so that the installer can
// replace it. A failed download shows the error and ends the program too; the
// window offers no way to skip the update.

#include <QDialog>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>

class QLabel;
class QNetworkReply;
class QProgressBar;

namespace orvan {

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
    void yanitGeldi();
    void hataGoster(const QString &hata);

    QUrl m_adres;
    bool m_basladi = false;
    QNetworkAccessManager m_ag;
    QPointer<QNetworkReply> m_yanit;
};

// The login's hand-off: the window, modal over the owner.
void GuncellemeIndir(QWidget *sahip, int surum, ServerConnection &baglanti);

} // namespace orvan
