#include "app/ayardosyasi.h"

#include "app/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace orvan {

namespace {

const QString kBolum = QStringLiteral("kullanici");
const QString kIsim = QStringLiteral("isim");
const QString kSifre = QStringLiteral("sifre");
const QString kHatirla = QStringLiteral("hatırla");

QMutex overrideMutex;
QString overrideFolder;

// The file keeps a password: only its owner may read it, and what the program
// creates on the way to it only its owner may open.
const QFileDevice::Permissions sahibineOzel = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QFileDevice::Permissions sahibineOzelKlasor = sahibineOzel | QFileDevice::ExeOwner;

// Creates the missing folders of the path one by one, each 0700; folders that
// exist already keep their rights.
bool sahibineOzelKlasorKur(const QString &folder)
{
    QStringList eksikler;
    QFileInfo yer(QDir::cleanPath(folder));
    while (!yer.exists() && !yer.isRoot()) {
        eksikler.prepend(yer.absoluteFilePath());
        yer = QFileInfo(yer.absolutePath());
    }
    for (const QString &klasor : std::as_const(eksikler)) {
        if (!QDir().mkdir(klasor, sahibineOzelKlasor) && !QFileInfo(klasor).isDir())
            return false;
    }
    return QFileInfo(folder).isDir();
}

// Makes the file 0600 before anything is written into it: a new file is created
// so, an older one made readable by others loses those rights first. The
// replacement written next takes the rights of the file it replaces.
bool sahibineOzelDosyaHazirla(const QString &path)
{
    QFile dosya(path);
    if (!dosya.exists()) {
        if (!dosya.open(QIODevice::WriteOnly | QIODevice::NewOnly, sahibineOzel))
            return dosya.exists();
        dosya.close();
    }
    return dosya.setPermissions(sahibineOzel);
}

} // namespace

QString AyarKlasoru()
{
    QString folder;
    {
        QMutexLocker lock(&overrideMutex);
        folder = overrideFolder;
    }
    if (folder.isEmpty()) {
        QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (base.isEmpty() || QDir::isRelativePath(base))
            base = QDir::homePath() + QStringLiteral("/.config");
        folder = base + QStringLiteral("/Orvan");
    }
    folder = QDir::cleanPath(folder);
    sahibineOzelKlasorKur(folder);
    return folder;
}

QString ayarDosyasi()
{
    return AyarKlasoru() + QStringLiteral("/ayar.ini");
}

void setAyarKlasoruOverride(const QString &folder)
{
    QMutexLocker lock(&overrideMutex);
    overrideFolder = folder;
}

std::optional<GirisAyarlari> girisAyarlariniOku(const QString &path)
{
    // A symbolic link in the settings' place is not the user's settings: it is
    // not followed (the next save replaces it with a file).
    if (!QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return std::nullopt;
    IniFile ini;
    ini.load(path);
    GirisAyarlari ayarlar;
    ayarlar.hatirla = ini.boolValue(kBolum, kHatirla, true);
    if (ayarlar.hatirla) {
        ayarlar.isim = ini.value(kBolum, kIsim);
        ayarlar.sifre = ini.value(kBolum, kSifre);
    }
    return ayarlar;
}

bool girisAyarlariniYaz(const QString &path, const GirisAyarlari &ayarlar)
{
    if (!sahibineOzelKlasorKur(QFileInfo(path).absolutePath()))
        return false;
    // A symbolic link is removed, never written through (nor its target's rights
    // changed): the settings become a file of their own again.
    const bool baglanti = QFileInfo(path).isSymLink();
    if (baglanti && !QFile::remove(path))
        return false;
    if (!sahibineOzelDosyaHazirla(path))
        return false;
    IniFile ini;
    if (!baglanti)
        ini.load(path);
    ini.setValue(kBolum, kIsim, ayarlar.isim);
    if (ayarlar.sifreDosyada)
        ini.setValue(kBolum, kSifre, ayarlar.sifre);
    else
        ini.remove(kBolum, kSifre);
    ini.setBool(kBolum, kHatirla, ayarlar.hatirla);
    return ini.save(path) && QFile::setPermissions(path, sahibineOzel);
}

} // namespace orvan
