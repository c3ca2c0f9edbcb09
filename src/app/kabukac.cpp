#include "kabukac.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace orvan {

namespace {

std::function<bool(const QUrl &)> &acici()
{
    static std::function<bool(const QUrl &)> f;
    return f;
}

// Asks the desktop which application opens files of the type; an empty answer
// (or no desktop tools at all) means nothing would open the file.
bool varsayilanUygulamaVar(const QString &dosya)
{
    const QString mimeTuru = QMimeDatabase().mimeTypeForFile(dosya).name();
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return false;
    QProcess sorgu;
    sorgu.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mimeTuru});
    if (!sorgu.waitForFinished(3000)) {
        sorgu.kill();
        sorgu.waitForFinished(1000);
        return false;
    }
    return sorgu.exitCode() == 0 && !sorgu.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

bool kabukAc(const QUrl &adres)
{
    if (acici())
        return acici()(adres);
    if (adres.isLocalFile() && !varsayilanUygulamaVar(adres.toLocalFile()))
        return false;
    return QDesktopServices::openUrl(adres);
}

void setKabukAcici(std::function<bool(const QUrl &)> f)
{
    acici() = std::move(f);
}

} // namespace orvan
