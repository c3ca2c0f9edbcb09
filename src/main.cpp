// The Orvan Otomotiv B2B client: the dealers' and salespeople's ordering program.

#include "app/anapencere.h"
#include "app/istemcikurulumu.h"
#include "widgets/buyukharfedit.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    orvan::istemciyiKur(app);

    orvan::TForm1 anaPencere;
    orvan::sayfalariBagla(anaPencere);
    if (!anaPencere.FormCreate())
        return 0;
    // The whole screen also where no window manager maximises (a bare X display).
    if (QScreen *ekran = anaPencere.screen())
        anaPencere.setGeometry(ekran->availableGeometry());
    anaPencere.showMaximized();
    anaPencere.activateWindow();
    anaPencere.araedit->setFocus();
    return app.exec();
}
