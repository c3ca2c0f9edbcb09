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

} // namespace orvan
