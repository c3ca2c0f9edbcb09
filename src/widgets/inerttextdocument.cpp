#include "inerttextdocument.h"

#include <QImage>

namespace orvan {

InertTextDocument::InertTextDocument(QObject *parent)
    : QTextDocument(parent)
{
    // Asked after loadResource finds nothing: the application's default provider
    // (if anybody set one) is not consulted either.
    setResourceProvider([](const QUrl &) { return QVariant(); });
}

QString InertTextDocument::plainTextOf(const QString &html)
{
    InertTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

QVariant InertTextDocument::loadResource(int type, const QUrl &name)
{
    Q_UNUSED(name)
    // A picture must be answered with an image: without one, the layout reads a
    // plain file path straight from the disk. An empty one is drawn as nothing.
    if (type == ImageResource) {
        QImage bos(1, 1, QImage::Format_ARGB32_Premultiplied);
        bos.fill(Qt::transparent);
        return bos;
    }
    return QVariant();
}

} // namespace orvan
