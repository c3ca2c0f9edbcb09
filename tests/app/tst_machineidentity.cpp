/*
 * Checks how the machine-identity functions build the computer ID and read the names and addresses
 * behind it. Each test fills a MachineSources and hands it to setMachineSources: sysRoot points at
 * a temporary folder that buildTree shapes like the kernel's block and class/net trees, and
 * hostName and userName are replaced by lambdas. The ID is the disk serial, upper-cased with every
 * blank removed, when one is found; otherwise it is the chosen adapter's address in dashed
 * upper-case form. cleanup restores the real sources after every test, so realMachine and each
 * data row start fresh.
 */
#include "app/machineidentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using namespace orvan;

// The computer ID and its sources, read from a fake kernel device tree.
class TestMachineIdentity : public QObject
{
    Q_OBJECT

private slots:
    // Qt calls this after every test function and every data row, so a fake tree or a throwing
    // lambda never carries into the next case.
    void cleanup() { resetMachineSources(); }

    void computerId_data();
    void computerId();
    void diskSerialErrorFallsBackToAdapter();
    void namesAreCutToFifteenCharacters_data();
    void namesAreCutToFifteenCharacters();
    void failingNameSourceGivesEmptyText();
    void localAddress_data();
    void localAddress();
    void realMachine();
};

namespace {

// Each entry "relative/path|content"; content "hex:..." is binary, "link:target"
// makes a symbolic link; a path ending in "/" makes just the folder.
void buildTree(const QString &root, const QStringList &entries)
{
    for (const QString &entry : entries) {
        // Without a bar, bar is -1 and mid(0) makes the content the whole entry; that only matters
        // for folder entries, where the content is ignored.
        const qsizetype bar = entry.indexOf(QLatin1Char('|'));
        const QString relative = bar < 0 ? entry : entry.left(bar);
        const QString path = root + QLatin1Char('/') + relative;
        const QString content = entry.mid(bar + 1);
        // Links are checked first; the target is relative to the link's own folder, so
        // class/net/ifb0 with ../../devices/virtual/net/ifb0 lands on
        // root/devices/virtual/net/ifb0. The target may be created by a later entry.
        if (content.startsWith(QLatin1String("link:"))) {
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QVERIFY(QFile::link(content.mid(5), path));
            continue;
        }
        // A trailing slash makes an empty folder, which is how a disk without any serial file is
        // modelled.
        if (relative.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(path));
            continue;
        }
        // Parent folders are made first, so an entry can name a file deep in a tree that does not
        // exist yet.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // After the four-character prefix the rest is decoded from hex into raw bytes.
        if (content.startsWith(QLatin1String("hex:")))
            file.write(QByteArray::fromHex(content.mid(4).toLatin1()));
        else
            file.write(content.toUtf8());
    }
}

// Builds the three attribute files of one adapter, each value ending in a newline. Example:
// adapter("eth0", 2, kMac) gives class/net/eth0/ifindex|2, class/net/eth0/type|1 and
// class/net/eth0/address|00:1a:2b:3c:4d:5e.
QStringList adapter(const QString &name, int index, const QString &address, int type = 1)
{
    // A bare name is an adapter folder under class/net; a path is taken as it stands.
    const QString base = (name.contains(QLatin1Char('/')) ? name
                                                          : QStringLiteral("class/net/") + name)
                         + QLatin1Char('/');
    return {base + QStringLiteral("ifindex|%1\n").arg(index),
            base + QStringLiteral("type|%1\n").arg(type),
            base + QStringLiteral("address|") + address + QLatin1Char('\n')};
}

// Adapter addresses are written in lower-case colon form; the expected results use upper-case
// dashes, as the rows below show.
const QString kMac = QStringLiteral("00:1a:2b:3c:4d:5e");
const QString kZero = QStringLiteral("00:00:00:00:00:00");

} // namespace

