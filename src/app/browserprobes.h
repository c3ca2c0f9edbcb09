#pragma once

// The two machine probes that decide where a web page opens: in the embedded
// web view or in an installed Chromium-family browser.

#include <QString>
#include <QStringList>

#include <functional>

namespace orvan {

// Major version of the embedded web view; 0 when the client is built without one.
// A build with the embedded view defines ORVAN_WEBVIEW_MAJOR_VERSION.
int TarayiciSurumu();

// Path of an installed Chromium or Google Chrome: the first existing of the usual
// install paths (tarayiciAdaylari), then the same program names on PATH; empty
// when none is found. Never fails.
QString ChromeYolu();

// The fixed install paths, in the order they are tried.
QStringList tarayiciAdaylari();

// Tests replace the check "this file exists and can be run"; an empty function
// restores the real check.
void setProgramExistsCheck(std::function<bool(const QString &path)> check);

} // namespace orvan
