// Prints how long the self-drawn widgets take: rendering the news line, one scrolling
// frame of it, one paint of the nine-tab strip and one frame of the banner area.
// Run with QT_QPA_PLATFORM=offscreen.

#include "app/theme.h"
#include "widgets/badgetabbar.h"
#include "widgets/badgetabwidget.h"
#include "widgets/bannerview.h"
#include "widgets/ticker.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace orvan;

namespace {

// Median time of one call in microseconds over `runs` rounds of `calls` calls.
double medianMicros(int runs, int calls, const std::function<void()> &work)
{
    // Each entry is the average time of one call over one round, so the median is taken across
    // whole rounds.
    QVector<double> times;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < calls; ++i)
            work();
        times << clock.nsecsElapsed() / 1000.0 / calls;
    }
    std::sort(times.begin(), times.end());
    // With runs = 5 this takes index 2, the middle of five sorted averages. With an even count it
    // takes the upper middle value. runs must be at least one.
    return times.at(times.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    applyTheme(app);

    QString news;
    // Six copies of the same snippet give setText a long HTML line to lay out.
    for (int i = 0; i < 6; ++i) {
        news += QStringLiteral("<b>Kampanya:</b> <font color=\"#d93636\">Fren balatalarında "
                               "%25 indirim</font> &nbsp; ");
    }

    Ticker ticker;
    ticker.setFont(tickerFont());
    ticker.resize(1366, 40);
    const double setText = medianMicros(5, 20, [&] { ticker.setText(news); });
    QImage frame(ticker.size(), QImage::Format_ARGB32_Premultiplied);
    // The frame image is made once and reused, so each timed call covers the advance and the paint
    // but no image allocation.
    const double tickerFrame = medianMicros(5, 200, [&] {
        ticker.advance(30);
        ticker.render(&frame);
    });

    BadgeTabWidget tabs;
    // Captions and icons are paired by index, so the two lists must stay the same length.
    const QStringList captions = {"412=Stok Listesi", "12=Sepet", "Önceki Siparişler",
                                  "Cari Ekstre", "37=Yeni Stoklar", "5=Kampanyalı",
                                  "2=Duyurular", "1.5=Bakiyeler", "Sanal Pos"};
    const QStringList icons = {"tab-stoklistesi", "tab-sepet", "tab-onceki", "tab-ekstre",
                               "tab-yeniler", "tab-kampanyali", "tab-duyuru", "tab-bakiyeler",
                               "tab-sanalpos"};
    for (int i = 0; i < captions.size(); ++i)
        tabs.addTab(new QLabel, appIcon(icons.at(i)), captions.at(i));
    tabs.resize(1366, 300);
    // The widget is shown and its events are processed so the tab bar has its laid-out size before
    // that size is used for the strip image.
    tabs.show();
    app.processEvents();
    BadgeTabBar *bar = tabs.badgeTabBar();
    QImage strip(bar->size(), QImage::Format_ARGB32_Premultiplied);
    const double tabPaint = medianMicros(5, 50, [&] { bar->render(&strip); });

    // A plain PNG is encoded in memory at 468x60 and shown in a 409x100 view, so every timed paint
    // also scales the picture.
    QImage picture(468, 60, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    BannerView banner;
    banner.resize(409, 100);
    banner.setPictureData(png);
    QImage bannerFrame(banner.size(), QImage::Format_ARGB32_Premultiplied);
    const double bannerPaint = medianMicros(5, 100, [&] { banner.render(&bannerFrame); });

    std::printf("news line, render %d px of HTML:      %8.1f us\n",
                ticker.contentSize().width(), setText);
    std::printf("news line, one scrolling frame 1366x40: %8.1f us (33 frames a second: "
                "%.2f%% of one core)\n", tickerFrame, tickerFrame * 33 / 10000.0);
    std::printf("tab strip, nine tabs painted:          %8.1f us\n", tabPaint);
    std::printf("banner area, one scaled frame 409x100:  %8.1f us\n", bannerPaint);
    return 0;
}
