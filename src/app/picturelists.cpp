/*
 * Builds the grids' picture lists, each mapping a value code to a picture index and a description;
 * pictures come from the theme by base name, 24 pixels square at the application's pixel ratio.
 */
#include "picturelists.h"

#include "theme.h"

#include <QGuiApplication>

namespace orvan {

namespace {

constexpr int kPictureSide = 24;

QPixmap picture(const QString &path)
{
    if (path.isEmpty())
        return QPixmap();
    // The base name drops the folders and the last four characters, so "icons/resim.png" gives
    // "resim".
    const QString name = path.section(QLatin1Char('/'), -1).chopped(4);
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    return appPixmap(name, QSize(kPictureSide, kPictureSide), dpr);
}

// A transparent picture: the cell shows nothing, the value still has its entry.
QPixmap blank()
{
    QPixmap pixmap(kPictureSide, kPictureSide);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A flag list: picture 0 empty, picture 1 the flag, picture 2 spare.
GridImageList flagList(const QVector<PictureItem> &items)
{
    // Picture 1 ends up as the flag of the last item that has a path; items without a path point
    // at the transparent picture 0.
    QVector<QPixmap> pictures = {blank(), QPixmap(), blank()};
    for (const PictureItem &item : items) {
        if (!item.iconPath.isEmpty())
            pictures[1] = picture(item.iconPath);
    }
    GridImageList list(pictures);
    for (const PictureItem &item : items)
        list.addItem(item.code, item.iconPath.isEmpty() ? 0 : 1, item.description);
    return list;
}

} // namespace

GridImageList durumImageList()
{
    // Position of each code's picture in the list.
    static const int position[] = {4, 0, 8, 2, 1, 5};
    QVector<QPixmap> pictures(10);
    GridImageList list;
    for (const PictureItem &item : availabilityPictures()) {
        // Codes index the table directly, so only codes 0 to 5 have a position: for example, code
        // 0 lands at 4 and code 1 at 0.
        const int at = position[item.code];
        pictures[at] = picture(item.iconPath);
        list.addItem(item.code, at, item.description);
    }
    list.setPictures(pictures);
    return list;
}

GridImageList resimImageList()
{
    GridImageList list({picture(iconPath(QStringLiteral("resim"))), blank()});
    for (const PictureItem &item : resimPictures())
        list.addItem(item.code, item.iconPath.isEmpty() ? -1 : 0, item.description);
    return list;
}

GridImageList yeniImageList()
{
    GridImageList list = flagList(yeniPictures());
    list.setFallback(0);
    return list;
}

GridImageList kampanyaImageList()
{
    return flagList(kampanyaPictures());
}

} // namespace orvan
