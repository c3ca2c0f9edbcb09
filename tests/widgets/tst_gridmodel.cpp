// The grid's models without a window: binding to a dataset, filters, sorting,
// grouping, footer figures and the proportional width rule.

#include "gridfixture.h"

#include "widgets/gridmodel.h"
#include "widgets/gridviewmodel.h"
#include "widgets/gridwidths.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace orvan;
using namespace gridfixture;

// Qt Test fixture: each private slot runs as one test case in declaration order, and a slot ending
// in _data fills the table that the slot of the same name without the suffix reads with QFETCH.
class TestGridModel : public QObject
{
    Q_OBJECT

private slots:
    void modelTesterThroughLoadsAndReloads();
    void displayAlignmentAndNulls();
    void proportionalWidths_data();
    void proportionalWidths();
    void footerSumsAndCountFollowFilters();
    void pictureColumnFiltersByDescription();
    void filterOnTwoColumns();
    void sortingIsTypedStableAndReversible();
    void groupingWithFootersAndCollapse();
    void batchDefersChangesToOneReset();

private:
    // Numbers in this locale group thousands with a dot and separate decimals with a comma, as in
    // "1.234,50", and text sorts by Turkish letter order; tests that check formatted text or name
    // order set it before attaching.
    static QLocale turkish() { return QLocale(QLocale::Turkish, QLocale::Turkey); }
};

