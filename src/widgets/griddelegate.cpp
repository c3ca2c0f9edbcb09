/*
 * Paints grid cells by row kind and column kind, and sizes them for best fit. Group header and
 * footer rows are drawn whole here. Data cells are drawn according to their column's GridCellKind
 * from the GridModel. Cells holding image bytes are decoded once and kept as pixmaps in a
 * cost-limited cache keyed by record and column. Every painted cell ends with grid lines on its
 * right and bottom edges.
 */
#include "griddelegate.h"
#include "sunucuresmi.h"

#include "gridviewmodel.h"

#include <QApplication>
#include <QPainter>

namespace orvan {

namespace {
GridImageDecoder &imageDecoder()
{
    // Function-local static, so the decoder exists before any setGridImageDecoder call and is
    // shared by every delegate.
    static GridImageDecoder decoder;
    return decoder;
}
} // namespace

void setGridImageDecoder(GridImageDecoder decoder)
{
    imageDecoder() = std::move(decoder);
}

QImage decodeGridImage(const QByteArray &bytes)
{
    // Empty bytes give a null image without calling any decoder. Setting an empty decoder brings
    // back the sunucuResmi fallback.
    if (bytes.isEmpty())
        return QImage();
    if (imageDecoder())
        return imageDecoder()(bytes);
    return sunucuResmi(bytes);
}

GridDelegate::GridDelegate(GridModel *model, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_images(64 * 1024)   // cost in kilobytes
{
}

void GridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Clears the focus state so cells never draw a focus frame.
    option->state &= ~QStyle::State_HasFocus;
    const int column = index.column();
    if (column >= 0 && column < m_model->columns().size()) {
        if (m_model->columns().at(column).wordWrap)
            option->features |= QStyleOptionViewItem::WrapText;
        else
            option->features &= ~QStyleOptionViewItem::WrapText;
    }
}

void GridDelegate::paintBackground(QPainter *painter, const QStyleOptionViewItem &option) const
{
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);
}

void GridDelegate::paintGridLines(QPainter *painter, const QRect &rect) const
{
    if (!m_gridLineColor.isValid())
        return;
    painter->save();
    painter->setPen(m_gridLineColor);
    // Only the right and bottom edges are drawn, so neighbouring cells never draw the same line
    // twice. An invalid colour skips lines entirely.
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->restore();
}

