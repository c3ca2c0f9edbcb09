#pragma once

// The user's Documents folder, where the received PDF documents are saved.

#include <QString>

namespace orvan {

// The XDG documents folder of the user, without a trailing separator; created
// when it does not exist yet, so that a document can be saved there. Empty when
// the system cannot tell (no home folder).
QString BelgelerKlasoru();

// Tests point the folder elsewhere; an empty text restores the user's own.
void setBelgelerKlasoruOverride(const QString &folder);

} // namespace orvan
