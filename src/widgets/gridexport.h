#pragma once

// Spreadsheet export of a grid ("Excel Kaydet"): the visible columns in the
// order shown, their captions as the first row, then the rows that pass the
// filters in the order shown with every group expanded. Numbers are written as
// numbers with the column's display format, dates as dates, texts as Unicode
// texts; owner-drawn and image columns carry no value and are left out.

#include <QString>

#include <functional>

class QWidget;

namespace orvan {

class Grid;

bool exportGridToXls(const Grid &grid, const QString &path, QString *error = nullptr);

// The name chosen in the save dialog with its extension replaced by "xls"
// ("liste.xlsx" → "liste.xls", "rapor" → "rapor.xls").
QString xlsFileName(const QString &chosen);

// Seams of the save flow, so that tests can answer the dialog and see errors.
using SaveFileAsker = std::function<QString(QWidget *parent, const QString &filter)>;
void setSaveFileAsker(SaveFileAsker asker);                  // empty: the file dialog
using ExportErrorReporter = std::function<void(QWidget *parent, const QString &text)>;
void setExportErrorReporter(ExportErrorReporter reporter);   // empty: a message box

// The "Excel Kaydet" flow: asks for a file name with the single filter
// "Excel|*.xls*", writes the grid to it with the extension "xls". Returns the
// path written; empty when the user cancelled or the file could not be written
// (which is reported).
QString saveGridAsExcel(QWidget *parent, const Grid &grid);

} // namespace orvan
