#pragma once

// Opening a file or an address with the desktop's default handler (the browser,
// the PDF viewer). Tests replace it to see what would have been opened.

#include <QUrl>

#include <functional>

namespace orvan {

void kabukAc(const QUrl &adres);
// An empty function restores the desktop's handler.
void setKabukAcici(std::function<void(const QUrl &)> acici);

} // namespace orvan
