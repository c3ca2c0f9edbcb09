// Transferred records: construction defaults, Kopyala, the wire form against
// hand-written golden samples, and what the reader rejects. Also the date-time
// numbers of report arguments and the JSON text writer.

#include "server/acilisekran.h"
#include "server/jsonwriter.h"
#include "server/mobilcaribilgisi.h"
#include "server/resultlist.h"
#include "server/servererror.h"
#include "server/siparisdipayrinti.h"
#include "server/sonucbilgisi.h"
#include "server/tdatetime.h"
#include "server/tussonuclari.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>
#include <cstring>

using namespace orvan;

namespace {

// The result list of body as a call reads it when its first value is a data
// packet: the body arrives in pieces of `step` bytes after a first one of
// `first` bytes, and the first string is decoded while they arrive.
ResultList readArriving(const QByteArray &body, qsizetype first, qsizetype step)
{
    // Checks the records sent to and from the server, the two readers of an answer body, date-time
    // numbers and the JSON text writer. Records are read from hand-written fixtures and must write
    // back the same bytes, and Kopyala must overwrite every field; checkRecord does this for each
    // record type. An answer is read either whole by splitResultList or while it arrives through
    // FirstStringReader in readArriving, and outcome reduces either result to one comparable byte
    // string, so a row can require both readers to agree at every cut. Numbers and strings are
    // checked against worked values and against QJsonDocument.
    QByteArray buffer(body.size(), Qt::Uninitialized);
    // The buffer has its final size from the start and only its contents grow, so every call to
    // arrived sees the same pointer.
    FirstStringReader reader;
    qsizetype have = qMin(first, body.size());
    std::memcpy(buffer.data(), body.constData(), size_t(have));
    // arrived gets the bytes so far and the total size; first may be 0, so the first call can see
    // no bytes. With 20 bytes, first 3 and step 2, the reader sees 3, 5, ..., 19 and then 20.
    reader.arrived(buffer.data(), have, body.size());
    while (have < body.size()) {
        const qsizetype n = qMin(step, body.size() - have);
        std::memcpy(buffer.data() + have, body.constData() + have, size_t(n));
        have += n;
        reader.arrived(buffer.data(), have, body.size());
    }
    // The filled buffer is moved into the list together with what the reader already decoded.
    return splitResultList(std::move(buffer), reader);
}

// What a call whose first value is a string makes of an answer, read whole or
// as it arrives: "s:" and the decoded first string when it is one, the JSON
// text of the other values, joined by '|'; "refused" for a malformed answer.
QByteArray outcome(ResultList list)
{
    // The later values are collected before the first is taken, because takeJsonString leaves the
    // list empty, as answerStrings checks.
    QByteArrayList values;
    for (qsizetype i = 1; i < list.size(); ++i)
        values << list.at(i).toByteArray();
    if (!list.isEmpty()) {
        QByteArray first = list.at(0).toByteArray();
        // The first value is decoded when the arriving reader already did so or when its raw text
        // is a string; a number or object stays raw text without the prefix.
        if (list.firstIsDecoded || first.startsWith('"')) {
            // A first string that fails to decode makes the whole answer refused, the same outcome
            // as a ServerError from either reader.
            if (!takeJsonString(list, 0, first))
                return "refused";
            first.prepend("s:");
        }
        values.prepend(first);
    }
    return values.join('|');
}

// A malformed body makes the reader throw ServerError; mapping that to "refused" lets a throw and
// a failed decode compare equal.
QByteArray outcomeWhole(const QByteArray &body)
{
    try {
        return outcome(splitResultList(body));
    } catch (const ServerError &) {
        return "refused";
    }
}

QByteArray outcomeArriving(const QByteArray &body, qsizetype first, qsizetype step)
{
    try {
        return outcome(readArriving(body, first, step));
    } catch (const ServerError &) {
        return "refused";
    }
}

QByteArray golden(const QString &name)
{
    QFile file(QStringLiteral(ORVAN_FIXTURES "/wire/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    // Trimmed so a trailing newline in the fixture file does not break byte comparisons with
    // toJson.
    return file.readAll().trimmed();
}

// Golden bytes in, the same bytes out; Kopyala onto an instance whose every
// field differs gives the same bytes; Kopyala of a default instance resets
// every field.
template <class T> void checkRecord(const QString &fixture)
{
    const QByteArray text = golden(fixture);
    const std::unique_ptr<T> read = T::fromJson(text);
    QVERIFY(read);
    // The round trip must give the fixture's exact bytes, so member order and number text matter,
    // not just the values.
    QCOMPARE(read->toJson(), text);

    // Kopyala onto an instance in which every field holds another value.
    QJsonObject fields
        = QJsonDocument::fromJson(text).object().value(QLatin1String("fields")).toObject();
    // Every field gets another value: strings gain a suffix, booleans flip, and other values
    // become 7, or 8 when already 7, so 12 becomes 7 and 7 becomes 8.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const QJsonValue v = it.value();
        if (v.isString())
            it.value() = v.toString() + QLatin1String("-eski");
        else if (v.isBool())
            it.value() = !v.toBool();
        else
            it.value() = v.toDouble() == 7 ? 8 : 7;
    }
    // Rebuilt with the record's own type name and id 1, so fromJson accepts it.
    QJsonObject other {{QStringLiteral("type"), QLatin1String(T::TypeName)},
                       {QStringLiteral("id"), 1},
                       {QStringLiteral("fields"), fields}};
    const std::unique_ptr<T> filled = T::fromJson(QJsonValue(other));
    T target;
    target.Kopyala(*filled);
    // The fixture holds exactly as many fields as the record writes, so every wire field was
    // changed above and the next Kopyala must overwrite each one.
    QCOMPARE(fields.size(), qsizetype(T::wireFields().size()));
    target.Kopyala(*read);
    QCOMPARE(target.toJson(), text);
    // Copying a default instance back replaces every field again.
    target.Kopyala(T());
    QCOMPARE(target.toJson(), T().toJson());
}

// A long JSON string mixing plain runs of every length with every kind of
// escape, so that escapes fall on every position of the decoder's blocks; with
// simpleOnly, only the escapes of a data packet's text (\" \\ \/).
QByteArray mixedEscapes(quint32 seed, bool simpleOnly = false)
{
    static const char *const escapes[] = {"\\\"", "\\\\", "\\/", "\\\\\\\"", "\xc3\x96",
                                          "\\n", "\\t", "\\u00c7", "\\ud83d\\ude97"};
    QByteArray json = "\"";
    for (int i = 0; i < 400; ++i) {
        // A linear congruential step, so each seed always yields the same string.
        seed = seed * 1103515245u + 12345u;
        // Plain runs of 0 to 21 letters move each escape across every offset of the decoder's
        // blocks.
        json += QByteArray("abcdefghijklmnopqrstu").left(int(seed >> 16) % 22);
        json += escapes[(seed >> 8) % (simpleOnly ? 5 : 9)];
    }
    return json + '"';
}

} // namespace

class TestServerRecords : public QObject
{
    Q_OBJECT

private slots:
    void sessionRecordDefaults()
    {
        const TSonucBilgisi record;
        QCOMPARE(record.MusteriTipi(), 1);
        QCOMPARE(record.Version(), 1);
        QCOMPARE(record.Varmi(), false);
        // The exact expected text also fixes the order in which members are written; MusteriTipi
        // and Version start at 1, every other number at 0, every text empty.
        QCOMPARE(record.toJson(),
                 QByteArray("{\"type\":\"baglantiu.TSonucBilgisi\",\"id\":1,\"fields\":{"
                            "\"FBILGISAYARID\":\"\",\"FSaticiMail\":\"\",\"FSirano\":0,"
                            "\"FCariAdi\":\"\",\"FSIFRE\":\"\",\"FSaticiNo\":0,\"FCARINO\":0,"
                            "\"FAKTIF\":0,\"FKullanicimail\":\"\",\"FADI\":\"\","
                            "\"FSaticiTelefon\":\"\",\"Fcarikod\":\"\",\"FVarmi\":false,"
                            "\"FSaticiAdi\":\"\",\"FBilgiSayarAdi\":\"\",\"FDisip\":\"\","
                            "\"FIcip\":\"\",\"FBilgisayarKullanici\":\"\",\"FMusteriTipi\":1,"
                            "\"FVersion\":1}}"));
    }

