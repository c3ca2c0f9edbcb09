/*
 * Finds an installed Chromium-family browser by probing fixed install paths and then PATH. The
 * existence test can be replaced, so tests decide which paths count as present; the replacement is
 * kept behind a mutex and read on every probe.
 */
#include "app/browserprobes.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace orvan {

namespace {

QMutex checkMutex;
std::function<bool(const QString &)> existsCheck;

// Copies the check under the lock and runs it outside, so a slow check never holds the mutex; with
// no check set, only a regular executable file counts.
bool programExists(const QString &path)
{
    std::function<bool(const QString &)> check;
    {
        QMutexLocker lock(&checkMutex);
        check = existsCheck;
    }
    if (check)
        return check(path);
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

const char *const kProgramNames[] = {
    "chromium", "chromium-browser", "google-chrome", "google-chrome-stable",
};

} // namespace

QStringList tarayiciAdaylari()
{
    return {
        QStringLiteral("/usr/bin/chromium"),
        QStringLiteral("/usr/bin/chromium-browser"),
        QStringLiteral("/usr/bin/google-chrome"),
        QStringLiteral("/usr/bin/google-chrome-stable"),
        QStringLiteral("/opt/google/chrome/chrome"),
        QStringLiteral("/snap/bin/chromium"),
    };
}

QString ChromeYolu()
{
    for (const QString &path : tarayiciAdaylari()) {
        if (programExists(path))
            return path;
    }
    const QStringList folders =
        qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // Program names outrank PATH order: with PATH "/a:/b", google-chrome in /a and chromium in /b,
    // the result is /b/chromium.
    for (const char *name : kProgramNames) {
        for (const QString &folder : folders) {
            const QString path = QDir(folder).filePath(QString::fromLatin1(name));
            if (programExists(path))
                return path;
        }
    }
    return QString();
}

void setProgramExistsCheck(std::function<bool(const QString &)> check)
{
    QMutexLocker lock(&checkMutex);
    existsCheck = std::move(check);
}

} // namespace orvan
