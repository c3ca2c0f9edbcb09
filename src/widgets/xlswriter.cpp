/*
 * Builds a one-sheet BIFF8 workbook in memory and writes it as the "Workbook" stream of a compound
 * file through libgsf. The setters only collect Cell values in m_cells: texts go into a
 * deduplicated shared string list, and each number format and bold flag pair gets a cell XF from
 * xfFor. Nothing is encoded until workbookStream runs. It writes the globals (fonts, formats, XFs,
 * style, BOUNDSHEET, shared strings), then the sheet's records, and then patches the sheet's start
 * into BOUNDSHEET once the globals' length is known. save refuses to write when any cell fell
 * outside the limits; otherwise it wraps the stream in the compound file.
 */
#include "xlswriter.h"

#include <gsf/gsf-infile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-utils.h>

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace orvan {

namespace {

// Record identifiers. Each record is written as this id, a 16-bit body length and the body, all
// little-endian.
enum : quint16 {
    RecBof = 0x0809,
    RecEof = 0x000A,
    RecCodePage = 0x0042,
    RecWindow1 = 0x003D,
    RecFont = 0x0031,
    RecFormat = 0x041E,
    RecXf = 0x00E0,
    RecStyle = 0x0293,
    RecDateMode = 0x0022,
    RecBoundSheet = 0x0085,
    RecSst = 0x00FC,
    RecContinue = 0x003C,
    RecDimensions = 0x0200,
    RecColInfo = 0x007D,
    RecLabelSst = 0x00FD,
    RecNumber = 0x0203,
    RecWindow2 = 0x023E
};

// The largest body a record carries here. The shared string table is split over CONTINUE records
// to stay within it.
constexpr int maxRecordData = 8224;
// Custom number formats are numbered from here in m_formats order, so the third distinct format is
// written as 166.
constexpr int firstCustomFormat = 164;
constexpr int builtInXfCount = 16;       // 15 style XFs and the default cell XF
constexpr int boldFontIndex = 5;         // font index 4 does not exist in BIFF

// A growing little-endian buffer. Each record body is built in its own Bytes and then wrapped by
// record() into the enclosing one.
class Bytes
{
public:
    QByteArray data;
    void u8(int v) { data.append(char(v & 0xFF)); }
    void u16(int v)
    {
        const char b[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
        data.append(b, 2);
    }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian<quint32>(v, b);
        data.append(b, 4);
    }
    void f64(double v)
    {
        // Copies the double's raw IEEE bits so they can be stored byte for byte in little-endian
        // order, as a NUMBER record holds them.
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        char b[8];
        qToLittleEndian<quint64>(bits, b);
        data.append(b, 8);
    }
    // A negative count means the rest of the string from `from`; the shared string writer passes
    // explicit slices to split one string across records.
    void utf16(const QString &s, int from = 0, int count = -1)
    {
        if (count < 0)
            count = s.size() - from;
        for (int i = from; i < from + count; ++i)
            u16(s.at(i).unicode());
    }
    // Text with a 16-bit length, always stored as UTF-16.
    void longString(const QString &s)
    {
        u16(s.size());
        u8(0x01);
        utf16(s);
    }
    // Text with an 8-bit length (sheet and font names), always UTF-16.
    void shortString(const QString &s)
    {
        const QString t = s.left(255);
        u8(t.size());
        u8(0x01);
        utf16(t);
    }
    void record(quint16 id, const QByteArray &body)
    {
        u16(id);
        u16(body.size());
        data.append(body);
    }
};

QByteArray bofBody(int type)
{
    Bytes b;
    b.u16(0x0600);     // BIFF8
    b.u16(type);       // 0x0005 workbook globals, 0x0010 worksheet
    b.u16(0x0DBB);     // build
    b.u16(0x07CC);     // year
    b.u32(0x00000000);
    b.u32(0x00000006);
    return b.data;
}

QByteArray fontBody(bool bold)
{
    Bytes b;
    b.u16(200);              // 10 points in twips
    b.u16(0);                // no italic, no strike-out
    b.u16(0x7FFF);           // automatic colour
    b.u16(bold ? 700 : 400);
    b.u16(0);                // no super/subscript
    b.u8(0);                 // no underline
    b.u8(2);                 // family: swiss
    b.u8(0);                 // character set: ANSI (the text itself is UTF-16)
    b.u8(0);
    b.shortString(QStringLiteral("Arial"));
    return b.data;
}

// The last flag byte differs for three cases: style XFs, cell XFs that name their own font or
// format, and plain cell XFs.
QByteArray xfBody(int font, int format, bool style)
{
    Bytes b;
    b.u16(font);
    b.u16(format);
    b.u16(style ? 0xFFF5 : 0x0001);   // locked; style XF without parent, or cell XF of XF 0
    b.u8(0x20);                       // general alignment, bottom
    b.u8(0);
    b.u8(0);
    b.u8(style ? 0xF4 : (format != 0 || font != 0 ? 0xFC : 0xF8));
    b.u32(0);
    b.u32(0);
    b.u16(0x20C0);                    // default pattern colours
    return b.data;
}

} // namespace

XlsWriter::XlsWriter(const QString &sheetName)
    : m_sheetName(sheetName.left(31))
{
}

// Returns the XF index for a cell. For example, the first call with a new format, not bold, stores
// that format at m_formats index 0 and appends Style{0, false}. It then returns 16, and that XF is
// later written with format 164.
int XlsWriter::xfFor(const QString &numberFormat, bool bold)
{
    int format = -1;
    if (!numberFormat.isEmpty()) {
        format = m_formats.indexOf(numberFormat);
        if (format < 0) {
            m_formats.append(numberFormat);
            format = m_formats.size() - 1;
        }
    }
    // Plain non-bold cells share the default cell XF, index 15, and add no style.
    if (format < 0 && !bold)
        return builtInXfCount - 1;    // the default cell XF
    for (int i = 0; i < m_styles.size(); ++i) {
        if (m_styles.at(i).format == format && m_styles.at(i).bold == bold)
            return builtInXfCount + i;
    }
    m_styles.append(Style{format, bold});
    return builtInXfCount + m_styles.size() - 1;
}

void XlsWriter::put(const Cell &cell)
{
    // Negative positions are dropped silently, while positions past the limits also set
    // m_overflow, so save() refuses the whole file.
    if (cell.row < 0 || cell.column < 0)
        return;
    if (cell.row >= maxRows || cell.column >= maxColumns) {
        m_overflow = true;
        return;
    }
    m_cells.append(cell);
}

void XlsWriter::setText(int row, int column, const QString &text, bool bold)
{
    // Equal texts share one string table entry, so repeated labels cost only the index in each
    // LABELSST record.
    int index = m_stringIndex.value(text, -1);
    if (index < 0) {
        index = m_strings.size();
        m_strings.append(text);
        m_stringIndex.insert(text, index);
    }
    put(Cell{row, column, xfFor(QString(), bold), true, index, 0.0});
}

void XlsWriter::setNumber(int row, int column, double value, const QString &numberFormat,
                          bool bold)
{
    put(Cell{row, column, xfFor(numberFormat, bold), false, -1, value});
}

double XlsWriter::serialDate(const QDateTime &dateTime)
{
    static const QDate epoch(1899, 12, 30);
    // Whole days since the epoch plus the fraction of the day: noon on the day after the epoch
    // gives 1.5.
    return double(epoch.daysTo(dateTime.date()))
           + dateTime.time().msecsSinceStartOfDay() / 86400000.0;
}

void XlsWriter::setDate(int row, int column, const QDate &date, const QString &format)
{
    setNumber(row, column, serialDate(QDateTime(date, QTime(0, 0))), format);
}

void XlsWriter::setDateTime(int row, int column, const QDateTime &dateTime,
                            const QString &format)
{
    setNumber(row, column, serialDate(dateTime), format);
}

void XlsWriter::setTime(int row, int column, const QTime &time, const QString &format)
{
    // Only the fraction of a day is stored, so 06:00 becomes 0.25.
    setNumber(row, column, time.msecsSinceStartOfDay() / 86400000.0, format);
}

void XlsWriter::setColumnWidth(int column, int characters)
{
    // Capped at 255 characters; the COLINFO record stores it in 1/256 character units (255 * 256 =
    // 65280 fits 16 bits).
    if (column >= 0 && column < maxColumns && characters > 0)
        m_columnWidths.append({column, std::min(characters, 255)});
}

QByteArray XlsWriter::workbookStream() const
{
    // --- workbook globals; the sheet's position is patched in at the end.
    Bytes g;
    g.record(RecBof, bofBody(0x0005));
    {
        Bytes b;
        b.u16(1200);   // UTF-16
        g.record(RecCodePage, b.data);
    }
    {
        Bytes b;
        b.u16(0);
        b.u16(0);
        b.u16(0x4000);
        b.u16(0x2000);
        b.u16(0x0038);
        b.u16(0);
        b.u16(0);
        b.u16(1);
        b.u16(0x0258);
        g.record(RecWindow1, b.data);
    }
    // Four normal fonts take indices 0 to 3. Because index 4 is skipped by readers, the fifth FONT
    // record is index 5, which is boldFontIndex.
    for (int i = 0; i < 4; ++i)
        g.record(RecFont, fontBody(false));
    g.record(RecFont, fontBody(true));         // index 5
    for (int i = 0; i < m_formats.size(); ++i) {
        Bytes b;
        b.u16(firstCustomFormat + i);
        b.longString(m_formats.at(i));
        g.record(RecFormat, b.data);
    }
    g.record(RecXf, xfBody(0, 0, true));
    // The fifteen style XFs after XF 0, using fonts 1 and 2 for XFs 1 to 4 and font 0 for the
    // rest.
    for (int i = 1; i < builtInXfCount - 1; ++i)
        g.record(RecXf, xfBody(i <= 2 ? 1 : (i <= 4 ? 2 : 0), 0, true));
    // Written at index 15, the default cell XF that xfFor and COLINFO refer to.
    g.record(RecXf, xfBody(0, 0, false));
    // Custom cell XFs follow in m_styles order, so Style i lands at index 16 + i, matching what
    // xfFor returned.
    for (const Style &s : m_styles) {
        g.record(RecXf, xfBody(s.bold ? boldFontIndex : 0,
                               s.format < 0 ? 0 : firstCustomFormat + s.format, false));
    }
    {
        Bytes b;
        b.u16(0x8000);   // built-in style of XF 0
        b.u8(0);         // "Normal"
        b.u8(0xFF);
        g.record(RecStyle, b.data);
    }
    {
        Bytes b;
        b.u16(0);        // 1900 date system
        g.record(RecDateMode, b.data);
    }
    // The offset of BOUNDSHEET's record header. Its 32-bit sheet position is the first body field,
    // 4 bytes later, after the id and length.
    const int boundSheetAt = g.data.size();
    {
        Bytes b;
        b.u32(0);        // patched below
        b.u16(0);        // visible worksheet
        b.shortString(m_sheetName);
        g.record(RecBoundSheet, b.data);
    }

    // Shared strings, continued over CONTINUE records; a string's characters
    // may be split, and each continuation repeats the option byte.
    {
        QVector<QByteArray> parts;
        Bytes cur;
        // The first count is every text cell put, repeats included; the second is the number of
        // distinct strings.
        cur.u32(quint32(std::count_if(m_cells.begin(), m_cells.end(),
                                      [](const Cell &c) { return c.isText; })));
        cur.u32(quint32(m_strings.size()));
        for (const QString &s : m_strings) {
            // A new record starts when a string's 3-byte header and at least one 2-byte character
            // no longer fit. At 8220 bytes, 8220 + 5 > 8224, so the string starts in a CONTINUE
            // record.
            if (cur.data.size() + 3 + 2 > maxRecordData) {
                parts.append(cur.data);
                cur.data.clear();
            }
            cur.u16(s.size());
            cur.u8(0x01);
            int done = 0;
            while (done < s.size()) {
                // Characters that still fit. At 8203 bytes, (8224 - 8203) / 2 gives 10. Once that
                // reaches 0, the CONTINUE record opens with the option byte and takes up to (8224
                // - 1) / 2 = 4111 characters.
                int room = (maxRecordData - cur.data.size()) / 2;
                if (room <= 0) {
                    parts.append(cur.data);
                    cur.data.clear();
                    cur.u8(0x01);
                    room = (maxRecordData - 1) / 2;
                }
                const int n = std::min(room, int(s.size()) - done);
                cur.utf16(s, done, n);
                done += n;
            }
        }
        parts.append(cur.data);
        for (int i = 0; i < parts.size(); ++i)
            g.record(i == 0 ? RecSst : RecContinue, parts.at(i));
    }
    g.record(RecEof, QByteArray());

    // --- the worksheet
    // Cells are written row by row; they usually arrive in that order already.
    auto before = [](const Cell &a, const Cell &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    };
    QVector<Cell> sorted;
    // The cells are copied only when out of order. The stable sort keeps the order in which a cell
    // was set, so the duplicate skip below keeps the earlier value.
    if (!std::is_sorted(m_cells.begin(), m_cells.end(), before)) {
        sorted = m_cells;
        std::stable_sort(sorted.begin(), sorted.end(), before);
    }
    const QVector<Cell> &cells = sorted.isEmpty() ? m_cells : sorted;
    Bytes s;
    // 22 bytes per cell is the 4-byte record header plus the larger, 14-byte NUMBER body.
    s.data.reserve(qsizetype(cells.size()) * 22 + 1024);
    s.record(RecBof, bofBody(0x0010));
    for (const auto &w : m_columnWidths) {
        Bytes b;
        b.u16(w.first);
        b.u16(w.first);
        b.u16(w.second * 256);
        b.u16(builtInXfCount - 1);
        b.u16(0);
        b.u16(0);
        s.record(RecColInfo, b.data);
    }
    {
        // With no cells, both stay -1 and DIMENSIONS states zero rows and zero columns.
        int lastRow = -1;
        int lastColumn = -1;
        for (const Cell &c : cells) {
            lastRow = std::max(lastRow, c.row);
            lastColumn = std::max(lastColumn, c.column);
        }
        Bytes b;
        b.u32(0);
        b.u32(quint32(lastRow + 1));
        b.u16(0);
        b.u16(lastColumn + 1);
        b.u16(0);
        s.record(RecDimensions, b.data);
    }
    for (int i = 0; i < cells.size(); ++i) {
        const Cell &c = cells.at(i);
        if (i > 0 && cells.at(i - 1).row == c.row && cells.at(i - 1).column == c.column)
            continue;   // a cell set twice keeps its first value
        // Cell records are written straight into the stream. A body of 10 bytes is row, column and
        // XF plus a 32-bit string index; a body of 14 bytes has an 8-byte double instead.
        s.u16(c.isText ? RecLabelSst : RecNumber);
        s.u16(c.isText ? 10 : 14);
        s.u16(c.row);
        s.u16(c.column);
        s.u16(c.xf);
        if (c.isText)
            s.u32(quint32(c.sst));
        else
            s.f64(c.number);
    }
    {
        Bytes b;
        b.u16(0x06B6);
        b.u16(0);
        b.u16(0);
        b.u16(0x40);
        b.u16(0);
        b.u16(0);
        b.u16(0);
        b.u32(0);
        s.record(RecWindow2, b.data);
    }
    s.record(RecEof, QByteArray());

    QByteArray stream = std::move(g.data);
    // The sheet's BOF follows the globals directly, so its position is the globals' length.
    const quint32 sheetAt = quint32(stream.size());
    qToLittleEndian<quint32>(sheetAt, stream.data() + boundSheetAt + 4);
    stream.append(s.data);
    s.data.clear();
    // Streams under 4096 bytes would go to the compound file's mini stream,
    // which some spreadsheet programs do not accept for the workbook.
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    return stream;
}

bool XlsWriter::save(const QString &path, QString *error) const
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    // Nothing is written when a cell was out of range, so no file ever holds only part of the
    // data.
    if (m_overflow) {
        return fail(QStringLiteral("Excel dosyası en çok %1 satır ve %2 sütun alabilir.")
                        .arg(maxRows).arg(maxColumns));
    }
    const QByteArray stream = workbookStream();

    gsf_init();
    GError *gerror = nullptr;
    const QByteArray name = path.toLocal8Bit();
    GsfOutput *sink = gsf_output_stdio_new(name.constData(), &gerror);
    if (!sink) {
        const QString text = gerror ? QString::fromUtf8(gerror->message) : path;
        if (gerror)
            g_error_free(gerror);
        return fail(QStringLiteral("Dosya yazılamadı: %1").arg(text));
    }
    GsfOutfile *ole = gsf_outfile_msole_new(sink);
    g_object_unref(sink);
    GsfOutput *workbook = gsf_outfile_new_child(ole, "Workbook", FALSE);
    // The write is skipped when no child stream was made. Both closes still run afterwards, and
    // each result is folded into ok.
    bool ok = workbook != nullptr
              && gsf_output_write(workbook, size_t(stream.size()),
                                  reinterpret_cast<const guint8 *>(stream.constData()));
    if (workbook) {
        ok = gsf_output_close(workbook) && ok;
        g_object_unref(workbook);
    }
    ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
    g_object_unref(ole);
    if (!ok)
        return fail(QStringLiteral("Dosya yazılamadı: %1").arg(path));
    return true;
}

} // namespace orvan
