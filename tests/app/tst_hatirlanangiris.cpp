// The remembered password against a real Secret Service: a private session bus
// of the test, first without a store (ayar.ini keeps the password, 0600, and the
// program says so once), then with gnome-keyring-daemon unlocked with a fixed
// password (the store keeps it; an older ayar.ini password moves there on the
// first login and leaves the file).

#include "app/ayardosyasi.h"
#include "app/hatirlanangiris.h"
#include "secrets/passwordstore.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvan;

namespace {

// Filled by collectWarnings once initTestCase installs it; each test clears it right before the
// steps whose warnings it counts, so earlier output never leaks into a count.
QStringList warnings;

// Keeps the text of warnings only and drops every other message type; because it replaces the
// default handler, collected warnings are not printed.
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg)
        warnings << text;
}

// A file that cannot be opened reads as an empty array, so a missing file simply holds no text
// instead of failing the test.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file under the folder that holds the text.
QStringList filesHolding(const QString &folder, const QByteArray &text)
{
    QStringList found;
    // Hidden files and every subfolder are searched, so a copy of the password left in a dot file
    // or a nested folder is still found.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Raw byte search, so the caller must pass the text in the encoding it was written in,
        // here UTF-8.
        if (readAll(path).contains(text))
            found << path;
    }
    return found;
}

// Writes the settings file the way an older program left it, with the password in plain text under
// sifre; Truncate drops anything a previous test wrote. A failing QVERIFY here only leaves this
// helper, and the calling test goes on.
void writeOldSettings(const QString &password)
{
    QFile file(ayarDosyasi());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[kullanici]\nisim=ALİ\nsifre=" + password.toUtf8() + "\nhat\xc4\xb1rla=1\n");
}

// Only the name and password are set; every other field keeps its default.
GirisAyarlari login(const QString &password)
{
    GirisAyarlari ayarlar;
    ayarlar.isim = QStringLiteral("ALİ");
    ayarlar.sifre = password;
    return ayarlar;
}

} // namespace

class TestHatirlananGiris : public QObject
{
    Q_OBJECT

private:
    // Holds the bus socket and config, the keyring's home and runtime folders and the settings
    // folder, so nothing the test writes reaches the real user's files.
    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_keyring;

private slots:
    // Order matters: the bus must run and its address be in the environment before the first
    // sessionBus() call, which connects using that variable.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A bus of the test's own that starts no service when asked for one.
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile conf(config);
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("<busconfig><type>session</type><listen>unix:tmpdir=" + m_dir.path().toUtf8()
                   + "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                     "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                     "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        conf.close();
        // --nofork keeps the daemon as this child so terminate() stops it, and --print-address=1
        // writes the bus address to standard output, which is read just below.
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                     QStringLiteral("--print-address=1")});
        QVERIFY2(m_bus.waitForStarted(), "dbus-daemon (package dbus-daemon) is missing");
        // The address arrives as one line; each wait allows up to 60 seconds.
        while (!m_bus.canReadLine())
            QVERIFY(m_bus.waitForReadyRead(60000));
        // trimmed() drops the trailing newline.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.readLine().trimmed());
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        // Points the settings folder into m_dir; ayarDosyasi() and the later search under config
        // both rely on this.
        setAyarKlasoruOverride(m_dir.filePath(QStringLiteral("config/Orvan")));
        qInstallMessageHandler(collectWarnings);
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(nullptr);
        // The keyring goes first because it is a client of the bus; the state check skips a
        // process that never started, such as m_keyring when the second test did not run.
        for (QProcess *process : {&m_keyring, &m_bus}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                process->waitForFinished();
            }
        }
    }

    void withoutStoreTheFileKeepsIt()
    {
        // Slots run in declaration order, so this test runs before the keyring daemon is started
        // and the bus offers no secret store.
        QVERIFY(!secretStoreRunning());
        writeOldSettings(QStringLiteral("ESKİ"));
        QCOMPARE(hatirlananGirisiOku()->sifre, QStringLiteral("ESKİ"));

        warnings.clear();
        // Two writes but one expected warning: the note that ayar.ini keeps the password comes
        // once, not on each write.
        QVERIFY(hatirlananGirisiYaz(login(QStringLiteral("ŞİFRE 1"))));
        QVERIFY(hatirlananGirisiYaz(login(QStringLiteral("ŞİFRE 2"))));
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().contains(QStringLiteral("ayar.ini")));
        QVERIFY(readAll(ayarDosyasi()).contains("sifre=ŞİFRE 2"));
        QCOMPARE(hatirlananGirisiOku()->sifre, QStringLiteral("ŞİFRE 2"));
    }

    void storeKeepsItAndTakesTheOldOne()
    {
        // Watching starts before the daemon is launched, so a registration during its startup
        // cannot be missed.
        QDBusServiceWatcher watcher(QStringLiteral("org.freedesktop.secrets"),
                                    QDBusConnection::sessionBus(),
                                    QDBusServiceWatcher::WatchForRegistration);
        QSignalSpy registered(&watcher, &QDBusServiceWatcher::serviceRegistered);
        const QString home = m_dir.filePath(QStringLiteral("home"));
        const QString runtime = m_dir.filePath(QStringLiteral("run"));
        QVERIFY(QDir().mkpath(home) && QDir().mkpath(runtime));
        // The runtime folder is made owner-only, as the XDG base directory rules require of it.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Home and data folders inside m_dir keep the daemon's keyring files out of the user's own
        // home.
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
        m_keyring.setProcessEnvironment(env);
        // Standard error goes to the test output, so daemon complaints are visible when a check
        // fails.
        m_keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                        {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                         QStringLiteral("--components=secrets")});
        QVERIFY2(m_keyring.waitForStarted(), "gnome-keyring-daemon (package gnome-keyring)");
        // --unlock reads the unlock password from standard input; closing the channel then gives
        // it end of input.
        m_keyring.write("orvan-test-keyring\n");
        m_keyring.closeWriteChannel();
        // The first check covers a store that registered before the spy could see it; otherwise
        // wait up to 60 seconds for the signal, then confirm.
        QVERIFY(secretStoreRunning() || registered.wait(60000));
        QVERIFY(secretStoreRunning());

        // An older file's password is read until the first login moves it.
        writeOldSettings(QStringLiteral("ESKİ ŞİFRE"));
        QCOMPARE(hatirlananGirisiOku()->sifre, QStringLiteral("ESKİ ŞİFRE"));
        warnings.clear();
        // With a store present the write must give no warning at all.
        QVERIFY(hatirlananGirisiYaz(login(QStringLiteral("YENİ ŞİFRE"))));
        QCOMPARE(warnings, QStringList());

        const QByteArray file = readAll(ayarDosyasi());
        // On failure the message shows the whole file.
        QVERIFY2(!file.contains("sifre="), file.constData());
        QVERIFY(file.contains("isim=ALİ"));
        // Both the old and the new password contain ŞİFRE, so an empty result proves neither is
        // left in any file under config.
        QCOMPARE(filesHolding(m_dir.filePath(QStringLiteral("config")), "ŞİFRE"), QStringList());
        const std::optional<GirisAyarlari> read = hatirlananGirisiOku();
        QCOMPARE(read->isim, QStringLiteral("ALİ"));
        QCOMPARE(read->sifre, QStringLiteral("YENİ ŞİFRE"));
    }
};

QTEST_GUILESS_MAIN(TestHatirlananGiris)
#include "tst_hatirlanangiris.moc"
