/*
 * Tests the message dialog built from a MesajKutusuIstek. mesajKutusuHazirla builds the box
 * without showing it, which is enough to check captions, icons and button texts, while MesajKutusu
 * shows it modally and returns an int result. runDialog queues a zero-delay timer that fires
 * inside the modal loop, finds the open QMessageBox and lets each test press keys or buttons on
 * it. setMesajKutusuResponder replaces the dialog with a function, and cleanup clears it after
 * every test. The rows give the results as Tamam 1, Vazgeç 2, İptal 3, Tekrar 4, Atla 5, Evet 6
 * and Hayır 7.
 */
#include "app/mesajkutusu.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QPointer>
#include <QtTest>

#include <functional>

using namespace orvan;

// Registers the three enum types so they can serve as data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(orvan::MesajTipi)
Q_DECLARE_METATYPE(orvan::MesajDugmeleri)
Q_DECLARE_METATYPE(orvan::MesajDugmesi)

// The message dialog: captions, Turkish buttons, default button and the results.
class TestMesajKutusu : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void captionByType_data();
    void captionByType();
    void turkishButtonTexts();
    void defaultButtonAnswersEnter_data();
    void defaultButtonAnswersEnter();
    void escapeAndCloseMeanCancel();
    void helpDoesNotClose();
    void fifteenPointTextCentredOverActiveWindow();
    void ownerDestroyedWhileOpen();
    void responderAnswersWithoutDialog();

private:
    // Runs MesajKutusu with the real dialog; `act` gets the open dialog.
    int runDialog(const QString &text, MesajTipi type, MesajDugmeleri buttons,
                  MesajDugmesi defaultButton, const std::function<void(QMessageBox *)> &act);
};

void TestMesajKutusu::cleanup()
{
    // Clearing the responder after each test keeps the function set in
    // responderAnswersWithoutDialog from answering in any later test.
    setMesajKutusuResponder({});
}

int TestMesajKutusu::runDialog(const QString &text, MesajTipi type, MesajDugmeleri buttons,
                               MesajDugmesi defaultButton,
                               const std::function<void(QMessageBox *)> &act)
{
    bool acted = false;
    // MesajKutusu blocks in its modal loop, so the timer fires there; capturing by reference works
    // because runDialog does not return until MesajKutusu has.
    QTimer::singleShot(0, this, [&] {
        // The active modal widget may be something other than a QMessageBox, which is then closed
        // instead of acted on.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            // Close whatever opened so that the test cannot hang.
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
            return;
        }
        acted = true;
        act(box);
    });
    const int result = MesajKutusu(text, type, buttons, 0, defaultButton);
    // QVERIFY returns from the function it is in, and runDialog returns int, so the check is
    // wrapped in a lambda; a failure is recorded and the result is still returned.
    [&] { QVERIFY2(acted, "no message dialog was opened"); }();
    return result;
}

void TestMesajKutusu::captionByType_data()
{
    QTest::addColumn<MesajTipi>("type");
    QTest::addColumn<QString>("caption");
    // Icons are kept as int because QMessageBox::Icon is not registered as a data column type
    // here.
    QTest::addColumn<int>("icon");
    QTest::newRow("warning") << MesajTipi::Uyari << QStringLiteral("Uyarı")
                             << int(QMessageBox::Warning);
    QTest::newRow("error") << MesajTipi::Hata << QStringLiteral("Hata")
                           << int(QMessageBox::Critical);
    QTest::newRow("information") << MesajTipi::Bilgi << QStringLiteral("Bilgi")
                                 << int(QMessageBox::Information);
    QTest::newRow("confirmation") << MesajTipi::Soru << QStringLiteral("Soru")
                                  << int(QMessageBox::Question);
    QTest::newRow("custom") << MesajTipi::Ozel << QStringLiteral("Orvan Otomotiv B2B")
                            << int(QMessageBox::NoIcon);
}

void TestMesajKutusu::captionByType()
{
    QFETCH(MesajTipi, type);
    QFETCH(QString, caption);
    QFETCH(int, icon);
    MesajKutusuIstek istek;
    istek.metin = QStringLiteral("Bağlantı Kurulamadı !");
    istek.tip = type;
    // No parent is given, and the box is only built, never shown.
    const auto box = mesajKutusuHazirla(istek, nullptr);
    QCOMPARE(box->windowTitle(), caption);
    QCOMPARE(int(box->icon()), icon);
    QCOMPARE(box->text(), istek.metin);
}

