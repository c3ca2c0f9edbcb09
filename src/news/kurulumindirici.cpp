/*
 * Fetches one URL with a hand-written HTTP/1.1 GET over QTcpSocket or QSslSocket and collects the
 * body in memory. indir stores the request and calls baglan, which opens a fresh socket for each
 * attempt, including each redirect. oku appends every arrival to m_gelen and feeds it to isle, a
 * state machine that parses the header and then a length-bounded, chunked or until-close body.
 * Body bytes pass through govdeyeEkle, inflated by Acici when packed, under size caps. Every
 * ending goes through bitir, which fills m_yanit and emits bitti once per indir; a single-shot
 * timer ends a silent request.
 */
#include "kurulumindirici.h"

#include <QSslSocket>
#include <QTcpSocket>

#include <zlib.h>

namespace orvan {

namespace {

// Cap on header or trailer bytes buffered without finding their end.
constexpr int enCokBaslik = 64 * 1024;
// The sixth redirect of one indir is refused.
constexpr int enCokYonlendirme = 5;

// What a packed body may take beyond its cap as sent: deflate adds a few bytes
// to a block it cannot make smaller.
qint64 hamPayi(qint64 enCokBoy)
{
    // Example: a cap of 10,485,760 bytes allows 40,960 + 1,024 = 41,984 more raw bytes on the
    // wire.
    return enCokBoy / 256 + 1024;
}

// The port of an address, the scheme's own when it names none.
int portu(const QUrl &adres)
{
    return adres.port(adres.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
                          ? 443
                          : 80);
}

bool ayniSunucu(const QUrl &a, const QUrl &b)
{
    // Compares scheme, host and effective port: http and https to the same host differ, while a
    // default port and the same port spelled out match.
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portu(a) == portu(b);
}

bool yonlendirmeMi(int durum)
{
    // Only these five codes redirect; 300 and 304 are handled as ordinary answers.
    return durum == 301 || durum == 302 || durum == 303 || durum == 307 || durum == 308;
}

} // namespace

// A gzip or zlib ("deflate") body unpacked as it arrives.
struct KurulumIndirici::Acici
{
    Acici()
    {
        // 15 + 32: the window of any stream, gzip or zlib header found by itself.
        hazir = inflateInit2(&akis, 15 + 32) == Z_OK;
    }
    // inflateEnd runs only for a stream that initialised; copying is deleted so the z_stream is
    // ended exactly once.
    ~Acici()
    {
        if (hazir)
            inflateEnd(&akis);
    }
    Acici(const Acici &) = delete;
    Acici &operator=(const Acici &) = delete;

