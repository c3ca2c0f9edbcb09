#pragma once

// Column definition of a grid: which field it shows, how, and whether the user
// sees it or may choose it. Views describe their grids as lists of these.

#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class QPainter;
class QStyleOptionViewItem;
class QModelIndex;

namespace orvan {

class GridImageList;

// Start state of a column: shown; hidden but offered in the column chooser;
// hidden and withheld from the chooser.
enum class GridShown { Yes, User, No };

enum class GridCellKind {
    Text,        // display text of the field
    Picture,     // picture chosen by value from an image list
    CheckBox,    // check box, checked when the value is 1
    ImageBytes,  // an image file held as bytes in the cell
    OwnerDrawn   // drawn by the column's draw hook
};

// Paints one cell; returns true when the cell is done (nothing else is drawn).
// The index belongs to the grid's view model: GridModel roles read any column.
using GridDrawHook = std::function<bool(QPainter *, const QStyleOptionViewItem &,
                                        const QModelIndex &)>;

struct GridColumn
{
    QString fieldName;               // empty for an unbound column
    QString caption;                 // empty: the field name is shown
    int weight = 0;                  // width weight of the proportional widths
    GridShown shown = GridShown::Yes;
    bool offered = true;             // offered in the chooser (never when shown is No)
    Qt::Alignment alignment = {};    // empty: numbers right, texts left; always v-centred
    bool wordWrap = false;
    bool readOnlyLabel = true;       // cells are labels: no editing
    int fixedWidth = 0;              // > 0: the column keeps this width
    GridCellKind kind = GridCellKind::Text;
    std::shared_ptr<const GridImageList> images;   // for Picture columns
    GridDrawHook drawHook;                          // for OwnerDrawn columns

    QString headerText() const { return caption.isEmpty() ? fieldName : caption; }
    bool isOffered() const { return offered && shown != GridShown::No; }

    // Builders that keep column tables short in the views.
    static GridColumn text(const QString &field, const QString &caption, int weight,
                           GridShown shown = GridShown::Yes);
    static GridColumn picture(const QString &field, const QString &caption, int weight,
                              std::shared_ptr<const GridImageList> images,
                              GridShown shown = GridShown::Yes);
    static GridColumn checkBox(const QString &field, const QString &caption, int weight,
                               GridShown shown = GridShown::Yes);
    static GridColumn ownerDrawn(const QString &caption, int weight, GridDrawHook hook,
                                 GridShown shown = GridShown::Yes);
};

} // namespace orvan
