/*
 * A top-level window that shows a PDF, with a toolbar for pages and zoom above the view. The
 * QPdfDocument feeds a QPdfView that starts in multi-page fit-to-width mode. Buttons and keys go
 * through sayfayaGit and yakinlastir. durumuYaz refreshes the page label and the enabled state of
 * the previous and next buttons whenever the navigator's page or the document's page count
 * changes.
 */
#include "pdfgoruntuleyici.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvan {

namespace {

QToolButton *dugme(const QString &metin, const QString &ipucu, QWidget *sahip)
{
    auto *d = new QToolButton(sahip);
    d->setText(metin);
    d->setToolTip(ipucu);
    d->setAutoRaise(true);
    d->setMinimumWidth(36);
    return d;
}

// Bounds of the zoom factor for yakinlastir; repeated steps of 1.25 stop at these.
constexpr qreal enAzYakinlik = 0.25;
constexpr qreal enCokYakinlik = 6.0;

} // namespace

PdfGoruntuleyici::PdfGoruntuleyici(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_belge(new QPdfDocument(this))
    , m_gorunum(new QPdfView(this))
{
    // The widget is deleted when the window closes, so any pointer to it held elsewhere is left
    // dangling.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 1000);

    m_gorunum->setDocument(m_belge);
    m_gorunum->setPageMode(QPdfView::PageMode::MultiPage);
    // The page width button sets this mode again after a custom zoom.
    m_gorunum->setZoomMode(QPdfView::ZoomMode::FitToWidth);

    m_onceki = dugme(QStringLiteral("◀"), QStringLiteral("Önceki Sayfa"), this);
    m_sonraki = dugme(QStringLiteral("▶"), QStringLiteral("Sonraki Sayfa"), this);
    auto *uzaklas = dugme(QStringLiteral("−"), QStringLiteral("Uzaklaştır"), this);
    auto *yakinlas = dugme(QStringLiteral("+"), QStringLiteral("Yakınlaştır"), this);
    auto *genislik = dugme(QStringLiteral("Sayfa Genişliği"), QString(), this);
    m_sayfaEtiketi = new QLabel(this);
    m_sayfaEtiketi->setTextFormat(Qt::PlainText);
    m_sayfaEtiketi->setMinimumWidth(80);
    m_sayfaEtiketi->setAlignment(Qt::AlignCenter);

    auto *cubuk = new QHBoxLayout;
    cubuk->addWidget(m_onceki);
    cubuk->addWidget(m_sayfaEtiketi);
    cubuk->addWidget(m_sonraki);
    cubuk->addSpacing(16);
    cubuk->addWidget(uzaklas);
    cubuk->addWidget(yakinlas);
    cubuk->addWidget(genislik);
    cubuk->addStretch();

    auto *duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(4, 4, 4, 4);
    duzen->addLayout(cubuk);
    duzen->addWidget(m_gorunum, 1);

    connect(m_onceki, &QToolButton::clicked, this, [this] { sayfayaGit(sayfa() - 1); });
    connect(m_sonraki, &QToolButton::clicked, this, [this] { sayfayaGit(sayfa() + 1); });
    connect(uzaklas, &QToolButton::clicked, this, [this] { yakinlastir(1 / 1.25); });
    connect(yakinlas, &QToolButton::clicked, this, [this] { yakinlastir(1.25); });
    connect(genislik, &QToolButton::clicked, this,
            [this] { m_gorunum->setZoomMode(QPdfView::ZoomMode::FitToWidth); });
    connect(m_gorunum->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this,
            [this] { durumuYaz(); });
    connect(m_belge, &QPdfDocument::pageCountChanged, this, [this] { durumuYaz(); });
    // With no document loaded this shows "0 / 0" and disables both page buttons, because 0 > 1 and
    // 0 < 0 are both false.
    durumuYaz();
}

bool PdfGoruntuleyici::belgeyiAc(const QString &yol)
{
    // The title is the file name even when loading fails.
    setWindowTitle(QFileInfo(yol).fileName());
    const bool acildi = m_belge->load(yol) == QPdfDocument::Error::None;
    if (!acildi)
        m_sayfaEtiketi->setText(QStringLiteral("Belge açılamadı"));
    else
        durumuYaz();
    return acildi;
}

int PdfGoruntuleyici::sayfa() const
{
    return m_gorunum->pageNavigator()->currentPage();
}

void PdfGoruntuleyici::sayfayaGit(int hedef)
{
    const int adet = m_belge->pageCount();
    if (adet <= 0)
        return;
    // An out-of-range target is clamped: with 5 pages, 7 becomes 4 (the last page) and -1 becomes
    // 0.
    hedef = qBound(0, hedef, adet - 1);
    // The jump passes the navigator's current zoom, so changing page does not change the zoom.
    m_gorunum->pageNavigator()->jump(hedef, QPointF(), m_gorunum->pageNavigator()->currentZoom());
    // Called here as well as through currentPageChanged, so the label is refreshed right after
    // each jump.
    durumuYaz();
}

void PdfGoruntuleyici::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        sayfayaGit(sayfa() + 1);
        return;
    case Qt::Key_PageUp:
        sayfayaGit(sayfa() - 1);
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        break;
    }
    // These keys are checked only after the switch, so Page Up, Page Down and Escape work with or
    // without Ctrl; Ctrl with = zooms in like Ctrl with +.
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal) {
            yakinlastir(1.25);
            return;
        }
        if (event->key() == Qt::Key_Minus) {
            yakinlastir(1 / 1.25);
            return;
        }
    }
    // Every other key goes to the base handler.
    QWidget::keyPressEvent(event);
}

void PdfGoruntuleyici::durumuYaz()
{
    const int adet = m_belge->pageCount();
    // The label counts from 1: page index 2 of 5 shows "3 / 5" and enables both buttons.
    const int su = adet > 0 ? sayfa() + 1 : 0;
    m_sayfaEtiketi->setText(QStringLiteral("%1 / %2").arg(su).arg(adet));
    m_onceki->setEnabled(su > 1);
    m_sonraki->setEnabled(su < adet);
}

void PdfGoruntuleyici::yakinlastir(qreal carpan)
{
    // The result is clamped, for example 5.0 × 1.25 = 6.25 gives 6.0; Custom mode is set first so
    // fit-to-width does not override the factor.
    const qreal yeni = qBound(enAzYakinlik, m_gorunum->zoomFactor() * carpan, enCokYakinlik);
    m_gorunum->setZoomMode(QPdfView::ZoomMode::Custom);
    m_gorunum->setZoomFactor(yeni);
}

} // namespace orvan
