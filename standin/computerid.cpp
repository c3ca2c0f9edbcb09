#include "computerid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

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

QString diskSerial(const QString &sys)
{
    QDir blockDir(sys + "/block");
    const QStringList disks = blockDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &d : disks) {
        const QString base = sys + "/block/" + d;
        if (readTrimmed(base + "/removable") == "1")
            continue;
        if (d.startsWith("loop") || d.startsWith("ram") || d.startsWith("zram")
            || isVirtual(base))
            continue;
        QString serial = serialOf(base);
        if (!serial.isEmpty())
            return serial;
    }
    return QString();
}

QString macAddress(const QString &sys)
{
    QDir net(sys + "/class/net");
    QStringList names = net.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System,
                                      QDir::NoSort);
    // Hardware adapters first, then by index: a virtual adapter's address may
    // change from one start to the next.
    std::sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
        const bool va = isVirtual(sys + "/class/net/" + a);
        const bool vb = isVirtual(sys + "/class/net/" + b);
        if (va != vb)
            return !va;
        return readTrimmed(sys + "/class/net/" + a + "/ifindex").toInt()
               < readTrimmed(sys + "/class/net/" + b + "/ifindex").toInt();
    });
    for (const QString &n : names) {
        if (n == "lo")
            continue;
        QString addr = readTrimmed(sys + "/class/net/" + n + "/address").toUpper();
        addr.replace(':', '-');
        if (addr.isEmpty() || addr == "00-00-00-00-00-00")
            continue;
        return addr;
    }
    return QString();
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
