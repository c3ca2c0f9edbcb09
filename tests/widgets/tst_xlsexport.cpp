// The spreadsheet export: the "xls" file name rule, the save flow, and the
// written workbooks read back with a real reader (python3-xlrd).

#include "gridfixture.h"

#include "widgets/grid.h"
#include "widgets/gridexport.h"
#include "widgets/xlswriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvan;

namespace {

// Reads every cell of the first sheet: [type, value, number format] per cell,
// where type is xlrd's cell type (0 empty, 1 text, 2 number, 3 date) and a date
// comes back as [y, m, d, h, mi, s].
const char *readerScript = R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(0)
rows = []
for r in range(sheet.nrows):
    row = []
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
        value = cell.value
        if cell.ctype == xlrd.XL_CELL_DATE:
            value = list(xlrd.xldate_as_tuple(value, book.datemode))
        row.append([cell.ctype, value, fmt])
    rows.append(row)
print(json.dumps({"sheets": book.nsheets, "name": sheet.name, "rows": rows}))
)";

// Runs the reader script with the workbook path as its argument and parses the JSON it prints. If
// the process is not done within 60 seconds or exits nonzero, stderr is logged and an empty object
// is returned, so the lookups that follow give empty values and the comparisons fail instead of
// crashing.
QJsonObject readBack(const QString &path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(readerScript), path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return QJsonObject();
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Returns the [type, value, format] triple of one cell; a row or column out of range yields an
// empty array, since QJsonArray::at returns an undefined value there.
QJsonArray cell(const QJsonObject &book, int row, int column)
{
    return book.value(QStringLiteral("rows")).toArray().at(row).toArray().at(column).toArray();
}

} // namespace

class TestXlsExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void xlsFileName_data();
    void xlsFileName();
    void exportedGridReadsBackCellByCell();
    void groupedGridIsExportedExpanded();
    void longAndManyTextsSurviveTheStringTable();
    void cancelAndWriteFailure();

private:
    void fillReportGrid(Grid &grid, DataSet &ds);
};

// A QSKIP in initTestCase skips every test of the class, so a machine without python3 or xlrd
// reports skips rather than failures.
void TestXlsExport::initTestCase()
{
    if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
        QSKIP("python3 with xlrd is needed to read the workbooks back");
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"),
                                                     QStringLiteral("import xlrd")});
    probe.waitForFinished();
    if (probe.exitCode() != 0)
        QSKIP("python3-xlrd is not installed");
}

// xlsFileName replaces the last extension of the file name with .xls, adds .xls when there is
// none, and does not take a dot in a folder name for an extension.
void TestXlsExport::xlsFileName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("xlsx") << "/tmp/a/liste.xlsx" << "/tmp/a/liste.xls";
    QTest::newRow("no extension") << "/tmp/a/rapor" << "/tmp/a/rapor.xls";
    QTest::newRow("xls stays") << "/tmp/a/sepet.xls" << "/tmp/a/sepet.xls";
    QTest::newRow("other extension") << "/tmp/a/liste.txt" << "/tmp/a/liste.xls";
    QTest::newRow("dots in the name") << "/tmp/a/liste.2026.xlsx" << "/tmp/a/liste.2026.xls";
    QTest::newRow("dot in a folder") << "/tmp/a.b/rapor" << "/tmp/a.b/rapor.xls";
}

void TestXlsExport::xlsFileName()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    // Qualified for the same reason as in the grid model test: the member slot hides the free
    // function of the same name.
    QCOMPARE(orvan::xlsFileName(chosen), written);
}

