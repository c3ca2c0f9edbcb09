/*
 * Builds column definitions. Each builder starts from text(), so field, caption, weight and start
 * state are set the same way, and then changes the cell kind. Picture and check-box columns are
 * centred. An owner-drawn column has an empty field name, which makes it an unbound column found
 * by its caption.
 */
#include "gridcolumn.h"

namespace orvan {

GridColumn GridColumn::text(const QString &field, const QString &caption, int weight,
                            GridShown shown)
{
    GridColumn c;
    c.fieldName = field;
    c.caption = caption;
    c.weight = weight;
    c.shown = shown;
    return c;
}

GridColumn GridColumn::picture(const QString &field, const QString &caption, int weight,
                               std::shared_ptr<const GridImageList> images, GridShown shown)
{
    GridColumn c = text(field, caption, weight, shown);
    c.kind = GridCellKind::Picture;
    c.images = std::move(images);
    c.alignment = Qt::AlignCenter;
    return c;
}

GridColumn GridColumn::checkBox(const QString &field, const QString &caption, int weight,
                                GridShown shown)
{
    GridColumn c = text(field, caption, weight, shown);
    c.kind = GridCellKind::CheckBox;
    c.alignment = Qt::AlignCenter;
    return c;
}

GridColumn GridColumn::ownerDrawn(const QString &caption, int weight, GridDrawHook hook,
                                  GridShown shown)
{
    // With no field name, headerText() shows the caption.
    GridColumn c = text(QString(), caption, weight, shown);
    c.kind = GridCellKind::OwnerDrawn;
    c.drawHook = std::move(hook);
    return c;
}

} // namespace orvan
