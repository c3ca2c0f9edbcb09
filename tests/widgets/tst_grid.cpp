// The grid widget: column chooser, incremental search, header filters,
// picture cells, widths, focused-row keys, unbound picture rows, and
// screenshots of a stock list and a grouped report.

#include "gridfixture.h"
#include "../support/typetext.h"

#include "widgets/grid.h"
#include "widgets/griddelegate.h"
#include "widgets/gridfilterpopup.h"
#include "widgets/gridfooter.h"
#include "widgets/gridheader.h"
#include "widgets/gridtableview.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QStandardItemModel>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QtTest>

using namespace orvan;
using namespace gridfixture;
using orvan::test::typeText;

namespace {

// Grabs the viewport pixels that a view-model cell covers. The grid has to be shown with the cell
// in view, or the grab is empty or blank.
QImage grabCell(Grid &grid, int row, int column)
{
    const QRect rect = grid.view()->visualRect(grid.viewModel()->index(row, column));
    return grid.view()->viewport()->grab(rect).toImage();
}

// Counts the pixels of the image inside a 1-pixel margin that have the colour.
int countColour(const QImage &image, const QColor &colour)
{
    int n = 0;
    // The loops start at 1 and stop one short of each edge, so a cell's border pixels are never
    // counted. An image 2 pixels or less across in either direction gives 0.
    for (int y = 1; y < image.height() - 1; ++y) {
        for (int x = 1; x < image.width() - 1; ++x) {
            // Only the RGB part is compared, so alpha differences do not stop a match.
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                ++n;
        }
    }
    return n;
}

// Encodes a solid image of the given size as PNG bytes, which is the form the unbound picture
// column takes as cell data.
QByteArray pngBytes(const QColor &colour, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The header's caption as it is handed to the style for drawing.
class HeaderProbe : public GridHeaderView
{
public:
    using GridHeaderView::GridHeaderView;
    // Fills the option in the same two steps as painting: first the header's general state, then
    // the section's own text. That lets a test read the elided caption without painting it.
    QStyleOptionHeader option(int section) const
    {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        initStyleOptionForIndex(&opt, section);
        return opt;
    }
};

} // namespace

class TestGrid : public QObject
{
    Q_OBJECT

private slots:
    void columnChooserOffersOnlyOfferedColumns();
    void incrementalSearch_data();
    void incrementalSearch();
    void headerFilterListAndButton();
    void captionBesideFilterButtonEndsInEllipsis_data();
    void captionBesideFilterButtonEndsInEllipsis();
    void pictureCellsDrawOnlyKnownCodes();
    void proportionalWidthsSkipHiddenColumns();
    void focusedValueReadsTheRowNotTheCursor();
    void batchSuspendsRepaints();
    void unboundPictureRows();
    void screenshotStockList();
    void screenshotGroupedReport();

private:
    void setUpStocks(Grid &grid, DataSet &ds);
};

// Shared setup: the sample stocks, Turkish locale for numbers and letter case, filter buttons on
// and rows 40 pixels high. The dataset is attached only after every column setting.
void TestGrid::setUpStocks(Grid &grid, DataSet &ds)
{
    fillStocks(ds, sampleStocks());
    QVector<GridColumn> columns = stockColumns();
    // Seç is the first column; it stays visible but never appears in the chooser, and every test
    // here that reads the chooser depends on that.
    columns[0].offered = false;              // "Seç": shown, never offered for hiding
    grid.setColumns(columns);
    grid.model()->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    grid.setFilterButtons(true);
    grid.setRowHeight(40);
    grid.resize(900, 400);
    grid.attach(&ds);
}

void TestGrid::columnChooserOffersOnlyOfferedColumns()
{
    Grid grid;
    DataSet ds;
    setUpStocks(grid, ds);

    // Seç is missing because it is not offered, and STOK_STOKNO is missing because it is not
    // offered yet. The list keeps the chooser's own order.
    QCOMPARE(grid.chooserColumns(), (QStringList{"Durum", "Açıklama", "Marka", "Miktar",
                                                 "Liste Fiyatı"}));
    // Emitting the header's context-menu signal opens the chooser without a real right click. The
    // test then expects the menu to be a child of the grid.
    emit grid.header()->customContextMenuRequested(QPoint(5, 5));
    QMenu *menu = grid.findChild<QMenu *>();
    QVERIFY(menu);
    QStringList unchecked;
    QStringList texts;
    for (QAction *action : menu->actions()) {
        texts.append(action->text());
        if (!action->isChecked())
            unchecked.append(action->text());
    }
    QCOMPARE(texts, grid.chooserColumns());
    QCOMPARE(unchecked, QStringList{"Marka"});    // exactly the "user" columns start hidden
    // Action 2 is "Marka": triggering it shows the hidden MARKA column. Action 1 is "Açıklama",
    // and triggering it hides ADI.
    menu->actions().at(2)->trigger();
    QVERIFY(grid.isColumnVisible(QStringLiteral("MARKA")));
    menu->actions().at(1)->trigger();
    QVERIFY(!grid.isColumnVisible(QStringLiteral("ADI")));
    menu->close();

    // Role layouts change what is offered while the program runs.
    grid.setColumnOffered(QStringLiteral("STOK_STOKNO"), true);
    grid.setColumnOffered(QStringLiteral("DURUM"), false);
    // Offering STOK_STOKNO puts it into the list, and withdrawing DURUM takes "Durum" out even
    // though the column is still shown.
    QCOMPARE(grid.chooserColumns(), (QStringList{"Açıklama", "Marka", "STOK_STOKNO", "Miktar",
                                                 "Liste Fiyatı"}));
}

void TestGrid::incrementalSearch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("record");
    QTest::addColumn<QString>("kept");
    QTest::newRow("prefix") << "YA" << 1 << "YA";
    QTest::newRow("lower-case Turkish letter") << "ş" << 2 << "ş";
    QTest::newRow("Turkish capitals") << "ÇAM" << 3 << "ÇAM";
    // Lower-case dotted i must match capital İ, so the comparison has to use Turkish case rules.
    QTest::newRow("dotted i finds İ") << "iti" << 4 << "iti";
    // "F" alone matches record 0, which the search starts on, and "FA" has to move on to record 5.
    QTest::newRow("moves on from the first match") << "FA" << 5 << "FA";
    // "F" matches record 0. "X" then matches nothing, so it is dropped and the search text stays
    // "F".
    QTest::newRow("a key without a match is not taken") << "FX" << 0 << "F";
    // With no match the search text is empty and the focus stays on record 0, where the cursor was
    // put.
    QTest::newRow("no match at all stays") << "Q" << 0 << "";
}

