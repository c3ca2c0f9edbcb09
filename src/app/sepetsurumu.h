#pragma once

// The basket on screen as the server knows it: the revision it was loaded at
// (the server's ETag) and the customer it belongs to. Every change of the
// basket and every order names this revision (If-Match); the server refuses
// with 412 when the basket has changed since, from another workstation or by
// a salesperson, and the client then loads and shows it before anything else
// is sent. Changes are made only on a basket loaded whole for the session's
// customer.

#include "server/serverconnection.h"

#include <QByteArray>
#include <QString>

#include <exception>

namespace orvan {

struct SepetSurumu
{
    QByteArray etiket;      // the ETag of the basket shown, as the server sent it
    qint32 carino = 0;      // the customer it was loaded for
    bool yuklendi = false;  // a whole, well-formed basket is shown

    bool gecerli(qint32 oturumCarisi) const { return yuklendi && carino == oturumCarisi; }
};

// The condition a change of the basket shown is sent with (none while the
// server has named no revision).
HttpHeaders sepetKosulu(const SepetSurumu &surum);
// Takes the revision an answer names; an answer without one leaves it as it was.
void sepetSurumunuAl(SepetSurumu &surum, const HttpHeaders &cevap);
// Whether a call was refused because the basket changed elsewhere (412).
bool sepetBaskaYerdeDegisti(const std::exception &hata);
// What the user is told after such a refusal, over the reloaded basket.
QString sepetDegistiMesaji();

} // namespace orvan
