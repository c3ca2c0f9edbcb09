/*
 * Exposes a DataSet as a read-only table whose rows are the data set's record numbers and whose
 * columns are GridColumn definitions bound to fields by name. m_fieldIndex caches each column's
 * field position, and m_rowCount holds the row count the views have been told; both are recomputed
 * only inside a model reset. attach, detach, refresh and notifyRowsAppended update the views at
 * once; while beginBatch/endBatch calls are nested, the outermost endBatch does a single reset
 * instead. data derives text, alignment, check state and pictures for each role from the column
 * kind.
 */
#include "gridmodel.h"

#include "gridimagelist.h"
#include "server/dataset/dataset.h"

namespace orvan {

GridModel::GridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void GridModel::setColumns(const QVector<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    // The field mapping is rebuilt together with the columns because its size must match the
    // column list; refresh treats a size mismatch as a reason to reset.
    resolveFields();
    m_rowCount = visibleRecordCount();
    endResetModel();
}

int GridModel::columnOf(const QString &fieldName) const
{
    if (fieldName.isEmpty())
        return -1;
    // Matching is case-insensitive and returns the first column bound to the name; an empty name
    // never matches.
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns.at(c).fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

void GridModel::attach(DataSet *dataSet)
{
    m_dataSet = dataSet;
    // A null data set counts as detached.
    m_attached = dataSet != nullptr;
    // Inside a batch the reset is only recorded; the outermost endBatch performs it.
    if (m_batch > 0) {
        m_resetPending = true;
        return;
    }
    beginResetModel();
    resolveFields();
    m_rowCount = visibleRecordCount();
    endResetModel();
}

void GridModel::detach()
{
    // The data set pointer is kept but ignored, and resolveFields then leaves every column at -1.
    m_attached = false;
    if (m_batch > 0) {
        m_resetPending = true;
        return;
    }
    beginResetModel();
    resolveFields();
    m_rowCount = 0;
    endResetModel();
}

void GridModel::beginBatch()
{
    ++m_batch;
}

void GridModel::endBatch()
{
    // An unmatched endBatch is ignored.
    if (m_batch == 0)
        return;
    if (--m_batch > 0)
        return;
    // The content may have changed in any way inside the batch: one reset.
    m_resetPending = false;
    beginResetModel();
    resolveFields();
    m_rowCount = visibleRecordCount();
    endResetModel();
}

void GridModel::refresh()
{
    if (m_batch > 0) {
        m_resetPending = true;
        return;
    }
    // A different record count or a mapping whose size no longer matches the columns needs a
    // reset; otherwise every cell is reported changed.
    if (visibleRecordCount() != m_rowCount || m_fieldIndex.size() != m_columns.size()) {
        beginResetModel();
        resolveFields();
        m_rowCount = visibleRecordCount();
        endResetModel();
        return;
    }
    // Example: with 10 rows and 3 columns, cells (0,0) to (9,2) are reported.
    if (m_rowCount > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(m_rowCount - 1, m_columns.size() - 1));
}

void GridModel::notifyRowsAppended(int first, int last)
{
    // While detached outside a batch, nothing is announced and no reset is left pending.
    if (m_batch > 0 || !m_attached) {
        m_resetPending = m_batch > 0;
        return;
    }
    // Only a contiguous append at the current end is inserted, for example rows 10 to 12 onto 10
    // rows when the data set now holds 13; anything else falls back to refresh.
    if (first != m_rowCount || last < first || last >= visibleRecordCount()) {
        refresh();
        return;
    }
    beginInsertRows(QModelIndex(), first, last);
    m_rowCount = last + 1;
    endInsertRows();
}

void GridModel::setLocale(const QLocale &locale)
{
    m_locale = locale;
    // Texts depend on the locale, so every cell is reported changed.
    refresh();
}

void GridModel::resolveFields()
{
    m_fieldIndex.fill(-1, m_columns.size());
    if (!m_attached || !m_dataSet)
        return;
    for (int c = 0; c < m_columns.size(); ++c) {
        if (!m_columns.at(c).fieldName.isEmpty())
            m_fieldIndex[c] = m_dataSet->fieldIndex(m_columns.at(c).fieldName);
    }
}

int GridModel::visibleRecordCount() const
{
    // An inactive data set shows no rows.
    if (!m_attached || !m_dataSet || !m_dataSet->isActive())
        return 0;
    return m_dataSet->recordCount();
}

int GridModel::fieldIndexOf(int column) const
{
    if (column < 0 || column >= m_fieldIndex.size() || !m_attached || !m_dataSet)
        return -1;
    const int f = m_fieldIndex.at(column);
    // Guards against a cached position beyond the data set's current field count.
    return f < m_dataSet->fieldCount() ? f : -1;
}

bool GridModel::isNumericColumn(int column) const
{
    const int f = fieldIndexOf(column);
    return f >= 0 && isNumericType(m_dataSet->field(f).type);
}

QString GridModel::displayText(int record, int column) const
{
    const int f = fieldIndexOf(column);
    if (f < 0 || record < 0 || record >= m_dataSet->recordCount())
        return QString();
    const GridColumn &col = m_columns.at(column);
    switch (col.kind) {
    case GridCellKind::Picture:
        // A picture cell shows the description of its code; it is empty for a null value or a
        // column without an image list.
        if (m_dataSet->isNull(record, f) || !col.images)
            return QString();
        return col.images->description(m_dataSet->asInt(record, f));
    case GridCellKind::CheckBox:
    case GridCellKind::ImageBytes:
    case GridCellKind::OwnerDrawn:
        return QString();
    case GridCellKind::Text:
        break;
    }
    // Byte fields have no text form.
    if (m_dataSet->field(f).type == FieldType::Bytes)
        return QString();
    return m_dataSet->displayText(record, f, m_locale);
}

QString GridModel::filterText(int record, int column) const
{
    const int f = fieldIndexOf(column);
    if (f < 0 || record < 0 || record >= m_dataSet->recordCount())
        return QString();
    const GridColumn &col = m_columns.at(column);
    // Check box cells display no text, but the filter list needs their values, so the data set's
    // own text is used.
    if (col.kind == GridCellKind::CheckBox)
        return m_dataSet->displayText(record, f, m_locale);
    return displayText(record, column);
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns.size();
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const int record = index.row();
    const int column = index.column();
    const GridColumn &col = m_columns.at(column);
    const int f = fieldIndexOf(column);
    // m_rowCount can lag behind the data set during a batch, so each record access is checked
    // again against the live count.
    const bool haveRecord = f >= 0 && record < m_dataSet->recordCount();

    switch (role) {
    case Qt::DisplayRole:
        return displayText(record, column);
    case Qt::TextAlignmentRole: {
        Qt::Alignment a = col.alignment & Qt::AlignHorizontal_Mask;
        // Example: a numeric column whose alignment holds only AlignTop ends up right-aligned and
        // top-aligned.
        if (!a)
            a = isNumericColumn(column) ? Qt::AlignRight : Qt::AlignLeft;
        a |= (col.alignment & Qt::AlignVertical_Mask) ? (col.alignment & Qt::AlignVertical_Mask)
                                                       : Qt::AlignVCenter;
        return QVariant::fromValue(a);
    }
    case Qt::CheckStateRole:
        if (col.kind != GridCellKind::CheckBox)
            return QVariant();
        // Checked only for a non-null value of exactly 1; 0, 2 or null show as unchecked.
        return (haveRecord && !m_dataSet->isNull(record, f) && m_dataSet->asInt(record, f) == 1)
                   ? Qt::Checked : Qt::Unchecked;
    case Qt::DecorationRole:
        if (col.kind != GridCellKind::Picture || !col.images || !haveRecord
            || m_dataSet->isNull(record, f))
            return QVariant();
        {
            const QPixmap p = col.images->pixmap(m_dataSet->asInt(record, f));
            return p.isNull() ? QVariant() : QVariant(p);
        }
    case Qt::ToolTipRole:
        return col.kind == GridCellKind::Picture ? displayText(record, column) : QVariant();
    case GridRole::Record:
        // Rows are record numbers, so the record is the row itself.
        return record;
    case GridRole::Value:
        return haveRecord ? m_dataSet->value(record, f) : QVariant();
    case GridRole::FilterText:
        return filterText(record, column);
    case GridRole::RowKind:
        return int(GridRowKind::Data);
    case GridRole::ImageBytes:
        return haveRecord && col.kind == GridCellKind::ImageBytes
                   ? QVariant(m_dataSet->asBytes(record, f)) : QVariant();
    default:
        return QVariant();
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and unknown sections fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns.at(section).headerText();
    return QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Read-only: check boxes change only through the view's own actions.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace orvan
