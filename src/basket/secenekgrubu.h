#pragma once

// A radio group: a framed caption over radio buttons, each item carrying an
// integer identifier; at most one item is chosen. The items run down a column;
// when a row limit is set, further items start a new column beside it, so a
// group in a panel of fixed height shows every item.

#include <QGroupBox>
#include <QStringList>
#include <QVector>

class QButtonGroup;
class QRadioButton;
class QGridLayout;

namespace orvan {

class SecenekGrubu : public QGroupBox
{
    Q_OBJECT
public:
    explicit SecenekGrubu(const QString &baslik, QWidget *parent = nullptr);

    void temizle();
    void ekle(const QString &metin, int kimlik);
    // Items per column; 0 (the default) keeps them all in one column.
    void setSatirSiniri(int satir);
    int sayi() const { return m_dugmeler.size(); }

    int secili() const;                  // position of the chosen item, -1 none
    void setSecili(int konum);           // -1 chooses none
    int seciliKimlik() const;            // identifier of the chosen item (0 when none)
    QString seciliMetin() const;         // text of the chosen item (empty when none)
    QString metin(int konum) const;
    QRadioButton *dugme(int konum) const { return m_dugmeler.value(konum); }

signals:
    // The user clicked an item (also when it was already chosen).
    void tiklandi();

private:
    void yerlestir();

    QButtonGroup *m_grup;
    QGridLayout *m_duzen;
    int m_satirSiniri = 0;
    QVector<QRadioButton *> m_dugmeler;
    QVector<int> m_kimlikler;
    QStringList m_metinler;
};

} // namespace orvan
