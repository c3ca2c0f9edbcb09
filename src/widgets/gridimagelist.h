#pragma once

// Pictures chosen by value: an ordered list of pictures and a table that maps a
// cell value to a picture position and a description. The description is the
// value's display text (filter lists, export); a value without an entry shows
// no picture, unless the list has a fallback entry.

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QVector>

namespace orvan {

class GridImageList
{
public:
    GridImageList() = default;
    explicit GridImageList(const QVector<QPixmap> &pictures) : m_pictures(pictures) {}

    void setPictures(const QVector<QPixmap> &pictures) { m_pictures = pictures; }
    int pictureCount() const { return m_pictures.size(); }

    // pictureIndex -1 (or a position outside the list) means no picture.
    void addItem(qint64 value, int pictureIndex, const QString &description = QString());
    // Entry used for every value without an item of its own.
    void setFallback(int pictureIndex, const QString &description = QString());

    bool hasItem(qint64 value) const;
    QPixmap pixmap(qint64 value) const;          // null when the value shows none
    QString description(qint64 value) const;     // empty for an unknown value

private:
    struct Item
    {
        int pictureIndex = -1;
        QString description;
    };
    const Item *find(qint64 value) const;

    QVector<QPixmap> m_pictures;
    QHash<qint64, Item> m_items;
    Item m_fallback;
    bool m_hasFallback = false;
};

} // namespace orvan
