#pragma once

// The machine probe that finds an installed Chromium-family browser, where a web
// page opens when the embedded web view is not used.

#include <QString>
#include <QStringList>

#include <functional>

namespace orvan {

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