// Both the source model and the view model are watched by QAbstractItemModelTester, so every
// signal sent while columns change, data is attached or reattached, rows are sorted, filtered,
// grouped, collapsed and expanded, and the result goes empty is checked for consistency, and any
// breach fails the test through QtTest.
void TestGridModel::modelTesterThroughLoadsAndReloads()
{
    GridModel model;
    GridViewModel view(&model);
    QAbstractItemModelTester t1(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester t2(&view, QAbstractItemModelTester::FailureReportingMode::QtTest);

    model.setColumns(stockColumns());
    DataSet first;
    fillStocks(first, sampleStocks());
    model.attach(&first);
    QCOMPARE(view.rowCount(), 6);
    view.sort(2, Qt::DescendingOrder);
    // Column 1 shows descriptions, so the filter takes description texts; two values match any of
    // them, leaving 3 of the 6 rows.
    view.setColumnFilter(1, {QStringLiteral("Var"), QStringLiteral("Yolda")});
    QCOMPARE(view.rowCount(), 3);
    view.setFooterSummaries({{5, GridSummary::Sum}, {2, GridSummary::Count}});
    // Grouping by column 3 with a sum on column 4; collapsing and expanding then removes and
    // inserts rows under the testers' eyes, and a column of -1 removes the grouping again.
    view.setGroupBy(3, {{4, GridSummary::Sum}});
    view.collapseAll();
    view.expandAll();
    view.setGroupBy(-1, {});
    view.clearFilters();

    // Reload with other columns and another dataset, then an empty result.
    DataSet second;
    second.setFields({{QStringLiteral("KOD"), FieldType::String},
                      {QStringLiteral("TARIH"), FieldType::Date}});
    second.appendRecord();
    second.setString(0, 0, QStringLiteral("A"));
    // Detaching, swapping columns and attaching are done inside one batch, so the views pass from
    // the old layout to the new one in a single change and never see the columns without their
    // data.
    model.beginBatch();
    model.detach();
    // The columns come in the reverse order of the fields, so view column 0 is TARIH, which was
    // never set and shows an empty text, and column 1 is KOD with "A".
    model.setColumns({GridColumn::text(QStringLiteral("TARIH"), QString(), 1),
                      GridColumn::text(QStringLiteral("KOD"), QString(), 1)});
    model.attach(&second);
    model.endBatch();
    QCOMPARE(view.rowCount(), 1);
    QCOMPARE(view.index(0, 0).data().toString(), QString());
    QCOMPARE(view.index(0, 1).data().toString(), QStringLiteral("A"));
    view.sort(0);

    DataSet empty;
    // The dataset gets only the KOD field and no records, so the TARIH column now has no field
    // behind it; sorting, filtering and asking for distinct values must all cope with zero rows.
    empty.setFields(second.field(0).name.isEmpty() ? QVector<FieldDef>()
                                                   : QVector<FieldDef>{second.field(0)});
    model.attach(&empty);
    QCOMPARE(view.rowCount(), 0);
    view.sort(1, Qt::DescendingOrder);
    view.setColumnFilter(1, {QStringLiteral("x")});
    QCOMPARE(view.distinctValues(1), QStringList());
    // After detach the model has no data, so it reports zero rows.
    model.detach();
    QCOMPARE(model.rowCount(), 0);
}

void TestGridModel::displayAlignmentAndNulls()
{
    GridModel model;
    model.setLocale(turkish());
    model.setColumns(stockColumns());
    DataSet ds;
    fillStocks(ds, sampleStocks());
    // Field 4 of record 1 is made null; the check two lines down shows it under grid column 6 as
    // an empty text, not as zero.
    ds.setNull(1, 4);
    model.attach(&ds);

    QCOMPARE(model.index(0, 6).data().toString(), QStringLiteral("1.234,50"));
    QCOMPARE(model.index(1, 6).data().toString(), QString());
    // Numeric columns align right and text columns left, both centred vertically.
    const auto numeric = model.index(0, 6).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    QCOMPARE(numeric, Qt::AlignRight | Qt::AlignVCenter);
    const auto text = model.index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    QCOMPARE(text, Qt::AlignLeft | Qt::AlignVCenter);
    QCOMPARE(model.index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model.index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // Column 4 has no caption, so its header falls back to the field name; column 2 shows its
    // caption.
    QCOMPARE(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("STOK_STOKNO"));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Açıklama"));
    // A column whose field the result does not carry shows empty cells.
    QVector<GridColumn> cols = stockColumns();
    cols.append(GridColumn::text(QStringLiteral("YOKALAN"), QStringLiteral("Yok"), 1));
    model.setColumns(cols);
    // A column bound to a field the dataset lacks shows an empty text, and its raw value is an
    // invalid QVariant rather than an empty string.
    QCOMPARE(model.index(0, 7).data().toString(), QString());
    QVERIFY(!model.index(0, 7).data(GridRole::Value).isValid());
}

// Every row agrees with this rule: unit = (width − 30) / sum of the weights of visible columns,
// truncated; each visible weighted column gets weight × unit, and −1 means the width is left as it
// is. For example, weights 1, 2, 3 at 1230 give (1230 − 30) / 6 = 200, hence 200, 400, 600.
void TestGridModel::proportionalWidths_data()
{
    QTest::addColumn<QVector<int>>("weights");
    QTest::addColumn<QVector<bool>>("visible");
    QTest::addColumn<int>("width");
    QTest::addColumn<QVector<int>>("expected");

    QTest::newRow("all visible") << QVector<int>{1, 2, 3} << QVector<bool>{true, true, true}
                                 << 1230 << QVector<int>{200, 400, 600};
    // (1000 − 30) / 3 = 323.33 truncates to 323, so weight 2 gets 646, not 647.
    QTest::newRow("truncates the unit")
        << QVector<int>{1, 2} << QVector<bool>{true, true} << 1000 << QVector<int>{323, 646};
    // Only weights 1 and 3 count: (830 − 30) / 4 = 200; hidden columns get −1.
    QTest::newRow("hidden columns do not count")
        << QVector<int>{1, 2, 3, 2} << QVector<bool>{true, false, true, false} << 830
        << QVector<int>{200, -1, 600, -1};
    // Weight 0 neither counts nor gets a width: (430 − 30) / 4 = 100, so each weight-2 column gets
    // 200.
    QTest::newRow("weight 0 keeps its width")
        << QVector<int>{0, 2, 2} << QVector<bool>{true, true, true} << 430
        << QVector<int>{-1, 200, 200};
    // The weights sum to 19: (1600 − 30) / 19 = 82.6 truncates to 82, giving 82, 164 and 246.
    QTest::newRow("stock list wide layout")
        << QVector<int>{1, 2, 2, 2, 3, 1, 2, 2, 2, 2}
        << QVector<bool>{true, true, true, true, true, true, true, true, true, true} << 1600
        << QVector<int>{82, 164, 164, 164, 246, 82, 164, 164, 164, 164};
    // With no visible weighted column there is nothing to divide by, so every entry is −1.
    QTest::newRow("nothing weighted visible")
        << QVector<int>{1, 2} << QVector<bool>{false, false} << 800 << QVector<int>{-1, -1};
    // When the width is below the margin, the unit clamps to 0 instead of going negative.
    QTest::newRow("narrower than the margin")
        << QVector<int>{1, 1} << QVector<bool>{true, true} << 20 << QVector<int>{0, 0};
}

void TestGridModel::proportionalWidths()
{
    QFETCH(QVector<int>, weights);
    QFETCH(QVector<bool>, visible);
    QFETCH(int, width);
    QFETCH(QVector<int>, expected);
    // The orvan:: prefix is needed because this member slot shares the function's name and would
    // otherwise hide it.
    QCOMPARE(orvan::proportionalWidths(weights, visible, width), expected);
}

void TestGridModel::footerSumsAndCountFollowFilters()
{
    GridModel model;
    model.setLocale(turkish());
    model.setColumns(stockColumns());
    DataSet ds;
    fillStocks(ds, sampleStocks());
    model.attach(&ds);
    GridViewModel view(&model);
    // Column 2 counts rows and columns 5 and 6 are summed; column 3 has no summary, so its footer
    // text is empty.
    view.setFooterSummaries({{2, GridSummary::Count}, {5, GridSummary::Sum},
                             {6, GridSummary::Sum}});

    QCOMPARE(view.footerText(2), QStringLiteral("6"));
    QCOMPARE(view.footerText(5), QStringLiteral("43"));
    // A sum is formatted like its column, with the locale's grouping and two decimals.
    QCOMPARE(view.footerText(6), QStringLiteral("3.312,50"));   // formatted like the column
    QCOMPARE(view.footerText(3), QString());

    // Filtering to BOSCH leaves two records, and every footer figure is computed over those rows
    // only.
    view.setColumnFilter(3, {QStringLiteral("BOSCH")});
    QCOMPARE(view.footerText(2), QStringLiteral("2"));
    QCOMPARE(view.footerText(5), QStringLiteral("22"));
    QCOMPARE(view.footerText(6), QStringLiteral("1.247,25"));

    // Values changed in place (a selection flag, a quantity) renew the figures.
    ds.setInt(4, 5, 30);
    // The dataset was changed directly, so refresh is called before the figures are read; the
    // BOSCH sum of column 5 rises by 10, from 22 to 32.
    model.refresh();
    QCOMPARE(view.footerText(5), QStringLiteral("32"));
}

void TestGridModel::pictureColumnFiltersByDescription()
{
    GridModel model;
    model.setColumns(stockColumns());
    DataSet ds;
    fillStocks(ds, sampleStocks());
    model.attach(&ds);
    GridViewModel view(&model);

    // Distinct descriptions in code order; the unknown code 9 has none.
    QCOMPARE(view.distinctValues(1),
             (QStringList{QStringLiteral("Yok"), QStringLiteral("Var"),
                          QStringLiteral("Telefon Açınız"), QStringLiteral("Yolda"), QString()}));
    // Record 3 has the unknown code, so it shows no text and no image, while a known code gives
    // both.
    QCOMPARE(model.index(3, 1).data().toString(), QString());
    QVERIFY(!model.index(3, 1).data(Qt::DecorationRole).isValid());
    QVERIFY(model.index(0, 1).data(Qt::DecorationRole).isValid());
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("Var"));

    // The filter matches on the description; recordAt maps view rows back to dataset records, here
    // records 0 and 4.
    view.setColumnFilter(1, {QStringLiteral("Var")});
    QCOMPARE(view.rowCount(), 2);
    QCOMPARE(view.recordAt(0), 0);
    QCOMPARE(view.recordAt(1), 4);
}

void TestGridModel::filterOnTwoColumns()
{
    GridModel model;
    model.setColumns(stockColumns());
    DataSet ds;
    fillStocks(ds, sampleStocks());
    model.attach(&ds);
    GridViewModel view(&model);

    // Filters on different columns combine: the brand filter leaves 3 rows, and adding the
    // description filter leaves the 2 that pass both.
    view.setColumnFilter(3, {QStringLiteral("BOSCH"), QStringLiteral("OSRAM")});
    QCOMPARE(view.rowCount(), 3);
    view.setColumnFilter(1, {QStringLiteral("Var")});
    QCOMPARE(view.rowCount(), 2);
    // The list of a filtered column offers what the other filters leave.
    QCOMPARE(view.distinctValues(3), (QStringList{QStringLiteral("BOSCH")}));
    QCOMPARE(view.distinctValues(1), (QStringList{QStringLiteral("Var"),
                                                  QStringLiteral("Telefon Açınız")}));
    // An empty value list removes that column's filter, so only the description filter remains and
    // the count stays at 2.
    view.setColumnFilter(3, {});
    QCOMPARE(view.rowCount(), 2);
    view.clearFilters();
    QCOMPARE(view.rowCount(), 6);
    QVERIFY(!view.hasAnyFilter());
}

void TestGridModel::sortingIsTypedStableAndReversible()
{
    GridModel model;
    model.setLocale(turkish());
    model.setColumns(stockColumns());
    DataSet ds;
    fillStocks(ds, sampleStocks());
    ds.setNull(2, 4);
    model.attach(&ds);
    GridViewModel view(&model);
    // Collects the dataset record index behind each view row, in view order.
    auto order = [&view] {
        QVector<int> records;
        for (int r = 0; r < view.rowCount(); ++r)
            records.append(view.recordAt(r));
        return records;
    };

    // Record 2's column 6 value is null, so it sorts first ascending and last descending.
    view.sort(6);                      // numbers as numbers, null first
    QCOMPARE(order(), (QVector<int>{2, 4, 5, 1, 0, 3}));
    view.sort(6, Qt::DescendingOrder);
    QCOMPARE(order(), (QVector<int>{3, 0, 1, 5, 4, 2}));
    // Records 0 and 4 share a brand and keep their dataset order.
    view.sort(3);                      // equal brands keep the dataset's order
    QCOMPARE(order(), (QVector<int>{0, 4, 2, 1, 3, 5}));
    view.sort(2);                      // Turkish order: Ç after C, İ after I, Ş after S
    QCOMPARE(order(), (QVector<int>{3, 5, 0, 4, 2, 1}));
    // Column −1 drops sorting and returns the dataset order.
    view.sort(-1);
    QCOMPARE(order(), (QVector<int>{0, 1, 2, 3, 4, 5}));
}

void TestGridModel::groupingWithFootersAndCollapse()
{
    GridModel model;
    model.setLocale(turkish());
    model.setColumns(stockColumns());
    DataSet ds;
    fillStocks(ds, sampleStocks());
    model.attach(&ds);
    GridViewModel view(&model);
    QAbstractItemModelTester tester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Group footers and the grand footer use the same summaries: sum of column 6 and count of
    // column 2.
    view.setGroupBy(3, {{6, GridSummary::Sum}, {2, GridSummary::Count}});
    view.setFooterSummaries({{6, GridSummary::Sum}, {2, GridSummary::Count}});

    QCOMPARE(view.groupCount(), 5);    // BOSCH, CASTROL, MANN, OEM, OSRAM
    QCOMPARE(view.groupText(0), QStringLiteral("BOSCH"));
    // 5 groups, each with a header row and a footer row, plus the 6 records: 16 rows.
    QCOMPARE(view.rowCount(), 5 * 2 + 6);
    QCOMPARE(view.rowKind(0), GridRowKind::GroupHeader);
    // A header row shows the grouped column's caption and the group's value.
    QCOMPARE(view.index(0, 0).data().toString(), QStringLiteral("Marka: BOSCH"));
    QCOMPARE(view.recordAt(1), 0);
    QCOMPARE(view.recordAt(2), 4);
    QCOMPARE(view.rowKind(3), GridRowKind::GroupFooter);
    QCOMPARE(view.index(3, 6).data().toString(), QStringLiteral("1.247,25"));
    QCOMPARE(view.index(3, 2).data().toString(), QStringLiteral("2"));
    QCOMPARE(view.footerText(6), QStringLiteral("3.312,50"));

    // Collapsed groups keep their footers.
    view.collapseAll();
    // Collapsed, each group keeps its header and footer, so 5 × 2 = 10 rows remain.
    QCOMPARE(view.rowCount(), 10);
    for (int g = 0; g < 5; ++g) {
        QCOMPARE(view.rowKind(2 * g), GridRowKind::GroupHeader);
        QCOMPARE(view.rowKind(2 * g + 1), GridRowKind::GroupFooter);
    }
    QCOMPARE(view.index(1, 6).data().toString(), QStringLiteral("1.247,25"));
    // Expanding CASTROL puts its single record at row 3, after BOSCH's header and footer and its
    // own header.
    view.setGroupExpanded(1, true);
    QCOMPARE(view.rowCount(), 11);
    QCOMPARE(view.recordAt(3), 2);
    // Sorting works inside the groups; the groups stay in ascending order.
    view.expandAll();
    // In the ascending order above record 4 came before record 0, so sorting descending within
    // BOSCH puts 0 first.
    view.sort(6, Qt::DescendingOrder);
    QCOMPARE(view.recordAt(1), 0);
    QCOMPARE(view.recordAt(2), 4);
    // An export sees every group expanded, whatever the screen shows.
    view.collapseAll();
    // expandedEntries lists every row as if all groups were open, so it gives 16 even while all
    // are collapsed.
    const auto entries = view.expandedEntries();
    QCOMPARE(entries.size(), 16);
}

void TestGridModel::batchDefersChangesToOneReset()
{
    GridModel model;
    model.setColumns(stockColumns());
    DataSet ds;
    fillStocks(ds, sampleStocks());
    model.attach(&ds);
    // Counts modelReset signals sent from here on.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    model.beginBatch();
    model.detach();
    model.attach(&ds);
    // Replaces the data with 12 records while batched; the model keeps reporting the old 6 rows
    // and sends no reset until endBatch, which sends exactly one.
    fillStocks(ds, sampleStocks() + sampleStocks());
    QCOMPARE(model.rowCount(), 6);     // the views see the old rows until the end
    QCOMPARE(resets.count(), 0);
    model.endBatch();
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model.rowCount(), 12);
}

// QTEST_MAIN builds main with the application object, and the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestGridModel)
#include "tst_gridmodel.moc"
