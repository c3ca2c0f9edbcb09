/*
 * Checks small application helpers: money rounding to two or three decimals, hex text decoded into
 * picture bytes, address and query-value encoding, the search for a Chrome or Chromium program,
 * ending the process, the documents folder and reading numbers a user typed under a locale. Tests
 * that need a controlled environment install replacement hooks (a program-exists check, a process
 * ender, a documents-folder override), and cleanup clears them after each test. The process-end
 * test starts this same executable again with --end-process; main handles that flag before any
 * QCoreApplication exists, and the child's output shows what survives the immediate end.
 */
#include "app/browserprobes.h"
#include "app/documentsfolder.h"
#include "app/hexpicture.h"
#include "app/processend.h"
#include "app/rounding.h"
#include "app/typednumber.h"
#include "app/urlcoding.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace orvan;

// Rounding, hex pictures, address encoding, browser probes, the process end and
// the documents folder.
class TestAppHelpers : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this after every test function, also after a failed check, so stubs and
    // overrides set by one test do not reach the next.
    void cleanup();

    void rounding_data();
    void rounding();
    void roundingKeepsSpecialValues();

    void hexPicture_data();
    void hexPicture();
    void hexPictureLargeRoundTrip();

    void urlEncoding_data();
    void urlEncoding();
    void queryValue();

    void chromePath_data();
    void chromePath();
    void chromePathOnRealFiles();

    void processEndReplacement();
    void processEndIsImmediate();

    void documentsFolder();

    void typedNumber_data();
    void typedNumber();
};

void TestAppHelpers::cleanup()
{
    setProgramExistsCheck({});
    setSurecBitirici({});
    setBelgelerKlasoruOverride(QString());
}

void TestAppHelpers::rounding_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");

    QTest::newRow("half up") << 2 << 0.125 << 0.13;
    QTest::newRow("negative half away from zero") << 2 << -0.125 << -0.13;
    QTest::newRow("grouped amount") << 2 << 1234567.891 << 1234567.89;
    // 1.005 is stored as a double slightly below 1.005, so multiplying by 100 and rounding would
    // give 1.00; these rows expect rounding to act on the decimal the value was written as.
    QTest::newRow("1.005 stored below the half") << 2 << 1.005 << 1.01;
    QTest::newRow("2.675 stored below the half") << 2 << 2.675 << 2.68;
    QTest::newRow("0.285 stored below the half") << 2 << 0.285 << 0.29;
    QTest::newRow("1.015 stored below the half") << 2 << 1.015 << 1.02;
    QTest::newRow("0.135 stored above the half") << 2 << 0.135 << 0.14;
    QTest::newRow("-2.675") << 2 << -2.675 << -2.68;
    // 1.00499 must still round down, so any allowance for stored error has to stay far smaller
    // than this gap.
    QTest::newRow("just below the half") << 2 << 1.00499 << 1.0;
    QTest::newRow("computed 0.145 * 3") << 2 << 0.145 * 3 << 0.44;
    QTest::newRow("computed 0.1 + 0.2") << 2 << 0.1 + 0.2 << 0.3;
    QTest::newRow("computed 1.1 * 1.1") << 2 << 1.1 * 1.1 << 1.21;
    QTest::newRow("no digit before the point") << 2 << 0.5 << 0.5;
    QTest::newRow("already two decimals") << 2 << 19.99 << 19.99;
    QTest::newRow("carry into the integer part") << 2 << 9.995 << 10.0;
    QTest::newRow("carry over many nines") << 2 << 999999999999.995 << 1000000000000.0;
    QTest::newRow("tiny") << 2 << 0.004 << 0.0;
    QTest::newRow("tiny half") << 2 << 0.005 << 0.01;
    QTest::newRow("very small") << 2 << 1e-20 << 0.0;
    QTest::newRow("zero") << 2 << 0.0 << 0.0;
    QTest::newRow("VAT of 18 percent") << 2 << 123.45 * 0.18 << 22.22;
    QTest::newRow("large amount") << 2 << 98765432109.876 << 98765432109.88;
    // 4503599627370497 is 2^52 + 1; it has more than 15 significant digits and must come back
    // unchanged, not be cut to 15 digits.
    QTest::newRow("beyond 15 digits kept") << 2 << 4503599627370497.0 << 4503599627370497.0;
    QTest::newRow("three decimals half") << 3 << 0.0625 << 0.063;
    QTest::newRow("three decimals negative half") << 3 << -0.0625 << -0.063;
    QTest::newRow("three decimals 1.0005") << 3 << 1.0005 << 1.001;
    QTest::newRow("three decimals down") << 3 << 12.3454 << 12.345;
    QTest::newRow("three decimals grouped") << 3 << 1234567.8915 << 1234567.892;
}

