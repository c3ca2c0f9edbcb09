/*
 * Sets up the client's look and gives access to its pictures. applyTheme loads the compiled-in
 * resources, maps the layout font names to installed families, then sets the style, palette, font
 * and style sheet in that order. Pictures are SVG files under :/icons, reached by bare name
 * through iconPath. Each helper that touches them calls initResources first, and that call runs
 * the Qt resource setup only once. The picture tables pair the integer codes of grid columns with
 * an icon path and the text shown in filters and the legend.
 */
#include "theme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPalette>
#include <QStyleFactory>
#include <QSvgRenderer>

// Resource initialisation must be called outside any namespace.
static void initOrvanResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace orvan {

namespace {

// Several colours here repeat the palette's: #2C74C9 is themeColor::accent(), #1A2B3C the text
// colour, #8A97A5 and #EEF2F6 the disabled text and base. A change to one should follow in the
// other.
const char *const kStyleSheet = R"(
QToolTip {
    color: #1A2B3C; background: #FFFBE6; border: 1px solid #2C74C9; padding: 3px;
}
QPushButton {
    padding: 4px 12px; min-height: 18px;
    border: 1px solid #7FA7D6; border-radius: 4px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #DCEAF8);
}
QPushButton:hover {
    border-color: #2C74C9;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #F4F9FF, stop:1 #CFE3F7);
}
QPushButton:pressed { background: #BFD8F2; }
QPushButton:default { border: 2px solid #2C74C9; }
QPushButton:disabled { color: #8A97A5; background: #EEF2F6; border-color: #C5D0DB; }
QLineEdit {
    padding: 2px 4px; border: 1px solid #9DB8D6; border-radius: 3px; background: #FFFFFF;
    selection-background-color: #2C74C9;
}
QLineEdit:focus { border: 1px solid #2C74C9; }
QLineEdit:disabled { background: #EEF2F6; color: #8A97A5; }
QGroupBox {
    border: 1px solid #9DB8D6; border-radius: 4px; margin-top: 1.3em; padding-top: 4px;
}
QGroupBox::title {
    subcontrol-origin: margin; subcontrol-position: top left; left: 8px; padding: 0 3px;
    color: #1B4F8C;
}
QMenu { background: #FFFFFF; border: 1px solid #7FA7D6; padding: 4px 0; }
QMenu::item { padding: 6px 24px 6px 12px; }
QMenu::item:selected { background: #2C74C9; color: #FFFFFF; }
QMenu::separator { height: 1px; background: #C9DAEE; margin: 4px 8px; }
QMenu::icon { padding-left: 6px; }
)";

// The size is set in pixels rather than points, so text keeps its pixel size whatever the screen's
// DPI setting. The SansSerif hint steers the fallback when the family is not installed.
QFont pixelFont(const QString &family, int pixels, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// Only the Disabled group is set apart below; every other role is set for all colour groups at
// once.
QPalette lightBluePalette()
{
    const QColor text(0x1A, 0x2B, 0x3C);
    const QColor disabledText(0x8A, 0x97, 0xA5);
    QPalette p;
    p.setColor(QPalette::Window, themeColor::window());
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xF4, 0xF9, 0xFF));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0xDC, 0xEA, 0xF8));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, Qt::white);
    p.setColor(QPalette::Midlight, QColor(0xE6, 0xF0, 0xFA));
    p.setColor(QPalette::Mid, QColor(0x9D, 0xB8, 0xD6));
    p.setColor(QPalette::Dark, QColor(0x6F, 0x8F, 0xB4));
    p.setColor(QPalette::Shadow, QColor(0x3A, 0x4F, 0x66));
    p.setColor(QPalette::Highlight, themeColor::accent());
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, themeColor::accentDark());
    p.setColor(QPalette::LinkVisited, QColor(0x5E, 0x3E, 0x9E));
    p.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFB, 0xE6));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0x7A, 0x88, 0x96));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text,
                                     QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, disabledText);
    }
    p.setColor(QPalette::Disabled, QPalette::Base, QColor(0xEE, 0xF2, 0xF6));
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0xA9, 0xB9, 0xCB));
    return p;
}

} // namespace

void initResources()
{
    // A function-local static is initialised once, and C++ makes that thread-safe, so repeated
    // calls from applyTheme and the picture helpers register the resources only the first time.
    static const bool done = [] {
        initOrvanResources();
        return true;
    }();
    Q_UNUSED(done);
}

QString tahomaFamily()
{
    return QStringLiteral("DejaVu Sans");
}

QString arialFamily()
{
    return QStringLiteral("Liberation Sans");
}

QFont windowFont()
{
    return pixelFont(tahomaFamily(), 13, true);
}

QFont tabFont()
{
    QFont font = pixelFont(tahomaFamily(), 13, true);
    // Qt tries the families in order: the condensed cut first, then the plain window family if the
    // condensed one is missing.
    font.setFamilies({QStringLiteral("DejaVu Sans Condensed"), tahomaFamily()});
    return font;
}

QFont tickerFont()
{
    return pixelFont(arialFamily(), 24, false);
}

QFont legendFont()
{
    return pixelFont(tahomaFamily(), 11, true);
}

QFont searchFont()
{
    return pixelFont(tahomaFamily(), 20, false);
}