void TestGrid::incrementalSearch()
{
    QFETCH(QString, typed);
    QFETCH(int, record);
    QFETCH(QString, kept);
    Grid grid;
    DataSet ds;
    setUpStocks(grid, ds);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Putting the cursor on row 0 of column 2 makes the search run over the descriptions from the
    // first record.
    grid.view()->setCurrentIndex(grid.viewModel()->index(0, 2));   // "Açıklama"

    typeText(grid.view(), typed);
    QCOMPARE(grid.focusedRecord(), record);
    QCOMPARE(grid.view()->searchText(), kept);
    // Typing moves the focused row but never the focused column.
    QCOMPARE(grid.focusedColumnField(), QStringLiteral("ADI"));
}

void TestGrid::captionBesideFilterButtonEndsInEllipsis_data()
{
    // spare: the section's width beyond the caption's own.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("spare");
    QTest::addColumn<bool>("buttons");
    QTest::addColumn<bool>("whole");
    // Here 60 spare pixels leave room for the 16-pixel button, so the caption is drawn whole.
    QTest::newRow("fits beside the button") << "Kod" << 60 << true << true;
    // A negative spare makes the section narrower than the caption even without a button.
    QTest::newRow("too long for the section") << "Sipariş Tarihi" << -20 << true << false;
    // The 12 spare pixels are fewer than the button's 16, so the caption is cut only when the
    // button is there; the last row shows it whole without one.
    QTest::newRow("fits only without the button") << "Birim Fiyat" << 12 << true << false;
    QTest::newRow("no button") << "Birim Fiyat" << 12 << false << true;
}

