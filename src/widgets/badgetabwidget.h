#pragma once

#include "tabcaption.h"

#include <QTabWidget>

namespace orvan {

class BadgeTabBar;

// The page control of the main window: a QTabWidget whose tabs are drawn by
// BadgeTabBar (fixed-size blue tabs with a picture, a white title and a red count
// badge taken from captions such as "12=Sepet").
//
// Everything of QTabWidget stays: addTab/insertTab, setTabText (the full caption,
// count included), setTabIcon (the 32-pixel picture), setTabVisible for the role
// layout, setCurrentIndex/setCurrentWidget and currentChanged. On top of that a page
// announces each time it becomes visible, so its content can start loading then.
class BadgeTabWidget : public QTabWidget
{
    Q_OBJECT

public:
    explicit BadgeTabWidget(QWidget *parent = nullptr);

    BadgeTabBar *badgeTabBar() const { return m_bar; }

    // The caption of a page, count included ("3=Sepet"); an unknown page is ignored.
    void setCaption(QWidget *page, const QString &caption);
    QString caption(QWidget *page) const;
    // The caption of a tab split into count and title.
    TSonuc captionParts(int index) const;

signals:
    // A page became visible: it was made current, or the window showed it. Not sent for
    // the window coming back from minimised.
    void pageShown(int index, QWidget *page);

protected:
    void tabInserted(int index) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BadgeTabBar *m_bar = nullptr;
};

} // namespace orvan
