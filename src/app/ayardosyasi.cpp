#include "app/ayardosyasi.h"

#include "app/inifile.h"

#include <QDir>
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
    QDir().mkpath(folder);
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
    if (!QFileInfo::exists(path))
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
    IniFile ini;
    ini.load(path);
    ini.setValue(kBolum, kIsim, ayarlar.isim);
    ini.setValue(kBolum, kSifre, ayarlar.sifre);
    ini.setBool(kBolum, kHatirla, ayarlar.hatirla);
    return ini.save(path);
}

} // namespace orvan
