#pragma once

// The application title "Orvan Otomotiv B2B": the login window's caption and the
// caption of messages without a type of their own. It is not made Qt's
// application display name, because Qt would then append it to every window
// title ("Orvan Otomotiv B2B Programı — Orvan Otomotiv B2B").

#include <QString>

namespace orvan {

inline QString uygulamaBasligi()
{
    return QStringLiteral("Orvan Otomotiv B2B");
}

} // namespace orvan
