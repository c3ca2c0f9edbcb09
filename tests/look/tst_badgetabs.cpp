/*
 * Checks BadgeTabWidget and its BadgeTabBar by geometry and by painted pixels. It covers tab
 * sizes, the text and badge areas, a red badge only for captions of the form count=title with a
 * positive count, repainting on caption changes, the pageShown signal, hidden tabs, hover marking
 * and the full main-window strip. Each test function gets a fresh 700 x 160 widget from init,
 * which cleanup deletes. The test fills it through addPage, shows it and waits for exposure before
 * it reads geometry or grabs images. redPixels counts badge red in a grab, and savePicture writes
 * grabs to the artifacts directory for looking at.
 */
#include "app/theme.h"
#include "widgets/badgetabbar.h"
#include "widgets/badgetabwidget.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

using namespace orvan;

namespace {

// Pixels of the badge red (allowing for the antialiased edges of the digits).
int redPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    // Clipping to the image keeps pixelColor inside its bounds. An area wholly outside the image
    // gives an empty rectangle and a count of 0.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts only when red is above 200 while green and blue both stay below 70,
            // so whites and greys, which have high green and blue as well, never count.
            if (c.red() > 200 && c.green() < 70 && c.blue() < 70)
                ++count;
        }
    }
    return count;
}

void savePicture(const QImage &image, const QString &name)
{
    QDir().mkpath(QStringLiteral(ORVAN_ARTIFACTS));
    // QVERIFY in this void helper returns only from the helper, not from the calling test, but it
    // still records the failure.
    QVERIFY(image.save(QStringLiteral(ORVAN_ARTIFACTS "/") + name));
}

} // namespace

class BadgeTabsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void geometryFollowsTheRules();
    void badgeOnlyForPositiveCounts();
    void captionChangesRepaint();
    void pageShownOnEveryShow();
    void hiddenTabsLeaveTheStrip();
    void hoverMarksTheTab();
    void mainWindowStrip();

private:
    QWidget *addPage(const QString &caption, const QString &icon);

    // Created anew by init before each test function and deleted by cleanup after it, so no tabs
    // carry over between tests.
    BadgeTabWidget *m_tabs = nullptr;
};

void BadgeTabsTest::initTestCase()
{
    applyTheme(*qApp);
}

void BadgeTabsTest::init()
{
    m_tabs = new BadgeTabWidget;
    // At 700 pixels wide, five 120-pixel tabs (600 pixels) fit in one strip without scrolling.
    m_tabs->resize(700, 160);
}

void BadgeTabsTest::cleanup()
{
    delete m_tabs;
    m_tabs = nullptr;
}

QWidget *BadgeTabsTest::addPage(const QString &caption, const QString &icon)
{
    // The page is a label showing its caption, so saved grabs show which page is current.
    auto *page = new QLabel(caption);
    page->setAlignment(Qt::AlignCenter);
    // The icon named here is what moves the text area right in geometryFollowsTheRules.
    m_tabs->addTab(page, appIcon(icon), caption);
    return page;
}

void BadgeTabsTest::geometryFollowsTheRules()
{
    addPage(QStringLiteral("Stok Listesi"), QStringLiteral("tab-stoklistesi"));
    addPage(QStringLiteral("12=Sepet"), QStringLiteral("tab-sepet"));
    // Added with no icon, so textArea(2) is expected to equal the whole painted tab.
    m_tabs->addTab(new QWidget, QStringLiteral("Resimsiz"));
    // Making tab 1 current is what gives it the taller selected rectangle checked below.
    m_tabs->setCurrentIndex(1);
    m_tabs->show();
    // Geometry is read only after exposure, once the bar has laid out its tabs.
    QVERIFY(QTest::qWaitForWindowExposed(m_tabs));

    BadgeTabBar *bar = m_tabs->badgeTabBar();
    const QRect normal = bar->paintedTabRect(0);
    const QRect selected = bar->paintedTabRect(1);
    QCOMPARE(normal.size(), QSize(120, 45));
    // The current tab is 2 pixels taller above and below.
    QCOMPARE(selected.size(), QSize(120, 49));
    // Growing by 2 at the top and 2 at the bottom turns the height of 45 into 49.
    QCOMPARE(selected.top(), normal.top() - 2);
    QCOMPARE(selected.bottom(), normal.bottom() + 2);

    // The text area starts after the 32-pixel picture placed 3 pixels from the edge;
    // without a picture it is the whole tab.
    QCOMPARE(bar->textArea(1).left(), selected.left() + 3 + 32);
    // Worked through: if the selected tab starts at x 120, its text area starts at 155 and keeps
    // the tab's right edge.
    QCOMPARE(bar->textArea(1).right(), selected.right());
    // Tab 2 has no icon, so its text area covers the whole painted tab.
    QCOMPARE(bar->textArea(2), bar->paintedTabRect(2));
    // The badge sits 2 pixels inside the text area's upper right corner.
    QCOMPARE(bar->badgeArea(1), bar->textArea(1).adjusted(2, 2, -2, -2));
}

