#pragma once

#include "sunulanstoklarsayfasi.h"

namespace orvan {

// "Kampanyalı Stoklar": KampanyaliVer2 with the customer number and user type.
// User type 4 is not offered this page (kampanyaSayfasiGorunur).
class KampanyaliStoklarSayfasi : public SunulanStoklarSayfasi
{
    Q_OBJECT
public:
    explicit KampanyaliStoklarSayfasi(AnaPencereBaglami *baglam, QWidget *parent = nullptr);

private:
    static QByteArray listeyiAl(ServerConnection &klon, const TSonucBilgisi &oturum);
};

} // namespace orvan
