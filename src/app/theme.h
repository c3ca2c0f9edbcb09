#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QVector>

class QApplication;

namespace orvan {

// The light blue look of the client: Fusion style, our palette, a small style sheet,
// the window font and the font substitutes for the names the screens use.
void applyTheme(QApplication &app);

// Makes the compiled-in pictures available; applyTheme() calls it too. Safe to call
// more than once.
void initResources();

// Font families standing in for the ones the screens are laid out for.
QString tahomaFamily();   // "DejaVu Sans"
QString arialFamily();    // "Liberation Sans"

// The window font: bold, 13 pixels.
QFont windowFont();
// The tab titles of the page controls: bold, 13 pixels, the narrow cut of the window
// font, so that titles with a count fit on one line beside their picture.
QFont tabFont();
// The scrolling news line: 24 pixels.
QFont tickerFont();
// The availability legend under the tabs: bold, 11 pixels.
QFont legendFont();
// The main search box: 20 pixels.
QFont searchFont();

// Colours of the theme, shared with widgets that paint themselves.
namespace themeColor {
QColor window();        // light blue window background
QColor accent();        // the blue of selections and frames
QColor accentDark();    // the dark blue of headings
} // namespace themeColor

// A picture of the client by name, e.g. "durum-var", "tab-sepet", "menu", "logo".
// The names are the file names under :/icons without ".svg".
QString iconPath(const QString &name);
QIcon appIcon(const QString &name);
// The picture rendered at the given logical size; device pixel ratio taken into
// account. A null pixmap for an unknown name.
QPixmap appPixmap(const QString &name, const QSize &size, qreal devicePixelRatio = 1.0);
// Every picture name, sorted.
QStringList appIconNames();

// One value of a picture column: the value, its picture (empty: none) and the text
// that stands for it (filter lists, the legend).
struct PictureItem
{
    int code = 0;
    QString iconPath;
    QString description;
};

// The availability code DURUM: 0 "Yok", 1 "Var", 2 "Telefon Açınız", 3 "Yolda",
// 4 "Özel Sipariş", 5 "Tedarik Sürecinde". Values outside these show no picture.
QVector<PictureItem> availabilityPictures();
// RESIM "Resim": 1 "Var" with the camera, 0 "Yok" without a picture.
QVector<PictureItem> resimPictures();
// Y "Yeni": 1 "Evet" with the new-stock badge, 0 "Hayır" without a picture.
QVector<PictureItem> yeniPictures();
// K "Kampanyalı": 1 "Evet" with the campaign tag, 0 without picture or text.
QVector<PictureItem> kampanyaPictures();

// The availability legend under the tabs, in its order, with its exact texts.
struct LegendItem
{
    QString iconPath;
    QString text;
};
QString legendCaption();  // "Durum Açıklaması:    "
QVector<LegendItem> availabilityLegend();

} // namespace orvan
