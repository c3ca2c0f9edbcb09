/*
 * Resolves a cell value to an entry, trying its own entry first and then the fallback, and derives
 * the picture and description from that entry.
 */
#include "gridimagelist.h"

namespace orvan {

void GridImageList::addItem(qint64 value, int pictureIndex, const QString &description)
{
    // A second item for the same value replaces the first.
    m_items.insert(value, Item{pictureIndex, description});
}

void GridImageList::setFallback(int pictureIndex, const QString &description)
{
    m_fallback = Item{pictureIndex, description};
    m_hasFallback = true;
}

const GridImageList::Item *GridImageList::find(qint64 value) const
{
    auto it = m_items.constFind(value);
    if (it != m_items.constEnd())
        return &it.value();
    return m_hasFallback ? &m_fallback : nullptr;
}

bool GridImageList::hasItem(qint64 value) const
{
    return find(value) != nullptr;
}

QPixmap GridImageList::pixmap(qint64 value) const
{
    const Item *item = find(value);
    // An entry whose position is -1 or outside the picture list yields a null pixmap.
    if (!item || item->pictureIndex < 0 || item->pictureIndex >= m_pictures.size())
        return QPixmap();
    return m_pictures.at(item->pictureIndex);
}

QString GridImageList::description(qint64 value) const
{
    const Item *item = find(value);
    return item ? item->description : QString();
}

} // namespace orvan