    void sessionRecordKopyala()
    {
        const auto server = TSonucBilgisi::fromJson(golden(QStringLiteral("sonucbilgisi.json")));
        QVERIFY(server);
        TSonucBilgisi shared;
        shared.setVarmi(false);
        shared.setMusteriTipi(1);
        shared.setCARINO(99);
        shared.setcarikod(QStringLiteral("ESKİ"));
        const TSonucBilgisi *identity = &shared;
        shared.Kopyala(*server);
        // Kopyala fills the existing object in place; the address check shows it was not replaced
        // by a new one.
        QCOMPARE(&shared, identity);
        QCOMPARE(shared.Varmi(), true);
        QCOMPARE(shared.MusteriTipi(), 3);
        QCOMPARE(shared.Version(), 6);
        QCOMPARE(shared.CARINO(), 12);
        QCOMPARE(shared.carikod(), QStringLiteral("120.01.012"));
        // A password holding a quote and a backslash shows that escapes survive the read.
        QCOMPARE(shared.SIFRE(), QStringLiteral("gizli\"1\\x"));
        QCOMPARE(shared.toJson(), server->toJson());
        // Afterwards the two share nothing.
        server->setCariAdi(QStringLiteral("BAŞKA"));
        QCOMPARE(shared.CariAdi(), QStringLiteral("ÖZ KARDEŞLER OTO"));
    }

