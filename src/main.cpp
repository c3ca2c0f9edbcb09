// The Orvan Otomotiv B2B client: the dealers' and salespeople's ordering program.

#include "app/anapencere.h"
#include "istemcikurulumu.h"
#include "news/kurulumimzasi.h"
#include "webview/kisitliwebsayfasi.h"
#include "widgets/buyukharfedit.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    // The embedded web views (virtual-POS page, request form) share the GL
    // contexts of the windows; this must be set before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    orvan::webSandboxAyarla();
    orvan::demoAnahtarUyarisi();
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
