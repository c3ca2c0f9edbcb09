// Binds a stock list of 50,000 rows and 45 fields to the grid, shows it
// offscreen, applies a header filter and sorts, and prints the times (median of
// five runs, milliseconds): wall-clock time and the process's CPU time, which
// stays meaningful when other programs share the machine. Also prints the memory
// the rows take in the dataset and what the first grid showing them adds.

#include "server/dataset/dataset.h"
#include "widgets/grid.h"
#include "widgets/gridexport.h"
#include "widgets/gridimagelist.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <malloc.h>

using namespace orvan;

namespace {

// Rows appended to the dataset; printMemory divides by it for bytes per row.
constexpr int rowCount = 50000;
constexpr int fieldCount = 45;

// Field kinds cycle by index modulo 5, then fields 1 to 4 are renamed ADI, MARKA, FIYAT and DURUM,
// the names main sorts, filters and sums by.
void fill(DataSet &ds)
{
    QVector<FieldDef> fields;
    for (int f = 0; f < fieldCount; ++f) {
        FieldDef def;
        switch (f % 5) {
        case 0:
            def = {QStringLiteral("N%1").arg(f), FieldType::Int32};
            break;
        case 1:
        case 2:
            def = {QStringLiteral("S%1").arg(f), FieldType::String, 50};
            break;
        case 3:
            // FIYAT and every other fifth column carry a display format.
            def = {QStringLiteral("F%1").arg(f), FieldType::Float, 0, 0,
                   QStringLiteral("#,###,##0.00")};
            break;
        default:
            def = {QStringLiteral("D%1").arg(f), FieldType::Int32};   // small codes
            break;
        }
        fields.append(def);
    }
    fields[1].name = QStringLiteral("ADI");
    fields[2].name = QStringLiteral("MARKA");
    fields[3].name = QStringLiteral("FIYAT");
    fields[4].name = QStringLiteral("DURUM");
    ds.setFields(fields);
    // Space for all rows is reserved before the appends.
    ds.reserve(rowCount);
    const QStringList brands{"BOSCH", "MANN", "CASTROL", "OSRAM", "VALEO", "SACHS", "FEBİ",
                             "ŞAMPİYON", "ÇELİK", "GATES", "LEMFÖRDER", "MAHLE"};
    quint32 seed = 12345;
    // A linear congruential step with a fixed seed, so every run fills the same values; the result
    // keeps 24 bits of the new seed.
    auto next = [&seed] { seed = seed * 1103515245u + 12345u; return (seed >> 8) & 0xFFFFFF; };
    for (int r = 0; r < rowCount; ++r) {
        ds.appendRecord();
        for (int f = 0; f < fieldCount; ++f) {
            switch (f % 5) {
            case 0:
                ds.setInt(r, f, next() % 1000000);
                break;
            case 1:
            case 2:
                // MARKA (field 2) draws from 12 brands, so its filter list has 12 values; other
                // text fields get varied text such as "PARÇA 4711 ÖN SOL 6".
                if (f == 2)
                    ds.setString(r, f, brands.at(next() % brands.size()));
                else
                    ds.setString(r, f, QStringLiteral("PARÇA %1 ÖN SOL %2")
                                           .arg(next() % 100000).arg(f));
                break;
            case 3:
                // Prices from 0.00 to 99999.99.
                ds.setDouble(r, f, (next() % 10000000) / 100.0);
                break;
            default:
                // Codes 0 to 6 for DURUM and the other fields with f % 5 == 4.
                ds.setInt(r, f, next() % 7);
                break;
            }
        }
    }
}

struct Time
{
    double wall;
    double cpu;
};

// CLOCK_PROCESS_CPUTIME_ID counts the CPU time of all the process's threads.
double cpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Wall and CPU times are sorted separately, so the two medians may come from different runs.
Time median(QVector<Time> v)
{
    QVector<double> wall, cpu;
    for (const Time &t : v) {
        wall.append(t.wall);
        cpu.append(t.cpu);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall.at(wall.size() / 2), cpu.at(cpu.size() / 2)};
}

Time timed(const std::function<void()> &work)
{
    QElapsedTimer t;
    const double cpu = cpuMs();
    t.start();
    work();
    return {t.nsecsElapsed() / 1e6, cpuMs() - cpu};
}

// Resident memory and the bytes the allocator has handed out (mapped blocks
// included), at one moment.
struct Memory
{
    double resident;
    double heap;
};

// Same readings as bench_datapacket, but VmRSS is converted to bytes here.
Memory memoryNow()
{
    double resident = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                resident = line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024.0;
        }
    }
    const struct mallinfo2 info = mallinfo2();
    return {resident, double(info.uordblks + info.hblkhd)};
}

void printMemory(const char *what, const Memory &from, const Memory &to)
{
    std::printf("  %-38s resident %5.1f MB (%4.0f bytes a row), heap %5.1f MB (%4.0f bytes a "
                "row)\n", what, (to.resident - from.resident) / 1048576.0,
                (to.resident - from.resident) / rowCount, (to.heap - from.heap) / 1048576.0,
                (to.heap - from.heap) / rowCount);
}