    z_stream akis = {};
    // False when inflateInit2 failed; ac then marks every input as corrupt.
    bool hazir = false;
    bool sonu = false;    // the stream's end arrived
    bool bozuk = false;   // not a stream, or bytes after its end
};

KurulumIndirici::KurulumIndirici(QObject *parent)
    : QObject(parent)
{
    // Single-shot and restarted by baglan and by every read, so it measures silence rather than
    // total time.
    m_zaman.setSingleShot(true);
    m_zaman.setInterval(zamanAsimiMs);
    connect(&m_zaman, &QTimer::timeout, this,
            [this] { bitir(QStringLiteral("Zaman aşımı: sunucudan yanıt gelmedi")); });
}

KurulumIndirici::~KurulumIndirici()
{
    // The socket is a child of this object; abort drops its connection before the object goes.
    if (m_soket)
        m_soket->abort();
}

void KurulumIndirici::indir(const QUrl &adres,
                            const QList<QPair<QByteArray, QByteArray>> &basliklar,
                            qint64 enCokBoy)
{
    m_adres = adres;
    // m_ilkAdres stays fixed for the whole indir, so every redirect is compared with the first
    // address, not with the previous hop.
    m_ilkAdres = adres;
    m_basliklar = basliklar;
    m_enCokBoy = enCokBoy;
    m_yonlendirme = 0;
    m_calisiyor = true;
    baglan();
}

void KurulumIndirici::baglan()
{
    // The old socket is detached before abort, so its late signals cannot reach oku or bitir. It
    // is freed later because this may run inside one of its signal handlers.
    if (m_soket) {
        m_soket->disconnect(this);
        m_soket->abort();
        m_soket->deleteLater();
    }
    // Every attempt starts from empty buffers and a fresh m_yanit.
    m_gelen.clear();
    m_govde.clear();
    m_kodlama.clear();
    m_ham = 0;
    m_acici.reset();
    m_durum = Durum::Baslik;
    m_yanit = IndirmeYaniti();
    const QString sema = m_adres.scheme().toLower();
    if (!m_adres.isValid() || m_adres.host().isEmpty()
        || (sema != QLatin1String("http") && sema != QLatin1String("https"))) {
        bitir(QStringLiteral("Geçersiz adres: ") + m_adres.toString());
        return;
    }
    const bool sifreli = sema == QLatin1String("https");
    const quint16 port = quint16(m_adres.port(sifreli ? 443 : 80));

    QByteArray yol = m_adres.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority
                                       | QUrl::RemoveFragment);
    if (!yol.startsWith('/'))
        yol.prepend('/');
    QByteArray istek = "GET " + yol;
    QByteArray host = m_adres.host(QUrl::FullyEncoded).toLatin1();
    // An IPv6 literal needs brackets in the Host field.
    if (host.contains(':'))
        host = '[' + host + ']';
    // The port appears in Host only when the address named one.
    if (m_adres.port() != -1)
        host += ':' + QByteArray::number(port);
    istek += " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto &baslik : std::as_const(m_basliklar))
        istek += baslik.first + ": " + baslik.second + "\r\n";
    // Connection: close lets a body without a length run until the close; packed bodies are
    // offered as gzip or deflate.
    istek += "Accept-Encoding: gzip, deflate\r\nConnection: close\r\n\r\n";

    QTcpSocket *soket = nullptr;
    if (sifreli) {
        // The default TLS configuration of the program: its trusted CAs, the
        // host name checked; any certificate error ends the request.
        auto *tls = new QSslSocket(this);
        tls->connectToHostEncrypted(m_adres.host(), port);
        soket = tls;
        // The request is written only once the handshake completes (for http, once the connection
        // does), and it is captured by value.
        connect(tls, &QSslSocket::encrypted, this, [tls, istek] { tls->write(istek); });
    } else {
        soket = new QTcpSocket(this);
        soket->connectToHost(m_adres.host(), port);
        connect(soket, &QTcpSocket::connected, this, [soket, istek] { soket->write(istek); });
    }
    m_soket = soket;
    connect(soket, &QTcpSocket::readyRead, this, &KurulumIndirici::oku);
    connect(soket, &QTcpSocket::disconnected, this, &KurulumIndirici::oku);
    // A signal from a socket that is no longer current is ignored.
    connect(soket, &QAbstractSocket::errorOccurred, this, [this, soket] {
        if (soket != m_soket)
            return;
        // The server's close is judged by what arrived (oku); others end here.
        if (soket->error() == QAbstractSocket::RemoteHostClosedError)
            oku();
        else
            bitir(soket->errorString());
    });
    m_zaman.start();
}

void KurulumIndirici::oku()
{
    // A local copy, since isle may replace m_soket through a redirect or clear it through bitir.
    QTcpSocket *soket = m_soket;
    if (!soket || !m_calisiyor)
        return;
    m_zaman.start();
    m_gelen += soket->readAll();
    // The close is judged only when isle still wants bytes, the request is still running and the
    // socket has disconnected.
    if (!isle() || !m_calisiyor || soket->state() != QAbstractSocket::UnconnectedState)
        return;
    // The server closed: whole only for an answer that runs to the close (which
    // the update then refuses as having no length).
    if (m_durum == Durum::Kapanis)
        bitir();
    else if (m_durum == Durum::Baslik && m_yanit.durum == 0)
        bitir(QStringLiteral("Sunucu bağlantıyı yanıt vermeden kapattı"));
    else
        bitir(QStringLiteral("Bağlantı yanıtın ortasında kapandı"));
}