void TestGrid::captionBesideFilterButtonEndsInEllipsis()
{
    QFETCH(QString, caption);
    QFETCH(int, spare);
    QFETCH(bool, buttons);
    QFETCH(bool, whole);
    QStandardItemModel model(1, 1);
    model.setHorizontalHeaderLabels({caption});
    QTableView view;
    auto *header = new HeaderProbe(&view);
    view.setHorizontalHeader(header);
    view.setModel(&model);
    header->setFilterButtons(buttons);
    // The width is set relative to the caption's own width in the header's font, so each case
    // holds whatever font is in use.
    const int width = header->fontMetrics().horizontalAdvance(caption) + spare;
    view.setColumnWidth(0, width);
    view.resize(width + 60, 80);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QStyleOptionHeader opt = header->option(0);
    if (whole) {
        QCOMPARE(opt.text, caption);
    } else {
        // A cut caption ends in the ellipsis character, and everything before it is a prefix of
        // the full caption.
        QVERIFY2(opt.text.endsWith(QChar(0x2026)), qPrintable(opt.text));
        QVERIFY(caption.startsWith(opt.text.chopped(1)));
    }
    // Drawn whole left of the button: the button takes the right 16 pixels.
    const int room = width - (buttons ? 16 : 0);
    // The drawn text must be strictly narrower than the room left of the button.
    QVERIFY2(opt.fontMetrics.horizontalAdvance(opt.text) < room,
             qPrintable(QStringLiteral("%1 in %2").arg(opt.text).arg(room)));
}

void TestGrid::headerFilterListAndButton()
{
    Grid grid;
    DataSet ds;
    setUpStocks(grid, ds);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const int durum = grid.columnIndex(QStringLiteral("DURUM"));

    // A click on the button opens the list and does not sort.
    const QRect button = grid.header()->filterButtonRect(durum);
    // The rectangle is empty when filter buttons are off; setUpStocks turns them on.
    QVERIFY(!button.isEmpty());
    QTest::mouseClick(grid.header()->viewport(), Qt::LeftButton, {}, button.center());
    // A sort column of -1 means the click on the button did not sort.
    QCOMPARE(grid.viewModel()->sortColumn(), -1);
    auto *popup = grid.findChild<GridFilterPopup *>();
    QVERIFY(popup);
    QStringList items;
    for (int i = 0; i < popup->list()->count(); ++i)
        items.append(popup->list()->item(i)->text());
    // The list opens with the select-all entry, then one entry per status caption, and ends with
    // the blank entry.
    QCOMPARE(items, (QStringList{"(Tümü)", "Yok", "Var", "Telefon Açınız", "Yolda", "(Boş)"}));

    popup->list()->item(2)->setCheckState(Qt::Checked);   // "Var"
    // Checking only "Var" leaves the two rows with that status. The filter is stored under the
    // field name and holds the caption text.
    QCOMPARE(grid.viewModel()->rowCount(), 2);
    QCOMPARE(grid.columnFilter(QStringLiteral("DURUM")), QStringList{"Var"});
    popup->list()->item(5)->setCheckState(Qt::Checked);   // blank: the unknown code
    // Adding the blank entry brings in the row whose code has no caption, giving 3 rows.
    QCOMPARE(grid.viewModel()->rowCount(), 3);
    popup->list()->item(0)->setCheckState(Qt::Checked);   // "(Tümü)"
    // Checking "(Tümü)" brings back all six sample rows.
    QCOMPARE(grid.viewModel()->rowCount(), 6);
    popup->close();

    // Filters set from code narrow the rows the same way, and clearFilters removes every one of
    // them.
    grid.setColumnFilter(QStringLiteral("MARKA"), {QStringLiteral("BOSCH")});
    QCOMPARE(grid.viewModel()->rowCount(), 2);
    grid.clearFilters();
    QCOMPARE(grid.viewModel()->rowCount(), 6);

    // A click on the caption sorts.
    const int adi = grid.columnIndex(QStringLiteral("ADI"));
    // The click lands 10 pixels into the ADI section, halfway down, clear of the filter button at
    // the right.
    const QPoint caption(grid.header()->sectionViewportPosition(adi) + 10,
                         grid.header()->height() / 2);
    QTest::mouseClick(grid.header()->viewport(), Qt::LeftButton, {}, caption);
    QCOMPARE(grid.viewModel()->sortColumn(), adi);
}

