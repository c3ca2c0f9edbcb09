#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QVector>
#include <QWidget>

#include <climits>

namespace orvan {

// A line that scrolls its items from right to left at a steady speed: the news line at
// the bottom of the main window. Items are texts with simple HTML (bold, italic,
// colour, font, size), plain texts, or pictures; they are laid side by side with the
// item spacing between them. A pass starts with the first item entering at the right
// edge and ends when the last one has left at the left edge; then the next pass starts.
//
// The items are rendered once into a pixmap; scrolling only moves it by whole pixels
// at a fixed pace, shifting what is on screen and painting the strip that comes in,
// so a running line costs one narrow blit per step. The line pauses while hidden.
class Ticker : public QWidget
{
    Q_OBJECT

public:
    enum class ItemStyle { Html, Plain };

    explicit Ticker(QWidget *parent = nullptr);

    // The news line's refresh: stops, removes all items, adds the text as one HTML item
    // unless it is empty or only spaces, and starts again (also without an item). The
    // text is kept as given, leading and trailing spaces included.
    void setText(const QString &html);

    void addItem(const QString &text, ItemStyle style = ItemStyle::Html);
    void addPicture(const QImage &picture);
    void clear();
    int itemCount() const { return m_items.size(); }
    QString itemText(int index) const;

    // Pixels between items; 5 unless set.
    void setSpacing(int pixels);
    int spacing() const { return m_spacing; }

    // Scrolling speed in pixels per second; 60 unless set.
    void setSpeed(qreal pixelsPerSecond);
    qreal speed() const { return m_speed; }

    void start();
    void stop();
    bool isScrolling() const { return m_scrolling; }

    // How far the current pass has moved, in pixels (0 at its start).
    qreal offset() const { return m_offset; }
    // Width and height of the rendered items.
    QSize contentSize() const;
    // The rendered items as drawn (for checks and owner drawing).
    QPixmap contentPixmap() const { return m_content; }

    // Moves the line by the time passed, as its timer does; ends the pass and starts
    // the next when the items have left the line.
    void advance(qint64 milliseconds);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A pass ended and the next one starts at the right edge.
    void passFinished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Item
    {
        ItemStyle style = ItemStyle::Html;
        QString text;
        QImage picture;
        bool isPicture = false;
    };

    void rebuild();
    QImage renderText(const Item &item, qreal dpr) const;
    void updateTimer();
    int contentX() const;       // where the items start, in whole pixels

    QVector<Item> m_items;
    QPixmap m_content;
    int m_spacing = 5;
    qreal m_speed = 60.0;
    qreal m_offset = 0.0;
    int m_paintedX = INT_MIN;   // where the items were last drawn
    bool m_scrolling = false;
    QBasicTimer m_timer;
    QElapsedTimer m_clock;
};

} // namespace orvan