void TestMesajKutusu::turkishButtonTexts()
{
    const QList<QPair<QMessageBox::StandardButton, QString>> expected = {
        {QMessageBox::Yes, QStringLiteral("Evet")},
        {QMessageBox::No, QStringLiteral("Hayır")},
        {QMessageBox::Ok, QStringLiteral("Tamam")},
        {QMessageBox::Cancel, QStringLiteral("Vazgeç")},
        {QMessageBox::Abort, QStringLiteral("İptal")},
        {QMessageBox::Retry, QStringLiteral("Tekrar")},
        {QMessageBox::Ignore, QStringLiteral("Atla")},
        {QMessageBox::YesToAll, QStringLiteral("Tümüne Evet")},
        {QMessageBox::NoToAll, QStringLiteral("Tümüne Hayır")},
        {QMessageBox::Help, QStringLiteral("Yardım")},
    };
    MesajKutusuIstek all;
    // The mask must produce exactly the ten buttons listed above, as the size check proves.
    all.dugmeler = MesajDugmeleri(0x3ff);
    const auto box = mesajKutusuHazirla(all, nullptr);
    QCOMPARE(box->buttons().size(), expected.size());
    for (const auto &pair : expected)
        QCOMPARE(box->button(pair.first)->text(), pair.second);

    // Buttons the dialog does not contain are not there.
    MesajKutusuIstek two;
    // Only the two requested buttons exist, so asking for Ok gives null.
    two.dugmeler = DugmeEvet | DugmeHayir;
    const auto small = mesajKutusuHazirla(two, nullptr);
    QCOMPARE(small->buttons().size(), 2);
    QVERIFY(!small->button(QMessageBox::Ok));
}

void TestMesajKutusu::defaultButtonAnswersEnter_data()
{
    QTest::addColumn<MesajDugmeleri>("buttons");
    QTest::addColumn<MesajDugmesi>("defaultButton");
    // focused is the text of the button that must hold focus when the dialog opens, and result is
    // what Return then yields.
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("result");
    QTest::newRow("yes/no, default no") << (DugmeEvet | DugmeHayir) << DugmeHayir
                                        << QStringLiteral("Hayır") << 7;
    QTest::newRow("yes/no, default yes") << (DugmeEvet | DugmeHayir) << DugmeEvet
                                         << QStringLiteral("Evet") << 6;
    QTest::newRow("ok only") << MesajDugmeleri(DugmeTamam) << DugmeTamam
                             << QStringLiteral("Tamam") << 1;
    QTest::newRow("ok/cancel, default cancel") << (DugmeTamam | DugmeVazgec) << DugmeVazgec
                                               << QStringLiteral("Vazgeç") << 2;
    QTest::newRow("abort/retry/ignore, default retry")
        << (DugmeIptal | DugmeTekrar | DugmeAtla) << DugmeTekrar << QStringLiteral("Tekrar")
        << 4;
    QTest::newRow("abort/retry/ignore, default ignore")
        << (DugmeIptal | DugmeTekrar | DugmeAtla) << DugmeAtla << QStringLiteral("Atla") << 5;
    QTest::newRow("abort/retry/ignore, default abort")
        << (DugmeIptal | DugmeTekrar | DugmeAtla) << DugmeIptal << QStringLiteral("İptal") << 3;
}

void TestMesajKutusu::defaultButtonAnswersEnter()
{
    QFETCH(MesajDugmeleri, buttons);
    QFETCH(MesajDugmesi, defaultButton);
    QFETCH(QString, focused);
    QFETCH(int, result);

    QString focusText;
    const int answer = runDialog(QStringLiteral("Seçili satırlar silinsin mi?"), MesajTipi::Soru,
                                 buttons, defaultButton, [&](QMessageBox *box) {
        // Waiting for exposure lets the dialog settle focus on its default button before the focus
        // is read.
        QVERIFY(QTest::qWaitForWindowExposed(box));
        auto *button = qobject_cast<QPushButton *>(box->focusWidget());
        focusText = button ? button->text() : QString();
        // Return goes to the focused widget, or to the box itself when nothing has focus.
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
        // If Return did not close it, reject() ends the modal loop so the test fails on the
        // compare instead of hanging.
        if (box->isVisible())
            box->reject();
    });
    QCOMPARE(focusText, focused);
    QCOMPARE(answer, result);
}

