/*
 * Presents a GridModel's records filtered, sorted and optionally grouped, without copying their
 * values. m_records holds the record indices that pass the column filters, in display order; in
 * grouped mode, m_entries lays out one row per group header, shown record and group footer.
 * compute() rebuilds records, groups and sums from the source and ends in buildEntries(), which
 * only redoes the row layout and is all that opening or closing a group needs. Data rows forward
 * every role except RowKind to their record's source cell, while group rows answer with captions
 * and summaries. Row-changing source signals and changes to filters or grouping reset the whole
 * model, whereas sort() reorders through a layout change that carries persistent indexes over.
 */
#include "gridviewmodel.h"

#include "server/dataset/dataset.h"

#include <QCollator>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace orvan {

GridViewModel::GridViewModel(GridModel *source, QObject *parent)
    : QAbstractTableModel(parent)
    , m_source(source)
{
    // Any change to the source's rows or their arrangement rebuilds everything through resetAll,
    // since filters, sort order and groups all depend on the row set.
    connect(source, &QAbstractItemModel::modelReset, this, &GridViewModel::rebuild);
    connect(source, &QAbstractItemModel::rowsInserted, this, &GridViewModel::rebuild);
    connect(source, &QAbstractItemModel::rowsRemoved, this, &GridViewModel::rebuild);
    connect(source, &QAbstractItemModel::layoutChanged, this, &GridViewModel::rebuild);
    // Column captions come from the source, so header changes pass straight through.
    connect(source, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation o, int first, int last) {
                emit headerDataChanged(o, first, last);
            });
    connect(source, &QAbstractItemModel::dataChanged, this, [this] {
        // Values changed in place (a selection flag, say): keep the order, renew
        // the figures.
        compute();
        // The whole table is reported as changed because recomputed sums can touch any footer or
        // group row; the guard avoids a range of invalid indexes when the table is empty.
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    });
    // Builds the initial state from whatever the source holds now.
    compute();
}

// --- filters ---------------------------------------------------------------

void GridViewModel::setColumnFilter(int column, const QStringList &accepted)
{
    // Out-of-range columns are ignored; an empty accepted list removes the column's filter rather
    // than hiding every row.
    if (column < 0 || column >= m_source->columnCount())
        return;
    if (accepted.isEmpty())
        m_filters.remove(column);
    else
        m_filters.insert(column, QSet<QString>(accepted.begin(), accepted.end()));
    // Filters change which rows exist, so the model resets.
    resetAll();
}

QStringList GridViewModel::columnFilter(int column) const
{
    const QSet<QString> set = m_filters.value(column);
    QStringList list(set.begin(), set.end());
    // Sorted so that the order does not depend on the set's hashing.
    list.sort();
    return list;
}

bool GridViewModel::hasFilter(int column) const
{
    return m_filters.contains(column);
}

void GridViewModel::clearFilters()
{
    if (m_filters.isEmpty())
        return;
    m_filters.clear();
    resetAll();
}

QVector<int> GridViewModel::filteredRecords(int skipColumn) const
{
    const int n = m_source->rowCount();
    QVector<int> records;
    records.reserve(n);
    // With no filter, or only the skipped column's filter, every record passes; a skipColumn of -1
    // skips none.
    if (m_filters.isEmpty() || (m_filters.size() == 1 && m_filters.contains(skipColumn))) {
        for (int r = 0; r < n; ++r)
            records.append(r);
        return records;
    }
    for (int r = 0; r < n; ++r) {
        bool pass = true;
        // A record passes only when, for every other filtered column, its filter text is in that
        // column's accepted set.
        for (auto it = m_filters.constBegin(); pass && it != m_filters.constEnd(); ++it) {
            if (it.key() != skipColumn && !it.value().contains(m_source->filterText(r, it.key())))
                pass = false;
        }
        if (pass)
            records.append(r);
    }
    return records;
}

