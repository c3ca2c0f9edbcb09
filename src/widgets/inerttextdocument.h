#pragma once

// A text document for HTML that comes from a server. Qt's documents load what an
// <img>, a background or a style sheet link names: local files (an
// "<img src=/dev/zero>" is read without end), "qrc:" resources, "data:" pictures.
// This one loads nothing: such an image takes the place of an empty one-pixel
// picture (its width and height attributes still count) and the text around it
// is laid out as usual.

#include <QTextDocument>

namespace orvan {

class InertTextDocument : public QTextDocument
{
    Q_OBJECT
public:
    explicit InertTextDocument(QObject *parent = nullptr);

    // The text of a piece of server HTML, read without loading anything.
    static QString plainTextOf(const QString &html);

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};

} // namespace orvan
