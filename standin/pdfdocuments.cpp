/*
 * Renders a titled document to PDF bytes entirely in memory: a QPdfWriter writes A4 pages at 150
 * dpi into a QBuffer over a QByteArray, and a QPainter draws a header, then each fact as a bold
 * label with its value, then an optional table. The lambdas header, newPageIfNeeded and drawRow
 * share the running y position and the page counter. Before each line, newPageIfNeeded checks
 * whether the line fits; if not, it starts a page and redraws the header. The painter is ended
 * before the bytes are returned as a std::string.
 */
#include "pdfdocuments.h"

#include <QBuffer>
#include <QDateTime>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace standin {

namespace {

// The explicit length carries the whole UTF-8 text, including non-ASCII letters and any embedded
// nul bytes, into the QString.
QString q(const std::string &s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

} // namespace

std::string renderPdf(const std::string &title,
                      const std::vector<std::pair<std::string, std::string>> &facts,
                      const PdfTable &table)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buf);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setResolution(150);
        pdf.setTitle(q(title));
        pdf.setCreator(QStringLiteral("Orvan Otomotiv B2B"));
        QPainter p(&pdf);
        const int w = pdf.width();
        const int h = pdf.height();
        const int lineH = 34;
        int y = 0;
        int page = 1;
        QFont titleFont("DejaVu Sans", 16, QFont::Bold);
        QFont body("DejaVu Sans", 9);
        QFont bold("DejaVu Sans", 9, QFont::Bold);

        auto header = [&] {
            p.setFont(titleFont);
            p.setPen(QColor(170, 20, 30));
            p.drawText(QRect(0, 0, w, 60), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("ORVAN OTOMOTİV"));
            p.setPen(Qt::black);
            p.drawText(QRect(0, 60, w, 60), Qt::AlignLeft | Qt::AlignVCenter, q(title));
            p.setFont(body);
            p.drawText(QRect(0, 0, w, 60), Qt::AlignRight | Qt::AlignVCenter,
                       QDateTime::currentDateTime().toString("dd.MM.yyyy hh:mm")
                           + QString("  Sayfa %1").arg(page));
            p.drawLine(0, 128, w, 128);
            // The header uses two 60-unit text bands and a rule at 128, so the body starts at 150
            // on every page.
            y = 150;
        };
        auto newPageIfNeeded = [&] {
            // A line that would end within 40 units of the page bottom moves to a new page
            // instead.
            if (y + lineH > h - 40) {
                pdf.newPage();
                ++page;
                header();
            }
        };

        header();
        for (const auto &f : facts) {
            newPageIfNeeded();
            p.setFont(bold);
            // Labels take the left third of the width and values take the rest.
            p.drawText(QRect(0, y, w / 3, lineH), Qt::AlignLeft | Qt::AlignVCenter, q(f.first));
            p.setFont(body);
            p.drawText(QRect(w / 3, y, w - w / 3, lineH), Qt::AlignLeft | Qt::AlignVCenter,
                       q(f.second));
            y += lineH;
        }
        if (!table.headers.empty()) {
            y += lineH / 2;
            int total = 0;
            for (size_t k = 0; k < table.headers.size(); ++k)
                total += k < table.widths.size() ? table.widths[k] : 1;
            auto drawRow = [&](const std::vector<std::string> &cells, bool isHeader) {
                newPageIfNeeded();
                p.setFont(isHeader ? bold : body);
                if (isHeader)
                    p.fillRect(QRect(0, y, w, lineH), QColor(225, 232, 242));
                int x = 0;
                for (size_t k = 0; k < table.headers.size(); ++k) {
                    // Integer division can leave a few units unused at the right edge.
                    int cw = w * (k < table.widths.size() ? table.widths[k] : 1) / total;
                    QString text = k < cells.size() ? q(cells[k]) : QString();
                    // Each cell keeps 4 units of padding on each side, and longer text is cut with
                    // an ellipsis to fit cw-8.
                    p.drawText(QRect(x + 4, y, cw - 8, lineH), Qt::AlignLeft | Qt::AlignVCenter,
                               p.fontMetrics().elidedText(text, Qt::ElideRight, cw - 8));
                    x += cw;
                }
                y += lineH;
            };
            drawRow(table.headers, true);
            for (const auto &r : table.rows)
                drawRow(r, false);
            // An empty table still prints its header row, followed by a single "no records" line.
            if (table.rows.empty()) {
                newPageIfNeeded();
                p.setFont(body);
                p.drawText(QRect(0, y, w, lineH), Qt::AlignLeft | Qt::AlignVCenter,
                           QStringLiteral("Kayıt bulunamadı."));
            }
        }
        p.end();
    }
    return bytes.toStdString();
}

} // namespace standin
