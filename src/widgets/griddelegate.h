#pragma once

// Paints the cells of a grid: text cells, pictures chosen by value, check boxes,
// image cells holding image files as bytes, owner-drawn cells, group rows and
// group footers, and the grid lines in the grid's own colour.

#include "gridmodel.h"

#include <QCache>
#include <QColor>
#include <QImage>
#include <QStyledItemDelegate>

#include <functional>

namespace orvan {

// Turns the bytes of an image file into an image; the program installs its
// JPEG decoder here. The default uses the image readers of Qt.
using GridImageDecoder = std::function<QImage(const QByteArray &)>;
void setGridImageDecoder(GridImageDecoder decoder);
QImage decodeGridImage(const QByteArray &bytes);

class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    GridDelegate(GridModel *model, QObject *parent = nullptr);

    void setGridLineColor(const QColor &color) { m_gridLineColor = color; }
    QColor gridLineColor() const { return m_gridLineColor; }
    void setGroupRowColor(const QColor &color) { m_groupColor = color; }
    void clearImageCache() { m_images.clear(); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    void paintBackground(QPainter *painter, const QStyleOptionViewItem &option) const;
    void paintGridLines(QPainter *painter, const QRect &rect) const;
    QPixmap imageFor(const QModelIndex &index) const;

    GridModel *m_model;
    QColor m_gridLineColor = QColor(216, 216, 216);
    QColor m_groupColor = QColor(232, 236, 241);
    mutable QCache<int, QPixmap> m_images;    // decoded image cells by record
};

} // namespace orvan
