#pragma once

// The "Bakiyeler" page: a balances window made for each visit, embedded without a
// border, for the session's customer on the main connection. Leaving the page
// frees it, so each visit loads the list anew.

#include <QPointer>
#include <QWidget>

namespace orvan {

class AnaPencereBaglami;
class Tbakiyesiparisler;

class BakiyelerSayfasi : public QWidget
{
    Q_OBJECT
public:
    explicit BakiyelerSayfasi(AnaPencereBaglami *baglam, QWidget *parent = nullptr);

    // sTabbakiyelerShow and sTabbakiyelerHide.
    void sayfaGosterildi();
    void sayfaGizlendi();

    // The embedded window while the page is active (benimbakiyesiparisler).
    Tbakiyesiparisler *benimbakiyesiparisler() const { return m_pencere; }

protected:
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    AnaPencereBaglami *m_baglam;
    QPointer<Tbakiyesiparisler> m_pencere;
};

} // namespace orvan
