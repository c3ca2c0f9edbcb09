#pragma once

// The order confirmation window "Sipariş Onay": the summary of the order in a
// fixed-pitch font, the question, "Evet" (result 1) and "Hayır" (result 2).

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace orvan {

class TONAYSIP : public QDialog
{
    Q_OBJECT
public:
    explicit TONAYSIP(QWidget *parent = nullptr);

    void setOzet(const QString &ozet);   // lines joined by "\r\n"
    QString ozet() const { return m_ozet; }

    QLabel *Label2() const { return m_label2; }
    QPushButton *evetDugmesi() const { return m_evet; }
    QPushButton *hayirDugmesi() const { return m_hayir; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_ozet;
    QLabel *m_label2;
    QPushButton *m_evet;
    QPushButton *m_hayir;
};

// Shows the confirmation modally over owner and returns its result: 1 for
// "Evet", 2 for "Hayır" or closing the window.
int siparisOnayiSor(QWidget *owner, const QString &ozet);

// Tests answer the window without a person: while set, siparisOnayiSor hands
// the summary to the responder and returns its answer. Empty restores the window.
using OnaySipResponder = std::function<int(const QString &ozet)>;
void setOnaySipResponder(OnaySipResponder responder);

} // namespace orvan
