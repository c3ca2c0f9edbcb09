// The grid for keyboard and screen-reader users: Enter and Space on rows, the
// focused row kept across a reload, the table a screen reader sees (shown
// columns only, by caption, with the row menu as actions), and column widths
// that never cut an amount.

#include "gridfixture.h"
#include "../support/typetext.h"

#include "widgets/grid.h"
#include "widgets/gridtableview.h"
#include "widgets/gridwidths.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

// Registers ColumnFit as a meta-type so QTest data columns can hold QVector<ColumnFit>.
Q_DECLARE_METATYPE(orvan::ColumnFit)

using namespace orvan;
using namespace gridfixture;

namespace {

// A parent that records the keys its grid did not take.
class Kap : public QWidget
{
public:
    // Key codes in the order they arrived.
    QList<int> keys;

protected:
    // Only keys that the grid left unaccepted travel up to this parent and get recorded.
    void keyPressEvent(QKeyEvent *event) override { keys.append(event->key()); }
};

// Like setUpStocks, but the rows can be passed in and STOK_STOKNO is the key field.
// focusedRowKeptAcrossReload expects the focused stock to be found again by that field's value.
void setUp(Grid &grid, DataSet &ds, const QVector<StockRow> &rows = sampleStocks())
{
    fillStocks(ds, rows);
    grid.setColumns(stockColumns());
    grid.model()->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    grid.setKeyField(QStringLiteral("STOK_STOKNO"));
    grid.resize(900, 300);
    grid.attach(&ds);
}

// Reads each column's caption through the header cells of row 0's cells. A missing cell or header
// gives "?", which then shows up in the comparison.
QStringList headerNames(QAccessibleTableInterface *table)
{
    QStringList names;
    for (int c = 0; c < table->columnCount(); ++c) {
        QAccessibleInterface *cell = table->cellAt(0, c);
        const QList<QAccessibleInterface *> headers =
            cell ? cell->tableCellInterface()->columnHeaderCells() : QList<QAccessibleInterface *>();
        names.append(headers.isEmpty() ? QStringLiteral("?")
                                       : headers.first()->text(QAccessible::Name));
    }
    return names;
}

} // namespace

class TestGridAccess : public QObject
{
    Q_OBJECT

private slots:
    void enterAndSpaceOnRows();
    void focusedRowKeptAcrossReload_data();
    void focusedRowKeptAcrossReload();
    void screenReaderSeesShownColumnsByCaption();
    void rowMenuIsOnTheTable();
    void fitColumnWidths_data();
    void fitColumnWidths();
    void amountColumnNeverCut();
};