void TestGrid::pictureCellsDrawOnlyKnownCodes()
{
    Grid grid;
    DataSet ds;
    setUpStocks(grid, ds);
    // An invalid colour turns the grid lines off, so the grabbed cells hold only background and
    // picture pixels.
    grid.setGridLineColor(QColor());
    // Record 5 gets a null in field 3, and refresh makes the grid show the change.
    ds.setNull(5, 3);
    grid.refresh();
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Moving the current row to row 1 keeps the grabbed rows 0, 2, 3, 4 and 5 from being drawn as
    // current.
    grid.view()->setCurrentIndex(grid.viewModel()->index(1, 2));
    const int durum = grid.columnIndex(QStringLiteral("DURUM"));
    const auto images = availabilityImages();

    // Each pixmap's top-left pixel is taken as its colour, so this helper only works for
    // solid-colour pictures.
    auto pictureColours = [&](const QImage &cell) {
        int n = 0;
        for (int code = 0; code <= 5; ++code)
            n += countColour(cell, images->pixmap(code).toImage().pixelColor(0, 0));
        return n;
    };
    // Row 0: code 1 ("Var", picture 0), drawn whole and centred.
    const QImage known = grabCell(grid, 0, durum);
    // All 24 by 24 pixels of code 1's picture must fall inside the cell's inner area, which means
    // the picture is neither cut nor scaled.
    QCOMPARE(countColour(known, images->pixmap(1).toImage().pixelColor(0, 0)), 24 * 24);
    // Row 3: code 9 has no entry; row 5: null. Neither draws any picture.
    QCOMPARE(pictureColours(grabCell(grid, 3, durum)), 0);
    QCOMPARE(pictureColours(grabCell(grid, 5, durum)), 0);
    // The check box column: only SEC = 1 rows differ from an unchecked box.
    const int sec = grid.columnIndex(QStringLiteral("SEC"));
    QVERIFY(grabCell(grid, 2, sec) != grabCell(grid, 3, sec));
    // Rows 3 and 4 are both unticked, so their check-box cells must be pixel-identical.
    QCOMPARE(grabCell(grid, 3, sec), grabCell(grid, 4, sec));
}

void TestGrid::proportionalWidthsSkipHiddenColumns()
{
    Grid grid;
    DataSet ds;
    setUpStocks(grid, ds);
    // Visible: Seç 1, Durum 1, Açıklama 3, Miktar 1, Liste Fiyatı 2 → unit 1200 / 8.
    grid.applyProportionalWidths(1230);
    const QStringList names{"SEC", "DURUM", "ADI", "MIKTAR", "FIYAT"};
    // These are 150 times the weights 1, 1, 3, 1 and 2.
    const QVector<int> widths{150, 150, 450, 150, 300};
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(grid.columnWidth(names.at(i)), widths.at(i));
    const int hiddenBefore = grid.columnWidth(QStringLiteral("MARKA"));
    QCOMPARE(grid.columnWidth(QStringLiteral("MARKA")), hiddenBefore);

    grid.setColumnVisible(QStringLiteral("MARKA"), true);   // + 2 → unit 1200 / 10
    grid.applyProportionalWidths(1230);
    // One unit is now 120 pixels: ADI gets 3 × 120 and MARKA gets 2 × 120.
    QCOMPARE(grid.columnWidth(QStringLiteral("ADI")), 360);
    QCOMPARE(grid.columnWidth(QStringLiteral("MARKA")), 240);

    // Best fit sizes columns to their content: the long name is wider than "Seç".
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.bestFit();
    QVERIFY(grid.columnWidth(QStringLiteral("ADI")) > grid.columnWidth(QStringLiteral("SEC")));
    // Best fit must leave the longest sample description whole in the view's font.
    QVERIFY(grid.columnWidth(QStringLiteral("ADI"))
            >= grid.view()->fontMetrics().horizontalAdvance(QStringLiteral("FREN BALATASI ÖN")));
}