bool KurulumIndirici::isle()
{
    // Moves from state to state until it needs more bytes (true) or the request has ended or
    // restarted (false).
    for (;;) {
        switch (m_durum) {
        case Durum::Baslik: {
            const int son = int(m_gelen.indexOf("\r\n\r\n"));
            if (son < 0) {
                if (m_gelen.size() > enCokBaslik) {
                    bitir(QStringLiteral("Geçersiz yanıt başlığı"));
                    return false;
                }
                return true;
            }
            const QByteArray baslik = m_gelen.left(son);
            // The header and its blank line are dropped; any bytes already after it belong to the
            // body.
            m_gelen.remove(0, son + 4);
            if (!basligiCoz(baslik))
                return false;
            break;
        }
        case Durum::Uzunluk:
            if (!kalaniAl())
                return false;
            // With a declared length, the body is complete exactly when m_kalan reaches 0.
            if (m_kalan > 0)
                return true;
            bitir();
            return false;
        case Durum::ParcaBoyu: {
            const int satir = int(m_gelen.indexOf("\r\n"));
            if (satir < 0)
                return m_gelen.size() < 1024 || (bitir(QStringLiteral("Geçersiz parça")), false);
            QByteArray boy = m_gelen.left(satir);
            m_gelen.remove(0, satir + 2);
            const int uzanti = int(boy.indexOf(';'));
            if (uzanti >= 0)
                boy.truncate(uzanti);
            boy = boy.trimmed();
            bool sayi = false;
            // At most 15 hex digits, so the value fits a qint64. Example: "1a;name=v" gives 26.
            // Signs are refused separately because toLongLong would accept them.
            m_kalan = boy.size() <= 15 ? boy.toLongLong(&sayi, 16) : -1;
            if (!sayi || m_kalan < 0 || boy.startsWith('-') || boy.startsWith('+')) {
                bitir(QStringLiteral("Geçersiz parça boyu"));
                return false;
            }
            // A zero size marks the last chunk, and trailer fields follow.
            m_durum = m_kalan == 0 ? Durum::Ekler : Durum::ParcaVerisi;
            break;
        }
        case Durum::ParcaVerisi:
            if (!kalaniAl())
                return false;
            if (m_kalan > 0)
                return true;
            m_durum = Durum::ParcaSonu;
            break;
        case Durum::ParcaSonu:
            // Each chunk's data must be followed by CR LF, so wait until two bytes are there.
            if (m_gelen.size() < 2)
                return true;
            if (!m_gelen.startsWith("\r\n")) {
                bitir(QStringLiteral("Geçersiz parça sonu"));
                return false;
            }
            m_gelen.remove(0, 2);
            m_durum = Durum::ParcaBoyu;
            break;
        case Durum::Ekler: {
            // Trailer fields after the last chunk, up to an empty line.
            const int satir = int(m_gelen.indexOf("\r\n"));
            if (satir < 0)
                return m_gelen.size() < enCokBaslik
                       || (bitir(QStringLiteral("Geçersiz yanıt sonu")), false);
            m_gelen.remove(0, satir + 2);
            if (satir == 0) {
                // Marks the chunked body as properly ended, as opposed to a close in mid-stream.
                m_yanit.parcalarTamam = true;
                bitir();
                return false;
            }
            break;
        }
        case Durum::Kapanis: {
            // Without a length or chunks, everything up to the close is body.
            const QByteArray parca = m_gelen;
            m_gelen.clear();
            return govdeyeEkle(parca);
        }
        }
    }
}

