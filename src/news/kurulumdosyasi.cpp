/*
 * Stores the downloaded installer on disk. kurulumDosyasiYaz first prepares the private folder and
 * removes any earlier file at the path. It then creates the file exclusively, writes all bytes,
 * flushes them and closes it. Every failure returns false with a text built by sistemHatasi from
 * the path and errno, and a failed write unlinks the file it created.
 */
#include "kurulumdosyasi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvan {

namespace {

// The path or folder, followed by the system's text for the errno value in the local encoding.
QString sistemHatasi(const QString &ne, int kod)
{
    return ne + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(kod));
}

// The folder exists afterwards as a directory of this user with the mode 0700.
bool klasoruHazirla(const QString &klasor, QString *hata)
{
    // Only the parents are made here, with default permissions; the last folder is made and
    // checked with POSIX calls below.
    QDir().mkpath(QFileInfo(klasor).absolutePath());
    const QByteArray yol = QFile::encodeName(klasor);
    // An entry that already exists is accepted at this step and judged by lstat.
    if (::mkdir(yol.constData(), 0700) != 0 && errno != EEXIST) {
        *hata = sistemHatasi(klasor, errno);
        return false;
    }
    struct stat bilgi = {};
    // lstat does not follow a symbolic link, so a link to a directory fails the S_ISDIR test.
    if (::lstat(yol.constData(), &bilgi) != 0) {
        *hata = sistemHatasi(klasor, errno);
        return false;
    }
    if (!S_ISDIR(bilgi.st_mode) || bilgi.st_uid != ::geteuid()) {
        *hata = klasor + QStringLiteral(": bu kullanıcının klasörü değil");
        return false;
    }
    // The mask also covers the setuid, setgid and sticky bits: 0755 or 01700 is reset to 0700.
    if ((bilgi.st_mode & 07777) != 0700 && ::chmod(yol.constData(), 0700) != 0) {
        *hata = sistemHatasi(klasor, errno);
        return false;
    }
    return true;
}

} // namespace

bool eskiKurulumuSil(const QString &yol, QString *hata)
{
    // A missing file counts as removed.
    if (::unlink(QFile::encodeName(yol).constData()) == 0 || errno == ENOENT)
        return true;
    *hata = sistemHatasi(yol, errno);
    return false;
}

bool kurulumDosyasiYaz(const QString &klasor, const QString &yol, const QByteArray &icerik,
                       QString *hata)
{
    if (!klasoruHazirla(klasor, hata) || !eskiKurulumuSil(yol, hata))
        return false;
    const QByteArray ad = QFile::encodeName(yol);
    // O_EXCL with O_NOFOLLOW fails if anything, a link included, has appeared at the path since
    // the unlink, instead of writing through it.
    const int fd = ::open(ad.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0700);
    if (fd < 0) {
        *hata = sistemHatasi(yol, errno);
        return false;
    }
    const char *p = icerik.constData();
    qsizetype kalan = icerik.size();
    // The user's umask must not take the execute bit away.
    int kod = ::fchmod(fd, 0700) == 0 ? 0 : errno;
    while (kod == 0 && kalan > 0) {
        const ssize_t yazilan = ::write(fd, p, size_t(kalan));
        if (yazilan < 0 && errno == EINTR)
            continue;
        if (yazilan <= 0) {
            // A write of zero bytes is treated as EIO, so the loop cannot spin.
            kod = yazilan < 0 ? errno : EIO;
            break;
        }
        p += yazilan;
        kalan -= yazilan;
    }
    if (kod == 0 && ::fsync(fd) != 0)
        kod = errno;
    // The first error is kept: a failing close is reported only when every earlier step succeeded.
    if (::close(fd) != 0 && kod == 0)
        kod = errno;
    if (kod != 0) {
        ::unlink(ad.constData());
        *hata = sistemHatasi(yol, kod);
        return false;
    }
    return true;
}

} // namespace orvan
