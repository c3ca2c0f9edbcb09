#pragma once

// PDF documents the server sends (payment receipts, reports): saved in the user's
// Documents folder and opened with the desktop's PDF viewer, or with the client's
// own viewer where the desktop has none.

#include <QByteArray>
#include <QString>

class QWidget;

namespace orvan {

// Deletes an existing file at the path first, then writes the bytes only when the
// server announced a size above 0 and exactly that many bytes arrived. Any error
// is silent. True when the file was written.
bool pdfBelgesiniKaydet(const QString &yol, const QByteArray &veri, qint64 boy);

// When a file exists at the path: the desktop's open; when the desktop cannot open
// it, the client's own viewer window (owned by sahip, freed when closed).
// Nothing happens when there is no file.
void pdfBelgesiniAc(const QString &yol, QWidget *sahip);

} // namespace orvan