    void recordsGoldenAndKopyala()
    {
        checkRecord<TSonucBilgisi>(QStringLiteral("sonucbilgisi.json"));
        checkRecord<TSiparisDipAyrinti>(QStringLiteral("siparisdipayrinti.json"));
        checkRecord<TTusSonuclari>(QStringLiteral("tussonuclari.json"));
        checkRecord<TMobilCariBilgisi>(QStringLiteral("mobilcaribilgisi.json"));
    }

    void siparisDipKopyalaEmptyOverFilled()
    {
        TSiparisDipAyrinti target;
        target.setBizimMesaj(QStringLiteral("eski not"));
        target.setSaticiNotu(QStringLiteral("eski"));
        const auto source = TSiparisDipAyrinti::fromJson(golden("siparisdipayrinti.json"));
        target.Kopyala(*source);
        // An empty text in the source still overwrites a filled target rather than being skipped.
        QCOMPARE(target.BizimMesaj(), QString());
        QCOMPARE(target.SaticiNotu(), QStringLiteral("Ara\r\nbeni"));
    }

    void openingScreens()
    {
        const QByteArray text = golden(QStringLiteral("acilisekranlariki.json"));
        const auto list = TAcilisEkranlariki::fromJson(text);
        QVERIFY(list);
        QCOMPARE(int(list->Ekranlar().size()), 2);
        QCOMPARE(list->Ekranlar()[0]->SiraNo(), 1);
        QCOMPARE(list->Ekranlar()[0]->Resim(), QStringLiteral("FFD8FFD9"));
        QCOMPARE(list->Ekranlar()[1]->Arama(), QStringLiteral("#YENİ#"));
        QCOMPARE(list->toJson(), text);
        // A default list writes an empty FEkranlar array.
        QCOMPARE(TAcilisEkranlariki().toJson(),
                 QByteArray("{\"type\":\"mobilstokunit.TAcilisEkranlariki\",\"id\":1,"
                            "\"fields\":{\"FEkranlar\":[]}}"));
    }

    void readerLeniency()
    {
        // Missing members keep the defaults, unknown members are ignored,
        // null is no object.
        const auto record = TSonucBilgisi::fromJson(
            QByteArray("{\"type\":\"baglantiu.TSonucBilgisi\",\"id\":7,\"fields\":"
                       "{\"FCARINO\":5,\"FYeniAlan\":[1,2],\"FADI\":\"X\"},\"extra\":1}"));
        QVERIFY(record);
        QCOMPARE(record->CARINO(), 5);
        QCOMPARE(record->ADI(), QStringLiteral("X"));
        QCOMPARE(record->MusteriTipi(), 1);
        QCOMPARE(record->Version(), 1);
        // The literal null gives a null pointer, not an exception.
        QVERIFY(!TSonucBilgisi::fromJson(QByteArray("null")));
        // A lone surrogate reads as U+FFFD, as in a string answer.
        const auto lone = TSonucBilgisi::fromJson(
            QByteArray("{\"type\":\"baglantiu.TSonucBilgisi\",\"id\":7,\"fields\":"
                       "{\"FADI\":\"x\\ud83dy\\udc00\"}}"));
        QCOMPARE(lone->ADI(), QStringLiteral("x\ufffdy\ufffd"));
    }