void print(const char *what, const Time &t)
{
    std::printf("  %-38s %9.1f %9.1f\n", what, t.wall, t.cpu);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));

    const Memory beforeFill = memoryNow();
    DataSet ds;
    const Time fillMs = timed([&] { fill(ds); });
    const Memory afterFill = memoryNow();

    // One green 24×24 picture; codes 0 to 5 get the texts, code 0 with -1 as the second argument
    // and the others with 0.
    auto durum = std::make_shared<GridImageList>();
    QPixmap p(24, 24);
    p.fill(Qt::green);
    durum->setPictures({p});
    const QStringList texts{"Yok", "Var", "Telefon Açınız", "Yolda", "Özel Sipariş",
                            "Tedarik Sürecinde"};
    for (int code = 0; code < texts.size(); ++code)
        durum->addItem(code, code == 0 ? -1 : 0, texts.at(code));

    QVector<GridColumn> columns;
    for (int f = 0; f < fieldCount; ++f) {
        const QString name = ds.field(f).name;
        if (name == QLatin1String("DURUM"))
            columns.append(GridColumn::picture(name, QStringLiteral("Durum"), 1, durum));
        else
            columns.append(GridColumn::text(name, QString(), 1 + f % 3));
    }

    // The first grid of the process showing the rows, with the one-off costs of
    // a first paint (fonts, pictures) in it.
    Memory gridShown;
    {
        // Built, shown, attached and grabbed inside this block, so gridShown is read while the
        // grid is alive; the grid is destroyed at the closing brace.
        Grid grid;
        grid.setColumns(columns);
        grid.setFilterButtons(true);
        grid.setRowHeight(40);
        grid.setFooterVisible(true);
        grid.setFooterCount(QStringLiteral("ADI"));
        grid.setFooterSums({QStringLiteral("FIYAT")});
        grid.resize(1600, 900);
        grid.show();
        grid.attach(&ds);
        // grab() renders the widget into a pixmap, forcing a full paint even offscreen.
        grid.grab();
        gridShown = memoryNow();
    }

    QVector<Time> attach, paint, filterList, filter, sortText, sortNumber, sortFiltered, clear, fit;
    // A fresh grid each run over the same dataset. The steps build on each other: the filter
    // applies while sorted by FIYAT, the filtered rows are then sorted by ADI, and clearing keeps
    // that sort before the best fit.
    for (int run = 0; run < 5; ++run) {
        Grid grid;
        grid.setColumns(columns);
        grid.setFilterButtons(true);
        grid.setRowHeight(40);
        grid.setFooterVisible(true);
        grid.setFooterCount(QStringLiteral("ADI"));
        grid.setFooterSums({QStringLiteral("FIYAT")});
        grid.resize(1600, 900);
        grid.show();
        // Pending show and layout events are handled before timing begins, so attach isn't charged
        // with them.
        QApplication::processEvents();

        attach.append(timed([&] {
            // detach runs on a grid not yet attached in this run; the batch brackets the pair.
            grid.beginBatch();
            grid.detach();
            grid.attach(&ds);
            grid.endBatch();
        }));
        paint.append(timed([&] { grid.grab(); }));
        sortText.append(timed([&] {
            grid.sortBy(QStringLiteral("ADI"));
            grid.grab();
        }));
        sortNumber.append(timed([&] {
            grid.sortBy(QStringLiteral("FIYAT"), Qt::DescendingOrder);
            grid.grab();
        }));
        QStringList values;
        // The list is kept for the next step, which filters on its first four values.
        filterList.append(timed([&] { values = grid.filterValues(QStringLiteral("MARKA")); }));
        filter.append(timed([&] {
            grid.setColumnFilter(QStringLiteral("MARKA"), values.mid(0, 4));
            grid.grab();
        }));
        sortFiltered.append(timed([&] {
            grid.sortBy(QStringLiteral("ADI"), Qt::DescendingOrder);
            grid.grab();
        }));
        clear.append(timed([&] {
            grid.clearFilters();
            grid.grab();
        }));
        fit.append(timed([&] {
            grid.bestFit();
            grid.grab();
        }));
    }

    // A grid that is never shown, timing only the export; the error text isn't read, and the
    // temporary directory and file go at the block's end.
    Time exportMs{0, 0};
    {
        Grid grid;
        grid.setColumns(columns);
        grid.attach(&ds);
        QTemporaryDir dir;
        QString error;
        exportMs = timed([&] {
            exportGridToXls(grid, dir.filePath(QStringLiteral("liste.xls")), &error);
        });
    }

    std::printf("grid benchmark: %d rows x %d fields (median of 5 runs)\n", rowCount,
                fieldCount);
    std::printf("  %-38s %9s %9s\n", "", "wall ms", "cpu ms");
    // Timed once, before any grid exists, so it has no median.
    print("dataset fill (not the grid)", fillMs);
    print("attach (batch, detach, attach, end)", median(attach));
    print("first paint of the shown grid", median(paint));
    print("sort by text column + repaint", median(sortText));
    print("sort by number column + repaint", median(sortNumber));
    print("filter list of a column (12 values)", median(filterList));
    print("header filter (sorted rows) + repaint", median(filter));
    print("sort filtered rows by text + repaint", median(sortFiltered));
    print("clear filters (sorted) + repaint", median(clear));
    print("best fit of 45 columns + repaint", median(fit));
    print("spreadsheet export, all rows", exportMs);
    std::printf("memory of the %d rows:\n", rowCount);
    printMemory("dataset", beforeFill, afterFill);
    printMemory("first grid shown with them", afterFill, gridShown);
    return 0;
}