QStringList GridViewModel::distinctValues(int column) const
{
    // Unbound columns offer no values.
    if (m_source->fieldIndexOf(column) < 0)
        return QStringList();
    // The column's own filter is left out, so the list still shows the values that filter hides,
    // while the other columns' filters still narrow it.
    const QVector<int> records = filteredRecords(column);
    QHash<QString, int> seen;
    QVector<int> samples;
    // The first record showing each distinct filter text stands in for that text.
    for (int r : records) {
        const QString text = m_source->filterText(r, column);
        if (!seen.contains(text)) {
            seen.insert(text, r);
            samples.append(r);
        }
    }
    // Samples are ordered by the column's typed values, so numbers and dates are listed in value
    // order, not text order: 9 comes before 10.
    sortRecords(samples, column, Qt::AscendingOrder);
    QStringList values;
    values.reserve(samples.size());
    for (int r : samples)
        values.append(m_source->filterText(r, column));
    return values;
}

// --- sorting ---------------------------------------------------------------

namespace {

double numericKey(const DataSet &ds, int row, int field, FieldType type)
{
    // Nulls get minus infinity, so they come first when ascending and last when descending.
    if (ds.isNull(row, field))
        return -std::numeric_limits<double>::infinity();
    // Dates, times and timestamps become day or millisecond counts so they compare as numbers;
    // non-integer types not listed use asDouble.
    switch (type) {
    case FieldType::Date:
        return double(ds.value(row, field).toDate().toJulianDay());
    case FieldType::Time:
        return double(ds.value(row, field).toTime().msecsSinceStartOfDay());
    case FieldType::DateTime:
        return double(ds.value(row, field).toDateTime().toMSecsSinceEpoch());
    case FieldType::Boolean:
        return ds.asBool(row, field) ? 1.0 : 0.0;
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
        return double(ds.asInt(row, field));
    default:
        return ds.asDouble(row, field);
    }
}

} // namespace

void GridViewModel::sortRecords(QVector<int> &records, int column, Qt::SortOrder order) const
{
    const int f = m_source->fieldIndexOf(column);
    // With no bound field, or fewer than two records, the list is left as it is.
    if (f < 0 || records.size() < 2)
        return;
    const DataSet &ds = *m_source->dataSet();
    const FieldType type = ds.field(f).type;
    const bool ascending = order == Qt::AscendingOrder;

    // Strings compare by locale collation keys, built once per record rather than once per
    // comparison.
    if (type == FieldType::String) {
        QCollator collator(m_source->locale());
        std::vector<std::pair<QCollatorSortKey, int>> keys;
        keys.reserve(records.size());
        for (int r : records)
            keys.emplace_back(collator.sortKey(ds.asString(r, f)), r);
        // stable_sort keeps the incoming order among equal keys; compute's second sort by the
        // group column depends on this to keep the user's order inside each group.
        std::stable_sort(keys.begin(), keys.end(), [ascending](const auto &a, const auto &b) {
            const int c = a.first.compare(b.first);
            return ascending ? c < 0 : c > 0;
        });
        for (int i = 0; i < records.size(); ++i)
            records[i] = keys[i].second;
        return;
    }
    // Byte fields are left unsorted.
    if (type == FieldType::Bytes)
        return;
    std::vector<std::pair<double, int>> keys;
    keys.reserve(records.size());
    for (int r : records)
        keys.emplace_back(numericKey(ds, r, f, type), r);
    // Descending uses the reversed comparison instead of reversing the result, so equal keys keep
    // their incoming order in both directions.
    if (ascending) {
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
    } else {
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto &a, const auto &b) { return a.first > b.first; });
    }
    for (int i = 0; i < records.size(); ++i)
        records[i] = keys[i].second;
}

