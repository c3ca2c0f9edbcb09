// Prints the speed of the hex picture decoder and of the amount rounding,
// median of five runs each.

#include "app/hexpicture.h"
#include "app/rounding.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

template <typename F>
double medianMs(F work)
{
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

} // namespace

int main()
{
    QRandomGenerator generator(7);

    // A 500 KB JPEG sent as 1 MB of hex text, as an advertisement picture is.
    QByteArray picture(500 * 1024, Qt::Uninitialized);
    for (char &c : picture)
        c = static_cast<char>(generator.bounded(256));
    const QString hex = QString::fromLatin1(picture.toHex().toUpper());
    qsizetype decoded = 0;
    const double hexMs = medianMs([&] { decoded += orvan::HexResimCoz(hex).size(); });
    std::printf("HexResimCoz: %lld hex digits in %.2f ms (%.0f MB/s of text)\n",
                static_cast<long long>(hex.size()), hexMs, hex.size() / hexMs / 1000.0);

    // A million amounts, as many basket or order lines times their figures.
    std::vector<double> amounts(1000000);
    for (double &a : amounts)
        a = generator.bounded(1000000) / 1000.0 * (generator.bounded(2) ? 1 : -1);
    double sum = 0;
    const double twoMs = medianMs([&] {
        for (double a : amounts)
            sum += orvan::IkiHaneYuvarla(a);
    });
    const double threeMs = medianMs([&] {
        for (double a : amounts)
            sum += orvan::UcHaneYuvarla(a);
    });
    std::printf("IkiHaneYuvarla: %zu amounts in %.1f ms (%.0f ns each)\n", amounts.size(),
                twoMs, twoMs * 1e6 / amounts.size());
    std::printf("UcHaneYuvarla: %zu amounts in %.1f ms (%.0f ns each)\n", amounts.size(),
                threeMs, threeMs * 1e6 / amounts.size());
    std::printf("(checksum %lld %.2f)\n", static_cast<long long>(decoded), sum);
    return 0;
}