bool KurulumIndirici::basligiCoz(const QByteArray &baslik)
{
    // Lines are split on LF and then trimmed, which also drops a trailing CR.
    const QList<QByteArray> satirlar = baslik.split('\n');
    const QByteArray durumSatiri = satirlar.value(0).trimmed();
    const QList<QByteArray> parcalar = durumSatiri.split(' ');
    bool sayi = false;
    const int durum = parcalar.value(1).toInt(&sayi);
    if (!durumSatiri.startsWith("HTTP/1.") || !sayi || durum < 100 || durum > 999) {
        bitir(QStringLiteral("Geçersiz yanıt: ") + QString::fromLatin1(durumSatiri.left(80)));
        return false;
    }
    // Returning true with the state still Baslik lets isle parse the next header block;
    // m_yanit.durum stays 0.
    if (durum >= 100 && durum < 200)
        return true;   // an interim answer: the real one follows
    m_yanit.durum = durum;
    m_yanit.durumSatiri = QString::fromLatin1(durumSatiri);
    qint64 uzunluk = -1;
    QByteArray aktarim, konum;
    for (int i = 1; i < satirlar.size(); ++i) {
        const QByteArray satir = satirlar.at(i).trimmed();
        const int iki = int(satir.indexOf(':'));
        if (iki <= 0)
            continue;
        const QByteArray ad = satir.left(iki).trimmed().toLower();
        const QByteArray deger = satir.mid(iki + 1).trimmed();
        if (ad == "content-length") {
            bool dogru = false;
            const qint64 boy = deger.toLongLong(&dogru);
            // Repeated Content-Length fields must agree; the same value twice is accepted.
            if (!dogru || boy < 0 || (uzunluk >= 0 && boy != uzunluk)) {
                bitir(QStringLiteral("Geçersiz Content-Length"));
                return false;
            }
            uzunluk = boy;
        } else if (ad == "transfer-encoding") {
            aktarim = deger.toLower();
        } else if (ad == "content-encoding") {
            m_kodlama = deger.toLower();
        } else if (ad == "location") {
            konum = deger;
        }
    }
    // A redirect code without Location falls through and is handled like any other answer.
    if (yonlendirmeMi(durum) && !konum.isEmpty()) {
        // A relative Location is resolved against the current address.
        const QUrl hedef = m_adres.resolved(QUrl::fromEncoded(konum));
        if (++m_yonlendirme > enCokYonlendirme) {
            bitir(QStringLiteral("Çok fazla yönlendirme"));
            return false;
        }
        // The files come from the download server itself: a redirect elsewhere
        // (another host or port, or from https to http) is refused.
        if (!ayniSunucu(hedef, m_ilkAdres)) {
            reddet(QStringLiteral("başka sunucuya yönlendirme: ") + hedef.toString());
            return false;
        }
        m_adres = hedef;
        // baglan starts the next request; returning false stops isle from reading the old buffer.
        baglan();
        return false;
    }
    // Content coding is undone only for a 200 answer; other answers keep their bytes as sent.
    if (durum == 200 && !m_kodlama.isEmpty() && m_kodlama != "identity") {
        if (m_kodlama != "gzip" && m_kodlama != "x-gzip" && m_kodlama != "deflate") {
            bitir(QStringLiteral("Açılamayan içerik kodlaması: ")
                  + QString::fromLatin1(m_kodlama));
            return false;
        }
        m_acici = std::make_unique<Acici>();
    }
    // Transfer-Encoding wins over Content-Length when both are present.
    if (!aktarim.isEmpty()) {
        // Only "chunked" is read; it must be the last coding.
        if (aktarim != "chunked") {
            bitir(QStringLiteral("Desteklenmeyen aktarım kodlaması: ")
                  + QString::fromLatin1(aktarim));
            return false;
        }
        m_yanit.parcali = true;
        m_durum = Durum::ParcaBoyu;
    } else if (uzunluk >= 0) {
        m_yanit.bildirilenBoy = uzunluk;
        m_kalan = uzunluk;
        m_durum = Durum::Uzunluk;
        // A declared length above the cap plus its allowance is refused before any body is read.
        if (uzunluk > m_enCokBoy + hamPayi(m_enCokBoy)) {
            reddet(cokBuyukMetni());
            return false;
        }
        // An empty body is already complete.
        if (uzunluk == 0) {
            bitir();
            return false;
        }
    } else {
        m_durum = Durum::Kapanis;
    }
    return true;
}

