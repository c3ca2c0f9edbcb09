/*
 * Ends the process through a replaceable ender kept under a mutex; the ender is copied under the
 * lock and called outside it, so it may itself call setSurecBitirici.
 */
#include "app/processend.h"

#include <QMutex>
#include <QMutexLocker>

#include <unistd.h>

namespace orvan {

namespace {

QMutex enderMutex;
std::function<void()> currentEnder;

} // namespace

void surecBitir()
{
    std::function<void()> ender;
    {
        QMutexLocker lock(&enderMutex);
        ender = currentEnder;
    }
    if (ender) {
        ender();
        return;
    }
    _exit(0);
}

void setSurecBitirici(std::function<void()> ender)
{
    QMutexLocker lock(&enderMutex);
    currentEnder = std::move(ender);
}

} // namespace orvan
