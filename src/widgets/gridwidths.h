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

} // namespace orvan