void BadgeTabsTest::badgeOnlyForPositiveCounts()
{
    // The captions cover a positive count (12), no count, another positive count (3), a decimal
    // (1.5) and zero.
    addPage(QStringLiteral("12=Sepet"), QStringLiteral("tab-sepet"));
    addPage(QStringLiteral("Stok Listesi"), QStringLiteral("tab-stoklistesi"));
    addPage(QStringLiteral("3=Yeni Stoklar"), QStringLiteral("tab-yeniler"));
    addPage(QStringLiteral("1.5=Bakiyeler"), QStringLiteral("tab-bakiyeler"));
    addPage(QStringLiteral("0=Duyurular"), QStringLiteral("tab-duyuru"));
    m_tabs->setCurrentIndex(0);
    m_tabs->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_tabs));

    BadgeTabBar *bar = m_tabs->badgeTabBar();
    // Only the bar is grabbed, so badgeArea and paintedTabRect rectangles share the image's
    // coordinates.
    const QImage strip = bar->grab().toImage();
    // The whole widget is saved for viewing; the checks use only the bar's grab.
    savePicture(m_tabs->grab().toImage(), QStringLiteral("look-tabs.png"));

    // Red only where there is a count; a count with decimals does not break the tab.
    QVERIFY(redPixels(strip, bar->badgeArea(0)) > 10);
    QVERIFY(redPixels(strip, bar->badgeArea(2)) > 10);
    // Tab 1 has no count, tab 3 a decimal one and tab 4 a zero one, so none of them may show any
    // red.
    QCOMPARE(redPixels(strip, bar->paintedTabRect(1)), 0);
    QCOMPARE(redPixels(strip, bar->paintedTabRect(3)), 0);
    QCOMPARE(redPixels(strip, bar->paintedTabRect(4)), 0);
    // The badge keeps to the right: nothing red in the left half of the text area.
    const QRect area = bar->textArea(0);
    // Worked through: for a 120-pixel text area, the left 60 pixels are checked.
    QCOMPARE(redPixels(strip, QRect(area.left(), area.top(), area.width() / 2,
                                    area.height())), 0);
    // The decimal caption still yields its title even though no badge is drawn for it.
    QCOMPARE(m_tabs->captionParts(3).baslik, QStringLiteral("Bakiyeler"));
}

void BadgeTabsTest::captionChangesRepaint()
{
    // The caption starts with no count, so no red is expected before setCaption.
    QWidget *basket = addPage(QStringLiteral("Sepet"), QStringLiteral("tab-sepet"));
    m_tabs->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_tabs));
    BadgeTabBar *bar = m_tabs->badgeTabBar();
    QCOMPARE(redPixels(bar->grab().toImage(), bar->paintedTabRect(0)), 0);

    // grab renders the widget directly, so the badge must follow from the new caption without any
    // further event processing.
    m_tabs->setCaption(basket, QStringLiteral("4=Sepet"));
    QCOMPARE(m_tabs->caption(basket), QStringLiteral("4=Sepet"));
    QVERIFY(redPixels(bar->grab().toImage(), bar->badgeArea(0)) > 10);

    m_tabs->setCaption(basket, QStringLiteral("0=Sepet"));
    // A count of 0 takes the badge away again.
    QCOMPARE(redPixels(bar->grab().toImage(), bar->paintedTabRect(0)), 0);
    // Unknown pages are ignored.
    QWidget stranger;
    m_tabs->setCaption(&stranger, QStringLiteral("9=X"));
    // caption gives an empty string for a page the widget does not hold, and the earlier
    // setCaption changed nothing.
    QCOMPARE(m_tabs->caption(&stranger), QString());
}