void TestMachineIdentity::computerId_data()
{
    // Columns: the tree to build, then what DiskSeriNoAl, MacAdresiAl and BilgisayarIDAl should
    // each return.
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QString>("diskSerial");
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("id");

    const QStringList loopback = adapter(QStringLiteral("lo"), 1, kZero, 772);

    // DiskSeriNoAl keeps the leading and inner blanks and loses the newline, while the ID strips
    // every blank: "  ab 12 cd" becomes "  AB 12 CD" and then "AB12CD".
    QTest::newRow("serial with blanks around and inside")
        << (QStringList{QStringLiteral("block/sda/device/serial|  ab 12 cd\n")}
            + adapter(QStringLiteral("eth0"), 2, kMac))
        << QStringLiteral("  AB 12 CD") << QStringLiteral("00-1A-2B-3C-4D-5E")
        << QStringLiteral("AB12CD");
    // Adapters are taken by ifindex: lo at 1 is loopback and zeth at 2 has the zero address, so
    // aeth at 3 is the first with a real address. The empty sda folder gives no serial, so the ID
    // falls to the address.
    QTest::newRow("zero first adapter, real second, no serial")
        << (QStringList{QStringLiteral("block/sda/")} + loopback
            + adapter(QStringLiteral("zeth"), 2, kZero)       // index order, not name order
            + adapter(QStringLiteral("aeth"), 3, kMac)
            + adapter(QStringLiteral("beth"), 4, QStringLiteral("02:00:00:00:00:09")))
        << QString() << QStringLiteral("00-1A-2B-3C-4D-5E")
        << QStringLiteral("00-1A-2B-3C-4D-5E");
    // No block folder at all, so computerId skips the DiskSeriNoAl check, which would throw, and
    // every result is empty.
    QTest::newRow("nothing readable") << QStringList() << QString() << QString() << QString();
    QTest::newRow("empty folders")
        << QStringList{QStringLiteral("block/"), QStringLiteral("class/net/")}
        << QString() << QString() << QString();
    // lo is passed over by its type even though its address is not all zeros.
    QTest::newRow("loopback with an address is skipped")
        << (QStringList{QStringLiteral("block/")}
            + adapter(QStringLiteral("lo"), 1, QStringLiteral("00:00:00:00:00:01"), 772)
            + adapter(QStringLiteral("eth0"), 2, kMac))
        << QString() << QStringLiteral("00-1A-2B-3C-4D-5E")
        << QStringLiteral("00-1A-2B-3C-4D-5E");
    // tun0 has an empty address file, so eth0 is the only candidate.
    QTest::newRow("adapter without a six-byte address is no LAN adapter")
        << (QStringList{QStringLiteral("block/")}
            + adapter(QStringLiteral("tun0"), 2, QString(), 65534)
            + adapter(QStringLiteral("eth0"), 3, kMac))
        << QString() << QStringLiteral("00-1A-2B-3C-4D-5E")
        << QStringLiteral("00-1A-2B-3C-4D-5E");
    // When every adapter is zero, the zero address is still used rather than nothing.
    QTest::newRow("only zero adapters give the zero address")
        << (QStringList{QStringLiteral("block/")} + adapter(QStringLiteral("eth0"), 2, kZero))
        << QString() << QStringLiteral("00-00-00-00-00-00")
        << QStringLiteral("00-00-00-00-00-00");
    // ifb0 resolves into devices/virtual and has the lower index, yet eth0 at index 4 is chosen: a
    // virtual adapter only counts once no hardware one is left.
    QTest::newRow("virtual adapters after the hardware ones")
        << (QStringList{QStringLiteral("block/"),
                        QStringLiteral("class/net/ifb0|link:../../devices/virtual/net/ifb0")}
            + adapter(QStringLiteral("devices/virtual/net/ifb0"), 2,
                      QStringLiteral("6a:10:68:d9:b0:40"))
            + adapter(QStringLiteral("eth0"), 4, kMac))
        << QString() << QStringLiteral("00-1A-2B-3C-4D-5E")
        << QStringLiteral("00-1A-2B-3C-4D-5E");
    // With only a virtual adapter its address is used, upper-cased.
    QTest::newRow("virtual adapter when there is no other")
        << (QStringList{QStringLiteral("block/"),
                        QStringLiteral("class/net/br0|link:../../devices/virtual/net/br0")}
            + adapter(QStringLiteral("devices/virtual/net/br0"), 2,
                      QStringLiteral("6a:10:68:d9:b0:40")))
        << QString() << QStringLiteral("6A-10-68-D9-B0-40")
        << QStringLiteral("6A-10-68-D9-B0-40");
    // loop0 links into devices/virtual/block and is passed over, so vda's serial attribute gives
    // DISK-1; there are no adapters, so MacAdresiAl is empty.
    QTest::newRow("virtual disk is not the first disk")
        << QStringList{QStringLiteral("block/loop0|link:../devices/virtual/block/loop0"),
                       QStringLiteral("devices/virtual/block/loop0/serial|LOOPSERIAL\n"),
                       QStringLiteral("block/vda/serial|disk-1\n")}
        << QStringLiteral("DISK-1") << QString() << QStringLiteral("DISK-1");
    // sda is marked removable and skipped; sdb's serial wd-x1 becomes WD-X1.
    QTest::newRow("removable disk is not the first disk")
        << QStringList{QStringLiteral("block/sda/removable|1\n"),
                       QStringLiteral("block/sda/device/serial|USBSTICK\n"),
                       QStringLiteral("block/sdb/removable|0\n"),
                       QStringLiteral("block/sdb/device/serial|wd-x1\n")}
        << QStringLiteral("WD-X1") << QString() << QStringLiteral("WD-X1");
    // Only the first disk is consulted: nvme0n1 has no serial, so the ID falls to eth0 and sdb's
    // OTHER is never used.
    QTest::newRow("first disk without serial: adapter, not the second disk")
        << (QStringList{QStringLiteral("block/nvme0n1/"),
                        QStringLiteral("block/sdb/device/serial|OTHER\n")}
            + adapter(QStringLiteral("eth0"), 2, kMac))
        << QString() << QStringLiteral("00-1A-2B-3C-4D-5E")
        << QStringLiteral("00-1A-2B-3C-4D-5E");
    QTest::newRow("virtio serial attribute")
        << QStringList{QStringLiteral("block/vda/serial|qm-0042\n")}
        << QStringLiteral("QM-0042") << QString() << QStringLiteral("QM-0042");
    // The serial comes from the binary page; DiskSeriNoAl returns it with its blanks and the ID
    // without them.
    QTest::newRow("unit serial page")
        << QStringList{QStringLiteral("block/sda/device/vpd_pg80|hex:0080000820205a3120333420")}
        << QStringLiteral("  Z1 34 ") << QString() << QStringLiteral("Z134");
    // A page too short to hold a serial reads as none, so the adapter decides.
    QTest::newRow("malformed unit serial page")
        << (QStringList{QStringLiteral("block/sda/device/vpd_pg80|hex:00")}
            + adapter(QStringLiteral("eth0"), 2, kMac))
        << QString() << QStringLiteral("00-1A-2B-3C-4D-5E")
        << QStringLiteral("00-1A-2B-3C-4D-5E");
}