void TestAppHelpers::rounding()
{
    QFETCH(int, decimals);
    QFETCH(double, value);
    QFETCH(double, expected);
    // Only 2 and 3 appear in the decimals column, so any other value would also go to the
    // three-decimal function.
    const double result = decimals == 2 ? IkiHaneYuvarla(value) : UcHaneYuvarla(value);
    // Exactly the double nearest to the rounded decimal, not merely close to it.
    QVERIFY2(result == expected,
             qPrintable(QStringLiteral("%1 gave %2, expected %3")
                            .arg(value, 0, 'g', 17).arg(result, 0, 'g', 17)
                            .arg(expected, 0, 'g', 17)));
    // A zero result must be positive zero unless the expected value is negative; for example 0.004
    // must give +0.0.
    QVERIFY2(!std::signbit(result) || expected < 0, "negative zero");
}

void TestAppHelpers::roundingKeepsSpecialValues()
{
    QVERIFY(std::isnan(IkiHaneYuvarla(std::numeric_limits<double>::quiet_NaN())));
    QCOMPARE(IkiHaneYuvarla(std::numeric_limits<double>::infinity()),
             std::numeric_limits<double>::infinity());
    // -0.001 rounds to zero and must give +0.0, not -0.0; NaN and infinity pass through unchanged.
    QVERIFY(!std::signbit(IkiHaneYuvarla(-0.001)));
    QVERIFY(!std::signbit(IkiHaneYuvarla(-0.0)));
}

void TestAppHelpers::hexPicture_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");

    QTest::newRow("upper case") << QStringLiteral("89504E47")
                                << QByteArray::fromHex("89504E47") << true;
    QTest::newRow("lower case") << QStringLiteral("89504e47")
                                << QByteArray::fromHex("89504E47") << true;
    QTest::newRow("mixed case") << QStringLiteral("fFd8Ff") << QByteArray::fromHex("FFD8FF")
                                << true;
    // With an odd count of digits the last digit forms a byte on its own: "ABC" gives 0xAB, then
    // 0x0C.
    QTest::newRow("odd last digit alone") << QStringLiteral("ABC")
                                          << QByteArray::fromHex("AB0C") << true;
    QTest::newRow("single digit") << QStringLiteral("7") << QByteArray::fromHex("07") << true;
    QTest::newRow("empty") << QString() << QByteArray() << true;
    QTest::newRow("zero bytes kept") << QStringLiteral("0000") << QByteArray(2, '\0') << true;
    QTest::newRow("letter beyond F") << QStringLiteral("FFG0") << QByteArray() << false;
    QTest::newRow("invalid odd last") << QStringLiteral("FFx") << QByteArray() << false;
    QTest::newRow("blank inside") << QStringLiteral("FF D8") << QByteArray() << false;
    QTest::newRow("prefix 0x") << QStringLiteral("0xFF") << QByteArray() << false;
    // Only the ASCII digits and the letters A to F in either case count. An Arabic-Indic digit or
    // full-width letters make the whole text invalid, with empty bytes.
    QTest::newRow("non-ASCII digit") << QStringLiteral("F٣") << QByteArray() << false;
    QTest::newRow("full-width letter") << QStringLiteral("ＡＢ") << QByteArray() << false;
}

void TestAppHelpers::hexPicture()
{
    QFETCH(QString, hex);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    // ok starts opposite to the expected value, so the comparison below passes only if the
    // function writes ok itself, for valid and for invalid text.
    bool ok = !valid;
    QCOMPARE(HexResimCoz(hex, &ok), bytes);
    QCOMPARE(ok, valid);
    // The call without an ok pointer must give the same bytes, so the pointer is optional.
    QCOMPARE(HexResimCoz(hex), bytes);
}