void GridViewModel::sort(int column, Qt::SortOrder order)
{
    // A negative column clears the sort, since compute only sorts for a column of zero or more.
    if (column >= m_source->columnCount())
        return;
    // With rows present, unbound columns are refused. With no rows, for example with no dataset,
    // fieldIndexOf is -1 for every column, and the choice is stored so that compute applies it
    // once the field resolves.
    if (column >= 0 && m_source->fieldIndexOf(column) < 0 && m_source->rowCount() > 0)
        return;   // unbound columns do not sort
    m_sortColumn = column;
    m_sortOrder = order;

    // Same rows in another order: a layout change keeps the focused row.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Each persistent index's kind, record and group are captured before compute renumbers the
    // rows.
    const QModelIndexList persistent = persistentIndexList();
    QVector<int> records;
    QVector<int> groups;
    QVector<GridRowKind> kinds;
    records.reserve(persistent.size());
    for (const QModelIndex &idx : persistent) {
        kinds.append(rowKind(idx.row()));
        records.append(recordAt(idx.row()));
        groups.append(groupOfRow(idx.row()));
    }
    // The old groups are kept because group rows are matched again by their text, not by their
    // number.
    const QVector<Group> oldGroups = m_groups;
    compute();
    QModelIndexList to;
    to.reserve(persistent.size());
    for (int i = 0; i < persistent.size(); ++i) {
        int row = -1;
        if (kinds.at(i) == GridRowKind::Data) {
            // Data rows follow their record; rowOfRecord is a linear scan and finds no row when
            // the record sits in a collapsed group.
            row = rowOfRecord(records.at(i));
        } else if (groups.at(i) >= 0 && groups.at(i) < oldGroups.size()) {
            const QString text = oldGroups.at(groups.at(i)).text;
            for (int r = 0; r < m_entries.size(); ++r) {
                const qint32 e = m_entries.at(r);
                // An entry e below zero decodes to group (-e-1)/2; a match needs the same kind and
                // the same group text.
                if (e < 0 && rowKind(r) == kinds.at(i) && m_groups.at((-e - 1) / 2).text == text) {
                    row = r;
                    break;
                }
            }
        }
        // Rows that cannot be placed become invalid indexes.
        to.append(row >= 0 ? index(row, persistent.at(i).column()) : QModelIndex());
    }
    changePersistentIndexList(persistent, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// --- grouping --------------------------------------------------------------

void GridViewModel::setGroupBy(int column, const QVector<GridSummary> &groupSummaries)
{
    // A negative column ends grouping; the summaries fill each group's footer row.
    m_groupColumn = column;
    m_groupSummaries = groupSummaries;
    resetAll();
}

QString GridViewModel::groupText(int group) const
{
    return group >= 0 && group < m_groups.size() ? m_groups.at(group).text : QString();
}

int GridViewModel::groupRecordCount(int group) const
{
    return group >= 0 && group < m_groups.size() ? m_groups.at(group).count : 0;
}

bool GridViewModel::isExpanded(const QString &groupText) const
{
    // Expansion is remembered by group text, so it survives re-sorting, filtering and rebuilds;
    // texts never set follow m_defaultExpanded.
    return m_expanded.value(groupText, m_defaultExpanded);
}

bool GridViewModel::isGroupExpanded(int group) const
{
    return group >= 0 && group < m_groups.size() && isExpanded(m_groups.at(group).text);
}

void GridViewModel::setGroupExpanded(int group, bool expanded)
{
    // Only real changes reset the model, and only buildEntries runs, because records, groups and
    // sums stay the same.
    if (group < 0 || group >= m_groups.size() || isGroupExpanded(group) == expanded)
        return;
    beginResetModel();
    m_expanded.insert(m_groups.at(group).text, expanded);
    buildEntries();
    endResetModel();
}

void GridViewModel::collapseAll()
{
    beginResetModel();
    // Clearing the per-group choices makes every group follow the new default.
    m_expanded.clear();
    m_defaultExpanded = false;
    buildEntries();
    endResetModel();
}

void GridViewModel::expandAll()
{
    beginResetModel();
    // Same as collapseAll, with every group open.
    m_expanded.clear();
    m_defaultExpanded = true;
    buildEntries();
    endResetModel();
}

int GridViewModel::groupOfRow(int row) const
{
    if (m_groupColumn < 0 || row < 0 || row >= m_entries.size())
        return -1;
    const qint32 e = m_entries.at(row);
    // Header and footer entries carry their group number; a data entry holds a position in
    // m_records, and its group is found by a linear scan over each group's range [first, first +
    // count).
    if (e < 0)
        return (-e - 1) / 2;
    for (int g = 0; g < m_groups.size(); ++g) {
        if (e >= m_groups.at(g).first && e < m_groups.at(g).first + m_groups.at(g).count)
            return g;
    }
    return -1;
}

// --- summaries -------------------------------------------------------------

void GridViewModel::setFooterSummaries(const QVector<GridSummary> &summaries)
{
    m_footer = summaries;
    // Only sums change, not rows, so a full dataChanged stands in for a reset.
    compute();
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QString GridViewModel::summaryText(int column, double sum, int count,
                                   GridSummary::Kind kind) const
{
    const QLocale &locale = m_source->locale();
    // Count summaries print the count. Sums use the field's display format when it has one, whole
    // numbers for integer fields, and otherwise the shortest round-trip decimal, so 12.5 prints as
    // 12.5.
    if (kind == GridSummary::Count)
        return locale.toString(count);
    const int f = m_source->fieldIndexOf(column);
    if (f >= 0) {
        const FieldDef &def = m_source->dataSet()->field(f);
        if (!def.displayFormat.isEmpty())
            return formatNumber(sum, def.displayFormat, locale);
        // The conversion to qint64 drops any fraction.
        if (isIntegerType(def.type))
            return locale.toString(qint64(sum));
    }
    return locale.toString(sum, 'f', QLocale::FloatingPointShortest);
}

QString GridViewModel::footerText(int column) const
{
    for (const GridSummary &s : m_footer) {
        // The first summary set for the column wins; its count is the number of filtered records.
        if (s.column == column)
            return summaryText(column, m_footerSums.value(column), m_records.size(), s.kind);
    }
    return QString();
}

double GridViewModel::footerSum(int column) const
{
    // 0 for columns without a Sum footer.
    return m_footerSums.value(column);
}

QString GridViewModel::groupFooterText(int group, int column) const
{
    if (group < 0 || group >= m_groups.size())
        return QString();
    const Group &g = m_groups.at(group);
    for (const GridSummary &s : m_groupSummaries) {
        if (s.column == column)
            return summaryText(column, g.sums.value(column), g.count, s.kind);
    }
    return QString();
}

bool GridViewModel::groupSummaryValue(int group, int column, double *value,
                                      GridSummary::Kind *kind) const
{
    if (group < 0 || group >= m_groups.size())
        return false;
    // value must point to storage, while kind may be null. Count summaries yield the group's
    // record count, and other kinds yield its stored sum.
    for (const GridSummary &s : m_groupSummaries) {
        if (s.column == column) {
            if (kind)
                *kind = s.kind;
            *value = s.kind == GridSummary::Count ? double(m_groups.at(group).count)
                                                  : m_groups.at(group).sums.value(column);
            return true;
        }
    }
    return false;
}

// --- building --------------------------------------------------------------

void GridViewModel::compute()
{
    // Records are filtered first, then put into the user's sort order.
    m_records = filteredRecords(-1);
    if (m_sortColumn >= 0)
        sortRecords(m_records, m_sortColumn, m_sortOrder);
    m_groups.clear();

    const DataSet *ds = m_source->dataSet();
    // Unbound columns add 0 to every sum; with no dataset, fieldIndexOf is -1, so ds is never
    // read.
    auto valueOf = [&](int record, int column) {
        const int f = m_source->fieldIndexOf(column);
        return f >= 0 ? ds->asDouble(record, f) : 0.0;
    };

    if (m_groupColumn >= 0 && m_groupColumn < m_source->columnCount()) {
        // A second, stable sort by the group column brings each group's records together while
        // keeping the user's order inside each group.
        sortRecords(m_records, m_groupColumn, Qt::AscendingOrder);
        for (int i = 0; i < m_records.size(); ++i) {
            const QString text = m_source->displayText(m_records.at(i), m_groupColumn);
            // A new group starts whenever the display text differs from the previous record's;
            // first is the group's position in m_records.
            if (m_groups.isEmpty() || m_groups.last().text != text) {
                Group g;
                g.text = text;
                g.first = i;
                m_groups.append(g);
            }
            Group &g = m_groups.last();
            ++g.count;
            for (const GridSummary &s : m_groupSummaries) {
                // Only Sum summaries accumulate here; counts come from g.count.
                if (s.kind == GridSummary::Sum)
                    g.sums[s.column] += valueOf(m_records.at(i), s.column);
            }
        }
    }
    m_footerSums.clear();
    // Footer sums cover all filtered records, whether or not their group is expanded.
    for (const GridSummary &s : m_footer) {
        if (s.kind != GridSummary::Sum)
            continue;
        double sum = 0;
        for (int r : m_records)
            sum += valueOf(r, s.column);
        m_footerSums.insert(s.column, sum);
    }
    buildEntries();
}

void GridViewModel::buildEntries()
{
    m_entries.clear();
    // When ungrouped, m_entries stays empty and rows map straight to m_records.
    if (m_groupColumn < 0)
        return;
    for (int g = 0; g < m_groups.size(); ++g) {
        // Group g's header is -1-2g and its footer is -2-2g. For group 1 these are -3 and -4; both
        // decode as (-e-1)/2 = 1, and the parity of -e-1 is 0 for the header and 1 for the footer.
        m_entries.append(-1 - 2 * g);
        // A collapsed group keeps its header and footer rows.
        if (isExpanded(m_groups.at(g).text)) {
            for (int i = 0; i < m_groups.at(g).count; ++i)
                m_entries.append(m_groups.at(g).first + i);
        }
        m_entries.append(-2 - 2 * g);
    }
}

void GridViewModel::rebuild()
{
    resetAll();
}

void GridViewModel::resetAll()
{
    beginResetModel();
    compute();
    endResetModel();
}

QVector<GridViewModel::Entry> GridViewModel::expandedEntries() const
{
    // Every group is listed expanded, whatever its current state; an Entry holds a record for data
    // rows and a group number otherwise.
    QVector<Entry> entries;
    if (m_groupColumn < 0) {
        entries.reserve(m_records.size());
        for (int r : m_records)
            entries.append({GridRowKind::Data, r});
        return entries;
    }
    for (int g = 0; g < m_groups.size(); ++g) {
        entries.append({GridRowKind::GroupHeader, g});
        for (int i = 0; i < m_groups.at(g).count; ++i)
            entries.append({GridRowKind::Data, m_records.at(m_groups.at(g).first + i)});
        entries.append({GridRowKind::GroupFooter, g});
    }
    return entries;
}

// --- rows ------------------------------------------------------------------

GridRowKind GridViewModel::rowKind(int row) const
{
    // Ungrouped and out-of-range rows count as data rows.
    if (m_groupColumn < 0 || row < 0 || row >= m_entries.size())
        return GridRowKind::Data;
    const qint32 e = m_entries.at(row);
    if (e >= 0)
        return GridRowKind::Data;
    return (-e - 1) % 2 == 0 ? GridRowKind::GroupHeader : GridRowKind::GroupFooter;
}

int GridViewModel::recordAt(int row) const
{
    if (m_groupColumn < 0)
        return row >= 0 && row < m_records.size() ? m_records.at(row) : -1;
    // -1 for out-of-range rows and for group header or footer rows.
    if (row < 0 || row >= m_entries.size() || m_entries.at(row) < 0)
        return -1;
    return m_records.at(m_entries.at(row));
}

int GridViewModel::rowOfRecord(int record) const
{
    // A linear scan; it returns -1 when the record is filtered out or inside a collapsed group.
    const int n = rowCount();
    for (int row = 0; row < n; ++row) {
        if (recordAt(row) == record)
            return row;
    }
    return -1;
}

int GridViewModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // A flat table, in which no row has children.
    return m_groupColumn < 0 ? m_records.size() : m_entries.size();
}

int GridViewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_source->columnCount();
}

QVariant GridViewModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const GridRowKind kind = rowKind(index.row());
    // RowKind is answered for every row; a data row then forwards all other roles to its record's
    // cell in the source.
    if (role == GridRole::RowKind)
        return int(kind);
    if (kind == GridRowKind::Data)
        return m_source->data(m_source->index(recordAt(index.row()), index.column()), role);

    const int group = groupOfRow(index.row());
    // Group rows have no record.
    if (role == GridRole::Record)
        return -1;
    if (kind == GridRowKind::GroupHeader) {
        if (role == Qt::DisplayRole) {
            // Every column of a header row shows the caption and the group text; caption City and
            // group Oslo give City: Oslo.
            const QString caption = m_source->columns().at(m_groupColumn).headerText();
            return caption + QStringLiteral(": ") + groupText(group);
        }
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        return QVariant();
    }
    // Footer cells show the column's group summary, or stay empty where none is set.
    if (role == Qt::DisplayRole)
        return groupFooterText(group, index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    return QVariant();
}

QVariant GridViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal)
        return m_source->headerData(section, orientation, role);
    // Vertical headers keep the base class's numbering.
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridViewModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid cell, group rows included, is selectable and never editable.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace orvan
