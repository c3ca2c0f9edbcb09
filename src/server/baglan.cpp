/*
 * Implements Baglan's retry loop and its two replaceable seams, a wait and a message. Both are
 * kept under one mutex and copied out before use, so no seam is ever called with the lock held. A
 * message asked for from a thread other than the main one is carried over to the main thread.
 */
#include "baglan.h"

#include "serverconnection.h"
#include "servererror.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutex>
#include <QThread>

namespace orvan {

namespace {

QMutex seamMutex;
BaglanWaitFunction waitSeam;
BaglanMessageFunction messageSeam;

void defaultWait(int milliseconds)
{
    QThread::msleep(milliseconds);
}

void defaultMessage(const QString &text)
{
    qWarning().noquote() << text;
}

void showMessage(const QString &text)
{
    BaglanMessageFunction message;
    {
        QMutexLocker lock(&seamMutex);
        message = messageSeam ? messageSeam : BaglanMessageFunction(defaultMessage);
    }
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application object there is no event loop to hand the call to, so the message
    // runs on the calling thread.
    if (!app || QThread::currentThread() == app->thread()) {
        message(text);
        return;
    }
    QMetaObject::invokeMethod(
        app, [message, text] { message(text); }, Qt::BlockingQueuedConnection);
}

} // namespace

QString baglantiKurulamiyorMesaji()
{
    return QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!");
}

void setBaglanWait(BaglanWaitFunction wait)
{
    QMutexLocker lock(&seamMutex);
    waitSeam = std::move(wait);
}

void setBaglanMessage(BaglanMessageFunction message)
{
    QMutexLocker lock(&seamMutex);
    messageSeam = std::move(message);
}

void baglanBekle(int milliseconds)
{
    BaglanWaitFunction wait;
    {
        QMutexLocker lock(&seamMutex);
        wait = waitSeam ? waitSeam : BaglanWaitFunction(defaultWait);
    }
    wait(milliseconds);
}

bool Baglan(ServerConnection &connection, bool mesaj)
{
    BaglanWaitFunction wait;
    {
        QMutexLocker lock(&seamMutex);
        wait = waitSeam ? waitSeam : BaglanWaitFunction(defaultWait);
    }
    connection.close();
    QString guvenlikHatasi;
    // With the defaults, eleven plain failures wait 11 × 500 ms, 5.5 s in all, on top of the time
    // each open takes.
    for (int attempt = 0; attempt < baglanDenemeSayisi; ++attempt) {
        try {
            connection.open();
            break;
        } catch (const ServerError &error) {
            connection.close();
            // A server that cannot be verified stays so: no further attempt,
            // and its reason is what the user is shown.
            if (error.kind() == ServerError::Security) {
                guvenlikHatasi = error.message();
                break;
            }
            wait(baglanBeklemeMs);
        }
    }
    // Only the connection's state decides the result: a security error breaks out with the
    // connection already closed, so it returns false.
    const bool open = connection.isOpen();
    if (!guvenlikHatasi.isEmpty())
        qWarning().noquote() << guvenlikHatasi;
    if (!open && mesaj)
        showMessage(guvenlikHatasi.isEmpty() ? baglantiKurulamiyorMesaji() : guvenlikHatasi);
    return open;
}

} // namespace orvan