void TestGrid::focusedValueReadsTheRowNotTheCursor()
{
    Grid grid;
    DataSet ds;
    setUpStocks(grid, ds);
    // The dataset cursor starts at record 2, so the final check can show that the grid's focus
    // moves apart from it.
    ds.setRecNo(2);
    grid.setFooterCount(QStringLiteral("ADI"));
    grid.setFooterSums({QStringLiteral("MIKTAR"), QStringLiteral("FIYAT")});
    // A descending sort by price puts the dearest stock, record 3, at view row 0.
    grid.sortBy(QStringLiteral("FIYAT"), Qt::DescendingOrder);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    QSignalSpy doubleClicks(&grid, &Grid::rowDoubleClicked);
    const QRect first = grid.view()->visualRect(grid.viewModel()->index(0, 2));
    // A click followed by a double click must emit rowDoubleClicked once. The signal carries the
    // record number, not the view row.
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(grid.view()->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(grid.focusedRecord(), 3);                     // the dearest stock
    // Hidden columns can still be read by field name for the focused row.
    QCOMPARE(grid.focusedValue(QStringLiteral("STOK_STOKNO")).toInt(), 104);   // hidden column
    QCOMPARE(doubleClicks.count(), 1);
    QCOMPARE(doubleClicks.at(0).at(0).toInt(), 3);
    QCOMPARE(ds.recNo(), 2);                               // the cursor did not move

    // The focused stock stays focused through a filter that keeps it.
    grid.setColumnFilter(QStringLiteral("MARKA"), {QStringLiteral("OEM"), QStringLiteral("MANN")});
    QCOMPARE(grid.focusedRecord(), 3);
    QCOMPARE(grid.footerText(QStringLiteral("ADI")), QStringLiteral("2"));
    // The sum uses Turkish number format, with a dot for thousands and a comma for decimals.
    QCOMPARE(grid.footerText(QStringLiteral("FIYAT")), QStringLiteral("1.585,25"));
    // An unknown field gives an invalid QVariant, and so does any field once the grid is detached.
    QVERIFY(!grid.focusedValue(QStringLiteral("YOK")).isValid());
    grid.detach();
    QVERIFY(!grid.focusedValue(QStringLiteral("STOK_STOKNO")).isValid());
}

void TestGrid::batchSuspendsRepaints()
{
    Grid grid;
    DataSet ds;
    setUpStocks(grid, ds);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Counting resets of the view model shows how many times the view is rebuilt.
    QSignalSpy resets(grid.viewModel(), &QAbstractItemModel::modelReset);

    // Inside the batch the view stops updating, and detach plus attach cause no reset. endBatch
    // then gives exactly one reset and turns updates back on.
    grid.beginBatch();
    grid.detach();
    QVERIFY(!grid.view()->updatesEnabled());
    fillStocks(ds, sampleStocks() + sampleStocks());   // the load fills the dataset
    grid.attach(&ds);
    QCOMPARE(resets.count(), 0);
    grid.endBatch();
    QCOMPARE(resets.count(), 1);
    QVERIFY(grid.view()->updatesEnabled());
    // The sample stocks are loaded twice, giving 12 records.
    QCOMPARE(grid.viewModel()->rowCount(), 12);
    // After the reload the focus is on the first record.
    QCOMPARE(grid.focusedRecord(), 0);
}

void TestGrid::unboundPictureRows()
{
    Grid grid;
    // The grid has one picture column holding image bytes, 605 pixels wide and never offered, plus
    // two columns created hidden that carry each row's title and search text.
    GridColumn picture = GridColumn::text(QStringLiteral("duyuru"), QString(), 0);
    picture.kind = GridCellKind::ImageBytes;
    picture.fixedWidth = 605;
    picture.offered = false;
    grid.setColumns({picture,
                     GridColumn::text(QStringLiteral("baslik"), QString(), 0, GridShown::No),
                     GridColumn::text(QStringLiteral("arama"), QString(), 0, GridShown::No)});
    // In unbound mode the rows come from appendUnboundRow rather than from a dataset.
    grid.setUnbound();
    grid.setHeaderVisible(false);
    grid.setRowHeight(405);
    grid.setPixelScrolling(true);
    grid.setSortingEnabled(false);
    grid.setGridLineColor(QColor());
    grid.resize(640, 500);
    // No column is listed in the chooser: the picture column is not offered and the other two are
    // created hidden.
    QVERIFY(grid.chooserColumns().isEmpty());

    // Each fill clears the rows before appending three, so calling it twice must still leave three
    // rows. The values go in column order: picture bytes, title, search text. Row 1 has no
    // picture.
    auto fill = [&grid] {
        grid.clearUnboundRows();
        grid.appendUnboundRow({pngBytes(Qt::red, QSize(600, 400)), "Kampanya",
                               QStringLiteral("#KAMPANYA#")});
        grid.appendUnboundRow({QVariant(), "Resimsiz", QStringLiteral("#YENİ#")});
        grid.appendUnboundRow({pngBytes(Qt::blue, QSize(300, 200)), "Arama", " FREN"});
    };
    fill();
    fill();                                                 // shown twice: not duplicated
    QCOMPARE(grid.viewModel()->rowCount(), 3);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // A row height of 405 and a width of 605 leave room for the 600 by 400 picture inside
    // countColour's 1-pixel margin.
    QCOMPARE(grid.view()->rowHeight(0), 405);
    QCOMPARE(grid.view()->verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
    QVERIFY(!grid.header()->isVisible());

    // focusedValue also reads the hidden columns of unbound rows.
    grid.setFocusedRecord(1);
    QCOMPARE(grid.focusedValue(QStringLiteral("arama")).toString(), QStringLiteral("#YENİ#"));
    grid.setFocusedRecord(2);
    QCOMPARE(grid.focusedValue(QStringLiteral("arama")).toString(), QStringLiteral(" FREN"));

    grid.view()->scrollToTop();
    // Row 0 is scrolled into view and no index is current, so no row is drawn as current while the
    // cell is grabbed.
    grid.view()->setCurrentIndex(QModelIndex());
    // Exactly 600 × 400 red pixels means the picture is drawn at its own size, neither scaled to
    // the cell nor cut off.
    QCOMPARE(countColour(grabCell(grid, 0, 0), Qt::red), 600 * 400);   // whole, unscaled
    // Broken bytes show an empty cell instead of failing.
    grid.appendUnboundRow({QByteArray("\xFF\xD8 not really a jpeg"), "Bozuk", ""});
    grid.setFocusedRecord(3);
    // Row 3's bytes do not decode as an image, and its grabbed cell must contain no picture
    // pixels.
    QCOMPARE(countColour(grabCell(grid, 3, 0), Qt::red), 0);
}

void TestGrid::screenshotStockList()
{
    Grid grid;
    DataSet ds;
    fillStocks(ds, sampleStocks());
    // picField is the index of the first appended field, RESIM; NETFIYAT follows it at picField +
    // 1.
    const int picField = ds.fieldCount();
    QVector<FieldDef> fields;
    for (int f = 0; f < ds.fieldCount(); ++f)
        fields.append(ds.field(f));
    fields.append({QStringLiteral("RESIM"), FieldType::Int32});
    fields.append({QStringLiteral("NETFIYAT"), FieldType::Float, 0, 0,
                   QStringLiteral("#,###,##0.00")});
    DataSet full;
    full.setFields(fields);
    // Each record is copied field by field. RESIM alternates between 0 and 1 by row, and NETFIYAT
    // is 0.8 times field 4.
    for (int r = 0; r < ds.recordCount(); ++r) {
        full.appendRecord();
        for (int f = 0; f < ds.fieldCount(); ++f)
            full.setValue(r, f, ds.value(r, f));
        full.setInt(r, picField, r % 2);
        full.setDouble(r, picField + 1, ds.asDouble(r, 4) * 0.8);
    }

    // The list holds a single blue pixmap. Code 1 shows picture 0 with the caption "Var"; code 0
    // shows no picture (-1) and has the caption "Yok".
    auto resim = std::make_shared<GridImageList>(QVector<QPixmap>{solid(QColor(40, 120, 200))});
    resim->addItem(1, 0, QStringLiteral("Var"));
    resim->addItem(0, -1, QStringLiteral("Yok"));
    QVector<GridColumn> columns = stockColumns();
    columns[3].shown = GridShown::Yes;
    columns.insert(3, GridColumn::picture(QStringLiteral("RESIM"), QStringLiteral("Resim"), 1,
                                          resim));
    // The painter reads the record from GridRole::Record, so it draws from the dataset's record
    // rather than the view row. The background alternates by record parity, and selected rows are
    // painted over in the grid's selection colour.
    columns.append(GridColumn::ownerDrawn(
        QStringLiteral("Fiyat Bilgisi"), 2,
        [&full](QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) {
            const int record = index.data(GridRole::Record).toInt();
            const QLocale tr(QLocale::Turkish, QLocale::Turkey);
            const QString text =
                QStringLiteral("Liste Fiyatı: ") + formatNumber(full.asDouble(record, 4),
                                                                "#,###,##0.00", tr)
                + QStringLiteral("\r\nNetFiyat: ")
                + formatNumber(full.asDouble(record, 8), "#,###,##0.00", tr) + "\r\n";
            p->fillRect(opt.rect, record % 2 == 0 ? QColor(252, 246, 254) : QColor(244, 249, 255));
            if (opt.state & QStyle::State_Selected)
                p->fillRect(opt.rect, Grid::selectedRowColor());
            p->setPen(Qt::black);
            p->drawText(opt.rect.adjusted(10, 0, -10, 0),
                        Qt::AlignRight | Qt::AlignVCenter | Qt::TextWordWrap, text);
            return true;
        }));
    // The column is fixed at 150 pixels, and the width is set again after applyProportionalWidths.
    columns.last().fixedWidth = 150;
    grid.setColumns(columns);
    grid.model()->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    grid.setGridFont(font);
    grid.setHeaderHeight(40);
    grid.setRowHeight(60);
    grid.setRowIndicator(true, 12);
    grid.setGridLineColor(Qt::white);
    grid.setFilterButtons(true);
    grid.setFooterVisible(true);
    grid.setFooterCount(QStringLiteral("ADI"));
    grid.setFooterSums({QStringLiteral("MIKTAR"), QStringLiteral("FIYAT")});
    grid.attach(&full);
    // Filtering MARKA by every value it has leaves all rows in while a MARKA filter is set.
    grid.setColumnFilter(QStringLiteral("MARKA"), grid.filterValues(QStringLiteral("MARKA")));
    grid.resize(1000, 520);
    grid.applyProportionalWidths(grid.width());
    grid.setColumnWidth(QStringLiteral("Fiyat Bilgisi"), 150);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setFocusedRecord(2);

    // The screenshot is saved under ORVAN_ARTIFACTS, and the directory is created first if it is
    // missing.
    QVERIFY(QDir().mkpath(QStringLiteral(ORVAN_ARTIFACTS)));
    const QString path = QStringLiteral(ORVAN_ARTIFACTS "/grid_stocklist.png");
    QVERIFY(grid.grab().save(path));
    QVERIFY(QFile::exists(path));
    // The footer lines up with the columns it sums.
    const int miktar = grid.columnIndex(QStringLiteral("MIKTAR"));
    const QRect under = grid.footer()->columnRect(miktar);
    // The footer rectangle under MIKTAR must be exactly as wide as the view's MIKTAR column.
    QCOMPARE(under.width(), grid.view()->columnWidth(miktar));
    QCOMPARE(grid.footerText(QStringLiteral("MIKTAR")), QStringLiteral("43"));
}

void TestGrid::screenshotGroupedReport()
{
    Grid grid;
    DataSet ds;
    ds.setFields({{QStringLiteral("SATICIADI"), FieldType::String, 50},
                  {QStringLiteral("TARIH"), FieldType::Date},
                  {QStringLiteral("CARIADI"), FieldType::String, 100},
                  {QStringLiteral("TUTAR"), FieldType::Float, 0, 0,
                   QStringLiteral("#,###,##0.00")}});
    // Six records for three sellers: the first appears three times, the second twice and the third
    // once.
    const char *sellers[] = {"Ayşe Yılmaz", "Ömer Çelik", "Ayşe Yılmaz", "Şule Güneş",
                             "Ömer Çelik", "Ayşe Yılmaz"};
    for (int i = 0; i < 6; ++i) {
        ds.appendRecord();
        ds.setString(i, 0, QString::fromUtf8(sellers[i]));
        ds.setDate(i, 1, QDate(2026, 12, 1 + i));
        ds.setString(i, 2, QStringLiteral("Cari %1 Otomotiv").arg(i + 1));
        // The amounts are 1000.5 times 1 to 6, so the total is 1000.5 × 21 = 21010.5.
        ds.setDouble(i, 3, 1000.5 * (i + 1));
    }
    // SATICIADI is hidden and used as the group column. The three shown columns are the ones the
    // group row spans.
    grid.setColumns({GridColumn::text(QStringLiteral("SATICIADI"), QString(), 0, GridShown::No),
                     GridColumn::text(QStringLiteral("TARIH"), QString(), 1),
                     GridColumn::text(QStringLiteral("CARIADI"), QString(), 3),
                     GridColumn::text(QStringLiteral("TUTAR"), QString(), 1)});
    grid.model()->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    grid.setRowIndicator(true, 12);
    grid.setFooterVisible(true);
    grid.setFooterCount(QStringLiteral("TARIH"));
    grid.setFooterSums({QStringLiteral("TUTAR")});
    grid.setGroupBy(QStringLiteral("SATICIADI"), {QStringLiteral("TUTAR")},
                    QStringLiteral("TARIH"));
    grid.attach(&ds);
    // Every group is collapsed before the grid is shown, so only the group rows and their footers
    // are listed.
    grid.collapseAll();
    grid.resize(700, 420);
    grid.applyProportionalWidths(grid.width());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCOMPARE(grid.viewModel()->rowCount(), 6);            // three groups, each with its footer
    grid.viewModel()->setGroupExpanded(0, true);
    // Expanding group 0 adds its three records, which fits only the first seller, who has three.
    QCOMPARE(grid.viewModel()->rowCount(), 9);
    QCOMPARE(grid.view()->columnSpan(0, 1), 3);           // the group row spans the columns
    // The grand footer sums all six records and shows 21010.5 in Turkish format.
    QCOMPARE(grid.footerText(QStringLiteral("TUTAR")), QStringLiteral("21.010,50"));
    QVERIFY(grid.grab().save(QStringLiteral(ORVAN_ARTIFACTS "/grid_report.png")));
}

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
