#include "computerid.h"

#include <QDir>
#include <QFile>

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

QString diskSerial(const QString &sys)
{
    QDir blockDir(sys + "/block");
    const QStringList disks = blockDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &d : disks) {
        const QString base = sys + "/block/" + d;
        if (readTrimmed(base + "/removable") == "1")
            continue;
        if (d.startsWith("loop") || d.startsWith("ram") || d.startsWith("zram"))
            continue;
        QString serial = readTrimmed(base + "/device/serial");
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
    // Adapters in index order.
    std::sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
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
