#include "app/machineidentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <vector>

#include <arpa/inet.h>
#include <netdb.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvan {

namespace {

const int kNameLength = 15;             // the name buffers hold 15 characters
const int kLoopbackType = 772;          // hardware type of the loopback adapter
const QString kZeroMac = QStringLiteral("00-00-00-00-00-00");

QMutex sourcesMutex;
MachineSources currentSources;

MachineSources sources()
{
    QMutexLocker lock(&sourcesMutex);
    return currentSources;
}

QString systemHostName()
{
    char buffer[256] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0)
        return QString();
    return QString::fromLocal8Bit(buffer);
}

QString systemUserName()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0)
        size = 16384;
    std::vector<char> buffer(static_cast<size_t>(size));
    passwd entry {};
    passwd *found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return QString();
    return QString::fromLocal8Bit(found->pw_name);
}

QString hostName()
{
    const MachineSources s = sources();
    return s.hostName ? s.hostName() : systemHostName();
}

QString sysRoot()
{
    const QString root = sources().sysRoot;
    return root.isEmpty() ? QStringLiteral("/sys") : root;
}

// Content of a small kernel attribute file; false when it cannot be read.
bool readAttribute(const QString &path, QByteArray *content)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *content = file.read(4096);
    return true;
}

// Attribute text without its line end (kernel attributes end with "\n").
bool readTextAttribute(const QString &path, QString *text)
{
    QByteArray content;
    if (!readAttribute(path, &content))
        return false;
    while (content.endsWith('\n') || content.endsWith('\0'))
        content.chop(1);
    *text = QString::fromUtf8(content);
    return true;
}

// The unit serial number page of a SCSI/SATA disk: a four-byte header whose
// last byte is the length of the serial that follows.
QString serialFromVpdPage(const QByteArray &page)
{
    if (page.size() < 4 || static_cast<unsigned char>(page.at(1)) != 0x80)
        return QString();
    const int length = std::min<int>(static_cast<unsigned char>(page.at(3)), page.size() - 4);
    QByteArray serial = page.mid(4, length);
    while (serial.endsWith('\0'))
        serial.chop(1);
    return QString::fromLatin1(serial);
}

QString diskSerial(const QString &diskFolder)
{
    QString text;
    if (readTextAttribute(diskFolder + QStringLiteral("/device/serial"), &text)
        && !text.isEmpty())
        return text;
    if (readTextAttribute(diskFolder + QStringLiteral("/serial"), &text) && !text.isEmpty())
        return text;
    QByteArray page;
    if (readAttribute(diskFolder + QStringLiteral("/device/vpd_pg80"), &page))
        return serialFromVpdPage(page);
    return QString();
}

// A device the kernel makes up (loop, zram, bridges, tunnels) rather than hardware.
bool isVirtualDevice(const QString &folder)
{
    return QFileInfo(folder).canonicalFilePath().contains(QStringLiteral("/devices/virtual/"));
}

bool isVirtualOrRemovable(const QString &diskFolder)
{
    if (isVirtualDevice(diskFolder))
        return true;
    QString removable;
    return readTextAttribute(diskFolder + QStringLiteral("/removable"), &removable)
           && removable.trimmed() == QStringLiteral("1");
}

struct Adapter
{
    bool isVirtual = false;
    int index = 0;
    QString folder;
};

// "00:1a:2b:3c:4d:5e" -> "00-1A-2B-3C-4D-5E"; empty when not a six-byte address.
QString formatMac(const QString &address)
{
    const QStringList parts = address.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 6)
        return QString();
    QStringList bytes;
    for (const QString &part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok, 16);
        if (!ok || part.size() > 2 || value < 0 || value > 255)
            return QString();
        bytes << QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
    }
    return bytes.join(QLatin1Char('-'));
}