QPixmap GridDelegate::imageFor(const QModelIndex &index) const
{
    const int record = index.data(GridRole::Record).toInt();
    // Example: record 3 in column 2 gives key 3 * 256 + 2 = 770.
    const int key = record * 256 + index.column() % 256;
    if (QPixmap *cached = m_images.object(key))
        return *cached;
    const QImage image = decodeGridImage(index.data(GridRole::ImageBytes).toByteArray());
    auto *pixmap = new QPixmap(QPixmap::fromImage(image));
    // The cost assumes 4 bytes per pixel, in kilobytes, with at least 1. A 100×50 pixmap costs 100
    // * 50 * 4 / 1024 = 19.
    const int cost = std::max(1LL, pixmap->width() * qint64(pixmap->height()) * 4 / 1024);
    // Copied before insert, because QCache deletes an object at once when its cost exceeds the
    // whole cache.
    const QPixmap copy = *pixmap;
    m_images.insert(key, pixmap, int(cost));
    return copy;
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const auto kind = GridRowKind(index.data(GridRole::RowKind).toInt());

    if (kind != GridRowKind::Data) {
        // Group header (spanning the row) or group footer with its figures.
        painter->save();
        const bool selected = opt.state & QStyle::State_Selected;
        painter->fillRect(opt.rect, selected ? opt.palette.color(QPalette::Highlight)
                                             : (kind == GridRowKind::GroupHeader
                                                    ? m_groupColor : m_groupColor.lighter(104)));
        QFont font = opt.font;
        font.setBold(kind == GridRowKind::GroupHeader);
        painter->setFont(font);
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        QRect r = opt.rect.adjusted(4, 0, -4, 0);
        QString text = opt.text;
        if (kind == GridRowKind::GroupHeader) {
            const auto *vm = qobject_cast<const GridViewModel *>(index.model());
            // The arrow shows whether the view model has the row's group expanded.
            const bool open = vm && vm->isGroupExpanded(vm->groupOfRow(index.row()));
            text = (open ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) + text;
        }
        painter->drawText(r, int(opt.displayAlignment) | Qt::TextSingleLine, text);
        painter->restore();
        paintGridLines(painter, opt.rect);
        return;
    }

    const int column = index.column();
    const GridColumn *col = column >= 0 && column < m_model->columns().size()
                                ? &m_model->columns().at(column) : nullptr;
    const GridCellKind cellKind = col ? col->kind : GridCellKind::Text;

    switch (cellKind) {
    case GridCellKind::OwnerDrawn:
        if (col->drawHook) {
            painter->save();
            const bool done = col->drawHook(painter, opt, index);
            painter->restore();
            // A hook that returns false has drawn only part of the cell, so the default text
            // painting runs on top of it.
            if (done) {
                paintGridLines(painter, opt.rect);
                return;
            }
        }
        QStyledItemDelegate::paint(painter, opt, index);
        break;
    case GridCellKind::Picture: {
        // Text and icon are cleared so the style paints only the background. The pixmap is then
        // placed by the column alignment.
        opt.text.clear();
        opt.icon = QIcon();
        opt.features &= ~QStyleOptionViewItem::HasDecoration;
        paintBackground(painter, opt);
        const QPixmap pixmap = qvariant_cast<QPixmap>(index.data(Qt::DecorationRole));
        if (!pixmap.isNull()) {
            // Uses the device-independent size so high-DPI pixmaps are not drawn at double size.
            const QSize size = pixmap.deviceIndependentSize().toSize();
            const QRect target = QStyle::alignedRect(opt.direction, opt.displayAlignment, size,
                                                     opt.rect);
            painter->drawPixmap(target, pixmap);
        }
        break;
    }
    case GridCellKind::CheckBox: {
        const Qt::CheckState state = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
        opt.text.clear();
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        paintBackground(painter, opt);
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        QStyleOptionViewItem check = opt;
        const int extent = style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, widget);
        check.rect = QStyle::alignedRect(opt.direction, opt.displayAlignment,
                                         QSize(extent, extent), opt.rect);
        check.state &= ~QStyle::State_HasFocus;
        // Only Qt::Checked draws as on; partial and unchecked both draw off.
        check.state |= state == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, widget);
        break;
    }
    case GridCellKind::ImageBytes: {
        opt.text.clear();
        paintBackground(painter, opt);
        const QPixmap pixmap = imageFor(index);
        if (!pixmap.isNull()) {
            QSize size = pixmap.size();
            // Scales down to fit but never up. Example: a 200×100 image in a 50×40 cell gets the
            // bound 50×40, and keeping the aspect ratio gives 50×25.
            size.scale(opt.rect.size().boundedTo(size), Qt::KeepAspectRatio);
            const QRect target = QStyle::alignedRect(opt.direction, Qt::AlignCenter, size,
                                                     opt.rect);
            painter->save();
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawPixmap(target, pixmap);
            painter->restore();
        }
        break;
    }
    case GridCellKind::Text:
        QStyledItemDelegate::paint(painter, opt, index);
        break;
    }
    paintGridLines(painter, opt.rect);
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int column = index.column();
    if (column >= 0 && column < m_model->columns().size()
        && GridRowKind(index.data(GridRole::RowKind).toInt()) == GridRowKind::Data) {
        const GridColumn &col = m_model->columns().at(column);
        switch (col.kind) {
        case GridCellKind::Picture: {
            const QPixmap p = qvariant_cast<QPixmap>(index.data(Qt::DecorationRole));
            // Picture columns are at least 24×24 plus padding. Example: a 16×16 picture asks for
            // 32×28.
            return QSize(std::max(24, p.width()) + 8, std::max(24, p.height()) + 4);
        }
        case GridCellKind::CheckBox:
            return QSize(28, 24);
        case GridCellKind::ImageBytes:
            // Decodes through the same cache as painting, so best fit takes the image's natural
            // size.
            return imageFor(index).size();
        default:
            break;
        }
    }
    if (GridRowKind(index.data(GridRole::RowKind).toInt()) == GridRowKind::GroupHeader)
        return QSize(0, option.fontMetrics.height() + 4);   // spans the row: no column width
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (opt.features & QStyleOptionViewItem::WrapText)
        opt.features &= ~QStyleOptionViewItem::WrapText;   // fit to the unwrapped text
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // Measures the text on one line and adds 6 pixels, so wrapped columns still fit their longest
    // line.
    return style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), widget) + QSize(6, 0);
}

} // namespace orvan
