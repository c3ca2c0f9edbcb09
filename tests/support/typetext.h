#pragma once

// Types text into a widget the way a keyboard does, one character at a time with
// its text in the key event, so that Turkish letters arrive too (QTest::keyClicks
// cannot send them).

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace orvan::test {

inline void typeText(QWidget *target, const QString &text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &release);
    }
}

} // namespace orvan::test
