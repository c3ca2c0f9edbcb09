#include "computerid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <vector>

namespace standin {

namespace {

QString readTrimmed(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll()).trimmed();
}

// A device the kernel makes up (loop, zram, bridges, tunnels) rather than hardware.
bool isVirtual(const QString &folder)
{
    return QFileInfo(folder).canonicalFilePath().contains("/devices/virtual/");
}

// The serial of one disk: the device's own attribute, the block device's (virtio
// disks keep it there), or the unit serial number page of a SCSI/SATA disk.
QString serialOf(const QString &base)
{
    QString serial = readTrimmed(base + "/device/serial");
    if (serial.isEmpty())
        serial = readTrimmed(base + "/serial");
    if (serial.isEmpty()) {
        QFile f(base + "/device/vpd_pg80");
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray page = f.readAll();
            if (page.size() >= 4 && static_cast<unsigned char>(page.at(1)) == 0x80) {
                QByteArray s = page.mid(4, static_cast<unsigned char>(page.at(3)));
                while (s.endsWith('\0'))
                    s.chop(1);
                serial = QString::fromLatin1(s).trimmed();
            }
        }
    }
    return serial;
}

// The serial of the first disk that is neither virtual nor removable, in name
// order; that disk counts even when it reports no serial (the client does the same).
QString diskSerial(const QString &sys)
{
    QDir blockDir(sys + "/block");
    const QStringList disks = blockDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot
                                                     | QDir::System,
                                                 QDir::Name);
    for (const QString &d : disks) {
        const QString base = sys + "/block/" + d;
        if (readTrimmed(base + "/removable") == "1" || isVirtual(base))
            continue;
        return serialOf(base);
    }
    return QString();
}

// "00:1a:2b:3c:4d:5e" -> "00-1A-2B-3C-4D-5E"; empty when not a six-byte address.
QString formatMac(const QString &address)
{
    const QStringList parts = address.split(':');
    if (parts.size() != 6)
        return QString();
    QStringList bytes;
    for (const QString &part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok, 16);
        if (!ok || part.isEmpty() || part.size() > 2 || value < 0 || value > 255)
            return QString();
        bytes << QString("%1").arg(value, 2, 16, QChar('0')).toUpper();
    }
    return bytes.join('-');
}

// The address of the first network adapter as the client takes it: loopback
// skipped, hardware adapters before virtual ones (whose addresses may change
// from one start to the next), then by interface index; an all-zero address
// moves on to the next adapter, an unreadable one ends the search.
QString macAddress(const QString &sys)
{
    struct Adapter
    {
        QString folder;
        bool isVirtual;
        int index;
    };
    QDir net(sys + "/class/net");
    std::vector<Adapter> adapters;
    for (const QString &n : net.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System,
                                          QDir::Name)) {
        const QString folder = sys + "/class/net/" + n;
        if (n == "lo" || readTrimmed(folder + "/type") == "772")
            continue;
        bool ok = false;
        const int index = readTrimmed(folder + "/ifindex").toInt(&ok);
        adapters.push_back({folder, isVirtual(folder), ok ? index : INT_MAX});
    }
    std::stable_sort(adapters.begin(), adapters.end(), [](const Adapter &a, const Adapter &b) {
        if (a.isVirtual != b.isVirtual)
            return !a.isVirtual;
        return a.index < b.index;
    });
    QString result;
    for (const Adapter &a : adapters) {
        QFile f(a.folder + "/address");
        if (f.open(QIODevice::ReadOnly)) {
            const QString formatted = formatMac(QString::fromUtf8(f.readAll()).trimmed());
            if (formatted.isEmpty())
                continue;   // not a six-byte hardware address
            result = formatted;
        }
        if (result != "00-00-00-00-00-00")
            break;
    }
    return result;
}

} // namespace

std::string localComputerId(const std::string &sysRoot)
{
    const QString sys = QString::fromStdString(sysRoot);
    QString id = diskSerial(sys).toUpper().trimmed();
    if (id.isEmpty())
        id = macAddress(sys).trimmed();
    id.remove(' ');
    return id.toStdString();
}

} // namespace standin