std::vector<Adapter> adaptersInIndexOrder(const QString &netFolder)
{
    std::vector<Adapter> adapters;
    const QDir dir(netFolder);
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System,
                                            QDir::Name);
    for (const QString &name : names) {
        const QString folder = dir.filePath(name);
        QString text;
        if (name == QStringLiteral("lo"))
            continue;
        if (readTextAttribute(folder + QStringLiteral("/type"), &text)
            && text.trimmed().toInt() == kLoopbackType)
            continue;
        Adapter adapter;
        adapter.folder = folder;
        adapter.isVirtual = isVirtualDevice(folder);
        bool ok = false;
        if (readTextAttribute(folder + QStringLiteral("/ifindex"), &text))
            adapter.index = text.trimmed().toInt(&ok);
        if (!ok)
            adapter.index = INT_MAX;   // unknown index: after the known ones, by name
        adapters.push_back(adapter);
    }
    // Hardware adapters first: the addresses of virtual ones (bridges, containers,
    // tunnels) may change from one start to the next, and the ID must not.
    std::stable_sort(adapters.begin(), adapters.end(), [](const Adapter &a, const Adapter &b) {
        if (a.isVirtual != b.isVirtual)
            return !a.isVirtual;
        return a.index < b.index;
    });
    return adapters;
}

} // namespace

void setMachineSources(const MachineSources &s)
{
    QMutexLocker lock(&sourcesMutex);
    currentSources = s;
}

void resetMachineSources()
{
    setMachineSources(MachineSources());
}

QString BilgisayarAdiAl()
{
    try {
        return hostName().left(kNameLength);
    } catch (...) {
        return QString();
    }
}

QString KullaniciAdiAl()
{
    try {
        const MachineSources s = sources();
        return (s.userName ? s.userName() : systemUserName()).left(kNameLength);
    } catch (...) {
        return QString();
    }
}

QString IcIpAl()
{
    const QString fallback = QStringLiteral("127.0.0.1");
    QString name;
    try {
        name = hostName();
    } catch (...) {
        return fallback;
    }
    if (name.isEmpty())
        return fallback;

    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *result = nullptr;
    if (getaddrinfo(name.toLocal8Bit().constData(), nullptr, &hints, &result) != 0 || !result)
        return fallback;
    QString address = fallback;
    for (const addrinfo *entry = result; entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || !entry->ai_addr)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto *in = reinterpret_cast<const sockaddr_in *>(entry->ai_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
            address = QString::fromLatin1(text);
        break;
    }
    freeaddrinfo(result);
    return address;
}

QString DisIpAl()
{
    return QStringLiteral("127.0.0.1");
}

QString DiskSeriNoAl()
{
    const QDir blockDir(sysRoot() + QStringLiteral("/block"));
    if (!blockDir.exists())
        throw std::runtime_error("The block device list cannot be read");
    const QStringList names = blockDir.entryList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString &name : names) {
        const QString folder = blockDir.filePath(name);
        if (isVirtualOrRemovable(folder))
            continue;
        // The first real disk is the one that counts, even when it reports no serial.
        return diskSerial(folder).toUpper();
    }
    return QString();
}

QString MacAdresiAl()
{
    try {
        const std::vector<Adapter> adapters =
            adaptersInIndexOrder(sysRoot() + QStringLiteral("/class/net"));
        QString result;
        for (const Adapter &adapter : adapters) {
            QString address;
            if (readTextAttribute(adapter.folder + QStringLiteral("/address"), &address)) {
                const QString formatted = formatMac(address);
                if (formatted.isEmpty())
                    continue;   // no six-byte hardware address: not a LAN adapter
                result = formatted;
            }
            // Only an all-zero address lets the search go on to the next adapter;
            // an adapter whose address cannot be read ends it with what was found.
            if (result != kZeroMac)
                break;
        }
        return result;
    } catch (...) {
        return QString();
    }
}

QString BilgisayarIDAl()
{
    QString id;
    try {
        id = DiskSeriNoAl().trimmed();
    } catch (...) {
        id.clear();
    }
    if (id.isEmpty())
        id = MacAdresiAl().trimmed();
    id.remove(QLatin1Char(' '));
    return id.toUpper();
}

} // namespace orvan