namespace themeColor {
QColor window() { return QColor(0xEA, 0xF2, 0xFB); }
QColor accent() { return QColor(0x2C, 0x74, 0xC9); }
QColor accentDark() { return QColor(0x1B, 0x4F, 0x8C); }
} // namespace themeColor

void applyTheme(QApplication &app)
{
    initResources();
    // Screens name the fonts they were laid out for; map them to the installed
    // metric-compatible families.
    QFont::insertSubstitution(QStringLiteral("Tahoma"), tahomaFamily());
    QFont::insertSubstitution(QStringLiteral("Arial"), arialFamily());

    // If Fusion cannot be created, the platform's default style stays in place.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    // The palette and the font go in before the style sheet. The sheet then overrides them only
    // for the widgets and states it names.
    app.setPalette(lightBluePalette());
    app.setFont(windowFont());
    app.setStyleSheet(QString::fromLatin1(kStyleSheet));
    // The class-name form of setFont applies only to widgets whose class is orvan::BadgeTabBar or
    // inherits from it.
    app.setFont(tabFont(), "orvan::BadgeTabBar");
    // If there is no such file, appIcon returns a null icon and the window keeps no custom icon.
    app.setWindowIcon(appIcon(QStringLiteral("logo-isaret")));
}

QString iconPath(const QString &name)
{
    return QStringLiteral(":/icons/") + name + QStringLiteral(".svg");
}

QIcon appIcon(const QString &name)
{
    initResources();
    const QString path = iconPath(name);
    // A missing file gives a null QIcon, so callers can test isNull() rather than get an icon that
    // draws nothing.
    if (!QFile::exists(path))
        return QIcon();
    return QIcon(path);
}

QPixmap appPixmap(const QString &name, const QSize &size, qreal devicePixelRatio)
{
    initResources();
    // An empty size would make a zero-area image, so it returns a null pixmap like an unknown name
    // does.
    if (size.isEmpty() || !QFile::exists(iconPath(name)))
        return QPixmap();
    QSvgRenderer renderer(iconPath(name));
    if (!renderer.isValid())
        return QPixmap();
    // A ratio of zero or below is treated as 1.
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Example: size 16×16 at ratio 2 gives a 32×32 image. After setDevicePixelRatio below, the
    // pixmap still reports 16×16 logical pixels and draws sharply on the dense screen.
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it is cleared to transparent before the SVG is
    // drawn over it.
    image.fill(Qt::transparent);
    {
        // The painter lives in its own scope so that it is destroyed, and painting is finished,
        // before the image is converted.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

QStringList appIconNames()
{
    initResources();
    QStringList names;
    const QStringList files = QDir(QStringLiteral(":/icons")).entryList(
        {QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        names << file.chopped(4);
    return names;
}

QVector<PictureItem> availabilityPictures()
{
    // The codes match the DURUM values. The grid looks a value up by code, not by its place in
    // this list.
    return {
        {0, iconPath(QStringLiteral("durum-yok")), QStringLiteral("Yok")},
        {1, iconPath(QStringLiteral("durum-var")), QStringLiteral("Var")},
        {2, iconPath(QStringLiteral("durum-telefon")), QStringLiteral("Telefon Açınız")},
        {3, iconPath(QStringLiteral("durum-yolda")), QStringLiteral("Yolda")},
        {4, iconPath(QStringLiteral("durum-ozel")), QStringLiteral("Özel Sipariş")},
        {5, iconPath(QStringLiteral("durum-tedarik")), QStringLiteral("Tedarik Sürecinde")},
    };
}

QVector<PictureItem> resimPictures()
{
    // An empty icon path means the value shows no picture, but its text still appears in filter
    // lists.
    return {
        {0, QString(), QStringLiteral("Yok")},
        {1, iconPath(QStringLiteral("resim")), QStringLiteral("Var")},
    };
}

QVector<PictureItem> yeniPictures()
{
    return {
        {0, QString(), QStringLiteral("Hayır")},
        {1, iconPath(QStringLiteral("yeni")), QStringLiteral("Evet")},
    };
}

QVector<PictureItem> kampanyaPictures()
{
    // Code 0 has neither a picture nor a text.
    return {
        {0, QString(), QString()},
        {1, iconPath(QStringLiteral("kampanya")), QStringLiteral("Evet")},
    };
}

QString legendCaption()
{
    return QStringLiteral("Durum Açıklaması:    ");
}

QVector<LegendItem> availabilityLegend()
{
    // The legend has its own order (Var first, Yok last), which differs from the code order in
    // availabilityPictures. Its texts carry their own spacing.
    return {
        {iconPath(QStringLiteral("durum-var")), QStringLiteral(" Stok mevcut  ")},
        {iconPath(QStringLiteral("durum-telefon")), QStringLiteral(" Telefon Açınız  ")},
        {iconPath(QStringLiteral("durum-yolda")), QStringLiteral(" Yolda  ")},
        {iconPath(QStringLiteral("durum-tedarik")), QStringLiteral(" Tedarik Sürecinde ")},
        {iconPath(QStringLiteral("durum-ozel")), QStringLiteral(" Özel Sipariş  ")},
        {iconPath(QStringLiteral("durum-yok")), QStringLiteral(" Yok  ")},
    };
}

} // namespace orvan
