#pragma once

// A small window that shows a PDF document: page by page or continuous, with
// previous and next page, the page number, zoom in and out and fit to width. The
// client opens it for a saved document when the desktop has no PDF viewer.

#include <QWidget>

class QLabel;
class QPdfDocument;
class QPdfView;
class QToolButton;

namespace orvan {

class PdfGoruntuleyici : public QWidget
{
    Q_OBJECT
public:
    explicit PdfGoruntuleyici(QWidget *parent = nullptr);

    // Loads the file; false (and a short text in the window) when it is no PDF.
    bool belgeyiAc(const QString &yol);

    QPdfDocument *belge() const { return m_belge; }
    QPdfView *gorunum() const { return m_gorunum; }
    int sayfa() const;
    void sayfayaGit(int sayfa);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void durumuYaz();
    void yakinlastir(qreal carpan);

    QPdfDocument *m_belge = nullptr;
    QPdfView *m_gorunum = nullptr;
    QToolButton *m_onceki = nullptr;
    QToolButton *m_sonraki = nullptr;
    QLabel *m_sayfaEtiketi = nullptr;
};

} // namespace orvan
