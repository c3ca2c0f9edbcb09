/*
 * Installs BadgeTabBar as the tab bar and watches each inserted page for show events Qt itself
 * triggers, reported as pageShown with the page's index at that moment; captions pass through as
 * tab text.
 */
#include "badgetabwidget.h"

#include "badgetabbar.h"

#include <QEvent>

namespace orvan {

BadgeTabWidget::BadgeTabWidget(QWidget *parent)
    : QTabWidget(parent)
    , m_bar(new BadgeTabBar(this))
{
    setTabBar(m_bar);
    setTabPosition(QTabWidget::North);
    setIconSize(QSize(32, 32));
    setElideMode(Qt::ElideNone);
    setUsesScrollButtons(true);
    setDocumentMode(false);
}

void BadgeTabWidget::setCaption(QWidget *page, const QString &caption)
{
    const int index = indexOf(page);
    if (index >= 0)
        setTabText(index, caption);
}

QString BadgeTabWidget::caption(QWidget *page) const
{
    const int index = indexOf(page);
    return index >= 0 ? tabText(index) : QString();
}

TSonuc BadgeTabWidget::captionParts(int index) const
{
    return captionSplit(tabText(index));
}

void BadgeTabWidget::tabInserted(int index)
{
    QTabWidget::tabInserted(index);
    // The filter sits on the page, so the page's own show event is seen.
    if (QWidget *page = widget(index))
        page->installEventFilter(this);
}

bool BadgeTabWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Spontaneous shows come from the window system, such as restoring from minimised, and are not
    // reported.
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        if (auto *page = qobject_cast<QWidget *>(watched)) {
            const int index = indexOf(page);
            if (index >= 0)
                emit pageShown(index, page);
        }
    }
    return QTabWidget::eventFilter(watched, event);
}

} // namespace orvan