void TestGridAccess::enterAndSpaceOnRows()
{
    Kap kap;
    // The grid sits in a layout inside Kap, so any key it does not take ends up in kap.keys.
    auto *duzen = new QVBoxLayout(&kap);
    Grid *grid = new Grid(&kap);
    duzen->addWidget(grid);
    DataSet ds;
    setUp(*grid, ds);
    kap.show();
    QVERIFY(QTest::qWaitForWindowExposed(&kap));
    QSignalSpy entered(grid, &Grid::rowDoubleClicked);
    QSignalSpy spaced(grid, &Grid::rowSpacePressed);
    QVERIFY(grid->setFocusedRecord(2));
    grid->view()->setFocus();

    // Enter does what a double click does, and no default button behind the
    // grid gets it.
    QTest::keyClick(grid->view(), Qt::Key_Return);
    // Keypad Enter arrives with KeypadModifier, which must not count as a modifier that keeps the
    // key from the row.
    QTest::keyClick(grid->view(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(entered.size(), 2);
    QCOMPARE(entered.at(0).at(0).toInt(), 2);
    // Both Enter keys were taken by the grid and none reached the parent.
    QVERIFY(kap.keys.isEmpty());
    // With a modifier it is not the row's.
    QTest::keyClick(grid->view(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(entered.size(), 2);

    QTest::keyClick(grid->view(), Qt::Key_Space);
    QCOMPARE(spaced.size(), 1);
    QCOMPARE(spaced.at(0).at(0).toInt(), 2);

    // Inside an incremental search a space belongs to the searched text.
    grid->view()->setCurrentIndex(grid->viewModel()->index(0, grid->columnIndex("ADI")));
    orvan::test::typeText(grid->view(), QStringLiteral("far"));
    QCOMPARE(grid->focusedRecord(), 5);
    // While a search is running, the space is added to the search text and rowSpacePressed is not
    // emitted.
    QTest::keyClick(grid->view(), Qt::Key_Space, Qt::NoModifier);
    QCOMPARE(spaced.size(), 1);
    QCOMPARE(grid->view()->searchText(), QStringLiteral("far "));
}

void TestGridAccess::focusedRowKeptAcrossReload_data()
{
    QTest::addColumn<QVector<int>>("yeniSira");   // stock numbers of the new rows
    QTest::addColumn<int>("beklenen");            // focused stock number after it

    QTest::newRow("same rows") << QVector<int>{101, 102, 103, 104, 105, 106} << 104;
    QTest::newRow("moved and others gone") << QVector<int>{106, 104, 101} << 104;
    // With 104 gone, the focus falls on the first remaining row, 105.
    QTest::newRow("gone: first row") << QVector<int>{105, 106} << 105;
}

void TestGridAccess::focusedRowKeptAcrossReload()
{
    QFETCH(QVector<int>, yeniSira);
    QFETCH(int, beklenen);
    Grid grid;
    DataSet ds;
    setUp(grid, ds);
    // The tester checks the view model's structure and signals throughout the reload, and any
    // failure is reported as a test failure.
    QAbstractItemModelTester tester(grid.viewModel(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid.show();
    QVERIFY(grid.setFocusedRecord(3));   // 104

    QVector<StockRow> rows;
    // Builds the new rows in the order yeniSira gives, skipping stocks that are not listed.
    for (int no : yeniSira) {
        for (const StockRow &r : sampleStocks()) {
            if (r.stokNo == no)
                rows.append(r);
        }
    }
    // Both ways a page loads: in place inside a batch, and detached and attached.
    DataSet yeni;
    fillStocks(yeni, rows);
    grid.beginBatch();
    // The dataset is replaced in place between beginBatch and endBatch.
    ds = yeni;
    grid.endBatch();
    QCOMPARE(grid.focusedValue("STOK_STOKNO").toInt(), beklenen);

    // Focusing the last row and then detaching and attaching must keep that stock focused and its
    // row within the viewport.
    QVERIFY(grid.setFocusedRecord(ds.recordCount() - 1));
    const int sonra = grid.focusedValue("STOK_STOKNO").toInt();
    grid.detach();
    grid.attach(&ds);
    QCOMPARE(grid.focusedValue("STOK_STOKNO").toInt(), sonra);
    const QRect satir = grid.view()->visualRect(grid.view()->currentIndex());
    QVERIFY(grid.view()->viewport()->rect().intersects(satir));
}

void TestGridAccess::screenReaderSeesShownColumnsByCaption()
{
    Grid grid;
    DataSet ds;
    setUp(grid, ds);
    grid.view()->setAccessibleName(QStringLiteral("Stok Listesi"));
    grid.show();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grid.view());
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Table);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Stok Listesi"));
    QAccessibleTableInterface *table = iface->tableInterface();
    QVERIFY(table);

    // "Marka" waits in the chooser and the stock number is never shown.
    QCOMPARE(table->rowCount(), 6);
    QCOMPARE(headerNames(table),
             (QStringList{"Seç", "Durum", "Açıklama", "Miktar", "Liste Fiyatı"}));
    // Five shown columns, times the header row plus six data rows, gives 35 children.
    QCOMPARE(iface->childCount(), 7 * 5);   // the header row and six rows
    QAccessibleInterface *cell = table->cellAt(0, 2);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("FREN BALATASI ÖN"));
    // Header cells come first in child order, so cell (0, 2) is child 5 + 2.
    QCOMPARE(iface->indexOfChild(cell), 5 + 2);
    QCOMPARE(cell->tableCellInterface()->columnIndex(), 2);
    // A picture cell says what it shows; a tick says whether it is ticked.
    QCOMPARE(table->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("Var"));
    QVERIFY(table->cellAt(0, 0)->state().checked);
    QVERIFY(!table->cellAt(1, 0)->state().checked);

    // A column shown or hidden later changes the table at once.
    grid.setColumnVisible("MARKA", true);
    grid.setColumnVisible("DURUM", false);
    QCOMPARE(headerNames(table), (QStringList{"Seç", "Açıklama", "Marka", "Miktar",
                                              "Liste Fiyatı"}));
    // After the change, column 2 is Marka, and record 1's brand is MANN.
    QCOMPARE(table->cellAt(1, 2)->text(QAccessible::Name), QStringLiteral("MANN"));
    // Cells beyond the last row or the last column do not exist.
    QVERIFY(!table->cellAt(6, 0));
    QVERIFY(!table->cellAt(0, 5));
}

void TestGridAccess::rowMenuIsOnTheTable()
{
    Grid grid;
    DataSet ds;
    setUp(grid, ds);
    QMenu menu;
    QAction *incele = menu.addAction(QStringLiteral("Hareket &İncele"));
    menu.addSeparator();
    QAction *gizli = menu.addAction(QStringLiteral("Gizli"));
    gizli->setVisible(false);
    grid.setContextMenu(&menu);
    QSignalSpy tetik(incele, &QAction::triggered);

    QAccessibleActionInterface *eylemler =
        QAccessible::queryAccessibleInterface(grid.view())->actionInterface();
    QVERIFY(eylemler);
    // The action's name drops the "&" mnemonic marker, and the invisible action is not listed.
    QVERIFY(eylemler->actionNames().contains(QStringLiteral("Hareket İncele")));
    QVERIFY(!eylemler->actionNames().contains(QStringLiteral("Gizli")));
    eylemler->doAction(QStringLiteral("Hareket İncele"));
    QCOMPARE(tetik.size(), 1);
}

void TestGridAccess::fitColumnWidths_data()
{
    QTest::addColumn<QVector<ColumnFit>>("kolonlar");
    QTest::addColumn<int>("genislik");
    QTest::addColumn<QVector<int>>("beklenen");

    // Builds a descriptive column from a width, a weight and a least width, which defaults to 40.
    auto aciklama = [](int w, int weight, int least = 40) {
        ColumnFit f;
        f.width = w;
        f.weight = weight;
        f.least = least;
        f.descriptive = true;
        return f;
    };
    // Builds an amount column from its width and the width its content needs.
    auto tutar = [](int w, int content) {
        ColumnFit f;
        f.width = w;
        f.content = content;
        f.amount = true;
        return f;
    };
    ColumnFit gizli;
    gizli.visible = false;
    ColumnFit resim;
    resim.width = 30;

    QTest::newRow("amount widened, descriptions give in proportion")
        << QVector<ColumnFit>{aciklama(300, 3), tutar(60, 120), aciklama(100, 1), resim}
        << 490 << QVector<int>{252, 120, 88, 30};
    QTest::newRow("free width by weight, hidden skipped")
        << QVector<ColumnFit>{aciklama(100, 1), gizli, aciklama(100, 3), tutar(80, 80)}
        << 680 << QVector<int>{200, -1, 400, 80};
    QTest::newRow("free width equally without weights")
        << QVector<ColumnFit>{aciklama(100, 0), aciklama(50, 0), tutar(90, 70)}
        << 441 << QVector<int>{200, 151, 90};
    QTest::newRow("descriptions stop at their least width")
        << QVector<ColumnFit>{aciklama(100, 1, 80), tutar(50, 300)}
        << 200 << QVector<int>{80, 300};
    QTest::newRow("nothing descriptive: widths stay")
        << QVector<ColumnFit>{resim, tutar(50, 70)} << 1000 << QVector<int>{30, 70};
}

void TestGridAccess::fitColumnWidths()
{
    QFETCH(QVector<ColumnFit>, kolonlar);
    QFETCH(int, genislik);
    QFETCH(QVector<int>, beklenen);
    QCOMPARE(orvan::fitColumnWidths(kolonlar, genislik), beklenen);
}

void TestGridAccess::amountColumnNeverCut()
{
    // A large price in a narrow grid: the weights alone would cut it.
    QVector<StockRow> rows = sampleStocks();
    // A price far longer than the sample ones, put in record 2.
    rows[2].fiyat = 48489123.75;
    Grid grid;
    DataSet ds;
    setUp(grid, ds, rows);
    grid.resize(520, 300);
    grid.show();
    grid.applyProportionalWidths(520);
    const int fiyat = grid.columnIndex("FIYAT");
    // The price column is at least as wide as its content, and all visible columns together fit in
    // 520 less 30.
    QVERIFY(grid.view()->columnWidth(fiyat) >= grid.view()->contentWidth(fiyat));
    int toplam = 0;
    for (int c : grid.visibleColumnsInViewOrder())
        toplam += grid.view()->columnWidth(c);
    QVERIFY2(toplam <= 520 - 30, qPrintable(QString::number(toplam)));

    // Without weights, what the contents leave goes to the descriptions.
    QVector<GridColumn> columns = stockColumns();
    // Every weight is 0, so there is nothing to share width by.
    for (GridColumn &c : columns)
        c.weight = 0;
    grid.setColumns(columns);
    grid.resize(1200, 300);
    grid.bestFit();
    const int aciklama = grid.columnIndex("ADI");
    // Best fit gives the description more than its content needs, and the visible columns fill the
    // viewport exactly.
    QVERIFY(grid.view()->columnWidth(aciklama) > grid.view()->contentWidth(aciklama));
    toplam = 0;
    for (int c : grid.visibleColumnsInViewOrder())
        toplam += grid.view()->columnWidth(c);
    QCOMPARE(toplam, grid.view()->viewport()->width());
}

QTEST_MAIN(TestGridAccess)
#include "tst_gridaccess.moc"