void TestAppHelpers::hexPictureLargeRoundTrip()
{
    // 300 KiB of bytes from a fixed seed (42), so every run decodes the same data; both lower-case
    // and upper-case hex must give it back exactly.
    QByteArray picture(300 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(42);
    for (char &c : picture)
        c = static_cast<char>(generator.bounded(256));
    QCOMPARE(HexResimCoz(QString::fromLatin1(picture.toHex())), picture);
    QCOMPARE(HexResimCoz(QString::fromLatin1(picture.toHex().toUpper())), picture);
}

void TestAppHelpers::urlEncoding_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("encoded");

    // Values are percent-encoded as UTF-8 and spaces become %20, while the & and = between
    // parameters stay; the + inside the company name becomes %2B.
    QTest::newRow("payment page")
        << QStringLiteral("http://127.0.0.1:8080/velankart.html?carino=12&sube=MERKEZ"
                          "&firmasi=ÖZ ŞAHİN OTO+1&bakiye=1.234,50 TL")
        << QStringLiteral("http://127.0.0.1:8080/velankart.html?carino=12&sube=MERKEZ"
                          "&firmasi=%C3%96Z%20%C5%9EAH%C4%B0N%20OTO%2B1"
                          "&bakiye=1.234,50%20TL");
    QTest::newRow("request form with a blank value")
        << QStringLiteral("http://h:8080/formmailgonder.aspx?carino=0&kullanici= &id=AB12CD")
        << QStringLiteral("http://h:8080/formmailgonder.aspx?carino=0&kullanici=%20&id=AB12CD");
    // A # in a query value is data and becomes %23; it does not start a fragment.
    QTest::newRow("hash is data") << QStringLiteral("http://h/p?x=A #2")
                                  << QStringLiteral("http://h/p?x=A%20%232");
    QTest::newRow("percent sign") << QStringLiteral("http://h/p?x=100%")
                                  << QStringLiteral("http://h/p?x=100%25");
    // Only the first = of a parameter separates name from value; a later one becomes %3D.
    QTest::newRow("equals inside a value") << QStringLiteral("http://h/p?x=a=b")
                                           << QStringLiteral("http://h/p?x=a%3Db");
    // The path is encoded as well: the blank, the ö and the # become escapes.
    QTest::newRow("path letters") << QStringLiteral("http://h/belge klasör/a#1.pdf")
                                  << QStringLiteral("http://h/belge%20klas%C3%B6r/a%231.pdf");
    QTest::newRow("no path") << QStringLiteral("http://h:8080")
                             << QStringLiteral("http://h:8080");
    QTest::newRow("query without path") << QStringLiteral("http://h?x=1 2")
                                        << QStringLiteral("http://h?x=1%202");
    // Empty values and an empty parameter between && are kept as they are.
    QTest::newRow("empty parameters kept") << QStringLiteral("http://h/p?a=&&b")
                                           << QStringLiteral("http://h/p?a=&&b");
    QTest::newRow("already plain") << QStringLiteral("https://h/a/b.html?x=1&y=z")
                                   << QStringLiteral("https://h/a/b.html?x=1&y=z");
    QTest::newRow("no scheme") << QStringLiteral("velankart.html?firmasi=A B")
                               << QStringLiteral("velankart.html?firmasi=A%20B");
    QTest::newRow("empty") << QString() << QString();
}

void TestAppHelpers::urlEncoding()
{
    QFETCH(QString, address);
    QFETCH(QString, encoded);
    QCOMPARE(UrlKodla(address), encoded);
}

void TestAppHelpers::queryValue()
{
    // Unlike UrlKodla, this encodes one value on its own, so &, =, + and % become escapes too.
    QCOMPARE(urlSorguDegeri(QStringLiteral("A&B OTO #2")), QStringLiteral("A%26B%20OTO%20%232"));
    QCOMPARE(urlSorguDegeri(QStringLiteral("x=1+2%")), QStringLiteral("x%3D1%2B2%25"));
    QCOMPARE(urlSorguDegeri(QStringLiteral("ığ")), QStringLiteral("%C4%B1%C4%9F"));
}

