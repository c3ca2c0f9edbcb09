/*
 * Computes grid column widths in two independent ways that share no state. proportionalWidths
 * turns weights into a common pixel unit, and fitColumnWidths grows number columns to their
 * content, then makes the visible total meet the available width through the descriptive columns
 * alone. Both return one entry per column, with -1 for a column they leave unset.
 */
#include "gridwidths.h"

#include <algorithm>

namespace orvan {

QVector<int> proportionalWidths(const QVector<int> &weights, const QVector<bool> &visible,
                                int gridWidth)
{
    QVector<int> widths(weights.size(), -1);
    long long sum = 0;
    for (int i = 0; i < weights.size(); ++i) {
        if (i < visible.size() && visible.at(i) && weights.at(i) > 0)
            sum += weights.at(i);
    }
    if (sum <= 0)
        return widths;
    // Integer division truncates toward zero; a negative room gives no room.
    const long long unit = std::max(0LL, (static_cast<long long>(gridWidth) - 30) / sum);
    for (int i = 0; i < weights.size(); ++i) {
        if (i < visible.size() && visible.at(i) && weights.at(i) > 0)
            widths[i] = static_cast<int>(weights.at(i) * unit);
    }
    return widths;
}

QVector<int> fitColumnWidths(const QVector<ColumnFit> &columns, int available)
{
    QVector<int> widths(columns.size(), -1);
    long long total = 0;
    QVector<int> shares;
    for (int i = 0; i < columns.size(); ++i) {
        const ColumnFit &c = columns.at(i);
        if (!c.visible)
            continue;
        // A number column never drops below its content; any other column starts from its own
        // rule's width.
        widths[i] = std::max(c.width, c.amount ? c.content : 0);
        total += widths[i];
        if (c.descriptive)
            shares.append(i);
    }
    // Without a descriptive column nothing absorbs the difference, so the sum may stay above or
    // below the available width.
    if (shares.isEmpty())
        return widths;
    long long free = available - total;
    if (free < 0) {
        // Taken from the descriptive columns, each in proportion to its room.
        long long room = 0;
        for (int i : shares)
            room += std::max(0, widths[i] - columns.at(i).least);
        // Capping at the room keeps every descriptive column at or above its least width; any lack
        // beyond that room is left as is.
        const long long take = std::min(-free, room);
        long long taken = 0;
        for (int k = 0; k < shares.size() && room > 0; ++k) {
            const int i = shares.at(k);
            const long long own = std::max(0, widths[i] - columns.at(i).least);
            // The last column takes the remainder so the truncated shares still add up to take:
            // with take 10 and own rooms 3 and 7, the cuts are 10*3/10 = 3, then 10-3 = 7.
            const long long part = k + 1 == shares.size() ? take - taken : take * own / room;
            const long long cut = std::min(part, own);
            widths[i] -= int(cut);
            taken += cut;
        }
        return widths;
    }
    long long weights = 0;
    for (int i : shares)
        weights += std::max(0, columns.at(i).weight);
    long long given = 0;
    for (int k = 0; k < shares.size(); ++k) {
        const int i = shares.at(k);
        // The last column again gets the remainder: 100 free pixels with weights 1 and 2 give
        // 100*1/3 = 33, then 67.
        const long long part = k + 1 == shares.size()
                                   ? free - given
                                   : (weights > 0 ? free * std::max(0, columns.at(i).weight)
                                                        / weights
                                                  : free / shares.size());
        widths[i] += int(part);
        given += part;
    }
    return widths;
}

} // namespace orvan
