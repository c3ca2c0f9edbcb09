/*
 * Shows the order confirmation dialog. Its summary label uses a bold fixed-pitch font, and its
 * buttons end the dialog with 1 or 2. Auto-repeated key events are filtered out. siparisOnayiSor
 * either hands the summary to a responder set by tests or builds the dialog, centres it on its
 * owner's window and runs it modally. The result is reduced to 1 or 2.
 */
#include "basket/onaysip.h"

#include "app/theme.h"

#include <QFont>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvan {

namespace {

OnaySipResponder &yanitlayici()
{
    // The responder lives as a function-local static and is empty until setOnaySipResponder is
    // called.
    static OnaySipResponder r;
    return r;
}

QFont sabitAralikliYazi()
{
    // Courier New where it is installed, otherwise the system's fixed-pitch font.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // QFontInfo reports the font actually matched. If that match is not fixed-pitch, the system's
    // fixed font is used instead.
    if (!QFontInfo(font).fixedPitch())
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setBold(true);
    font.setPixelSize(16);
    return font;
}

} // namespace

TONAYSIP::TONAYSIP(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_label2(new QLabel)
    , m_evet(new QPushButton(QStringLiteral("Evet")))
    , m_hayir(new QPushButton(QStringLiteral("Hayır")))
{
    setWindowTitle(QStringLiteral("Sipariş Onay"));
    setFixedSize(527, 334);
    setModal(true);

    auto *cerceve = new QFrame;
    cerceve->setFrameShape(QFrame::StyledPanel);
    auto *cerceveDuzeni = new QVBoxLayout(cerceve);
    cerceveDuzeni->setContentsMargins(8, 8, 8, 8);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setFont(sabitAralikliYazi());
    m_label2->setTextFormat(Qt::PlainText);
    m_label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label2->setFixedSize(470, 171);
    cerceveDuzeni->addWidget(m_label2);

    auto *soru = new QLabel(
        QStringLiteral("Yukarıda bilgileri verilen siparişi onaylıyor musunuz ?"));
    QFont soruYazisi(tahomaFamily());
    soruYazisi.setPixelSize(20);
    soruYazisi.setBold(true);
    soru->setFont(soruYazisi);
    soru->setAlignment(Qt::AlignCenter);
    soru->setWordWrap(true);

    m_evet->setObjectName(QStringLiteral("evet"));
    m_hayir->setObjectName(QStringLiteral("hayir"));
    m_evet->setMinimumWidth(120);
    m_hayir->setMinimumWidth(120);
    // These return codes become the value of exec() in siparisOnayiSor.
    connect(m_evet, &QPushButton::clicked, this, [this] { done(1); });
    connect(m_hayir, &QPushButton::clicked, this, [this] { done(2); });

    // The dialog filters its own events and those of both buttons, so a key held on either button
    // is caught before the button sees it.
    for (QObject *o : {static_cast<QObject *>(this), static_cast<QObject *>(m_evet),
                       static_cast<QObject *>(m_hayir)})
        o->installEventFilter(this);

    auto *dugmeler = new QHBoxLayout;
    dugmeler->addWidget(m_evet);
    dugmeler->addStretch();
    dugmeler->addWidget(m_hayir);

    auto *duzen = new QVBoxLayout(this);
    duzen->addWidget(cerceve, 0, Qt::AlignHCenter);
    duzen->addWidget(soru, 1);
    duzen->addLayout(dugmeler);
}

bool TONAYSIP::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        // An auto-repeated press or release is swallowed, so holding a key reaches the dialog and
        // buttons as a single press and release.
        if (static_cast<QKeyEvent *>(event)->isAutoRepeat())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TONAYSIP::setOzet(const QString &ozet)
{
    m_ozet = ozet;
    // The label breaks lines at "\n"; the carriage returns are not drawn.
    QString gorunen = ozet;
    gorunen.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_label2->setText(gorunen);
}

int siparisOnayiSor(QWidget *owner, const QString &ozet)
{
    // The responder is copied out and tested as a bool. An empty std::function falls through to
    // the real dialog.
    if (const OnaySipResponder r = yanitlayici())
        return r(ozet);
    TONAYSIP pencere(owner);
    pencere.setOzet(ozet);
    if (owner) {
        // The dialog is centred on the owner's top-level window frame. Without an owner, it keeps
        // the position Qt gives it.
        const QRect alan = owner->window()->frameGeometry();
        pencere.move(alan.center() - QPoint(pencere.width() / 2, pencere.height() / 2));
    }
    // Closing or rejecting the dialog makes exec() return 0, which maps to 2 below.
    const int sonuc = pencere.exec();
    // Closing the window without a button counts as "Hayır".
    return sonuc == 1 ? 1 : 2;
}

void setOnaySipResponder(OnaySipResponder responder)
{
    yanitlayici() = std::move(responder);
}

} // namespace orvan
