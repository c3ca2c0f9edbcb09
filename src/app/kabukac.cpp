#include "kabukac.h"

#include <QDesktopServices>

namespace orvan {

namespace {
std::function<void(const QUrl &)> &acici()
{
    static std::function<void(const QUrl &)> f;
    return f;
}
} // namespace

void kabukAc(const QUrl &adres)
{
    if (acici())
        acici()(adres);
    else
        QDesktopServices::openUrl(adres);
}

void setKabukAcici(std::function<void(const QUrl &)> f)
{
    acici() = std::move(f);
}

} // namespace orvan
