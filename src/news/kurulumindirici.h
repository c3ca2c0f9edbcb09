#pragma once

// The HTTP GET of the update download (the installer and its signature), on a
// socket of its own rather than Qt's network access: the update must know that
// an answer arrived whole, and Qt's HTTP layer now and then reports a chunked
// answer cut before its last chunk as complete. This reader sees the framing
// itself: the declared length, or the chunks up to the last one. It follows
// redirects on the same server only (scheme, host and port of the first
// address), unpacks gzip and deflate as the body arrives, never holding more
// than the cap unpacked, gives up after 60 seconds without data and reports
// progress as the body arrives.

#include "guncellemekurallari.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <memory>

class QTcpSocket;

namespace orvan {

class KurulumIndirici : public QObject
{
    Q_OBJECT
public:
    explicit KurulumIndirici(QObject *parent = nullptr);
    ~KurulumIndirici() override;

    // Starts the request; `bitti` follows once. A body larger than `enCokBoy`
    // bytes, as sent or once unpacked, ends it refused ("dosya çok büyük",
    // "açılan içerik çok büyük").
    void indir(const QUrl &adres, const QList<QPair<QByteArray, QByteArray>> &basliklar,
               qint64 enCokBoy);
    bool calisiyor() const { return m_calisiyor; }

    // The answer as far as it came, and its body (unpacked).
    const IndirmeYaniti &yanit() const { return m_yanit; }
    const QByteArray &govde() const { return m_govde; }

    // The wait for data before giving up (60 s).
    static constexpr int zamanAsimiMs = 60000;

signals:
    // Body bytes so far and the declared length (-1 when none was declared).
    void ilerleme(qint64 okunan, qint64 toplam);
    void bitti();

private:
    enum class Durum { Baslik, Uzunluk, ParcaBoyu, ParcaVerisi, ParcaSonu, Ekler, Kapanis };

    void baglan();
    void oku();
    bool isle();
    bool basligiCoz(const QByteArray &baslik);
    void bitir(const QString &hata = QString());
    // Takes up to m_kalan received bytes into the body.
    bool kalaniAl();
    bool govdeyeEkle(const QByteArray &parca);
    // Unpacks a piece of a packed body onto the body.
    bool ac(const QByteArray &parca);
    // Ends the request refused with `neden` (the answer's own reason, shown
    // instead of its status line).
    void reddet(const QString &neden);

    struct Acici;

    QUrl m_adres;
    QUrl m_ilkAdres;
    QList<QPair<QByteArray, QByteArray>> m_basliklar;
    qint64 m_enCokBoy = 0;
    int m_yonlendirme = 0;
    bool m_calisiyor = false;

    QPointer<QTcpSocket> m_soket;
    QTimer m_zaman;
    QByteArray m_gelen;
    Durum m_durum = Durum::Baslik;
    qint64 m_kalan = 0;
    QByteArray m_kodlama;   // Content-Encoding
    qint64 m_ham = 0;       // body bytes as sent
    std::unique_ptr<Acici> m_acici;
    IndirmeYaniti m_yanit;
    QByteArray m_govde;
};

} // namespace orvan