// Builds eight fields and three records. FIYAT carries a number format that must reach the
// exported price cells. The second record never sets NOT and the third sets it to "", and both are
// exported as empty cells.
void TestXlsExport::fillReportGrid(Grid &grid, DataSet &ds)
{
    ds.setFields({{QStringLiteral("ADI"), FieldType::String, 100},
                  {QStringLiteral("FIYAT"), FieldType::Float, 0, 0,
                   QStringLiteral("#,###,##0.00")},
                  {QStringLiteral("MIKTAR"), FieldType::Int32},
                  {QStringLiteral("TARIH"), FieldType::Date},
                  {QStringLiteral("NOT"), FieldType::String},
                  {QStringLiteral("DURUM"), FieldType::Int32},
                  {QStringLiteral("GIZLI"), FieldType::String},
                  {QStringLiteral("SATICI"), FieldType::String}});
    const struct {
        const char *adi;
        double fiyat;
        int miktar;
        QDate tarih;
        const char *note;
        int durum;
        const char *satici;
    } rows[] = {
        {"ŞANZIMAN YAĞI ığüşöç", 1234.5, 3, QDate(2026, 2, 28), "İlk satır", 1, "Ayşe"},
        {"ÇAMURLUK Ğİ", -0.125, 10, QDate(1999, 12, 31), nullptr, 9, "Ömer"},
        {"FAR", 1e6, 0, QDate(2026, 12, 12), "", 4, "Ayşe"},
    };
    for (const auto &r : rows) {
        const int row = ds.appendRecord();
        ds.setString(row, 0, QString::fromUtf8(r.adi));
        ds.setDouble(row, 1, r.fiyat);
        ds.setInt(row, 2, r.miktar);
        ds.setDate(row, 3, r.tarih);
        if (r.note)
            ds.setString(row, 4, QString::fromUtf8(r.note));
        ds.setInt(row, 5, r.durum);
        ds.setString(row, 6, QStringLiteral("gizli"));
        ds.setString(row, 7, QString::fromUtf8(r.satici));
    }
    // Nine grid columns: GIZLI is shown with GridShown::User and the owner-drawn column has no
    // field, and the export leaves both out, giving seven columns. MIKTAR has no caption, so its
    // field name is its heading.
    grid.setColumns({GridColumn::text(QStringLiteral("ADI"), QStringLiteral("Açıklama"), 3),
                     GridColumn::text(QStringLiteral("FIYAT"), QStringLiteral("Fiyatı"), 1),
                     GridColumn::text(QStringLiteral("MIKTAR"), QString(), 1),
                     GridColumn::text(QStringLiteral("GIZLI"), QString(), 1, GridShown::User),
                     GridColumn::text(QStringLiteral("TARIH"), QStringLiteral("Tarih"), 1),
                     GridColumn::text(QStringLiteral("NOT"), QStringLiteral("Not"), 1),
                     GridColumn::picture(QStringLiteral("DURUM"), QStringLiteral("Durum"), 1,
                                         gridfixture::availabilityImages()),
                     GridColumn::ownerDrawn(QStringLiteral("Fiyat Bilgisi"), 1, {}),
                     GridColumn::text(QStringLiteral("SATICI"), QStringLiteral("Satıcı"), 1)});
    grid.model()->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    grid.attach(&ds);
}

