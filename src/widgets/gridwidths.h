#pragma once

// The proportional column width rule: every visible column with a weight gets
// weight × truncate((grid width − 30) / sum of the visible weights).

#include <QVector>

namespace orvan {

// Returns one width per column: the rule's width for a visible weighted column,
// -1 for a column the rule leaves alone (hidden or without weight). When the
// visible weights add up to 0 nothing is changed (all -1); a grid narrower than
// 30 pixels gives width 0 to the weighted columns.
QVector<int> proportionalWidths(const QVector<int> &weights, const QVector<bool> &visible,
                                int gridWidth);

// One visible or hidden column as the width fitting sees it.
struct ColumnFit
{
    bool visible = true;
    int width = 0;          // the width the column's own rule gives it
    int content = 0;        // the width its widest value (or caption) needs
    int least = 0;          // below this it does not go (its caption's width)
    bool amount = false;    // a number: never narrower than its content
    bool descriptive = false;   // a text that takes what is free or gives what lacks
    int weight = 0;         // share of the free width among descriptive columns
};

// Fits the visible columns into the available width: amount columns are widened
// to their content; the width then missing is taken from the descriptive columns
// (in proportion to what they have above their least width), and width left
// over is shared among them by weight (equally when none has a weight). Other
// columns keep their width. Returns one width per column, -1 for hidden ones.
QVector<int> fitColumnWidths(const QVector<ColumnFit> &columns, int available);

} // namespace orvan
