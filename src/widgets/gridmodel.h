#pragma once

// Item model of a grid over a client dataset: one model column per grid column,
// one model row per dataset record, no copies of the data. Texts come from the
// dataset's display texts (numbers through the field's display format), nulls
// are empty. The model never moves the dataset's cursor.
//
// The dataset has no signals: a view that changes it while attached calls
// refresh() (values changed) or wraps the change in beginBatch()/endBatch()
// (rows added, removed or replaced). attach() and detach() inside a batch take
// effect, with one reset, at the end of the batch.

#include "gridcolumn.h"

#include <QAbstractTableModel>
#include <QLocale>

namespace orvan {

class DataSet;

namespace GridRole {
enum : int {
    Record = Qt::UserRole + 1,   // record index of the row in the dataset (int)
    Value,                       // the cell's typed value (invalid for null)
    FilterText,                  // text a header filter compares (picture: description)
    RowKind,                     // GridRowKind of a row of the view model
    ImageBytes                   // bytes of an image cell
};
}

enum class GridRowKind { Data = 0, GroupHeader = 1, GroupFooter = 2 };

class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit GridModel(QObject *parent = nullptr);

    void setColumns(const QVector<GridColumn> &columns);
    const QVector<GridColumn> &columns() const { return m_columns; }
    GridColumn &column(int c) { return m_columns[c]; }
    int columnOf(const QString &fieldName) const;      // -1 when no column shows it

    void attach(DataSet *dataSet);
    void detach();
    DataSet *dataSet() const { return m_dataSet; }      // the attached dataset
    bool isAttached() const { return m_attached; }

    void beginBatch();
    void endBatch();
    bool inBatch() const { return m_batch > 0; }

    void refresh();                                      // values changed, same rows
    void notifyRowsAppended(int first, int last);        // records appended at the end

    void setLocale(const QLocale &locale);
    const QLocale &locale() const { return m_locale; }

    // Dataset column behind a grid column; -1 for unbound columns or no dataset.
    int fieldIndexOf(int column) const;
    QString displayText(int record, int column) const;
    QString filterText(int record, int column) const;
    bool isNumericColumn(int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void resolveFields();
    int visibleRecordCount() const;

    QVector<GridColumn> m_columns;
    QVector<int> m_fieldIndex;
    DataSet *m_dataSet = nullptr;
    bool m_attached = false;
    int m_batch = 0;
    bool m_resetPending = false;
    int m_rowCount = 0;              // rows the views know of
    QLocale m_locale;
};

} // namespace orvan