void TestXlsExport::exportedGridReadsBackCellByCell()
{
    QTemporaryDir dir;
    Grid grid;
    DataSet ds;
    fillReportGrid(grid, ds);
    // MIKTAR values 10, 3 and 0 descending put the records in the order 1, 0, 2, which the
    // expected table follows.
    grid.sortBy(QStringLiteral("MIKTAR"), Qt::DescendingOrder);   // rows in the shown order

    QString asked;
    // Replaces the save dialog: it records the filter offered and answers with an .xlsx path. The
    // hook is reset right after, so later tests do not inherit it.
    setSaveFileAsker([&](QWidget *, const QString &filter) {
        asked = filter;
        return dir.filePath(QStringLiteral("liste.xlsx"));
    });
    const QString written = saveGridAsExcel(nullptr, grid);
    setSaveFileAsker({});
    QCOMPARE(asked, QStringLiteral("Excel (*.xls*)"));
    // The chosen .xlsx name is written as .xls, and no file with the chosen name appears.
    QCOMPARE(written, dir.filePath(QStringLiteral("liste.xls")));
    QVERIFY(QFile::exists(written));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("liste.xlsx"))));
    QFile file(written);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The first 8 bytes are the OLE2 compound file signature that a BIFF workbook is stored in.
    QCOMPARE(file.read(8), QByteArray::fromHex("D0CF11E0A1B11AE1"));   // OLE2 compound file
    file.close();

    const QJsonObject book = readBack(written);
    QCOMPARE(book.value(QStringLiteral("sheets")).toInt(), 1);
    const QJsonArray rows = book.value(QStringLiteral("rows")).toArray();
    // One caption row plus the 3 records.
    QCOMPARE(rows.size(), 4);
    // Visible columns in view order; the hidden and the owner-drawn ones are left out.
    const QStringList captions{"Açıklama", "Fiyatı", "MIKTAR", "Tarih", "Not", "Durum", "Satıcı"};
    QCOMPARE(rows.at(0).toArray().size(), captions.size());
    for (int c = 0; c < captions.size(); ++c) {
        QCOMPARE(cell(book, 0, c).at(0).toInt(), 1);
        QCOMPARE(cell(book, 0, c).at(1).toString(), captions.at(c));
    }
    struct Expected {
        QString adi;
        double fiyat;
        int miktar;
        QDate tarih;
        QString note;     // null: an empty cell
        QString durum;    // null: an empty cell
        QString satici;
    };
    // Status 1 exports as "Var" and 4 as "Özel Sipariş"; code 9 has no description and gives an
    // empty cell, like the unset and the empty notes.
    const QVector<Expected> expected{
        {"ÇAMURLUK Ğİ", -0.125, 10, QDate(1999, 12, 31), QString(), QString(), "Ömer"},
        {"ŞANZIMAN YAĞI ığüşöç", 1234.5, 3, QDate(2026, 2, 28), "İlk satır", "Var", "Ayşe"},
        {"FAR", 1e6, 0, QDate(2026, 12, 12), QString(), "Özel Sipariş", "Ayşe"},
    };
    for (int i = 0; i < expected.size(); ++i) {
        const int r = i + 1;
        const Expected &e = expected.at(i);
        QCOMPARE(cell(book, r, 0).at(0).toInt(), 1);
        QCOMPARE(cell(book, r, 0).at(1).toString(), e.adi);
        QCOMPARE(cell(book, r, 1).at(0).toInt(), 2);
        // Prices are number cells holding the exact double, with the field's number format
        // attached.
        QCOMPARE(cell(book, r, 1).at(1).toDouble(), e.fiyat);
        QCOMPARE(cell(book, r, 1).at(2).toString(), QStringLiteral("#,###,##0.00"));
        QCOMPARE(cell(book, r, 2).at(0).toInt(), 2);
        QCOMPARE(cell(book, r, 2).at(1).toDouble(), double(e.miktar));
        // Dates are date cells; xlrd returns them as a tuple, and only year, month and day are
        // compared.
        QCOMPARE(cell(book, r, 3).at(0).toInt(), 3);
        const QJsonArray date = cell(book, r, 3).at(1).toArray();
        QCOMPARE(QDate(date.at(0).toInt(), date.at(1).toInt(), date.at(2).toInt()), e.tarih);
        if (e.note.isNull()) {
            QCOMPARE(cell(book, r, 4).at(0).toInt(), 0);
        } else {
            QCOMPARE(cell(book, r, 4).at(0).toInt(), 1);
            QCOMPARE(cell(book, r, 4).at(1).toString(), e.note);
        }
        if (e.durum.isNull()) {
            QCOMPARE(cell(book, r, 5).at(0).toInt(), 0);
        } else {
            QCOMPARE(cell(book, r, 5).at(1).toString(), e.durum);
        }
        QCOMPARE(cell(book, r, 6).at(1).toString(), e.satici);
    }
}

