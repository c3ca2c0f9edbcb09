// The client's server addresses: the values the build was made with, each
// replaced at run time by the environment variable of the same name, and the
// callers that build connections and picture addresses from them.

#include "app/adresler.h"
#include "catalogue/stokresmi.h"
#include "server/buildsettings.h"
#include "server/serverconnection.h"

#include <QtTest>

#include <functional>

namespace {

// The five variables the tests change. `init` and `cleanup` unset each of them, so every case
// starts from the values the build was made with.
const char *const ayarlar[] = {"ORVAN_APP_SERVER_HOST", "ORVAN_APP_SERVER_PORT",
                                "ORVAN_WEB_SERVER_BASE", "ORVAN_FIRM_SITE_HOST",
                                "ORVAN_DOWNLOAD_BASE"};

// Maps a variable name to the `orvan` getter that reads it and calls that getter. Only the five
// names in the table work: `QHash::value` gives an empty `std::function` for any other name, and
// calling it throws `std::bad_function_call`.
QString ayariOku(const QByteArray &ad)
{
    // Static, so the table is built once, on the first call.
    static const QHash<QByteArray, std::function<QString()>> okuyucular = {
        {"ORVAN_APP_SERVER_HOST", orvan::appServerHost},
        {"ORVAN_APP_SERVER_PORT", orvan::appServerPort},
        {"ORVAN_WEB_SERVER_BASE", orvan::webSunucuTabani},
        {"ORVAN_FIRM_SITE_HOST", orvan::firmaSiteHost},
        {"ORVAN_DOWNLOAD_BASE", orvan::indirmeTabani},
    };
    return okuyucular.value(ad)();
}

} // namespace

class TestAdresler : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs `init` before each data row of a data-driven function, so a variable one row
    // set is gone before the next row.
    void init()
    {
        for (const char *ad : ayarlar)
            qunsetenv(ad);
    }
    // Unsets again after the last row, so nothing leaks into later test functions or other tests.
    void cleanup() { init(); }

    void ayar_data()
    {
        QTest::addColumn<QByteArray>("ad");
        // An empty value cannot be set through this column. The "blank" row therefore uses two
        // spaces to show that whitespace alone counts as unset.
        QTest::addColumn<QByteArray>("ortam"); // empty: not set
        QTest::addColumn<QString>("beklenen");

        QTest::newRow("host: build") << QByteArray("ORVAN_APP_SERVER_HOST") << QByteArray()
                                     << QStringLiteral(ORVAN_APP_SERVER_HOST);
        // Leading and trailing spaces are trimmed before the value is used.
        QTest::newRow("host: environment")
            << QByteArray("ORVAN_APP_SERVER_HOST") << QByteArray(" b2b.firma.com.tr ")
            << QStringLiteral("b2b.firma.com.tr");
        QTest::newRow("host: blank is not set") << QByteArray("ORVAN_APP_SERVER_HOST")
                                                << QByteArray("  ")
                                                << QStringLiteral(ORVAN_APP_SERVER_HOST);
        QTest::newRow("port: build") << QByteArray("ORVAN_APP_SERVER_PORT") << QByteArray()
                                     << QStringLiteral(ORVAN_APP_SERVER_PORT);
        QTest::newRow("port: environment") << QByteArray("ORVAN_APP_SERVER_PORT")
                                           << QByteArray("19090") << QStringLiteral("19090");
        // Each bad port falls back to the build value and logs a warning: not digits, zero, above
        // 65535, negative, or digits with a space inside. Each tag ends with "ignored", which
        // `ayar` checks.
        for (const char *bozuk : {"abc", "0", "70000", "-1", "90 90"}) {
            QTest::addRow("port: \"%s\" ignored", bozuk)
                << QByteArray("ORVAN_APP_SERVER_PORT") << QByteArray(bozuk)
                << QStringLiteral(ORVAN_APP_SERVER_PORT);
        }
        QTest::newRow("web: build") << QByteArray("ORVAN_WEB_SERVER_BASE") << QByteArray()
                                    << QStringLiteral(ORVAN_WEB_SERVER_BASE);
        // The two bases are normalised in opposite ways: the web base gains a trailing slash,
        // while the download base loses one.
        QTest::newRow("web: slash added")
            << QByteArray("ORVAN_WEB_SERVER_BASE") << QByteArray("http://10.0.0.5:18080")
            << QStringLiteral("http://10.0.0.5:18080/");
        QTest::newRow("site: environment") << QByteArray("ORVAN_FIRM_SITE_HOST")
                                           << QByteArray("www.firma.com.tr")
                                           << QStringLiteral("www.firma.com.tr");
        QTest::newRow("download: build") << QByteArray("ORVAN_DOWNLOAD_BASE") << QByteArray()
                                         << QStringLiteral(ORVAN_DOWNLOAD_BASE);
        QTest::newRow("download: slash dropped")
            << QByteArray("ORVAN_DOWNLOAD_BASE") << QByteArray("http://indir.firma.com.tr:81/")
            << QStringLiteral("http://indir.firma.com.tr:81");
    }

    void ayar()
    {
        QFETCH(QByteArray, ad);
        QFETCH(QByteArray, ortam);
        QFETCH(QString, beklenen);
        if (!ortam.isEmpty())
            qputenv(ad.constData(), ortam);
        // The expected warning must be registered before `ayariOku` runs, so the message is
        // matched instead of printed. The pattern only has to occur somewhere inside the message
        // text.
        if (QByteArray(QTest::currentDataTag()).endsWith("ignored")) {
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("is not a port number")));
        }
        QCOMPARE(ayariOku(ad), beklenen);
    }

    // The connection to the application server and the stock picture address
    // follow the run-time addresses too, not only the build's.
    void kullananlar()
    {
        // Set before the connection is constructed, which is the point where these tests check the
        // host and port.
        qputenv("ORVAN_APP_SERVER_HOST", "b2b.firma.com.tr");
        qputenv("ORVAN_APP_SERVER_PORT", "19090");
        qputenv("ORVAN_WEB_SERVER_BASE", "http://resim.firma.com.tr:18080/b2b");
        orvan::ServerConnection baglanti;
        QCOMPARE(baglanti.hostName(), QStringLiteral("b2b.firma.com.tr"));
        QCOMPARE(baglanti.port(), QStringLiteral("19090"));
        QCOMPARE(orvan::stokResmiAdresi(1234).toString(),
                 QStringLiteral("http://resim.firma.com.tr:18080/b2b/resimgoster.ashx?id=1234"));

        // Unsets the variables partway through the test. A connection constructed afterwards must
        // show the build values, so nothing read for the first connection is carried over.
        init();
        orvan::ServerConnection varsayilan;
        QCOMPARE(varsayilan.hostName(), QStringLiteral(ORVAN_APP_SERVER_HOST));
        QCOMPARE(varsayilan.port(), QStringLiteral(ORVAN_APP_SERVER_PORT));
    }
};

// Runs the test without a GUI application object.
QTEST_GUILESS_MAIN(TestAdresler)
#include "tst_adresler.moc"
