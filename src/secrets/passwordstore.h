#pragma once

// The saved password of the login, kept out of ayar.ini where the desktop offers
// a secret store: the Secret Service on the session bus (or the desktop's wallet),
// through QtKeychain. Without one (a bare X session, the tests) ayar.ini keeps it
// as before, readable by its owner only, and the program says so once on
// standard error.
//
// The store is asked only when a service already runs on the session bus: none
// is started for it, and a store that does not answer in time counts as none,
// so that no login waits for a service that is not there. Called on the UI
// thread; each call waits for the store in an event loop of its own.

#include <QString>

#include <optional>

namespace orvan {

// Whether a secret store runs on the session bus now.
bool secretStoreRunning();

// The saved password: from the store when it holds one; nothing when there is
// no store or it holds none (the caller then uses an older ayar.ini password).
std::optional<QString> storedPassword();

// Puts the password into the store; false when there is no store or it refused.
bool storePassword(const QString &password);

// Said once per run, on standard error, when ayar.ini keeps the password.
void warnPasswordInSettingsFile();

// How long a store may take to answer before it counts as none (ms; 30 s).
void setSecretStoreTimeout(int ms);

} // namespace orvan
