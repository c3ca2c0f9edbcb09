// The Orvan Otomotiv B2B client: the dealers' and salespeople's ordering program.

#include "app/anapencere.h"
#include "app/istemcikurulumu.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    orvan::istemciyiKur(app);

    orvan::TForm1 anaPencere;
    orvan::sayfalariBagla(anaPencere);
    if (!anaPencere.FormCreate())
        return 0;
    anaPencere.showMaximized();
    return app.exec();
}
