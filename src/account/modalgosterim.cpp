#include "account/modalgosterim.h"

#include <QDialog>

namespace orvan {

namespace {

ModalGosterici &gosterici()
{
    static ModalGosterici g;
    return g;
}

} // namespace

int modalGoster(QDialog &pencere)
{
    if (gosterici()) {
        // A copy: the test's function may set another one while it runs.
        const ModalGosterici g = gosterici();
        return g(pencere);
    }
    return pencere.exec();
}

void setModalGosterici(ModalGosterici g)
{
    gosterici() = std::move(g);
}

} // namespace orvan