    // Every row must be refused with a Protocol error whose message contains the fragment, mostly
    // the name of the offending member.
    void readerRejects_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("fragment");
        const QByteArray head = "{\"type\":\"baglantiu.TSonucBilgisi\",\"id\":1,\"fields\":";
        QTest::newRow("wrong type name")
            << QByteArray("{\"type\":\"baglantiu.TTusSonuclari\",\"id\":1,\"fields\":{}}")
            << "baglantiu.TTusSonuclari";
        QTest::newRow("no type") << QByteArray("{\"id\":1,\"fields\":{}}") << "tür adı";
        QTest::newRow("fields not object") << head + "[]}"
                                           << "fields";
        QTest::newRow("fields missing")
            << QByteArray("{\"type\":\"baglantiu.TSonucBilgisi\",\"id\":1}") << "fields";
        QTest::newRow("id zero") << QByteArray(
            "{\"type\":\"baglantiu.TSonucBilgisi\",\"id\":0,\"fields\":{}}")
                                 << "id";
        QTest::newRow("id missing")
            << QByteArray("{\"type\":\"baglantiu.TSonucBilgisi\",\"fields\":{}}") << "id";
        QTest::newRow("text as number") << head + "{\"FADI\":5}}"
                                        << "FADI";
        QTest::newRow("integer as text") << head + "{\"FCARINO\":\"12\"}}"
                                         << "FCARINO";
        QTest::newRow("integer with fraction") << head + "{\"FSirano\":1.5}}"
                                               << "FSirano";
        // 2147483648 is one past the largest qint32.
        QTest::newRow("integer out of range") << head + "{\"FVersion\":2147483648}}"
                                              << "FVersion";
        QTest::newRow("boolean as number") << head + "{\"FVarmi\":1}}"
                                           << "FVarmi";
        QTest::newRow("null member") << head + "{\"FADI\":null}}"
                                     << "FADI";
        QTest::newRow("not an object") << QByteArray("[1]") << "nesne";
        QTest::newRow("not JSON") << QByteArray("{\"type\":") << "JSON";
        // Stricter than Qt's own reader, as every other reader of answers is.
        QTest::newRow("member twice") << head + "{\"FADI\":\"a\",\"FADI\":\"b\"}}"
                                      << "repeated";
        QTest::newRow("type twice")
            << QByteArray("{\"type\":\"x\",\"type\":\"baglantiu.TSonucBilgisi\",\"id\":1,"
                          "\"fields\":{}}")
            << "repeated";
        QTest::newRow("member twice, once escaped")
            << head + "{\"FADI\":\"a\",\"F\\u0041DI\":\"b\"}}" << "repeated";
        QTest::newRow("unknown escape") << head + "{\"FADI\":\"\\q\"}}" << "escape";
        // A 0xE0 byte after a backslash is not an escape letter.
        QTest::newRow("backslash and E0") << head + "{\"FADI\":\"\\\xe0\"}}" << "escape";
    }

