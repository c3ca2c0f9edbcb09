#pragma once

#include "sunulanstoklarsayfasi.h"

namespace orvan {

// "Yeni Stoklar": YenilerVer2 with the customer number.
class YeniStoklarSayfasi : public SunulanStoklarSayfasi
{
    Q_OBJECT
public:
    explicit YeniStoklarSayfasi(AnaPencereBaglami *baglam, QWidget *parent = nullptr);

private:
    static QByteArray listeyiAl(ServerConnection &klon, const TSonucBilgisi &oturum);
};

} // namespace orvan
