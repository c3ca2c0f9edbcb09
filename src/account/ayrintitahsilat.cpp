/*
 * Shows the lines of one payment or collection in a modal dialog and, for a virtual-POS payment,
 * offers its PDF receipt. TahsilatAc loads the rows into TAH and the virtual-POS number on a clone
 * of the main connection, on a pool thread. It then calls EnIyile, which applies the money format
 * and attaches the grid, and shows "PDF Al" only when that number is above 0. It also stores the
 * main connection and the number in con and sirano, which belgeyazClick later uses to download the
 * receipt into the Documents folder and open it.
 */
#include "account/ayrintitahsilat.h"

#include "account/hesapcagrilari.h"
#include "account/modalgosterim.h"
#include "app/anapencerebaglami.h"
#include "app/documentsfolder.h"
#include "app/moneyformat.h"
#include "app/pdfbelgesi.h"
#include "app/pencereyukleme.h"
#include "server/baglan.h"
#include "server/resultcopy.h"
#include "server/serverconnection.h"
#include "server/servermethods.h"
#include "server/sonucbilgisi.h"
#include "widgets/grid.h"
#include "widgets/gridexport.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvan {

namespace {

// The grid's headers are the server's column names themselves.
QVector<GridColumn> tahsilatKolonlari()
{
    QVector<GridColumn> k;
    // Every column is a text column. Those marked No are also taken out of the offered columns.
    auto ekle = [&k](const QString &alan, GridShown gorunum) {
        GridColumn c = GridColumn::text(alan, QString(), 0, gorunum);
        if (gorunum == GridShown::No)
            c.offered = false;
        k << c;
    };
    for (const char *alan : {"Tarih", "Türü", "Cins", "Vade", "Tutar", "Açıklama"})
        ekle(QString::fromUtf8(alan), GridShown::Yes);
    // User columns start hidden but stay offered.
    for (const char *alan : {"EvrakNo", "Ref", "Saat"})
        ekle(QString::fromUtf8(alan), GridShown::User);
    for (const char *alan : {"Kur", "KurTL", "Döviz Tutar"})
        ekle(QString::fromUtf8(alan), GridShown::No);
    return k;
}

} // namespace

Tayrinti_tahsilat::Tayrinti_tahsilat(QWidget *parent)
    : QDialog(parent)
    , m_grid(new Grid(this))
{
    setWindowTitle(QStringLiteral("Evrak Ayrıntı"));
    resize(900, 420);
    auto *duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 0);
    duzen->addWidget(m_grid, 1);
    m_grid->setColumns(tahsilatKolonlari());
    // Rows and header are both 40 pixels high.
    m_grid->setRowHeight(40);
    m_grid->setHeaderHeight(40);

    auto *dugmeler = new QHBoxLayout;
    dugmeler->setContentsMargins(6, 6, 6, 6);
    m_belgeyaz = new QPushButton(QStringLiteral("PDF Al"), this);
    // Hidden until TahsilatAc finds a virtual-POS number above 0.
    m_belgeyaz->hide();
    auto *excel = new QPushButton(QStringLiteral("Excel Kaydet"), this);
    auto *kapat = new QPushButton(QStringLiteral("Kapat"), this);
    dugmeler->addWidget(m_belgeyaz);
    dugmeler->addStretch();
    dugmeler->addWidget(excel);
    dugmeler->addWidget(kapat);
    duzen->addLayout(dugmeler);
    // No button is auto-default, so Enter in the dialog clicks none of them.
    m_belgeyaz->setAutoDefault(false);
    excel->setAutoDefault(false);
    kapat->setAutoDefault(false);
    connect(kapat, &QPushButton::clicked, this, &QDialog::accept);
    connect(excel, &QPushButton::clicked, this, [this] { saveGridAsExcel(this, *m_grid); });
    connect(m_belgeyaz, &QPushButton::clicked, this, [this] {
        // Errors that escape belgeyazClick, such as a failure of con->open(), which runs outside
        // its try block, are reported through hataRaporuyla.
        hataRaporuyla([this] { belgeyazClick(); });
    });
}

Tayrinti_tahsilat::~Tayrinti_tahsilat() = default;

void Tayrinti_tahsilat::EnIyile()
{
    FloatBicimle(TAH);
    m_grid->attach(&TAH);
}

QString sanalPosBelgeYolu(int sirano)
{
    // For example, sirano 42 gives the Documents folder followed by "/sanalposodeme42.pdf".
    return BelgelerKlasoru() + QStringLiteral("/sanalposodeme") + QString::number(sirano)
        + QStringLiteral(".pdf");
}

void Tayrinti_tahsilat::belgeyazClick()
{
    // Without a connection nothing is downloaded and no file is touched.
    if (!con)
        return;
    const QString yol = sanalPosBelgeYolu(sirano);
    // The previous copy goes first: a failed download leaves no stale receipt.
    QFile::remove(yol);
    con->open();
    {
        BaglantiKapatici kapatici(*con);
        try {
            TServerMethods1Client proxy(*con);
            qint64 boy = 0;
            // The proxy returns the stream and sets boy to its length; copyStream copies that many
            // bytes into belge before the file is written.
            const QByteArray *akim = proxy.SAnalPosPdfVer(sirano, boy);
            QByteArray belge;
            copyStream(akim, boy, belge);
            pdfBelgesiniKaydet(yol, belge, boy);
        } catch (const std::exception &) {
            // A failed download is silent: no viewer opens.
        }
    }
    // Whether the viewer opens depends only on whether the file exists after the attempt, so a
    // swallowed failure simply opens nothing.
    if (QFile::exists(yol))
        pdfBelgesiniAc(yol, this);
}

void TahsilatAc(AnaPencereBaglami &ana, int idno)
{
    Tayrinti_tahsilat pencere(ana.pencere());
    ServerConnection &baglanti = ana.bagc();
    const TSonucBilgisi &oturum = ana.sbilgi();
    const int carino = oturum.CARINO();
    // Stays 0 unless the load sets it, which keeps the PDF button hidden.
    int sanalPosNo = 0;
    hataRaporuyla([&] {
        // TahsilatAl: the collection, then its virtual-POS number, then the copy;
        // on a clone of the main connection on a pool thread.
        const std::shared_ptr<ServerConnection> klon = baglanti.clone();
        const bool yuklendi = arkaPlandaYukle(ana.pencere(), [&] {
            if (!Baglan(*klon, true))
                return;
            BaglantiKapatici kapatici(*klon);
            TServerMethods1Client proxy(*klon);
            const TableReader *tablo = proxy.Tahsilat(idno);
            // The number is read even when the table comes back null; the rows are copied only for
            // a non-null table.
            sanalPosNo = proxy.SanalposSiranoVer(idno);
            if (tablo)
                copyReader(*tablo, pencere.TAH);
        }, [&oturum, carino] { return oturum.CARINO() == carino; });
        if (!yuklendi)
            return;
        pencere.EnIyile();
        pencere.belgeyaz()->setVisible(sanalPosNo > 0);
        // The window keeps the main connection rather than the clone, for the later receipt
        // download.
        pencere.con = &baglanti;
        pencere.sirano = sanalPosNo;
        modalGoster(pencere);
    });
}

} // namespace orvan