    void readerRejects()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, fragment);
        try {
            TSonucBilgisi::fromJson(json);
            QFAIL("accepted");
        } catch (const ServerError &error) {
            QCOMPARE(error.kind(), ServerError::Protocol);
            QVERIFY2(error.message().contains(fragment), qPrintable(error.message()));
        }
    }

    void listRejects_data()
    {
        QTest::addColumn<QByteArray>("json");
        const QByteArray head = "{\"type\":\"mobilstokunit.TAcilisEkranlariki\",\"id\":1,"
                                "\"fields\":{\"FEkranlar\":";
        const QByteArray item = "{\"type\":\"mobilstokunit.TAcilisEkran\",\"id\":2,\"fields\":{}}";
        // Each row must throw: a null element, two elements sharing id 2, an element of another
        // class, or an object where the array belongs.
        QTest::newRow("null element") << head + "[" + item + ",null]}}";
        QTest::newRow("duplicate id") << head + "[" + item + "," + item + "]}}";
        QTest::newRow("element of another class")
            << head + "[{\"type\":\"baglantiu.TTusSonuclari\",\"id\":2,\"fields\":{}}]}}";
        QTest::newRow("not an array") << head + item + "}}";
    }

    void listRejects()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(ServerError, TAcilisEkranlariki::fromJson(json));
    }

    // Whole days count from day zero and the fraction is the time of day: 45322.75 is day 45322 at
    // 18:00, since 0.75 × 24 = 18.
    void dateTimeNumbers_data()
    {
        QTest::addColumn<QDateTime>("dateTime");
        QTest::addColumn<double>("number");
        QTest::newRow("epoch") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
        QTest::newRow("2024-01-01") << QDateTime(QDate(2024, 1, 1), QTime(0, 0)) << 45292.0;
        QTest::newRow("evening") << QDateTime(QDate(2024, 1, 31), QTime(18, 0)) << 45322.75;
        // Before day zero the fraction still counts forward in time but carries the day's sign, so
        // day -1 at 06:00 is -1 - 0.25 = -1.25, not -0.75.
        QTest::newRow("day before epoch, 06:00")
            << QDateTime(QDate(1899, 12, 29), QTime(6, 0)) << -1.25;
        QTest::newRow("1800") << QDateTime(QDate(1800, 1, 1), QTime(0, 0)) << -36522.0;
        QTest::newRow("leap day noon") << QDateTime(QDate(2000, 2, 29), QTime(12, 0)) << 36585.5;
    }

    void dateTimeNumbers()
    {
        QFETCH(QDateTime, dateTime);
        QFETCH(double, number);
        QCOMPARE(toTDateTime(dateTime), number);
        QCOMPARE(fromTDateTime(number), dateTime);
        // The QDate overload is checked only on the midnight rows, where it must give the same
        // number.
        if (dateTime.time() == QTime(0, 0))
            QCOMPARE(toTDateTime(dateTime.date()), number);
    }

    void dateTimeOddValues()
    {
        // A value a hair below midnight rounds to the next day's midnight.
        QCOMPARE(fromTDateTime(45292.9999999999), QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
        // NaN and a value far outside any date give an invalid QDateTime instead of an exception.
        QVERIFY(!fromTDateTime(std::nan("")).isValid());
        QVERIFY(!fromTDateTime(1e300).isValid());
    }

    void jsonText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("fraction") << 0.1 << QByteArray("0.1");
        QTest::newRow("money") << 1234.56 << QByteArray("1234.56");
        QTest::newRow("whole") << 20.0 << QByteArray("20");
        QTest::newRow("negative") << -2.75 << QByteArray("-2.75");
        // The writer uses the shortest text that reads back to the same double: 20.0 has no
        // fraction, 1e21 switches to exponent form and 1/3 needs sixteen digits.
        QTest::newRow("large") << 1e21 << QByteArray("1e+21");
        QTest::newRow("third") << 1.0 / 3 << QByteArray("0.3333333333333333");
    }

    void jsonText()
    {
        QFETCH(double, value);
        QFETCH(QByteArray, text);
        QByteArray out;
        json::appendDouble(out, value);
        QCOMPARE(out, text);
        // Parsing the text with QJsonDocument must give back the exact double.
        QCOMPARE(QJsonDocument::fromJson("[" + out + "]").array().at(0).toDouble(), value);
    }

    void answerStrings_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QByteArray("\"ÖZ KARDEŞLER\"") << true << "ÖZ KARDEŞLER";
        QTest::newRow("escapes") << QByteArray("\"a\\\"b\\\\\\/\\r\\n\\t\"") << true
                                 << "a\"b\\/\r\n\t";
        QTest::newRow("unicode escape") << QByteArray("\"\\u00c7\\u0130\"") << true << "Çİ";
        QTest::newRow("surrogate pair") << QByteArray("\"\\ud83d\\ude97\"") << true
                                        << QString::fromUtf8("\xf0\x9f\x9a\x97");
        QTest::newRow("lone surrogate") << QByteArray("\"x\\ud83dy\"") << true << "x\ufffdy";
        QTest::newRow("unknown escape") << QByteArray("\"\\x41\"") << false << "";
        QTest::newRow("raw line break") << QByteArray("\"a\nb\"") << false << "";
        QTest::newRow("inner quote") << QByteArray("\"a\"b\"") << false << "";
        QTest::newRow("not a string") << QByteArray("12") << false << "";
        // The expected text of each generated string comes from QJsonDocument decoding the same
        // JSON, so the two decoders must agree.
        for (quint32 seed : {1u, 2u, 3u}) {
            for (bool simpleOnly : {false, true}) {
                const QByteArray json = mixedEscapes(seed, simpleOnly);
                QTest::addRow("%s escapes %u", simpleOnly ? "simple" : "mixed", seed)
                    << json << true
                    << QJsonDocument::fromJson("[" + json + "]").array().at(0).toString();
            }
        }
        // Long strings read sixty-four bytes at a time where the processor can:
        // what breaks them anywhere in a block, or across two, is still found.
        const QByteArray run = mixedEscapes(4, true).mid(1, 300);
        // Cuts at 0, 1, 62 to 65, 127 and 128 put the breaking byte at the start of a block, at
        // its end and on both sides of the 64-byte edges.
        for (int at : {0, 1, 62, 63, 64, 65, 127, 128}) {
            const QByteArray before(at, 'a');
            QTest::addRow("raw quote at %d", at) << '"' + before + '"' + run + '"' << false << "";
            QTest::addRow("control character at %d", at)
                << '"' + before + '\x01' + run + '"' << false << "";
            QTest::addRow("unknown escape at %d", at)
                << '"' + before + "\\q" + run + '"' << false << "";
            // An escaped quote at the same places must not end the string early.
            const QByteArray escaped = '"' + before + "\\\"" + run + '"';
            QTest::addRow("escaped quote at %d", at)
                << escaped << true
                << QJsonDocument::fromJson("[" + escaped + "]").array().at(0).toString();
        }
    }

    void answerStrings()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        QFETCH(QString, text);
        QByteArray utf8;
        // decodeJsonString works on the value alone; the in-place and arriving checks below must
        // give the same bytes.
        QCOMPARE(decodeJsonString(json, utf8), valid);
        if (valid)
            QCOMPARE(QString::fromUtf8(utf8), text);

        // The same decoded in place, in the answer's own buffer.
        ResultList list;
        try {
            // The value is second in a result list, so a string the splitter itself rejects ends
            // the row here, which only invalid rows may do.
            list = splitResultList("{\"result\":[7," + json + "]}");
        } catch (const ServerError &) {
            QVERIFY(!valid);
            return;
        }
        QByteArray inPlace;
        QCOMPARE(takeJsonString(list, 1, inPlace), valid);
        // takeJsonString leaves the list empty even though it held two values.
        QVERIFY(list.isEmpty());
        if (valid)
            QCOMPARE(inPlace, utf8);

        // The same as the first value of an answer decoded while it arrives, cut
        // into two pieces at every place and in pieces of a few bytes.
        const QByteArray body = "{\"result\":[" + json + ",7]}";
        // Every cut point gets a run in two pieces; runs in pieces of 1 and 5 bytes start only at
        // every 16th cut, which keeps the number of runs down.
        for (qsizetype first = 0; first <= body.size(); ++first) {
            for (qsizetype step : {qsizetype(1), qsizetype(5), body.size()}) {
                if (step != body.size() && first % 16 != 0)
                    continue;
                ResultList arrived;
                try {
                    arrived = readArriving(body, first, step);
                } catch (const ServerError &error) {
                    QVERIFY2(!valid, qPrintable(QStringLiteral("cut at %1").arg(first)));
                    QCOMPARE(error.kind(), ServerError::Protocol);
                    continue;
                }
                // The arriving reader must have decoded the first value whenever it is a string;
                // "12" is the only row whose first value is not one.
                QVERIFY(arrived.firstIsDecoded || json == "12");
                QCOMPARE(arrived.size(), 2);
                QCOMPARE(arrived.at(1), QByteArrayView("7"));
                QByteArray decoded;
                QCOMPARE(takeJsonString(arrived, 0, decoded), valid);
                if (valid)
                    QCOMPARE(decoded, utf8);
            }
        }
    }

    // The answer read whole and read while it arrives, cut anywhere: the same
    // values, or refused by both.
    void answerReadersAgree_data()
    {
        // Every row runs through outcomeWhole and outcomeArriving, so a body that one reader
        // accepts and the other refuses fails the row.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray refused = "refused";
        // Repeated members: refused whichever member it is, also when one of
        // the two names is escaped.
        QTest::newRow("saved crash") << QByteArray("{\"result\":[\"\\\xe0\"],\"result\":[]}")
                                     << refused;
        QTest::newRow("result twice") << QByteArray("{\"result\":[\"ab\"],\"result\":[3,4]}")
                                      << refused;
        QTest::newRow("empty result twice") << QByteArray("{\"result\":[],\"result\":[]}")
                                            << refused;
        QTest::newRow("result escaped twice")
            << QByteArray("{\"result\":[\"a\"],\"res\\u0075lt\":[1]}") << refused;
        QTest::newRow("other member twice")
            << QByteArray("{\"x\":1,\"result\":[\"a\"],\"x\":2}") << refused;
        QTest::newRow("repeated inside another member")
            << QByteArray("{\"result\":[\"a\"],\"x\":{\"k\":1,\"k\":2}}") << refused;
        QTest::newRow("other member malformed")
            << QByteArray("{\"result\":[\"a\"],\"x\":[1 2]}") << refused;
        QTest::newRow("escaped result name")
            << QByteArray("{\"res\\u0075lt\":[\"a\"]}") << QByteArray("s:a");
        QTest::newRow("names differ in case")
            << QByteArray("{\"result\":[\"a\"],\"Result\":1}") << QByteArray("s:a");
        // Invalid escapes, with bytes above 0x7F in and after them.
        QTest::newRow("backslash and E0") << QByteArray("{\"result\":[\"\\\xe0\"]}")
                                          << refused;
        QTest::newRow("backslash and E0 mid-string")
            << QByteArray("{\"result\":[\"a\\\xe0" "b\",1]}") << refused;
        QTest::newRow("short unicode escape and E0")
            << QByteArray("{\"result\":[\"\\u00e\xe0\"]}") << refused;
        QTest::newRow("unknown escape") << QByteArray("{\"result\":[\"\\q\"]}") << refused;
        QTest::newRow("invalid escape in another member")
            << QByteArray("{\"result\":[\"a\"],\"x\":\"\\\xe0\"}") << refused;
        // The escaped backslash uses up the backslash, leaving 0xE0 as a raw byte that passes
        // through unchanged.
        QTest::newRow("escaped backslash then E0")
            << QByteArray("{\"result\":[\"\\\\\xe0\"]}") << QByteArray("s:\\\xe0");
        QTest::newRow("E0 after an escape")
            << QByteArray("{\"result\":[\"\\u00e7\xe0\"]}") << QByteArray("s:\xc3\xa7\xe0");
        // Only the first value is decoded; a later string stays raw JSON text, so its bad escape
        // is not refused.
        QTest::newRow("invalid escape in a later value")
            << QByteArray("{\"result\":[1,\"\\\xe0\"]}") << QByteArray("1|\"\\\xe0\"");
        // Lone surrogates become U+FFFD; a pair is one character.
        QTest::newRow("lone high surrogate") << QByteArray("{\"result\":[\"\\ud800\"]}")
                                             << QByteArray("s:\xef\xbf\xbd");
        // EF BF BD is the UTF-8 form of U+FFFD.
        QTest::newRow("lone low surrogate") << QByteArray("{\"result\":[\"\\udc00x\"]}")
                                            << QByteArray("s:\xef\xbf\xbdx");
        QTest::newRow("high surrogate and a letter")
            << QByteArray("{\"result\":[\"\\ud800\\u0041\"]}")
            << QByteArray("s:\xef\xbf\xbd" "A");
        // The lone surrogate is replaced and the raw byte after it kept.
        QTest::newRow("high surrogate and E0")
            << QByteArray("{\"result\":[\"\\ud800\xe0\"]}") << QByteArray("s:\xef\xbf\xbd\xe0");
        QTest::newRow("surrogate pair") << QByteArray("{\"result\":[\"\\ud83d\\ude97\"]}")
                                        << QByteArray("s:\xf0\x9f\x9a\x97");
        QTest::newRow("lone surrogate in another member")
            << QByteArray("{\"result\":[\"a\"],\"x\":\"\\ud800\"}") << QByteArray("s:a");
        // An unclosed body and a trailing comma must be refused at every cut, not only when read
        // whole.
        QTest::newRow("not closed") << QByteArray("{\"result\":[\"a\"]") << refused;
        QTest::newRow("trailing comma") << QByteArray("{\"result\":[\"a\"],}") << refused;
    }

    void answerReadersAgree()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        QCOMPARE(outcomeWhole(body), expected);
        // Every cut from 0 to the full size, with pieces of 1, 5 and the whole rest; the message
        // names the cut and step that disagree.
        for (qsizetype first = 0; first <= body.size(); ++first) {
            for (qsizetype step : {qsizetype(1), qsizetype(5), body.size()}) {
                const QString where =
                    QStringLiteral("cut at %1, pieces of %2").arg(first).arg(step);
                QVERIFY2(outcomeArriving(body, first, step) == expected, qPrintable(where));
            }
        }
    }

    void answerFirstStringWhileArriving()
    {
        // Each case gives a body, whether its first value should be decoded while arriving, and
        // the raw text expected after it.
        struct Case
        {
            const char *body;
            bool decoded; // the first value decoded while the answer arrived
            QList<QByteArray> rest; // the values after the first
            qsizetype count = -1; // how many values, when not rest's and the first
        };
        // Only a result member that comes first with a string as its first value is decoded early:
        // a member before it or a number first leaves it undecoded, and whitespace between tokens
        // is allowed.
        const Case cases[] = {
            {" { \"result\" : [ \"a\\\"b\" , 1 ] , \"x\" : 2 } ", true, {"1"}},
            {"{\"result\":[\"ab\"]}", true, {}},
            {"{\"x\":1,\"result\":[\"ab\"]}", false, {}},
            {"{\"result\":[1,\"ab\"]}", false, {"\"ab\""}},
            {"{\"result\":[]}", false, {}, 0},
        };
        for (const Case &c : cases) {
            // Every case arrives as a first piece of 3 bytes and then pieces of 2.
            ResultList list = readArriving(c.body, 3, 2);
            QCOMPARE(list.firstIsDecoded, c.decoded);
            // count overrides the derived size only for the empty list, which has no first value.
            QCOMPARE(list.size(), c.count >= 0 ? c.count : c.rest.size() + 1);
            for (qsizetype i = 0; i < c.rest.size(); ++i)
                QCOMPARE(list.at(i + 1), QByteArrayView(c.rest.at(i)));
            if (c.decoded) {
                QByteArray text;
                QVERIFY(takeJsonString(list, 0, text));
                QCOMPARE(text, QByteArray(c.body).contains("\\\"") ? "a\"b" : "ab");
            }
        }
        // Cut short, left open, followed by what is not a list, a bad escape.
        for (const char *broken :
             {"{\"result\":[\"ab", "{\"result\":[\"ab\"", "{\"result\":[\"ab\"]",
              "{\"result\":[\"ab\"]} x", "{\"result\":[\"a\\", "{\"result\":[\"ab\",]}",
              "{\"result\":[\"a\\u12\"]}", ""}) {
            // Each body is malformed in its own way, the empty one included, and must throw when
            // it arrives one byte at a time after a first piece of two.
            QVERIFY_THROWS_EXCEPTION(ServerError, readArriving(broken, 2, 1));
        }
    }

    void answerResultList()
    {
        // Only the top-level result member counts, so the one nested in x is ignored, and each
        // value keeps its raw text, even a comma and bracket inside a string.
        const ResultList list = splitResultList(
            " { \"x\" : [1,{\"result\":0}], \"result\" : [ \"a,]\" , {\"k\":[1,2]} ,null,-1.5e3 ] } ");
        QCOMPARE(list.size(), 4);
        QCOMPARE(list.at(0), QByteArrayView("\"a,]\""));
        QCOMPARE(list.at(1), QByteArrayView("{\"k\":[1,2]}"));
        QCOMPARE(list.at(2), QByteArrayView("null"));
        QCOMPARE(list.at(3), QByteArrayView("-1.5e3"));
        // Brackets and escaped quotes inside the strings of a long nested value.
        const QByteArray nested = "{\"a\":\"]}\\\"[\",\"b\":[[1,2],{\"c\":\"}}}}}}}}}}}}}}}}\"}]}";
        // A long value whose strings hold brackets and an escaped quote must still end at its own
        // closing brace.
        ResultList tail = splitResultList("{\"result\":[" + nested + ",\"x\"]}");
        QCOMPARE(tail.size(), 2);
        QCOMPARE(tail.at(1), QByteArrayView("\"x\""));
        // takeJsonText returns the raw text of the value and, like takeJsonString, leaves the list
        // empty.
        QCOMPARE(takeJsonText(tail, 0), nested);
        QVERIFY(tail.isEmpty());
        // Escaped quotes and backslashes, and brackets inside strings, on every
        // position of the splitter's 16-byte blocks.
        for (int at = 0; at < 20; ++at) {
            // The escaped quote and the escaped backslashes move one byte further each pass,
            // landing on every offset of a 16-byte block.
            const QByteArray value = "[{\"" + QByteArray(at, 'a') + "\\\"]}[\\\\\":\"x\",\"k\":\""
                    + QByteArray(at, 'b') + "\\\\\\\\\"}, [ ] ]";
            // QJsonDocument confirms the generated value is valid JSON, so any failure lies with
            // the splitter.
            QVERIFY(QJsonDocument::fromJson(value).isArray());
            const ResultList list = splitResultList("{\"result\":[" + value + ",1]}");
            QCOMPARE(list.size(), 2);
            QCOMPARE(list.at(0), QByteArrayView(value));
            // A raw control byte inside a string must be refused at every offset.
            QVERIFY_THROWS_EXCEPTION(ServerError, splitResultList(
                    "{\"result\":[[\"" + QByteArray(at + 10, 'c') + "\x01\"]]}"));
        }
        // A trailing comma, text after the object and a result that is not an array are all
        // refused.
        QVERIFY_THROWS_EXCEPTION(ServerError, splitResultList("{\"result\":[1,]}"));
        QVERIFY_THROWS_EXCEPTION(ServerError, splitResultList("{\"result\":[1]} x"));
        QVERIFY_THROWS_EXCEPTION(ServerError, splitResultList("{\"result\":\"a\"}"));
        QByteArray bytes;
        // decodeByteArray accepts only whole numbers from 0 to 255 written without leading zeros;
        // 256, 1.0, -1 and 01 each fail.
        QVERIFY(decodeByteArray("[0, 255,7]", bytes));
        QCOMPARE(bytes, QByteArray("\x00\xff\x07", 3));
        QVERIFY(!decodeByteArray("[1,256]", bytes));
        QVERIFY(!decodeByteArray("[1.0]", bytes));
        QVERIFY(!decodeByteArray("[-1]", bytes));
        QVERIFY(!decodeByteArray("[01]", bytes));
    }

    void jsonTextRejectsAndEscapes()
    {
        QByteArray out;
        // NaN and infinity have no JSON form, so the writer throws ServerError.
        QVERIFY_THROWS_EXCEPTION(ServerError, json::appendDouble(out, std::nan("")));
        QVERIFY_THROWS_EXCEPTION(ServerError, json::appendDouble(out, HUGE_VAL));
        out.clear();
        json::appendString(out, QStringLiteral("a\"b\\c\r\n\t\x01/ğ"));
        QCOMPARE(out, QByteArray("\"a\\\"b\\\\c\\r\\n\\t\\u0001/\xc4\x9f\""));
    }
};

// Runs without a GUI application; the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestServerRecords)
#include "tst_serverrecords.moc"