void BadgeTabsTest::pageShownOnEveryShow()
{
    QWidget *list = addPage(QStringLiteral("Stok Listesi"), QStringLiteral("tab-stoklistesi"));
    QWidget *news = addPage(QStringLiteral("Duyurular"), QStringLiteral("tab-duyuru"));
    // The spy is connected before show, so the first showing is recorded too.
    QSignalSpy shown(m_tabs, &BadgeTabWidget::pageShown);

    m_tabs->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_tabs));
    QCOMPARE(shown.count(), 1);
    // Argument 1 of pageShown is the page; argument 0 is its index.
    QCOMPARE(shown.at(0).at(1).value<QWidget *>(), list);

    // Every showing counts, also the second visit of the same page.
    m_tabs->setCurrentWidget(news);
    m_tabs->setCurrentWidget(list);
    m_tabs->setCurrentWidget(news);
    // Three changes of page plus the first showing make four emissions.
    QCOMPARE(shown.count(), 4);
    // The second emission is for news, which is at index 1.
    QCOMPARE(shown.at(1).at(0).toInt(), 1);
    QCOMPARE(shown.at(3).at(1).value<QWidget *>(), news);

    // Making the current page current again is no new showing.
    m_tabs->setCurrentWidget(news);
    // Setting the page that is already current emits nothing.
    QCOMPARE(shown.count(), 4);
}

void BadgeTabsTest::hiddenTabsLeaveTheStrip()
{
    addPage(QStringLiteral("Yeni Stoklar"), QStringLiteral("tab-yeniler"));
    addPage(QStringLiteral("5=Kampanyalı"), QStringLiteral("tab-kampanyali"));
    addPage(QStringLiteral("Duyurular"), QStringLiteral("tab-duyuru"));
    m_tabs->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_tabs));
    BadgeTabBar *bar = m_tabs->badgeTabBar();
    // The third tab's position is taken before hiding, to measure how far it moves.
    const int thirdLeft = bar->paintedTabRect(2).left();

    // The role layout for some users removes the campaign page from the strip.
    m_tabs->setTabVisible(1, false);
    QVERIFY(bar->paintedTabRect(1).isEmpty());
    // Hiding tab 1 moves the following tab left by exactly one tab width of 120 pixels.
    QCOMPARE(bar->paintedTabRect(2).left(), thirdLeft - 120);
    // The only counted caption belonged to the hidden tab, so no red may remain anywhere on the
    // bar.
    QCOMPARE(redPixels(bar->grab().toImage(), bar->rect()), 0);
}

void BadgeTabsTest::hoverMarksTheTab()
{
    addPage(QStringLiteral("Stok Listesi"), QStringLiteral("tab-stoklistesi"));
    addPage(QStringLiteral("Sepet"), QStringLiteral("tab-sepet"));
    m_tabs->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_tabs));
    BadgeTabBar *bar = m_tabs->badgeTabBar();
    const QRect second = bar->paintedTabRect(1);
    // The sample is taken 3 pixels below the top of the tab, at its horizontal centre, where the
    // hover change is expected to show.
    const QColor before = bar->grab().toImage().pixelColor(second.center().x(),
                                                           second.top() + 3);
    QTest::mouseMove(bar, second.center());
    // QTRY_COMPARE keeps polling, because the hover state arrives through mouse events that are
    // processed later.
    QTRY_COMPARE(bar->hoveredTab(), 1);
    const QColor after = bar->grab().toImage().pixelColor(second.center().x(),
                                                          second.top() + 3);
    // A hovered tab must be drawn lighter at the sampled point than it was before.
    QVERIFY(after.lightness() > before.lightness());
}

