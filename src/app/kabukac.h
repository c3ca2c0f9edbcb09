#pragma once

// Opening a file or an address with the desktop's default handler (the browser,
// the PDF viewer). Tests replace it to see what would have been opened.

#include <QUrl>

#include <functional>

namespace orvan {

// True when a handler took the file or address. For a local file the desktop must
// have a default application for the file's type: without one, the desktop's open
// command starts and fails where nobody sees it.
bool kabukAc(const QUrl &adres);
// An empty function restores the desktop's handler.
void setKabukAcici(std::function<bool(const QUrl &)> acici);

} // namespace orvan
