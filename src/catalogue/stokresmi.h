#pragma once

// The stock picture on the firm's web server: its address, the fetch on a pool
// thread and the rule that a short answer means "no picture".
//
// The web server's base address is the client's address setting
// (webSunucuTabani()); tests point it elsewhere.

#include "app/adresler.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace orvan {

QString webSunucuAdresi();
// Tests only: an empty text restores the build setting.
void setWebSunucuAdresi(const QString &adres);

// <base>resimgoster.ashx?id=<stock number>
QUrl stokResmiAdresi(int stokno);

// An answer shorter than this is the web server's way of saying "no picture".
constexpr int stokResmiEnAzBoy = 1200;

// A picture body as the web server or the remote interface sends it, decoded as
// a server picture (JPEG, PNG or GIF of a sound size; see sunucuresmi.h); a body
// that cannot be decoded gives a null image and, when `hata` is given, the reason.
QImage resimBaytlariniCoz(const QByteArray &veri, QString *hata = nullptr);

// GosterYeni: on a pool thread, GET the stock's picture, drop a failed answer,
// a status other than 200 and a body under 1200 bytes, decode the rest, and
// hand a decoded picture to `teslim` on the UI thread, but only while `alici`
// still exists. Nothing is reported for a picture that is not there.
void stokResminiGetir(int stokno, QObject *alici, std::function<void(const QImage &)> teslim);

} // namespace orvan