void BadgeTabsTest::mainWindowStrip()
{
    // The nine pages of the main window with typical counts, at a laptop width.
    const QList<QPair<QString, QString>> pages = {
        {"412=Stok Listesi", "tab-stoklistesi"}, {"12=Sepet", "tab-sepet"},
        {"Önceki Siparişler", "tab-onceki"}, {"Cari Ekstre", "tab-ekstre"},
        {"37=Yeni Stoklar", "tab-yeniler"}, {"5=Kampanyalı", "tab-kampanyali"},
        {"2=Duyurular", "tab-duyuru"}, {"1.5=Bakiyeler", "tab-bakiyeler"},
        {"Sanal Pos", "tab-sanalpos"}};
    for (const auto &page : pages)
        addPage(page.first, page.second);
    m_tabs->setCurrentIndex(1);
    // Nine tabs of 120 pixels take 1080 pixels, which is less than the 1366-pixel width.
    m_tabs->resize(1366, 140);
    m_tabs->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_tabs));
    QTest::mouseMove(m_tabs->badgeTabBar(), m_tabs->badgeTabBar()->paintedTabRect(4).center());
    // Tab 4 is hovered so that the saved main-window picture shows a hover state alongside the
    // current tab.
    QTRY_COMPARE(m_tabs->badgeTabBar()->hoveredTab(), 4);
    // All nine fit at 1366 pixels without scrolling.
    QVERIFY(!m_tabs->badgeTabBar()->paintedTabRect(8).isEmpty());
    QVERIFY(m_tabs->badgeTabBar()->paintedTabRect(8).right() < 1366);
    savePicture(m_tabs->grab().toImage(), QStringLiteral("look-tabs-main.png"));

    // With the theme's tab font a counted title stays clear of its badge.
    BadgeTabBar *bar = m_tabs->badgeTabBar();
    for (int i = 0; i < bar->count(); ++i) {
        // captionParts splits a caption into sayi and baslik. Tabs whose count is zero or missing
        // have no badge and are skipped.
        const TSonuc sonuc = m_tabs->captionParts(i);
        if (sonuc.sayi <= 0)
            continue;
        // The title is measured inside the text area shrunk by 5 pixels at the top and bottom.
        const QRect titleArea = bar->textArea(i).adjusted(0, 5, 0, -5);
        const QFontMetrics titleMetrics(bar->font());
        // boundingRect with word wrap gives the box the centred title occupies, possibly on two
        // lines.
        QRect title = titleMetrics.boundingRect(titleArea, Qt::AlignCenter | Qt::TextWordWrap,
                                                sonuc.baslik);
        // Compare ink, not line boxes: capitals start cap height below the ascent.
        title.setTop(title.top() + titleMetrics.ascent() - titleMetrics.capHeight());
        // The badge is measured as the text "(n)" in the badge font, aligned to the top right of
        // the badge area.
        const QRect badge = QFontMetrics(bar->badgeFont()).boundingRect(
            bar->badgeArea(i), Qt::AlignRight | Qt::AlignTop,
            QStringLiteral("(%1)").arg(sonuc.sayi));
        QVERIFY2(!title.intersects(badge), qPrintable(sonuc.baslik));
        // The title must also fit the text area's width; a word wider than the tab would fail
        // here.
        QVERIFY2(title.width() <= titleArea.width(), qPrintable(sonuc.baslik));
    }

    // Narrow window: the strip scrolls instead of squeezing the tabs.
    m_tabs->resize(600, 140);
    // The short wait lets the resize reach the layout before the tab width is read.
    QTest::qWait(20);
    // Tabs keep their 120 pixels at 600 wide even though all nine no longer fit.
    QCOMPARE(m_tabs->badgeTabBar()->paintedTabRect(0).width(), 120);
    savePicture(m_tabs->grab().toImage(), QStringLiteral("look-tabs-narrow.png"));
}

// QTEST_MAIN creates the application and runs the private slots in order, with init and cleanup
// around each test function.
QTEST_MAIN(BadgeTabsTest)
#include "tst_badgetabs.moc"