void TestAppHelpers::chromePath_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    // The PATH used by most rows: a folder that holds no candidate, then /custom/bin.
    const QString path = QStringLiteral("/tmp/orvan-none:/custom/bin");
    QTest::newRow("none") << QStringList() << path << QString();
    QTest::newRow("chromium") << QStringList{QStringLiteral("/usr/bin/chromium")} << path
                              << QStringLiteral("/usr/bin/chromium");
    // Both programs exist, and /usr/bin/google-chrome is chosen, so it comes earlier in the fixed
    // candidate order than /opt/google/chrome/chrome.
    QTest::newRow("first in order wins")
        << QStringList{QStringLiteral("/opt/google/chrome/chrome"),
                       QStringLiteral("/usr/bin/google-chrome")}
        << path << QStringLiteral("/usr/bin/google-chrome");
    // /snap/bin/chromium is preferred over a chromium found through PATH.
    QTest::newRow("install path before PATH")
        << QStringList{QStringLiteral("/custom/bin/chromium"),
                       QStringLiteral("/snap/bin/chromium")}
        << path << QStringLiteral("/snap/bin/chromium");
    QTest::newRow("only on PATH")
        << QStringList{QStringLiteral("/custom/bin/google-chrome-stable")} << path
        << QStringLiteral("/custom/bin/google-chrome-stable");
    // With an empty PATH the program in /custom/bin is not found, so the result is empty.
    QTest::newRow("empty PATH") << QStringList{QStringLiteral("/custom/bin/chromium")}
                                << QString() << QString();
}

void TestAppHelpers::chromePath()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", path.toLocal8Bit());
    const QSet<QString> files(existing.begin(), existing.end());
    // File existence is answered from the row's list only, so the programs installed on this
    // machine play no part.
    setProgramExistsCheck([files](const QString &file) { return files.contains(file); });
    const QString found = ChromeYolu();
    // PATH is restored before the comparison, because a failing QCOMPARE returns from the function
    // and would leave PATH changed for later tests.
    qputenv("PATH", oldPath);
    QCOMPARE(found, expected);
}

// Without the replacement: a program must exist and be executable.
void TestAppHelpers::chromePathOnRealFiles()
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("chromium"));
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    // A folder named like a candidate sits on PATH and must not be taken as a program.
    QDir().mkpath(dir.filePath(QStringLiteral("google-chrome")));   // a folder is no program

    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", dir.path().toLocal8Bit());
    // The replacement keeps the real file checks but only for paths under the temporary folder.
    setProgramExistsCheck([](const QString &file) {
        // Keep this machine's own browsers out of the test.
        return file.startsWith(QDir::tempPath()) && QFileInfo(file).isFile()
               && QFileInfo(file).isExecutable();
    });
    // The script has no execute bit yet, so nothing is found; after ExeOwner is added the same
    // script is returned.
    const QString notExecutable = ChromeYolu();
    file.setPermissions(file.permissions() | QFile::ExeOwner);
    const QString executable = ChromeYolu();
    qputenv("PATH", oldPath);

    QCOMPARE(notExecutable, QString());
    QCOMPARE(executable, program);
}

namespace {
struct ProcessEnded
{
};
} // namespace

void TestAppHelpers::processEndReplacement()
{
    // A replacement that throws shows that surecBitir calls the installed function and does not
    // end the process itself.
    setSurecBitirici([] { throw ProcessEnded(); });
    QVERIFY_THROWS_EXCEPTION(ProcessEnded, surecBitir());

    int calls = 0;
    setSurecBitirici([&] { ++calls; });
    surecBitir();
    QCOMPARE(calls, 1);
}

// The real ending: exit code 0 at once, no exit handlers, nothing after it runs.
void TestAppHelpers::processEndIsImmediate()
{
    QProcess child;
    // The child runs main's --end-process branch. Only "before\n" may arrive: the unflushed line,
    // the exit handler and "after" must all be missing, and the code is 0, not 3.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--end-process")});
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(child.readAllStandardOutput(), QByteArray("before\n"));
}

void TestAppHelpers::documentsFolder()
{
    QTemporaryDir dir;
    const QString wanted = dir.filePath(QStringLiteral("Belgeler"));
    // The override is given with a trailing slash, and the result is expected without it; the
    // folder is created if it is missing.
    setBelgelerKlasoruOverride(wanted + QLatin1Char('/'));
    QCOMPARE(BelgelerKlasoru(), wanted);
    QVERIFY(QDir(wanted).exists());

    // The user's own folder comes from the XDG user folders.
    setBelgelerKlasoruOverride(QString());
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // HOME and XDG_CONFIG_HOME point into the temporary folder, so the user-dirs.dirs file written
    // below decides the answer and $HOME in it expands to this folder.
    qputenv("HOME", dir.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    QDir().mkpath(dir.filePath(QStringLiteral("config")));
    QFile dirs(dir.filePath(QStringLiteral("config/user-dirs.dirs")));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Evraklar\"\n");
    dirs.close();
    const QString folder = BelgelerKlasoru();
    qputenv("HOME", oldHome);
    // A variable that was not set before is unset again rather than set to an empty value.
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
    QCOMPARE(folder, dir.filePath(QStringLiteral("Evraklar")));
    QVERIFY(QDir(folder).exists());
}

