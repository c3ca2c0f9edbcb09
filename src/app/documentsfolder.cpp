/*
 * Resolves the folder where documents are saved: the test override if set, else the platform's
 * documents location, cleaned and created on each call.
 */
#include "app/documentsfolder.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

namespace orvan {

namespace {

QMutex overrideMutex;
QString overrideFolder;

} // namespace

QString BelgelerKlasoru()
{
    QString folder;
    {
        QMutexLocker lock(&overrideMutex);
        folder = overrideFolder;
    }
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // No location known: the result is empty and nothing is created.
    if (folder.isEmpty())
        return QString();
    folder = QDir::cleanPath(folder);
    QDir().mkpath(folder);
    return folder;
}

void setBelgelerKlasoruOverride(const QString &folder)
{
    QMutexLocker lock(&overrideMutex);
    overrideFolder = folder;
}

} // namespace orvan