void TestMachineIdentity::computerId()
{
    QFETCH(QStringList, tree);
    QFETCH(QString, diskSerial);
    QFETCH(QString, mac);
    QFETCH(QString, id);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    buildTree(root.path(), tree);
    MachineSources sources;
    sources.sysRoot = root.path();
    setMachineSources(sources);

    // Only compared when a block folder exists, since without one DiskSeriNoAl throws, as the next
    // test shows.
    if (QDir(root.path() + QStringLiteral("/block")).exists())
        QCOMPARE(DiskSeriNoAl(), diskSerial);
    QCOMPARE(MacAdresiAl(), mac);
    QCOMPARE(BilgisayarIDAl(), id);
}

// With no block folder DiskSeriNoAl throws, but BilgisayarIDAl absorbs the error and still answers
// with the adapter address.
void TestMachineIdentity::diskSerialErrorFallsBackToAdapter()
{
    QTemporaryDir root;
    buildTree(root.path(), adapter(QStringLiteral("eth0"), 2, kMac));
    MachineSources sources;
    sources.sysRoot = root.path();
    setMachineSources(sources);

    QVERIFY_THROWS_EXCEPTION(std::runtime_error, DiskSeriNoAl());
    QCOMPARE(BilgisayarIDAl(), QStringLiteral("00-1A-2B-3C-4D-5E"));
}