bool KurulumIndirici::kalaniAl()
{
    // Takes at most the m_kalan bytes still owed; the rest stays in m_gelen for the next state.
    const QByteArray parca = m_gelen.left(qsizetype(qMin<qint64>(m_kalan, m_gelen.size())));
    m_gelen.remove(0, parca.size());
    m_kalan -= parca.size();
    return govdeyeEkle(parca);
}

bool KurulumIndirici::govdeyeEkle(const QByteArray &parca)
{
    if (parca.isEmpty())
        return true;
    // m_ham counts wire bytes, so the raw cap applies to packed and plain bodies alike; a plain
    // body is also held to m_enCokBoy itself.
    m_ham += parca.size();
    m_yanit.alinanBoy = m_ham;
    if (m_ham > m_enCokBoy + hamPayi(m_enCokBoy)) {
        reddet(cokBuyukMetni());
        return false;
    }
    if (!m_acici) {
        m_govde += parca;
        if (m_govde.size() > m_enCokBoy) {
            reddet(cokBuyukMetni());
            return false;
        }
    } else if (!ac(parca)) {
        return false;
    }
    // Progress is given in wire bytes against the declared length held in m_yanit.
    emit ilerleme(m_ham, m_yanit.bildirilenBoy);
    return true;
}

bool KurulumIndirici::ac(const QByteArray &parca)
{
    Acici &a = *m_acici;
    a.akis.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(parca.constData()));
    a.akis.avail_in = uInt(parca.size());
    // A stream that failed to start, or input after its end, only marks corruption; the download
    // goes on and bitir reports it.
    if (!a.hazir || a.sonu) {
        a.bozuk = true;
        return true;
    }
    // A 64 KiB stack buffer for each inflate round.
    char tampon[64 * 1024];
    for (;;) {
        a.akis.next_out = reinterpret_cast<Bytef *>(tampon);
        a.akis.avail_out = sizeof tampon;
        const int kod = inflate(&a.akis, Z_NO_FLUSH);
        const qsizetype cikan = qsizetype(sizeof tampon - a.akis.avail_out);
        // The cap is checked before the bytes are kept: never more than it held.
        if (m_govde.size() + cikan > m_enCokBoy) {
            reddet(acilanCokBuyukMetni());
            return false;
        }
        m_govde.append(tampon, cikan);
        if (kod == Z_STREAM_END) {
            a.sonu = true;
            // Bytes left after the stream's end make it corrupt.
            a.bozuk = a.akis.avail_in != 0;
            return true;
        }
        if (kod != Z_OK && kod != Z_BUF_ERROR) {
            a.bozuk = true;
            return true;
        }
        // Stops when inflate can make no progress, or when all input is used and the buffer was
        // not filled; a full buffer means more output may be waiting.
        if (kod == Z_BUF_ERROR || (a.akis.avail_in == 0 && a.akis.avail_out != 0))
            return true;
    }
}

void KurulumIndirici::reddet(const QString &neden)
{
    // The reason is kept in red and the partial body is dropped before the ending.
    m_yanit.red = neden;
    m_govde.clear();
    bitir(neden);
}

void KurulumIndirici::bitir(const QString &hata)
{
    // Only the first ending counts; later calls do nothing.
    if (!m_calisiyor)
        return;
    m_zaman.stop();
    m_yanit.agHatasi = hata;
    // An otherwise clean ending with a packed body that is corrupt or unfinished is turned into an
    // error.
    if (hata.isEmpty() && m_acici && (m_acici->bozuk || !m_acici->sonu)) {
        m_yanit.agHatasi = QStringLiteral("Açılamayan içerik kodlaması: ")
                           + QString::fromLatin1(m_kodlama);
    }
    m_acici.reset();
    m_calisiyor = false;
    // The socket is detached and aborted as in baglan, then released.
    if (m_soket) {
        m_soket->disconnect(this);
        m_soket->abort();
        m_soket->deleteLater();
        m_soket.clear();
    }
    emit bitti();
}

} // namespace orvan
