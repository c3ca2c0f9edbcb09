#pragma once

// A read-only picture box with a zoom slider under it: at 100 % the picture fits
// the box, keeping its proportions; the slider enlarges or shrinks it and scroll
// bars appear when it outgrows the box. A click on the picture is reported.

#include <QImage>
#include <QWidget>

class QLabel;
class QScrollArea;
class QSlider;

namespace orvan {

class ResimKutusu : public QWidget
{
    Q_OBJECT
public:
    explicit ResimKutusu(QWidget *parent = nullptr);

    void setResim(const QImage &resim);
    QImage resim() const { return m_resim; }
    void setYakinlik(int yuzde);            // 10 to 400
    int yakinlik() const;
    QSlider *kaydirici() const { return m_kaydirici; }
    QLabel *resimEtiketi() const { return m_etiket; }

signals:
    void tiklandi();

protected:
    bool eventFilter(QObject *nesne, QEvent *olay) override;
    void resizeEvent(QResizeEvent *olay) override;

private:
    void ciz();

    QImage m_resim;
    QScrollArea *m_alan;
    QLabel *m_etiket;
    QSlider *m_kaydirici;
};

} // namespace orvan
