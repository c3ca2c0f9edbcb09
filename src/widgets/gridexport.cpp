/*
 * Writes a grid to an .xls file through XlsWriter and runs the save flow around it.
 * exportGridToXls picks the columns that carry both a field and a value, writes their captions as
 * row 0, then writes one sheet row per entry of the view model's expanded list. It hands data
 * cells to writeCell, which writes a number, date, time or text according to the field type.
 * saveGridAsExcel asks for a name through the installed asker or a file dialog, forces the
 * extension with xlsFileName, and reports a failed write through the installed reporter or a
 * message box. Both seams live in function-local statics that start empty.
 */
#include "gridexport.h"

#include "grid.h"
#include "gridtableview.h"
#include "xlswriter.h"
#include "server/dataset/dataset.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

namespace orvan {

namespace {

// Created on first use and empty until setSaveFileAsker installs a function; while it is empty,
// saveGridAsExcel falls back to the file dialog.
SaveFileAsker &saveFileAsker()
{
    static SaveFileAsker asker;
    return asker;
}

// Same pattern for the error seam: while it is empty, showExportError's message box is used.
ExportErrorReporter &errorReporter()
{
    static ExportErrorReporter reporter;
    return reporter;
}

QString dateFormatFor(FieldType type)
{
    switch (type) {
    case FieldType::Date:
        return QStringLiteral("dd.mm.yyyy");
    case FieldType::Time:
        return QStringLiteral("hh:mm:ss");
    default:
        return QStringLiteral("dd.mm.yyyy hh:mm");
    }
}

// Leaves the cell unwritten for a column without a field, a record outside the data set or a null
// value, so such cells stay blank in the sheet.
void writeCell(XlsWriter &xls, int row, int column, const GridModel &model, int record,
               int gridColumn)
{
    const DataSet *ds = model.dataSet();
    const int f = model.fieldIndexOf(gridColumn);
    if (f < 0 || record < 0 || record >= ds->recordCount() || ds->isNull(record, f))
        return;
    const GridColumn &col = model.columns().at(gridColumn);
    const FieldDef &def = ds->field(f);
    // Picture columns hold a code, so the sheet gets the picture's description rather than the
    // number, or nothing when the code has no description.
    if (col.kind == GridCellKind::Picture) {
        const QString text = model.displayText(record, gridColumn);
        if (!text.isEmpty())
            xls.setText(row, column, text);
        return;
    }
    switch (def.type) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Bcd:
        // Numeric fields go in as numbers through asDouble, so the spreadsheet can compute with
        // them, and they carry the field's own display format.
        xls.setNumber(row, column, ds->asDouble(record, f), def.displayFormat);
        return;
    case FieldType::Date:
        xls.setDate(row, column, ds->value(record, f).toDate(), dateFormatFor(def.type));
        return;
    case FieldType::Time:
        xls.setTime(row, column, ds->value(record, f).toTime(), dateFormatFor(def.type));
        return;
    case FieldType::DateTime:
        xls.setDateTime(row, column, ds->value(record, f).toDateTime(), dateFormatFor(def.type));
        return;
    // Raw bytes have no cell form and are skipped.
    case FieldType::Bytes:
        return;
    case FieldType::Boolean:
    case FieldType::String:
        break;
    }
    // Booleans and strings are written as the same text the grid shows; an empty text leaves the
    // cell blank.
    const QString text = model.displayText(record, gridColumn);
    if (!text.isEmpty())
        xls.setText(row, column, text);
}

// The message names the chosen file, which may hold any characters: shown as
// plain text, never as markup.
void showExportError(QWidget *parent, const QString &error)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Hata"), error, QMessageBox::Ok,
                    parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

bool exportGridToXls(const Grid &grid, const QString &path, QString *error)
{
    const GridModel &model = *grid.model();
    const GridViewModel &vm = *grid.viewModel();
    QVector<int> columns;
    // Only columns backed by a field and holding a value are exported; image and owner-drawn
    // columns are dropped, so sheet column i is columns[i], not grid column i.
    for (int c : grid.visibleColumnsInViewOrder()) {
        const GridCellKind kind = model.columns().at(c).kind;
        if (model.fieldIndexOf(c) >= 0 && kind != GridCellKind::ImageBytes
            && kind != GridCellKind::OwnerDrawn)
            columns.append(c);
    }

    XlsWriter xls;
    for (int i = 0; i < columns.size(); ++i) {
        xls.setText(0, i, model.columns().at(columns.at(i)).headerText(), true);
        const int pixels = grid.view()->columnWidth(columns.at(i));
        // Example: a 140-pixel column gives width 20; a 30-pixel column gives 4, which is raised
        // to the minimum of 6.
        xls.setColumnWidth(i, std::max(6, pixels / 7));
    }
    const DataSet *ds = model.dataSet();
    int row = 1;
    // Every entry takes exactly one sheet row, group headers and footers included, so row stays in
    // step with the expanded list.
    for (const GridViewModel::Entry &entry : vm.expandedEntries()) {
        switch (entry.kind) {
        case GridRowKind::Data:
            for (int i = 0; i < columns.size(); ++i)
                writeCell(xls, row, i, model, entry.index, columns.at(i));
            break;
        case GridRowKind::GroupHeader: {
            const int g = vm.groupColumn();
            // A group header is a single text in the first column: the caption of the group
            // column, a colon, then the group's text.
            xls.setText(row, 0, model.columns().at(g).headerText() + QStringLiteral(": ")
                                    + vm.groupText(entry.index), true);
            break;
        }
        case GridRowKind::GroupFooter:
            for (int i = 0; i < columns.size(); ++i) {
                double value = 0;
                GridSummary::Kind kind = GridSummary::Count;
                // Columns without a summary for this group stay empty.
                if (!vm.groupSummaryValue(entry.index, columns.at(i), &value, &kind))
                    continue;
                const int f = model.fieldIndexOf(columns.at(i));
                // Only sums reuse the field's display format; counts and other kinds are written
                // without one.
                const bool isSum = kind == GridSummary::Sum && f >= 0;
                xls.setNumber(row, i, value, isSum ? ds->field(f).displayFormat : QString(),
                              true);
            }
            break;
        }
        ++row;
    }
    return xls.save(path, error);
}

QString xlsFileName(const QString &chosen)
{
    // A cancelled dialog yields an empty name, which is passed through as empty.
    if (chosen.isEmpty())
        return QString();
    const QFileInfo info(chosen);
    const QString suffix = info.suffix();
    // Example: "rapor" becomes "rapor.xls", and "rapor." also becomes "rapor.xls" because its
    // trailing dot is reused.
    if (suffix.isEmpty())
        return chosen + (chosen.endsWith(QLatin1Char('.')) ? QStringLiteral("xls")
                                                           : QStringLiteral(".xls"));
    // The suffix is replaced in place and the dot is kept: "liste.xlsx" has the suffix xlsx, so
    // its first 6 characters "liste." are kept and "xls" is appended.
    return chosen.left(chosen.size() - suffix.size()) + QStringLiteral("xls");
}

void setSaveFileAsker(SaveFileAsker asker)
{
    saveFileAsker() = std::move(asker);
}

void setExportErrorReporter(ExportErrorReporter reporter)
{
    errorReporter() = std::move(reporter);
}

QString saveGridAsExcel(QWidget *parent, const Grid &grid)
{
    const QString filter = QStringLiteral("Excel (*.xls*)");
    QString chosen;
    if (saveFileAsker()) {
        chosen = saveFileAsker()(parent, filter);
    } else {
        // The dialog opens in the user's documents folder.
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        chosen = QFileDialog::getSaveFileName(parent, QString(), folder, filter);
    }
    if (chosen.isEmpty())
        return QString();
    // The filter also matches .xlsx, but the file is always written with the xls extension.
    const QString path = xlsFileName(chosen);
    QString error;
    if (!exportGridToXls(grid, path, &error)) {
        if (errorReporter())
            errorReporter()(parent, error);
        else
            showExportError(parent, error);
        // A failure returns empty just like a cancel; the error has already been reported by then.
        return QString();
    }
    return path;
}

} // namespace orvan
