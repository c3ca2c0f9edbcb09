#include "app/pencereyukleme.h"

#include "server/await.h"
#include "widgets/busyindicator.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <memory>

namespace orvan {

namespace {

bool &suruyor()
{
    static bool s = false;
    return s;
}

// The busy indicator of the asking window: a small frame in its middle, modal to
// it, so that the window takes no input while it loads. Nothing the user does
// closes it; the load removes it when its work has ended.
class MesgulCercevesi : public QFrame
{
public:
    explicit MesgulCercevesi(QWidget *pencere)
        : QFrame(pencere, Qt::Dialog | Qt::FramelessWindowHint)
    {
        setObjectName(QStringLiteral("pencereYuklemesi"));
        setWindowModality(Qt::WindowModal);
        setFrameShape(QFrame::StyledPanel);
        setCursor(Qt::BusyCursor);
        auto *duzen = new QHBoxLayout(this);
        duzen->setContentsMargins(16, 12, 16, 12);
        duzen->addWidget(new BusyIndicator(this));
        duzen->addWidget(new QLabel(QStringLiteral("Yükleniyor, lütfen bekleyiniz..."), this));
        adjustSize();
        const QRect alan = pencere->frameGeometry();
        move(alan.center() - rect().center());
    }

protected:
    void closeEvent(QCloseEvent *olay) override { olay->ignore(); }
    void keyPressEvent(QKeyEvent *olay) override { olay->accept(); }
};

// Marks the window busy for the life of the object and restores its cursor.
class MesgulIsareti
{
public:
    explicit MesgulIsareti(QWidget *pencere)
        : m_pencere(pencere)
    {
        if (!pencere)
            return;
        m_kendiImleci = pencere->testAttribute(Qt::WA_SetCursor);
        m_eskiImlec = pencere->cursor();
        pencere->setCursor(Qt::BusyCursor);
        m_cerceve = new MesgulCercevesi(pencere);
        m_cerceve->show();
    }
    ~MesgulIsareti()
    {
        delete m_cerceve.data();
        if (!m_pencere)
            return;
        if (m_kendiImleci)
            m_pencere->setCursor(m_eskiImlec);
        else
            m_pencere->unsetCursor();
    }
    MesgulIsareti(const MesgulIsareti &) = delete;
    MesgulIsareti &operator=(const MesgulIsareti &) = delete;

private:
    QPointer<QWidget> m_pencere;
    QPointer<MesgulCercevesi> m_cerceve;
    QCursor m_eskiImlec;
    bool m_kendiImleci = false;
};

// What the work and the UI thread share.
struct YuklemeDurumu
{
    std::exception_ptr hata;
    bool bitti = false;     // the completion has run (UI thread only)
};

} // namespace

bool pencereYuklemesiSuruyor()
{
    return suruyor();
}

bool arkaPlandaYukle(QWidget *soran, const std::function<void()> &is,
                     const std::function<bool()> &gecerli)
{
    if (suruyor())
        return false;
    suruyor() = true;
    const QPointer<QWidget> soranGozcu(soran);
    bool disaridanBitti = false;
    auto durum = std::make_shared<YuklemeDurumu>();
    {
        MesgulIsareti isaret(soran ? soran->window() : nullptr);
        QEventLoop dongu;
        const QPointer<QEventLoop> donguGozcu(&dongu);
        // The work is copied into the task; what it refers to on the opener's
        // stack stays alive, as this function returns only after it has ended.
        Async([durum, is] {
            try {
                is();
            } catch (...) {
                durum->hata = std::current_exception();
            }
        })->Await([durum, donguGozcu] {
            durum->bitti = true;
            if (donguGozcu)
                donguGozcu->quit();
        });
        dongu.exec();
        // The loop also ends when the application quits; the work still refers to
        // the opener's state, so wait for it without a loop of our own.
        disaridanBitti = !durum->bitti;
        while (!durum->bitti)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    suruyor() = false;
    if (disaridanBitti || (soran && !soranGozcu) || (gecerli && !gecerli()))
        return false;
    if (durum->hata)
        std::rethrow_exception(durum->hata);
    return true;
}

} // namespace orvan
