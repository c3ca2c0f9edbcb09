/*
 * Builds the data the grid tests share. fillStocks() puts StockRow values into a DataSet with
 * seven fields in a fixed order, and sampleStocks() gives six rows that use Turkish letters.
 * stockColumns() describes the grid over those fields by name, in a different order, and its
 * availability column draws its pictures from availabilityImages(). Every picture is one solid
 * colour, so a test can find it in a rendering by its pixels.
 */
#pragma once

// Small stock lists and picture lists shared by the grid tests.

#include "server/dataset/dataset.h"
#include "widgets/gridcolumn.h"
#include "widgets/gridimagelist.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>

#include <memory>

namespace gridfixture {

// A 24 × 24 picture in one solid colour, so tests can find it in a rendering.
inline QPixmap solid(const QColor &color)
{
    QPixmap p(24, 24);
    p.fill(color);
    return p;
}

// The availability codes with their descriptions and picture positions.
inline std::shared_ptr<orvan::GridImageList> availabilityImages()
{
    QVector<QPixmap> pictures;
    // Ten pictures with hues 0, 36, …, 324, so no two share a colour; picture 5, for example, has
    // hue 180.
    for (int i = 0; i < 10; ++i)
        pictures.append(solid(QColor::fromHsv(i * 36, 255, 200)));
    auto list = std::make_shared<orvan::GridImageList>(pictures);
    list->addItem(0, 4, QStringLiteral("Yok"));
    list->addItem(1, 0, QStringLiteral("Var"));
    list->addItem(2, 8, QStringLiteral("Telefon Açınız"));
    list->addItem(3, 2, QStringLiteral("Yolda"));
    list->addItem(4, 1, QStringLiteral("Özel Sipariş"));
    list->addItem(5, 5, QStringLiteral("Tedarik Sürecinde"));
    return list;
}

// Rows: code, name, brand, availability, price, quantity, selected.
struct StockRow
{
    int stokNo;
    const char *adi;
    const char *marka;
    int durum;
    double fiyat;
    int miktar;
    int sec;
};

inline void fillStocks(orvan::DataSet &ds, const QVector<StockRow> &rows)
{
    using orvan::FieldType;
    // The field order fixes the indexes 0 to 6 that the setters below use, and FIYAT also carries
    // a display format.
    ds.setFields({{QStringLiteral("STOK_STOKNO"), FieldType::Int32},
                  {QStringLiteral("ADI"), FieldType::String, 100},
                  {QStringLiteral("MARKA"), FieldType::String, 50},
                  {QStringLiteral("DURUM"), FieldType::Int32},
                  {QStringLiteral("FIYAT"), FieldType::Float, 0, 0,
                   QStringLiteral("#,###,##0.00")},
                  {QStringLiteral("MIKTAR"), FieldType::Int32},
                  {QStringLiteral("SEC"), FieldType::Int32}});
    for (const StockRow &r : rows) {
        // appendRecord() returns the index of the new row, which every setter below addresses.
        const int row = ds.appendRecord();
        ds.setInt(row, 0, r.stokNo);
        // The char strings hold UTF-8 text with Turkish letters, so they are decoded as UTF-8.
        ds.setString(row, 1, QString::fromUtf8(r.adi));
        ds.setString(row, 2, QString::fromUtf8(r.marka));
        ds.setInt(row, 3, r.durum);
        ds.setDouble(row, 4, r.fiyat);
        ds.setInt(row, 5, r.miktar);
        ds.setInt(row, 6, r.sec);
    }
}

inline QVector<StockRow> sampleStocks()
{
    return {{101, "FREN BALATASI ÖN", "BOSCH", 1, 1234.5, 2, 1},
            {102, "YAĞ FİLTRESİ", "MANN", 0, 85.25, 10, 0},
            {103, "ŞANZIMAN YAĞI", "CASTROL", 3, 420.0, 4, 1},
            {104, "ÇAMURLUK", "OEM", 9, 1500.0, 1, 0},
            {105, "İTİCİ", "BOSCH", 1, 12.75, 20, 0},
            {106, "FAR AMPULÜ", "OSRAM", 2, 60.0, 6, 1}};
}

inline QVector<orvan::GridColumn> stockColumns()
{
    using orvan::GridColumn;
    using orvan::GridShown;
    // Columns name their fields, so their order can differ from the field order. STOK_STOKNO has
    // no caption and is marked GridShown::No, and MARKA is marked GridShown::User.
    return {GridColumn::checkBox(QStringLiteral("SEC"), QStringLiteral("Seç"), 1),
            GridColumn::picture(QStringLiteral("DURUM"), QStringLiteral("Durum"), 1,
                                availabilityImages()),
            GridColumn::text(QStringLiteral("ADI"), QStringLiteral("Açıklama"), 3),
            GridColumn::text(QStringLiteral("MARKA"), QStringLiteral("Marka"), 2, GridShown::User),
            GridColumn::text(QStringLiteral("STOK_STOKNO"), QString(), 1, GridShown::No),
            GridColumn::text(QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), 1),
            GridColumn::text(QStringLiteral("FIYAT"), QStringLiteral("Liste Fiyatı"), 2)};
}

} // namespace gridfixture
