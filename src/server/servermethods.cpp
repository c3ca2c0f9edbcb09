/*
 * Implements the client proxy for the remote TServerMethods1 methods. Each catalogue operation
 * writes its in-arguments through the appendArgument overloads into one comma-separated buffer,
 * sends it through invoke, and converts the returned ResultList with one of the result helpers.
 * invoke records the method name in m_method and releases the result kept for that method earlier,
 * so the helpers and keep that run afterwards report errors and store new results under the same
 * name. Every malformed value ends in wrongShape, which throws a Protocol ServerError.
 */
#include "servermethods.h"

#include "jsonwriter.h"
#include "marshal.h"
#include "remotecall.h"
#include "resultlist.h"
#include "servererror.h"

#include <QJsonObject>

namespace orvan {

// Only a reference is stored, so the connection must outlive the proxy; a connection that is not
// open is rejected before the proxy exists.
TServerMethods1Client::TServerMethods1Client(ServerConnection &connection)
    : m_connection(connection)
{
    if (!connection.isOpen()) {
        throw ServerError(ServerError::Transport, QStringLiteral("Sunucu bağlantısı açık değil."));
    }
}

// Defaulted: destroying m_owned releases every kept result, and each shared_ptr<void> deletes its
// object as its real type because keep built it from a typed unique_ptr.
TServerMethods1Client::~TServerMethods1Client() = default;

ResultList TServerMethods1Client::invoke(const char *method, int resultCount,
                                         const QByteArray &arguments, bool firstIsString)
{
    // m_method is set first because the erase below, and keep and wrongShape after the call, all
    // key on it.
    m_method = method;
    // The earlier result of this method is released even if the call then fails, so a pointer from
    // an earlier call of the same method must not be used once it is called again.
    m_owned.erase(m_method);
    // Cleared before the call so the answer headers read afterwards belong to this call and none
    // carry over from the previous one.
    m_answerHeaders.clear();
    // firstIsString is true only when the call comes from callForDataPacket; call leaves it at its
    // default.
    ResultList result = callRemote(m_connection, "TServerMethods1", method, arguments,
                                   firstIsString, m_requestHeaders, &m_answerHeaders);
    // A count mismatch counts as a malformed answer. For example, BannerResimVer expects 2 values,
    // so an answer with 1 raises a Protocol error naming the method, 2 expected and 1 received.
    if (result.size() != resultCount) {
        throw ServerError(ServerError::Protocol,
                          QStringLiteral("Sunucu cevabı beklenen biçimde değil: %1 için %2 değer "
                                         "bekleniyordu, %3 geldi.")
                              .arg(QLatin1String(method))
                              .arg(resultCount)
                              .arg(result.size()));
    }
    return result;
}

void TServerMethods1Client::appendArgument(QByteArray &out, qint32 value)
{
    // A comma goes before a value only when the buffer already holds one, so three arguments give
    // two commas with none leading or trailing; the other overloads follow the same rule.
    if (!out.isEmpty())
        out.append(',');
    json::appendInt(out, value);
}

void TServerMethods1Client::appendArgument(QByteArray &out, double value)
{
    if (!out.isEmpty())
        out.append(',');
    json::appendDouble(out, value);
}

void TServerMethods1Client::appendArgument(QByteArray &out, const QString &value)
{
    if (!out.isEmpty())
        out.append(',');
    json::appendString(out, value);
}

void TServerMethods1Client::appendArgument(QByteArray &out, std::unique_ptr<TSonucBilgisi> record)
{
    if (!out.isEmpty())
        out.append(',');
    // A null pointer is still written, as JSON null, so its position holds a value and the
    // arguments after it keep their places.
    if (record)
        record->writeJson(out, 1);
    else
        json::appendNull(out);
    // record is destroyed here, right after it has been written
}

void TServerMethods1Client::wrongShape(int index, const char *expected) const
{
    // Never returns. The message names the method from m_method and a 1-based position, so index 1
    // of BannerResimVer is reported as its 2nd value.
    throw ServerError(ServerError::Protocol,
                      QStringLiteral("Sunucu cevabı beklenen biçimde değil: %1 sonucunun %2. "
                                     "değeri %3 değil.")
                          .arg(QString::fromStdString(m_method))
                          .arg(index + 1)
                          .arg(QString::fromUtf8(expected)));
}

QJsonValue TServerMethods1Client::resultValue(const ResultList &result, int index) const
{
    try {
        // The index is in range because invoke already checked the list's length against
        // resultCount; a ServerError from parseJsonValue is replaced by one that names the method
        // and position.
        return parseJsonValue(result.at(index).toByteArray());
    } catch (const ServerError &) {
        // wrongShape is noreturn, so control never falls off the end of this function.
        wrongShape(index, "geçerli JSON");
    }
}

qint32 TServerMethods1Client::resultInt32(const ResultList &result, int index) const
{
    qint32 value = 0;
    // value is never returned on failure, because wrongShape throws; whatever jsonToInt32 refuses
    // ends here.
    if (!jsonToInt32(resultValue(result, index), value))
        wrongShape(index, "32 bitlik tamsayı");
    return value;
}

qint64 TServerMethods1Client::resultInt64(const ResultList &result, int index) const
{
    // Used for the size out-argument that precedes each stream in the result list.
    qint64 value = 0;
    if (!jsonToInt64(resultValue(result, index), value))
        wrongShape(index, "64 bitlik tamsayı");
    return value;
}

bool TServerMethods1Client::resultBool(const ResultList &result, int index) const
{
    const QJsonValue value = resultValue(result, index);
    // Only a JSON true or false passes; a number such as 1 or a quoted "true" is rejected rather
    // than converted.
    if (!value.isBool())
        wrongShape(index, "true/false");
    return value.toBool();
}

QString TServerMethods1Client::resultText(const ResultList &result, int index) const
{
    QByteArray utf8;
    // The raw element is decoded without parseJsonValue, so any decoding failure is reported with
    // the text expectation instead of invalid JSON.
    if (!decodeJsonString(result.at(index), utf8))
        wrongShape(index, "metin");
    return QString::fromUtf8(utf8);
}

QByteArray TServerMethods1Client::resultDataPacket(ResultList &&result, int index) const
{
    // The packet is decoded in place, in the answer's buffer, and handed over.
    QByteArray utf8;
    // result is an rvalue that takeJsonString may take the string out of, so the list must not be
    // read again; callers pass it straight from callForDataPacket.
    if (!takeJsonString(result, index, utf8))
        wrongShape(index, "veri paketi");
    return utf8;
}

const TableReader *TServerMethods1Client::resultTable(ResultList &&result, int index)
{
    // The table's text is kept as the answer carried it and read once, by
    // copyReader, straight into the caller's dataset.
    QByteArray text = takeJsonText(result, index);
    // Only the first byte is checked, so any text that does not start with a brace fails. Unlike
    // resultObject, a JSON null table is therefore an error, not nullptr.
    if (!text.startsWith('{'))
        wrongShape(index, "tablo");
    // The reader is stored in m_owned under this method, and the caller gets a pointer it does not
    // own.
    return keep(std::make_unique<TableReader>(std::move(text)));
}

const QByteArray *TServerMethods1Client::resultStream(const ResultList &result, int index)
{
    // The buffer is allocated before decoding so decodeByteArray writes straight into the object
    // keep will own; if decoding fails, it is freed as wrongShape throws.
    auto bytes = std::make_unique<QByteArray>();
    if (!decodeByteArray(result.at(index), *bytes))
        wrongShape(index, "bayt dizisi (0-255)");
    return keep(std::move(bytes));
}

// --- the catalogue ------------------------------------------------------------------

TAcilisEkranlariki *TServerMethods1Client::AcilisEkranlarVer2()
{
    // When fromJson yields no object, nullptr is returned and nothing is kept, while the result of
    // the previous AcilisEkranlarVer2 call has already been released by invoke.
    return resultObject<TAcilisEkranlariki>(call("AcilisEkranlarVer2", 1), 0);
}

qint32 TServerMethods1Client::AcilisReklamAdet()
{
    return resultInt32(call("AcilisReklamAdet", 1), 0);
}

TAcilisEkran *TServerMethods1Client::AcilisREklamVer(qint32 sira)
{
    return resultObject<TAcilisEkran>(call("AcilisREklamVer", 1, sira), 0);
}

qint32 TServerMethods1Client::BakiyeDegistir(std::unique_ptr<TSonucBilgisi> k, qint32 stokno,
                                             qint32 sepetsirano, qint32 siparissirano, double Adet,
                                             double Bakiye, const QString &barkod)
{
    // The record is moved into call, so k is empty after this line whatever the outcome; the
    // single answer value must be a 32-bit integer.
    return resultInt32(call("BakiyeDegistir", 1, std::move(k), stokno, sepetsirano, siparissirano,
                            Adet, Bakiye, barkod),
                       0);
}

qint32 TServerMethods1Client::BakiyeDuzenle(std::unique_ptr<TSonucBilgisi> k, qint32 stokno,
                                            qint32 sepetsirano, qint32 siparissirano, double Adet,
                                            double Bakiye, const QString &barkod)
{
    return resultInt32(call("BakiyeDuzenle", 1, std::move(k), stokno, sepetsirano, siparissirano,
                            Adet, Bakiye, barkod),
                       0);
}

qint32 TServerMethods1Client::BakiyeFiyatDegistir(std::unique_ptr<TSonucBilgisi> k, qint32 stokno,
                                                  qint32 sepetsirano, qint32 siparissirano,
                                                  double Adet, double Bakiye,
                                                  const QString &barkod, double fiyat, double ind)
{
    return resultInt32(call("BakiyeFiyatDegistir", 1, std::move(k), stokno, sepetsirano,
                            siparissirano, Adet, Bakiye, barkod, fiyat, ind),
                       0);
}

const TableReader *TServerMethods1Client::BakiyelerVer2(qint32 carino)
{
    // The table stays valid until BakiyelerVer2 is called again; calls of other methods leave it
    // alone because m_owned is keyed per method.
    return resultTable(call("BakiyelerVer2", 1, carino), 0);
}

const TableReader *TServerMethods1Client::BalonGetir(std::unique_ptr<TSonucBilgisi> bil)
{
    return resultTable(call("BalonGetir", 1, std::move(bil)), 0);
}

const QByteArray *TServerMethods1Client::BannerResimVer(qint64 &size)
{
    // The list is kept in a local so both values can be read: index 0 fills the out-parameter and
    // index 1 is the stream. If the stream is malformed, size has already been assigned when the
    // exception leaves.
    const ResultList result = call("BannerResimVer", 2);
    size = resultInt64(result, 0);
    return resultStream(result, 1);
}

const QByteArray *TServerMethods1Client::BannerResimVer2(qint64 &size)
{
    const ResultList result = call("BannerResimVer2", 2);
    size = resultInt64(result, 0);
    return resultStream(result, 1);
}

const QByteArray *TServerMethods1Client::BannerResimVer3(qint64 &size)
{
    const ResultList result = call("BannerResimVer3", 2);
    size = resultInt64(result, 0);
    return resultStream(result, 1);
}

TSonucBilgisi *TServerMethods1Client::BuyukGetir(const QString &idsi)
{
    return resultObject<TSonucBilgisi>(call("BuyukGetir", 1, idsi), 0);
}

const TableReader *TServerMethods1Client::CariAra(std::unique_ptr<TSonucBilgisi> bil,
                                                  const QString &aranan)
{
    return resultTable(call("CariAra", 1, std::move(bil), aranan), 0);
}

QString TServerMethods1Client::CariDurumVer(qint32 carino)
{
    return resultText(call("CariDurumVer", 1, carino), 0);
}

const TableReader *TServerMethods1Client::CariEkstreVer(qint32 carino)
{
    return resultTable(call("CariEkstreVer", 1, carino), 0);
}

const TableReader *TServerMethods1Client::CariSepetVer(std::unique_ptr<TSonucBilgisi> bil,
                                                       qint32 n)
{
    return resultTable(call("CariSepetVer", 1, std::move(bil), n), 0);
}

QString TServerMethods1Client::CariVadeGunGecmismiBul(qint32 carino)
{
    return resultText(call("CariVadeGunGecmismiBul", 1, carino), 0);
}

const TableReader *TServerMethods1Client::FaturaAltGetir(qint32 idnosu)
{
    return resultTable(call("FaturaAltGetir", 1, idnosu), 0);
}

const TableReader *TServerMethods1Client::FaturaGetir(qint32 carino, qint32 idnosu)
{
    return resultTable(call("FaturaGetir", 1, carino, idnosu), 0);
}

QByteArray TServerMethods1Client::KampanyaliVer2(qint32 cario, qint32 satici)
{
    // The list is moved because resultDataPacket takes the packet out of it; the returned bytes
    // belong to the caller and nothing is kept in m_owned.
    return resultDataPacket(callForDataPacket("KampanyaliVer2", 1, cario, satici), 0);
}

const TableReader *TServerMethods1Client::KargolarVer(qint32 gn)
{
    return resultTable(call("KargolarVer", 1, gn), 0);
}

const TableReader *TServerMethods1Client::KargoVer()
{
    return resultTable(call("KargoVer", 1), 0);
}

QString TServerMethods1Client::KayanYaziGetir()
{
    return resultText(call("KayanYaziGetir", 1), 0);
}

qint32 TServerMethods1Client::MailGonserCari(const QString &idsi, const QString &baslik,
                                             const QString &firmaadi, const QString &adres1,
                                             const QString &adres2, const QString &ilce,
                                             const QString &sehir, const QString &telefon,
                                             const QString &fax, const QString &vd,
                                             const QString &vn, const QString &yetkili,
                                             const QString &kullaniciadi, const QString &sifre,
                                             const QString &mail, const QString &kargoambar)
{
    // Arguments are sent by position only, with no names, so this order must match the server's
    // parameter order exactly.
    return resultInt32(call("MailGonserCari", 1, idsi, baslik, firmaadi, adres1, adres2, ilce,
                            sehir, telefon, fax, vd, vn, yetkili, kullaniciadi, sifre, mail,
                            kargoambar),
                       0);
}

qint32 TServerMethods1Client::MailGonserCariNormal(
    const QString &idsi, const QString &baslik, const QString &firmaadi, const QString &adres1,
    const QString &adres2, const QString &ilce, const QString &sehir, const QString &telefon,
    const QString &fax, const QString &vd, const QString &vn, const QString &yetkili,
    const QString &kullaniciadi, const QString &sifre, const QString &mail,
    const QString &kargoambar, const QString &konu)
{
    return resultInt32(call("MailGonserCariNormal", 1, idsi, baslik, firmaadi, adres1, adres2,
                            ilce, sehir, telefon, fax, vd, vn, yetkili, kullaniciadi, sifre, mail,
                            kargoambar, konu),
                       0);
}

TMobilCariBilgisi *TServerMethods1Client::MobilCariBilgisiGetir(qint32 sirano,
                                                                const QString &_idsi)
{
    return resultObject<TMobilCariBilgisi>(call("MobilCariBilgisiGetir", 1, sirano, _idsi), 0);
}

const TableReader *TServerMethods1Client::OncekiSiparisler(qint32 carino)
{
    return resultTable(call("OncekiSiparisler", 1, carino), 0);
}

const TableReader *
TServerMethods1Client::RaporAlinanSiparisler(std::unique_ptr<TSonucBilgisi> bilgi, double tarih1,
                                             double tarih2)
{
    return resultTable(call("RaporAlinanSiparisler", 1, std::move(bilgi), tarih1, tarih2), 0);
}

const TableReader *
TServerMethods1Client::RaporEnCokSatilanStoklar(std::unique_ptr<TSonucBilgisi> bilgi,
                                                double tarih1, double tarih2)
{
    return resultTable(call("RaporEnCokSatilanStoklar", 1, std::move(bilgi), tarih1, tarih2), 0);
}

const QByteArray *TServerMethods1Client::RaporGetir(qint32 raporno, qint32 bolum, qint32 idno,
                                                    qint32 carino, const QString &saticiadi,
                                                    double tarih1, double tarih2, qint64 &size)
{
    const ResultList result
        = call("RaporGetir", 2, raporno, bolum, idno, carino, saticiadi, tarih1, tarih2);
    // Seven in-arguments and two results, read in the same order as the banner methods: size
    // first, then the report bytes.
    size = resultInt64(result, 0);
    return resultStream(result, 1);
}

const QByteArray *TServerMethods1Client::ResimVer5(qint32 stokno, qint64 &boy)
{
    const ResultList result = call("ResimVer5", 2, stokno);
    boy = resultInt64(result, 0);
    return resultStream(result, 1);
}

const QByteArray *TServerMethods1Client::SAnalPosPdfVer(qint32 sirano, qint64 &boy)
{
    const ResultList result = call("SAnalPosPdfVer", 2, sirano);
    boy = resultInt64(result, 0);
    return resultStream(result, 1);
}

qint32 TServerMethods1Client::SanalposSiranoVer(qint32 idnosu)
{
    return resultInt32(call("SanalposSiranoVer", 1, idnosu), 0);
}

qint32 TServerMethods1Client::SepetEkle2(std::unique_ptr<TSonucBilgisi> bilgim, qint32 carino,
                                         qint32 stokno, const QString &barkod,
                                         const QString &stokadi, double miktar, double kdv,
                                         double fiyat, double ind1, qint32 verenid, qint32 k,
                                         double ind2, double ind3, double ind4)
{
    return resultInt32(call("SepetEkle2", 1, std::move(bilgim), carino, stokno, barkod, stokadi,
                            miktar, kdv, fiyat, ind1, verenid, k, ind2, ind3, ind4),
                       0);
}

qint32 TServerMethods1Client::SepetGuncelle2(std::unique_ptr<TSonucBilgisi> bilgim, qint32 carino,
                                             qint32 stokno, const QString &barkod,
                                             const QString &stokadi, double miktar, double kdv,
                                             double fiyat, double ind1, qint32 verenid,
                                             qint32 _sepetsirano, double ind2, double ind3,
                                             double ind4)
{
    return resultInt32(call("SepetGuncelle2", 1, std::move(bilgim), carino, stokno, barkod,
                            stokadi, miktar, kdv, fiyat, ind1, verenid, _sepetsirano, ind2, ind3,
                            ind4),
                       0);
}

qint32 TServerMethods1Client::SepetHepsiniSil(std::unique_ptr<TSonucBilgisi> bilgi)
{
    return resultInt32(call("SepetHepsiniSil", 1, std::move(bilgi)), 0);
}

qint32 TServerMethods1Client::SepetSatirSil(std::unique_ptr<TSonucBilgisi> bilgi, qint32 satirno,
                                            const QString &aciklamam)
{
    return resultInt32(call("SepetSatirSil", 1, std::move(bilgi), satirno, aciklamam), 0);
}

qint32 TServerMethods1Client::SepetSayisi(std::unique_ptr<TSonucBilgisi> bil)
{
    return resultInt32(call("SepetSayisi", 1, std::move(bil)), 0);
}

void TServerMethods1Client::SepetSecimGuncelle(qint32 sirano, qint32 secim)
{
    // Expects an answer with no values at all; any returned value raises a Protocol error, and
    // nothing is kept for this method.
    call("SepetSecimGuncelle", 0, sirano, secim);
}

QByteArray TServerMethods1Client::SepetVer2(qint32 carino)
{
    return resultDataPacket(callForDataPacket("SepetVer2", 1, carino), 0);
}

const TableReader *TServerMethods1Client::SiparisAyrintisi2(qint32 carino, qint32 idnosu)
{
    return resultTable(call("SiparisAyrintisi2", 1, carino, idnosu), 0);
}

TSiparisDipAyrinti *TServerMethods1Client::SiparisAytintisiDip(qint32 carino, qint32 siranosu)
{
    return resultObject<TSiparisDipAyrinti>(call("SiparisAytintisiDip", 1, carino, siranosu), 0);
}

bool TServerMethods1Client::SiparisKaydet(std::unique_ptr<TSonucBilgisi> BB, qint32 _carino,
                                          qint32 _teslim, qint32 _kargo, const QString &_aciklama,
                                          qint32 _verenid, qint32 _kargoyeni)
{
    // The single value must be a JSON Boolean, as resultBool checks.
    return resultBool(call("SiparisKaydet", 1, std::move(BB), _carino, _teslim, _kargo, _aciklama,
                           _verenid, _kargoyeni),
                      0);
}

QByteArray TServerMethods1Client::StokAraGetirOrvan(const QString &kod,
                                                    std::unique_ptr<TSonucBilgisi> bilgi)
{
    // Here the record comes second, following the server's parameter order; a null bilgi is still
    // sent as null in that position.
    return resultDataPacket(callForDataPacket("StokAraGetirOrvan", 1, kod, std::move(bilgi)), 0);
}

const TableReader *TServerMethods1Client::Tahsilat(qint32 idnosu)
{
    return resultTable(call("Tahsilat", 1, idnosu), 0);
}

const TableReader *TServerMethods1Client::TeslimVer()
{
    // No in-arguments, so the argument buffer sent is empty.
    return resultTable(call("TeslimVer", 1), 0);
}

const TableReader *TServerMethods1Client::TumSiparislerVer(qint32 carino, qint32 stokno)
{
    return resultTable(call("TumSiparislerVer", 1, carino, stokno), 0);
}

TTusSonuclari *TServerMethods1Client::TusSonuclariVer(std::unique_ptr<TSonucBilgisi> bil)
{
    // As with the other object results, the pointer stays valid only until TusSonuclariVer is
    // called again.
    return resultObject<TTusSonuclari>(call("TusSonuclariVer", 1, std::move(bil)), 0);
}

QByteArray TServerMethods1Client::YenilerVer2(qint32 carino)
{
    // The caller owns the returned bytes, unlike the table and stream results of the other
    // methods.
    return resultDataPacket(callForDataPacket("YenilerVer2", 1, carino), 0);
}

} // namespace orvan