void TestAppHelpers::typedNumber_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");

    // QtTest columns hold the kind as an int, so the enum is converted here and back in
    // typedNumber.
    const int amount = int(TypedNumberKind::Amount);
    const int quantity = int(TypedNumberKind::Quantity);
    struct Case { const char *text; bool trOk; double trValue; bool enOk; double enValue; };
    // Each case gives a result for Turkish and for US separators. "12.500" is 12500 in tr_TR,
    // where the dot groups thousands, but 12.5 in en_US. A trailing separator, an exponent and
    // misplaced groups are refused in both.
    const Case cases[] = {
        {"12.50", false, 0, true, 12.5},
        {"12,5", true, 12.5, false, 0},
        {"1.250,50", true, 1250.5, false, 0},
        {"1,250.50", false, 0, true, 1250.5},
        {"1.2.3", false, 0, false, 0},
        {"12,", false, 0, false, 0},
        {"12.", false, 0, false, 0},
        {" 12 TL", true, 12, true, 12},
        {"-3", true, -3, true, -3},
        {"1e3", false, 0, false, 0},
        {"", false, 0, false, 0},
        {"   ", false, 0, false, 0},
        {"12.500", true, 12500, true, 12.5},
        {"1.25,5", false, 0, false, 0},
        {",5", false, 0, false, 0},
        {"12,5,0", false, 0, false, 0},
        {"on iki", false, 0, false, 0},
    };
    // Each case adds two rows, one per locale, all read as amounts.
    for (const Case &c : cases) {
        QTest::addRow("tr_TR \"%s\"", c.text)
            << "tr_TR" << c.text << amount << c.trOk << c.trValue;
        QTest::addRow("en_US \"%s\"", c.text)
            << "en_US" << c.text << amount << c.enOk << c.enValue;
    }
    // A quantity is a whole number: no decimals and no currency.
    QTest::newRow("adet tr 1.000") << "tr_TR" << "1.000" << quantity << true << 1000.0;
    QTest::newRow("adet tr 2,5") << "tr_TR" << "2,5" << quantity << false << 0.0;
    QTest::newRow("adet en 2.5") << "en_US" << "2.5" << quantity << false << 0.0;
    QTest::newRow("adet tr 12 TL") << "tr_TR" << "12 TL" << quantity << false << 0.0;
    QTest::newRow("adet tr 7") << "tr_TR" << " 7 " << quantity << true << 7.0;
}

void TestAppHelpers::typedNumber()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const TypedNumber read = readTypedNumber(text, TypedNumberKind(kind), QLocale(locale));
    QCOMPARE(read.ok, ok);
    if (ok) {
        QCOMPARE(read.value, value);
        QVERIFY(read.message.isEmpty());
    } else {
        // A refusal always says why, in the user's own separators.
        QVERIFY(!read.message.isEmpty());
        // For non-blank amounts the refusal must show the locale's decimal point, e.g. a comma for
        // tr_TR.
        if (!text.trimmed().isEmpty() && kind == int(TypedNumberKind::Amount))
            QVERIFY(read.message.contains(QLocale(locale).decimalPoint()));
    }
}

int main(int argc, char *argv[])
{
    // The child mode is checked before QCoreApplication is built, so no Qt state takes part in the
    // ending.
    if (argc > 1 && std::strcmp(argv[1], "--end-process") == 0) {
        std::atexit([] { std::fputs("exit handler\n", stdout); });
        std::fputs("before\n", stdout);
        std::fflush(stdout);
        std::fputs("buffered, lost\n", stdout);   // never flushed: the process ends at once
        // No replacement is installed in this branch, so the real process end runs here.
        surecBitir();
        std::fputs("after\n", stdout);
        std::fflush(stdout);
        // Reaching this return would give exit code 3, which the parent test treats as a failure.
        return 3;
    }
    QCoreApplication app(argc, argv);
    TestAppHelpers test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_apphelpers.moc"