void TestXlsExport::groupedGridIsExportedExpanded()
{
    QTemporaryDir dir;
    Grid grid;
    DataSet ds;
    fillReportGrid(grid, ds);
    // SATICI is hidden but still grouped on. Exported columns are then Açıklama, Fiyatı, MIKTAR,
    // Tarih, Not and Durum, so Tarih is column 3. FIYAT is summed, and the footer shows the record
    // count under TARIH.
    grid.setColumnVisible(QStringLiteral("SATICI"), false);
    grid.setGroupBy(QStringLiteral("SATICI"), {QStringLiteral("FIYAT")},
                    QStringLiteral("TARIH"));
    // Collapsed on screen, yet the export writes every group expanded.
    grid.collapseAll();
    const QString path = dir.filePath(QStringLiteral("rapor.xls"));
    QString error;
    QVERIFY2(exportGridToXls(grid, path, &error), qPrintable(error));

    const QJsonObject book = readBack(path);
    const QJsonArray rows = book.value(QStringLiteral("rows")).toArray();
    // Captions, then per group: its row, its records, its footer.
    QCOMPARE(rows.size(), 1 + 2 + 2 + 2 + 1);
    QCOMPARE(cell(book, 1, 0).at(1).toString(), QStringLiteral("Satıcı: Ayşe"));
    QCOMPARE(cell(book, 2, 0).at(1).toString(), QStringLiteral("ŞANZIMAN YAĞI ığüşöç"));
    QCOMPARE(cell(book, 3, 0).at(1).toString(), QStringLiteral("FAR"));
    // Ayşe's footer sums 1234.5 + 1000000; her records keep dataset order because no sort was set.
    QCOMPARE(cell(book, 4, 1).at(1).toDouble(), 1001234.5);
    QCOMPARE(cell(book, 4, 3).at(1).toDouble(), 2.0);                  // count under Tarih
    QCOMPARE(cell(book, 5, 0).at(1).toString(), QStringLiteral("Satıcı: Ömer"));
    QCOMPARE(cell(book, 7, 1).at(1).toDouble(), -0.125);
}

void TestXlsExport::longAndManyTextsSurviveTheStringTable()
{
    // Enough text to spread the shared string table over many records, with
    // strings split between them.
    QTemporaryDir dir;
    // XlsWriter is addressed directly by zero-based row and column, with no grid involved.
    XlsWriter xls;
    QStringList texts;
    for (int i = 0; i < 3000; ++i)
        texts.append(QStringLiteral("Satır %1 ğüşıöç ĞÜŞİÖÇ").arg(i));
    // 600 copies of an 18-character phrase give a single 10800-character string.
    const QString longText = QString(QStringLiteral("Çok uzun açıklama ")).repeated(600);
    for (int i = 0; i < texts.size(); ++i) {
        xls.setText(i, 0, texts.at(i));
        // Halves are exact in binary, so the read-back values can be compared with ==.
        xls.setNumber(i, 1, i * 0.5);
    }
    xls.setText(0, 2, longText);
    const QString path = dir.filePath(QStringLiteral("uzun.xls"));
    QString error;
    QVERIFY2(xls.save(path, &error), qPrintable(error));

    const QJsonObject book = readBack(path);
    const QJsonArray rows = book.value(QStringLiteral("rows")).toArray();
    // Exactly 3000 rows come back, so no rows were added or lost.
    QCOMPARE(rows.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        QCOMPARE(cell(book, i, 0).at(1).toString(), texts.at(i));
        QCOMPARE(cell(book, i, 1).at(1).toDouble(), i * 0.5);
    }
    QCOMPARE(cell(book, 0, 2).at(1).toString(), longText);
}

void TestXlsExport::cancelAndWriteFailure()
{
    Grid grid;
    DataSet ds;
    fillReportGrid(grid, ds);
    QTemporaryDir dir;

    // An empty answer from the dialog means cancel: nothing is returned, nothing is reported and
    // the folder stays empty.
    setSaveFileAsker([](QWidget *, const QString &) { return QString(); });
    QString reported;
    setExportErrorReporter([&](QWidget *, const QString &text) { reported = text; });
    QCOMPARE(saveGridAsExcel(nullptr, grid), QString());
    QVERIFY(reported.isEmpty());
    QVERIFY(QDir(dir.path()).isEmpty());

    // A folder that does not exist: reported, not claimed as written.
    setSaveFileAsker([&](QWidget *, const QString &) {
        return dir.filePath(QStringLiteral("yok/liste.xlsx"));
    });
    QCOMPARE(saveGridAsExcel(nullptr, grid), QString());
    QVERIFY(!reported.isEmpty());
    // Both hooks are reset so later tests get the normal dialog and error display.
    setSaveFileAsker({});
    setExportErrorReporter({});

    // More rows than the format holds: refused with a message, nothing written.
    XlsWriter xls;
    // A cell at row index maxRows lies past what the format holds; save fails with a message and
    // does not create the file.
    xls.setNumber(XlsWriter::maxRows, 0, 1.0);
    const QString path = dir.filePath(QStringLiteral("cok.xls"));
    QString error;
    QVERIFY(!xls.save(path, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(TestXlsExport)
#include "tst_xlsexport.moc"
