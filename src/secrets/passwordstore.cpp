#include "passwordstore.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>

#include <qt6keychain/keychain.h>

#include <atomic>

namespace orvan {

namespace {

const QString service = QStringLiteral("Orvan Otomotiv B2B");
const QString key = QStringLiteral("kullanici/sifre");

std::atomic<int> timeout {30000};
std::atomic<bool> warned {false};

// Runs a job to its end in a loop of its own and deletes it; false when it failed
// or did not end in time (the job is then left to end, or not, and delete
// itself). With `read`, the password the job read.
bool finish(QKeychain::Job *job, QString *read = nullptr)
{
    job->setAutoDelete(false);
    job->setKey(key);
    job->setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(timeout.load());
    job->start();
    if (!finished)
        loop.exec();
    if (!finished) {
        QObject::disconnect(job, nullptr, &loop, nullptr);
        job->setAutoDelete(true);
        return false;
    }
    const bool ok = job->error() == QKeychain::NoError;
    if (ok && read)
        *read = static_cast<QKeychain::ReadPasswordJob *>(job)->textData();
    delete job;
    return ok;
}

} // namespace

bool secretStoreRunning()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    // Asks who owns the names, which starts no service.
    for (const char *name : {"org.freedesktop.secrets", "org.kde.kwalletd6", "org.kde.kwalletd5"}) {
        if (bus.interface()->isServiceRegistered(QString::fromLatin1(name)))
            return true;
    }
    return false;
}

std::optional<QString> storedPassword()
{
    if (!secretStoreRunning())
        return std::nullopt;
    QString password;
    if (!finish(new QKeychain::ReadPasswordJob(service), &password))
        return std::nullopt;
    return password;
}

bool storePassword(const QString &password)
{
    if (!secretStoreRunning())
        return false;
    auto *job = new QKeychain::WritePasswordJob(service);
    job->setTextData(password);
    return finish(job);
}

void warnPasswordInSettingsFile()
{
    if (warned.exchange(true))
        return;
    qWarning("Parola deposu bulunamadı: kaydedilen şifre ayar.ini dosyasında (yalnız "
             "sahibi okuyabilir) tutuluyor.");
}

void setSecretStoreTimeout(int ms)
{
    timeout = ms;
}

} // namespace orvan