void TestMesajKutusu::escapeAndCloseMeanCancel()
{
    // Escape yields Vazgeç even though Tamam is the default.
    int answer = runDialog(QStringLiteral("Emin misiniz?"), MesajTipi::Uyari,
                           DugmeTamam | DugmeVazgec, DugmeTamam, [](QMessageBox *box) {
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QCOMPARE(answer, int(SonucVazgec));

    answer = runDialog(QStringLiteral("Emin misiniz?"), MesajTipi::Uyari,
                       DugmeEvet | DugmeHayir, DugmeEvet, [](QMessageBox *box) {
        // Closing a Yes/No box, which has no cancel button, may give either Vazgeç or Hayır;
        // reject() is the fallback if close() left it open.
        box->close();
        if (box->isVisible())
            box->reject();
    });
    QVERIFY(answer == SonucVazgec || answer == SonucHayir);
}

void TestMesajKutusu::helpDoesNotClose()
{
    bool stayedOpen = false;
    const int answer = runDialog(QStringLiteral("Yardım ister misiniz?"), MesajTipi::Bilgi,
                                 DugmeTamam | DugmeYardim, DugmeTamam, [&](QMessageBox *box) {
        // Help must not end the dialog; Ok is clicked afterwards so the modal loop still finishes
        // with Tamam.
        box->button(QMessageBox::Help)->click();
        stayedOpen = box->isVisible();
        box->button(QMessageBox::Ok)->click();
    });
    QVERIFY(stayedOpen);
    QCOMPARE(answer, int(SonucTamam));
}

void TestMesajKutusu::fifteenPointTextCentredOverActiveWindow()
{
    // The owner is shown and made active; the dialog is expected to take it as parent and centre
    // over it.
    QWidget owner;
    owner.setGeometry(100, 80, 900, 700);
    owner.show();
    QApplication::setActiveWindow(&owner);
    QVERIFY(QTest::qWaitForWindowActive(&owner));

    int pointSize = 0;
    QWidget *parent = nullptr;
    QPoint centre;
    runDialog(QStringLiteral("Gönderilecek Parça Yok "), MesajTipi::Uyari,
              DugmeTamam, DugmeTamam, [&](QMessageBox *box) {
        QVERIFY(QTest::qWaitForWindowExposed(box));
        pointSize = box->font().pointSize();
        parent = box->parentWidget();
        centre = box->frameGeometry().center();
        box->accept();
    });
    QCOMPARE(pointSize, 15);
    QCOMPARE(parent, &owner);
    // A 40-pixel tolerance allows for the frame the window manager adds.
    QVERIFY2((centre - owner.frameGeometry().center()).manhattanLength() < 40,
             qPrintable(QStringLiteral("dialog centre %1,%2").arg(centre.x()).arg(centre.y())));
}

void TestMesajKutusu::ownerDestroyedWhileOpen()
{
    // Deleting the owner inside the modal loop destroys the dialog with it as its Qt child, so the
    // QPointer turns null and MesajKutusu returns Vazgeç.
    auto *owner = new QWidget;
    owner->setGeometry(100, 80, 600, 400);
    owner->show();
    QApplication::setActiveWindow(owner);
    QVERIFY(QTest::qWaitForWindowActive(owner));

    QPointer<QMessageBox> seen;
    QWidget *parent = nullptr;
    const int answer = runDialog(QStringLiteral("Sepet Silindi !"), MesajTipi::Bilgi, DugmeTamam,
                                 DugmeTamam, [&](QMessageBox *box) {
        seen = box;
        parent = box->parentWidget();
        delete owner;   // the window goes away, and its message with it
    });
    // parent is compared only as an address; owner is not dereferenced after deletion.
    QCOMPARE(parent, owner);
    QVERIFY(seen.isNull());
    QCOMPARE(answer, int(SonucVazgec));
}

void TestMesajKutusu::responderAnswersWithoutDialog()
{
    QList<MesajKutusuIstek> requests;
    // The responder receives the whole request and its return value becomes the answer, so no
    // dialog is created.
    setMesajKutusuResponder([&](const MesajKutusuIstek &istek) {
        requests << istek;
        return int(SonucEvet);
    });
    const int answer = MesajKutusu(QStringLiteral("Çıkmak istiyor musunuz?"), MesajTipi::Soru,
                                   DugmeEvet | DugmeHayir, 0, DugmeHayir);
    QCOMPARE(answer, 6);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().metin, QStringLiteral("Çıkmak istiyor musunuz?"));
    QCOMPARE(requests.first().tip, MesajTipi::Soru);
    QCOMPARE(requests.first().dugmeler, DugmeEvet | DugmeHayir);
    QCOMPARE(requests.first().varsayilan, DugmeHayir);
    // No modal widget remains, showing that no dialog was opened.
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(TestMesajKutusu)
#include "tst_mesajkutusu.moc"