void TestMachineIdentity::namesAreCutToFifteenCharacters_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("expected");
    QTest::newRow("short") << QStringLiteral("bayi-pc") << QStringLiteral("bayi-pc");
    QTest::newRow("exactly 15") << QStringLiteral("abcdefghijklmno")
                                << QStringLiteral("abcdefghijklmno");
    QTest::newRow("longer") << QStringLiteral("muhasebe-bilgisayari-2")
                            << QStringLiteral("muhasebe-bilgis");
    // Seventeen characters in, fifteen out: each Turkish letter here is one QChar, so the twelve
    // letters plus 123 remain.
    QTest::newRow("Turkish letters count as one") << QStringLiteral("şöğüçıİŞÖĞÜÇ12345")
                                                  << QStringLiteral("şöğüçıİŞÖĞÜÇ123");
    QTest::newRow("empty") << QString() << QString();
}

void TestMachineIdentity::namesAreCutToFifteenCharacters()
{
    QFETCH(QString, raw);
    QFETCH(QString, expected);
    MachineSources sources;
    // The same lambda, capturing raw by value, feeds both names so one row checks both cuts.
    sources.hostName = [raw] { return raw; };
    sources.userName = [raw] { return raw; };
    setMachineSources(sources);
    QCOMPARE(BilgisayarAdiAl(), expected);
    QCOMPARE(KullaniciAdiAl(), expected);
}

// A throwing source yields empty text instead of an exception, and IcIpAl, which depends on the
// host name, falls back to 127.0.0.1.
void TestMachineIdentity::failingNameSourceGivesEmptyText()
{
    MachineSources sources;
    sources.hostName = []() -> QString { throw std::runtime_error("no name"); };
    // A copy of the same throwing function.
    sources.userName = sources.hostName;
    setMachineSources(sources);
    QCOMPARE(BilgisayarAdiAl(), QString());
    QCOMPARE(KullaniciAdiAl(), QString());
    QCOMPARE(IcIpAl(), QStringLiteral("127.0.0.1"));
}

// IcIpAl turns the host name into an IPv4 address: a numeric name comes back as it is, while
// localhost, an empty name and a name with only an IPv6 form all give 127.0.0.1.
void TestMachineIdentity::localAddress_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("address");
    QTest::newRow("numeric host") << QStringLiteral("10.1.2.3") << QStringLiteral("10.1.2.3");
    QTest::newRow("localhost") << QStringLiteral("localhost") << QStringLiteral("127.0.0.1");
    QTest::newRow("no host name") << QString() << QStringLiteral("127.0.0.1");
    QTest::newRow("IPv6 literal has no IPv4 address") << QStringLiteral("::1")
                                                      << QStringLiteral("127.0.0.1");
}

void TestMachineIdentity::localAddress()
{
    QFETCH(QString, host);
    QFETCH(QString, address);
    MachineSources sources;
    sources.hostName = [host] { return host; };
    setMachineSources(sources);
    QCOMPARE(IcIpAl(), address);
    QCOMPARE(DisIpAl(), QStringLiteral("127.0.0.1"));
}

// The real sources answer without raising and the ID obeys its own rules.
void TestMachineIdentity::realMachine()
{
    // Runs with the real sources restored by cleanup; the host name may be empty, the user name
    // may not.
    QVERIFY(BilgisayarAdiAl().size() <= 15);
    QVERIFY(!KullaniciAdiAl().isEmpty());
    QVERIFY(KullaniciAdiAl().size() <= 15);
    QVERIFY(!IcIpAl().isEmpty());
    const QString id = BilgisayarIDAl();
    QVERIFY(!id.contains(QLatin1Char(' ')));
    QCOMPARE(id, id.toUpper());
    QCOMPARE(BilgisayarIDAl(), id);   // the same machine always yields the same ID
}

QTEST_GUILESS_MAIN(TestMachineIdentity)
#include "tst_machineidentity.moc"
