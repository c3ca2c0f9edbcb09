#pragma once

// Writer of a classic binary Excel workbook (BIFF8 records in an OLE2 compound
// document, written with libgsf) with one worksheet. Cells are texts (Unicode,
// kept in the shared string table), numbers with an optional number format, and
// dates or times as serial numbers with a date format. An empty cell is simply
// not set. Limits of the format: 65,536 rows, 256 columns.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>

namespace orvan {

class XlsWriter
{
public:
    static constexpr int maxRows = 65536;
    static constexpr int maxColumns = 256;

    explicit XlsWriter(const QString &sheetName = QStringLiteral("Sayfa1"));

    // Cells outside the limits are ignored (save() then reports the overflow).
    void setText(int row, int column, const QString &text, bool bold = false);
    void setNumber(int row, int column, double value, const QString &numberFormat = QString(),
                   bool bold = false);
    void setDate(int row, int column, const QDate &date,
                 const QString &format = QStringLiteral("dd.mm.yyyy"));
    void setDateTime(int row, int column, const QDateTime &dateTime,
                     const QString &format = QStringLiteral("dd.mm.yyyy hh:mm"));
    void setTime(int row, int column, const QTime &time,
                 const QString &format = QStringLiteral("hh:mm:ss"));
    void setColumnWidth(int column, int characters);

    // Days since 1899-12-30 plus the fraction of the day (the 1900 date system).
    static double serialDate(const QDateTime &dateTime);

    // The "Workbook" stream: the BIFF8 records of the workbook and the sheet.
    QByteArray workbookStream() const;
    // Writes the compound document; false with *error set when it cannot.
    bool save(const QString &path, QString *error = nullptr) const;

private:
    struct Cell
    {
        int row;
        int column;
        int xf;
        bool isText;
        int sst;        // text: index in the string table
        double number;
    };
    int xfFor(const QString &numberFormat, bool bold);
    void put(const Cell &cell);

    QString m_sheetName;
    QVector<Cell> m_cells;
    QVector<QString> m_strings;
    QHash<QString, int> m_stringIndex;
    QVector<QString> m_formats;                  // custom formats, index 164 + i
    struct Style { int format; bool bold; };     // format: -1 general, else custom index
    QVector<Style> m_styles;                     // cell XFs after the 16 built-in ones
    QVector<QPair<int, int>> m_columnWidths;
    bool m_overflow = false;
};

} // namespace orvan
