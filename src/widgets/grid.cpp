/*
 * Wraps a table view around two models. GridModel holds the columns and the attached DataSet,
 * while GridViewModel sits on it for sorting, filtering, grouping and summaries; the headers,
 * delegate and footer show the result. Columns are found by field name, or by caption when a
 * column has no field. The focused row is remembered by its key-field value across detach, attach
 * and batches, and restored once rows exist again. beginBatch and endBatch nest, and only the
 * outermost pair freezes painting and restores focus. Widths come from contents or weights through
 * the width helpers, and amount columns are widened rather than cut.
 */
#include "grid.h"

#include "gridaccessible.h"
#include "griddelegate.h"
#include "gridfilterpopup.h"
#include "gridfooter.h"
#include "gridheader.h"
#include "gridtableview.h"
#include "gridwidths.h"
#include "server/dataset/dataset.h"

#include <QMenu>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace orvan {

Grid::Grid(QWidget *parent)
    : QWidget(parent)
    , m_model(new GridModel(this))
    , m_viewModel(new GridViewModel(m_model, this))
    , m_view(new GridTableView(this))
    , m_header(new GridHeaderView(m_view))
    , m_indicator(new GridIndicatorHeader(m_view))
    , m_delegate(new GridDelegate(m_model, this))
    , m_footer(nullptr)
{
    installGridAccessibility();
    m_view->setHorizontalHeader(m_header);
    m_view->setVerticalHeader(m_indicator);
    m_indicator->setSectionResizeMode(QHeaderView::Fixed);
    m_indicator->setMinimumSectionSize(1);
    // Rows start one text line plus 8 pixels high; this default section size is what rowHeight()
    // reads back.
    m_indicator->setDefaultSectionSize(m_view->fontMetrics().height() + 8);
    // The row indicator stays hidden until setRowIndicator shows it.
    m_indicator->hide();
    // -1 means no sorted column, and a clearable indicator lets a header click return to the
    // unsorted order.
    m_header->setSortIndicator(-1, Qt::AscendingOrder);
    m_header->setSortIndicatorClearable(true);
    m_view->setModel(m_viewModel);
    m_view->setItemDelegate(m_delegate);
    m_view->setSortingEnabled(true);
    // The first callback says whether column c may have a filter button: any column with a field
    // index, or a fieldless one unless it is owner-drawn. The second says whether a filter is
    // active on it.
    m_header->setFilterState(
        [this](int c) { return m_model->fieldIndexOf(c) >= 0
                               || m_model->columns().value(c).kind != GridCellKind::OwnerDrawn; },
        [this](int c) { return m_viewModel->hasFilter(c); });

    m_footer = new GridFooter(m_view, m_viewModel, this);
    m_footer->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);

    // The selection uses selectedRowColor() with black text.
    setSelectionColors(selectedRowColor(), Qt::black);

    connect(m_header, &GridHeaderView::filterButtonClicked, this, &Grid::showFilterPopup);
    connect(m_header, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu *menu = createColumnChooserMenu(this);
        // Each right-click builds a fresh menu that deletes itself on close, so its check marks
        // always match the current hidden state.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_header->mapToGlobal(pos));
    });
    // Spans belong to row positions, so they are rebuilt whenever the view model resets or
    // reorders its rows.
    connect(m_viewModel, &QAbstractItemModel::modelReset, this, &Grid::applySpans);
    connect(m_viewModel, &QAbstractItemModel::layoutChanged, this, &Grid::applySpans);
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        const int record = m_viewModel->recordAt(index.row());
        if (record >= 0)
            emit rowDoubleClicked(record);
    });
    // Enter on a row is reported through rowDoubleClicked, the same as a double-click. Rows that
    // map to no record (recordAt below 0) emit nothing.
    connect(m_view, &GridTableView::rowEntered, this, [this](const QModelIndex &index) {
        const int record = m_viewModel->recordAt(index.row());
        if (record >= 0)
            emit rowDoubleClicked(record);
    });
    connect(m_view, &GridTableView::rowSpacePressed, this, [this](const QModelIndex &index) {
        const int record = m_viewModel->recordAt(index.row());
        if (record >= 0)
            emit rowSpacePressed(record);
    });
    // Inside a batch the focus is restored once by endBatch instead of after every reset.
    connect(m_viewModel, &QAbstractItemModel::modelReset, this, [this] {
        if (m_batch == 0)
            restoreFocusedRow();
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { emit focusedRecordChanged(focusedRecord()); });
    // Images the delegate cached belong to the old data, so each reset of the base model drops
    // them.
    connect(m_model, &QAbstractItemModel::modelReset, m_delegate, &GridDelegate::clearImageCache);
}

Grid::~Grid() = default;

// --- columns -------------------------------------------------------------

void Grid::setColumns(const QVector<GridColumn> &columns)
{
    // Filters and sorting refer to column indexes, so both are cleared before the new columns
    // replace the old ones.
    m_viewModel->clearFilters();
    m_header->setSortIndicator(-1, Qt::AscendingOrder);
    m_viewModel->sort(-1);
    m_model->setColumns(columns);
    applyColumnLayout();
    updateSummaries();
}

const QVector<GridColumn> &Grid::columns() const
{
    return m_model->columns();
}

// Field names win. A caption is matched only against columns with no field name, and the first
// such column is returned; otherwise the result is -1.
int Grid::columnIndex(const QString &name) const
{
    const int c = m_model->columnOf(name);
    if (c >= 0)
        return c;
    const QVector<GridColumn> &cols = m_model->columns();
    for (int i = 0; i < cols.size(); ++i) {
        if (cols.at(i).fieldName.isEmpty() && cols.at(i).caption == name)
            return i;
    }
    return -1;
}

void Grid::applyColumnLayout()
{
    const QVector<GridColumn> &cols = m_model->columns();
    for (int c = 0; c < cols.size(); ++c) {
        // Only columns marked GridShown::Yes start visible; User and No columns start hidden.
        m_view->setColumnHidden(c, cols.at(c).shown != GridShown::Yes);
        // A fixedWidth of 0 or less leaves the column's current width alone.
        if (cols.at(c).fixedWidth > 0)
            m_view->setColumnWidth(c, cols.at(c).fixedWidth);
    }
    applySpans();
}

void Grid::setColumnVisible(const QString &name, bool visible)
{
    const int c = columnIndex(name);
    if (c < 0)
        return;
    m_view->setColumnHidden(c, !visible);
    applySpans();
    m_footer->update();
}

bool Grid::isColumnVisible(const QString &name) const
{
    const int c = columnIndex(name);
    return c >= 0 && !m_view->isColumnHidden(c);
}

void Grid::setColumnOffered(const QString &name, bool offered)
{
    const int c = columnIndex(name);
    if (c < 0)
        return;
    // The column is edited in place in the model. A No column that becomes offered turns into User
    // so the chooser lists it, but the view's hidden state is not changed here.
    GridColumn &col = m_model->column(c);
    col.offered = offered;
    if (offered && col.shown == GridShown::No)
        col.shown = GridShown::User;
}

void Grid::setColumnWidth(const QString &name, int width)
{
    const int c = columnIndex(name);
    if (c >= 0)
        m_view->setColumnWidth(c, width);
}

int Grid::columnWidth(const QString &name) const
{
    const int c = columnIndex(name);
    return c >= 0 ? m_view->columnWidth(c) : -1;
}

QStringList Grid::chooserColumns() const
{
    QStringList names;
    for (const GridColumn &col : m_model->columns()) {
        if (col.isOffered())
            names.append(col.headerText());
    }
    return names;
}

QMenu *Grid::createColumnChooserMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    const QVector<GridColumn> &cols = m_model->columns();
    for (int c = 0; c < cols.size(); ++c) {
        if (!cols.at(c).isOffered())
            continue;
        QAction *action = menu->addAction(cols.at(c).headerText());
        action->setCheckable(true);
        action->setChecked(!m_view->isColumnHidden(c));
        // Toggling hides or shows the column, then rebuilds spans because a group header starts at
        // the first visible column.
        connect(action, &QAction::toggled, this, [this, c](bool on) {
            m_view->setColumnHidden(c, !on);
            applySpans();
            m_footer->update();
        });
    }
    return menu;
}

// Walks visual positions, so moved sections come back in on-screen order; each entry is the
// logical model column.
QVector<int> Grid::visibleColumnsInViewOrder() const
{
    QVector<int> columns;
    for (int v = 0; v < m_header->count(); ++v) {
        const int logical = m_header->logicalIndex(v);
        if (!m_header->isSectionHidden(logical))
            columns.append(logical);
    }
    return columns;
}

// --- data ----------------------------------------------------------------

void Grid::attach(DataSet *dataSet)
{
    // The key is taken before the model changes, while the old rows can still answer focusedValue.
    rememberFocusedKey();
    m_model->attach(dataSet);
    // Inside a batch, endBatch does the restore instead.
    if (m_batch == 0)
        restoreFocusedRow();
}

void Grid::detach()
{
    // Detaching restores nothing; the remembered key waits for the next attach or reset.
    rememberFocusedKey();
    m_model->detach();
}

DataSet *Grid::dataSet() const
{
    return m_model->dataSet();
}

void Grid::beginBatch()
{
    // Only the outermost begin remembers the key and freezes painting. The model is told on every
    // call, so its own nesting matches this one.
    if (m_batch++ == 0) {
        rememberFocusedKey();
        m_view->setUpdatesEnabled(false);
    }
    m_model->beginBatch();
}

void Grid::endBatch()
{
    // An endBatch without a matching begin is ignored, so the count never goes negative.
    if (m_batch == 0)
        return;
    m_model->endBatch();
    if (--m_batch == 0) {
        m_view->setUpdatesEnabled(true);
        restoreFocusedRow();
        m_view->viewport()->update();
    }
}

void Grid::refresh()
{
    m_model->refresh();
}

void Grid::focusFirstRow()
{
    // Does nothing with no rows or when a cell is already current, so an existing focus is never
    // moved.
    if (m_viewModel->rowCount() == 0 || m_view->currentIndex().isValid())
        return;
    const QVector<int> visible = visibleColumnsInViewOrder();
    const int column = visible.isEmpty() ? 0 : visible.first();
    m_view->setCurrentIndex(m_viewModel->index(0, column));
    m_view->scrollTo(m_view->currentIndex());
}

void Grid::setKeyField(const QString &fieldName)
{
    m_keyField = fieldName;
}

void Grid::rememberFocusedKey()
{
    // A load detaches and attaches again: the key of the first reset is kept.
    if (m_keyField.isEmpty() || m_focusedKey.isValid())
        return;
    // With no focused record the value is invalid, so a later call may still take a key.
    m_focusedKey = focusedValue(m_keyField);
}

void Grid::restoreFocusedRow()
{
    if (m_viewModel->rowCount() == 0)
        return;   // detached or empty: the key waits for the rows
    const QVariant key = m_focusedKey;
    // The key is cleared before the search, so each remembered key is used at most once.
    m_focusedKey = QVariant();
    const DataSet *ds = m_model->isAttached() ? m_model->dataSet() : nullptr;
    const int field = ds && key.isValid() ? ds->fieldIndex(m_keyField) : -1;
    if (field >= 0) {
        // Linear search over all records. A matching record that is filtered out of the view fails
        // setFocusedRecord, and the search goes on to the next match.
        for (int record = 0; record < ds->recordCount(); ++record) {
            if (ds->value(record, field) == key && setFocusedRecord(record))
                return;
        }
    }
    // With no key, no key field or no visible match, focus falls back to the first row.
    focusFirstRow();
}

// Builds a private DataSet with one field per column, named after its fieldName, typed Bytes for
// image columns and String otherwise. It replaces any earlier unbound set, together with its rows.
void Grid::setUnbound()
{
    QVector<FieldDef> fields;
    for (const GridColumn &col : m_model->columns()) {
        FieldDef def;
        def.name = col.fieldName;
        def.type = col.kind == GridCellKind::ImageBytes ? FieldType::Bytes : FieldType::String;
        fields.append(def);
    }
    m_unbound = std::make_unique<DataSet>();
    m_unbound->setFields(fields);
    m_model->attach(m_unbound.get());
}

// Values go to fields by position. Values past the field count are ignored, and invalid or null
// ones leave the field unset. The result is the new record index, or -1 before setUnbound.
int Grid::appendUnboundRow(const QVariantList &values)
{
    if (!m_unbound)
        return -1;
    const int row = m_unbound->appendRecord();
    for (int c = 0; c < values.size() && c < m_unbound->fieldCount(); ++c) {
        const QVariant &v = values.at(c);
        if (!v.isValid() || v.isNull())
            continue;
        if (m_unbound->field(c).type == FieldType::Bytes)
            m_unbound->setBytes(row, c, v.toByteArray());
        else
            m_unbound->setString(row, c, v.toString());
    }
    // The new row is announced as a single appended row rather than through a full refresh.
    m_model->notifyRowsAppended(row, row);
    return row;
}

void Grid::clearUnboundRows()
{
    if (!m_unbound)
        return;
    m_unbound->clearRecords();
    m_model->refresh();
}

// --- focused row -----------------------------------------------------------

int Grid::focusedRecord() const
{
    const QModelIndex current = m_view->currentIndex();
    // View rows map to records through the view model, because sorting, filtering and group
    // headers make row and record numbers differ. With no current cell the result is -1.
    return current.isValid() ? m_viewModel->recordAt(current.row()) : -1;
}

QVariant Grid::focusedValue(const QString &fieldName) const
{
    return recordValue(focusedRecord(), fieldName);
}

// Gives an invalid QVariant for a negative or out-of-range record, when nothing is attached, or
// for an unknown field.
QVariant Grid::recordValue(int record, const QString &fieldName) const
{
    const DataSet *ds = m_model->isAttached() ? m_model->dataSet() : nullptr;
    if (record < 0 || !ds)
        return QVariant();
    const int f = ds->fieldIndex(fieldName);
    if (f < 0 || record >= ds->recordCount())
        return QVariant();
    return ds->value(record, f);
}

QString Grid::focusedColumnField() const
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return QString();
    const GridColumn &col = m_model->columns().at(current.column());
    // Fieldless columns are named by their caption, matching how columnIndex finds them.
    return col.fieldName.isEmpty() ? col.caption : col.fieldName;
}

// Keeps the current column when there is one, else takes the first visible column. Returns false,
// with nothing changed, when the record has no row in the view.
bool Grid::setFocusedRecord(int record)
{
    const int row = m_viewModel->rowOfRecord(record);
    if (row < 0)
        return false;
    const QModelIndex current = m_view->currentIndex();
    int column = current.isValid() ? current.column() : -1;
    if (column < 0) {
        const QVector<int> visible = visibleColumnsInViewOrder();
        column = visible.isEmpty() ? 0 : visible.first();
    }
    const QModelIndex target = m_viewModel->index(row, column);
    m_view->setCurrentIndex(target);
    m_view->scrollTo(target);
    return true;
}

void Grid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only width changes are signalled; a resize that changes just the height emits nothing.
    if (event->size().width() != event->oldSize().width())
        emit widthChanged(event->size().width());
}

// --- view options ----------------------------------------------------------

void Grid::setRowHeight(int height)
{
    // The height is set as the indicator header's default section size, which rowHeight() reads
    // back.
    m_rowHeight = height;
    m_indicator->setSectionResizeMode(QHeaderView::Fixed);
    m_indicator->setDefaultSectionSize(height);
}

int Grid::rowHeight() const
{
    return m_indicator->defaultSectionSize();
}

void Grid::setHeaderHeight(int height)
{
    m_header->setFixedHeaderHeight(height);
}

void Grid::setHeaderVisible(bool visible)
{
    m_header->setVisible(visible);
}

void Grid::setRowIndicator(bool visible, int width, const QColor &color)
{
    m_indicator->setIndicatorWidth(width);
    m_indicator->setIndicatorColor(color);
    m_indicator->setVisible(visible);
}

void Grid::setGridLineColor(const QColor &color)
{
    m_delegate->setGridLineColor(color);
    m_view->viewport()->update();
}

void Grid::setSelectionColors(const QColor &background, const QColor &text)
{
    QPalette pal = m_view->palette();
    // Both the active and inactive groups are set, so the selection keeps its colours when the
    // grid loses focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Highlight, background);
        pal.setColor(group, QPalette::HighlightedText, text);
    }
    m_view->setPalette(pal);
}

void Grid::setGridFont(const QFont &font)
{
    m_view->setFont(font);
    m_header->setFont(font);
    m_footer->setFont(font);
}

void Grid::setFilterButtons(bool on)
{
    m_header->setFilterButtons(on);
}

void Grid::setSortingEnabled(bool on)
{
    // Turning sorting off first clears the indicator, so no column is left looking sorted.
    if (!on)
        m_header->setSortIndicator(-1, Qt::AscendingOrder);
    m_view->setSortingEnabled(on);
    m_header->setSortIndicatorShown(on);
}

void Grid::setIncrementalSearch(bool on)
{
    m_view->setIncrementalSearch(on);
}

void Grid::setPixelScrolling(bool on)
{
    m_view->setVerticalScrollMode(on ? QAbstractItemView::ScrollPerPixel
                                     : QAbstractItemView::ScrollPerItem);
    // Per-pixel mode moves 20 pixels per step; per-item mode keeps its existing step.
    if (on)
        m_view->verticalScrollBar()->setSingleStep(20);
}

void Grid::sortBy(const QString &name, Qt::SortOrder order)
{
    // An empty or unknown name gives -1, which removes the sort.
    const int c = name.isEmpty() ? -1 : columnIndex(name);
    m_header->setSortIndicator(c, order);   // sorts through the view when sorting is on
    // With header sorting off, setting the indicator alone does not reorder, so the view model is
    // sorted directly.
    if (!m_view->isSortingEnabled())
        m_viewModel->sort(c, order);
}

// --- header filters --------------------------------------------------------

QStringList Grid::filterValues(const QString &name) const
{
    const int c = columnIndex(name);
    return c >= 0 ? m_viewModel->distinctValues(c) : QStringList();
}

void Grid::setColumnFilter(const QString &name, const QStringList &accepted)
{
    const int c = columnIndex(name);
    if (c < 0)
        return;
    // The focused record is kept across the filter change when it is still visible; otherwise
    // focus moves to the first row. showFilterPopup and clearFilters do the same.
    const int record = focusedRecord();
    m_viewModel->setColumnFilter(c, accepted);
    if (!setFocusedRecord(record))
        focusFirstRow();
    // The header viewport is repainted so its filter buttons show the new state.
    m_header->viewport()->update();
}

QStringList Grid::columnFilter(const QString &name) const
{
    const int c = columnIndex(name);
    return c >= 0 ? m_viewModel->columnFilter(c) : QStringList();
}

void Grid::clearFilters()
{
    const int record = focusedRecord();
    m_viewModel->clearFilters();
    if (!setFocusedRecord(record))
        focusFirstRow();
    m_header->viewport()->update();
}

void Grid::showFilterPopup(int column)
{
    if (column < 0 || column >= m_model->columnCount())
        return;
    // The popup starts from the column's distinct values and its current accepted list. Each
    // filterChanged it emits is applied at once.
    auto *popup = new GridFilterPopup(m_viewModel->distinctValues(column),
                                      m_viewModel->columnFilter(column), this);
    const QString name = m_model->columns().at(column).fieldName;
    connect(popup, &GridFilterPopup::filterChanged, this,
            [this, column](const QStringList &accepted) {
                const int record = focusedRecord();
                m_viewModel->setColumnFilter(column, accepted);
                if (!setFocusedRecord(record))
                    focusFirstRow();
                m_header->viewport()->update();
            });
    // The popup opens just under the header, at the column's left edge in viewport coordinates,
    // mapped to global.
    const int x = m_header->sectionViewportPosition(column);
    popup->move(m_header->viewport()->mapToGlobal(QPoint(x, m_header->height())));
    popup->show();
}

// --- footer and grouping -----------------------------------------------------

QVector<GridSummary> Grid::resolveSummaries(const QStringList &sums, const QString &count) const
{
    // A found count column comes first, then one Sum for each found name; unknown names are
    // dropped, and a name listed twice gives two entries.
    QVector<GridSummary> summaries;
    if (!count.isEmpty() && columnIndex(count) >= 0)
        summaries.append({columnIndex(count), GridSummary::Count});
    for (const QString &name : sums) {
        if (columnIndex(name) >= 0)
            summaries.append({columnIndex(name), GridSummary::Sum});
    }
    return summaries;
}

void Grid::updateSummaries()
{
    m_viewModel->setFooterSummaries(resolveSummaries(m_footerSums, m_footerCount));
    // An empty group field passes column -1, which applySpans treats as no grouping.
    m_viewModel->setGroupBy(m_groupField.isEmpty() ? -1 : columnIndex(m_groupField),
                            resolveSummaries(m_groupSums, m_groupCount));
    m_view->setGroupToggling(!m_groupField.isEmpty());
    m_footer->update();
}

void Grid::setContextMenu(QMenu *menu)
{
    GridTableView *rows = view();
    rows->setRowMenu(menu);
    rows->setContextMenuPolicy(Qt::CustomContextMenu);
    // The connection uses the menu as its context, so it ends when the menu is deleted. The click
    // position is in viewport coordinates.
    connect(rows, &QWidget::customContextMenuRequested, menu, [rows, menu](const QPoint &yer) {
        menu->popup(rows->viewport()->mapToGlobal(yer));
    });
}

void Grid::setFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
}

void Grid::setFooterCount(const QString &name)
{
    m_footerCount = name;
    m_viewModel->setFooterSummaries(resolveSummaries(m_footerSums, m_footerCount));
    m_footer->update();
}

void Grid::setFooterSums(const QStringList &names)
{
    m_footerSums = names;
    m_viewModel->setFooterSummaries(resolveSummaries(m_footerSums, m_footerCount));
    m_footer->update();
}

QString Grid::footerText(const QString &name) const
{
    const int c = columnIndex(name);
    return c >= 0 ? m_viewModel->footerText(c) : QString();
}

void Grid::setGroupBy(const QString &name, const QStringList &sumNames, const QString &countName)
{
    m_groupField = name;
    m_groupSums = sumNames;
    m_groupCount = countName;
    updateSummaries();
}

void Grid::collapseAll()
{
    m_viewModel->collapseAll();
}

void Grid::expandAll()
{
    m_viewModel->expandAll();
}

void Grid::applySpans()
{
    m_view->clearSpans();
    if (m_viewModel->groupColumn() < 0)
        return;
    const QVector<int> visible = visibleColumnsInViewOrder();
    if (visible.isEmpty())
        return;
    const int first = visible.first();
    // A group header spans from the first visible column to the last model column. With 6 columns
    // and column 1 first, it covers 5; below 2 there is nothing to merge.
    const int span = m_model->columnCount() - first;
    if (span < 2)
        return;
    for (int row = 0; row < m_viewModel->rowCount(); ++row) {
        if (m_viewModel->rowKind(row) == GridRowKind::GroupHeader)
            m_view->setSpan(row, first, 1, span);
    }
}

// --- widths ----------------------------------------------------------------

QVector<ColumnFit> Grid::columnFits(const QVector<int> &widths) const
{
    // Describes each column for the width helpers. A hidden column only has visible set to false.
    // Width is taken from widths when the entry is 0 or more, else from the view. An amount is a
    // numeric text column, and a descriptive column is a non-numeric text column without a fixed
    // width. Least is the header's size hint, and content is measured only for amounts.
    const QVector<GridColumn> &cols = m_model->columns();
    QVector<ColumnFit> fits(cols.size());
    for (int c = 0; c < cols.size(); ++c) {
        ColumnFit &f = fits[c];
        f.visible = !m_view->isColumnHidden(c);
        if (!f.visible)
            continue;
        const GridColumn &col = cols.at(c);
        const bool text = col.kind == GridCellKind::Text;
        f.width = widths.value(c, -1) >= 0 ? widths.at(c) : m_view->columnWidth(c);
        f.amount = text && m_model->isNumericColumn(c);
        f.descriptive = text && !f.amount && col.fixedWidth <= 0;
        f.weight = col.weight;
        f.least = m_header->sectionSizeHint(c);
        if (f.amount)
            f.content = m_view->contentWidth(c);
    }
    return fits;
}

void Grid::bestFit()
{
    const QVector<GridColumn> &cols = m_model->columns();
    for (int c = 0; c < cols.size(); ++c) {
        // Hidden and fixed-width columns keep their widths; the others are sized to their contents
        // first.
        if (!m_view->isColumnHidden(c) && cols.at(c).fixedWidth <= 0)
            m_view->resizeColumnToContents(c);
    }
    // What the contents leave free goes to the descriptive columns.
    const QVector<ColumnFit> fits = columnFits({});
    int total = 0;
    for (const ColumnFit &f : fits)
        total += f.visible ? f.width : 0;
    const int available = m_view->viewport()->width();
    // When the contents already fill or overflow the viewport, the content widths stand as they
    // are.
    if (total >= available)
        return;
    const QVector<int> widths = fitColumnWidths(fits, available);
    for (int c = 0; c < widths.size(); ++c) {
        if (widths.at(c) >= 0)
            m_view->setColumnWidth(c, widths.at(c));
    }
}

// Splits gridWidth among the visible columns by weight, then makes sure no amount column is
// narrower than its widest value.
void Grid::applyProportionalWidths(int gridWidth)
{
    const QVector<GridColumn> &cols = m_model->columns();
    QVector<int> weights;
    QVector<bool> visible;
    for (int c = 0; c < cols.size(); ++c) {
        weights.append(cols.at(c).weight);
        visible.append(!m_view->isColumnHidden(c));
    }
    QVector<int> widths = proportionalWidths(weights, visible, gridWidth);
    // An amount is never cut: a column narrower than its widest value takes
    // what it needs from the descriptive columns.
    const QVector<ColumnFit> fits = columnFits(widths);
    for (const ColumnFit &f : fits) {
        // The first amount column that would cut its value triggers a single refit of all columns,
        // after which the loop stops.
        if (f.visible && f.amount && f.content > f.width) {
            int total = 0;
            for (const ColumnFit &g : fits)
                total += g.visible ? g.width : 0;
            // The refit uses the larger of the current total and gridWidth less 30 pixels. For
            // example, a total of 900 in a 1000-pixel grid refits to 970.
            widths = fitColumnWidths(fits, std::max(total, gridWidth - 30));
            break;
        }
    }
    // A negative width from the helpers leaves that column's width untouched.
    for (int c = 0; c < widths.size(); ++c) {
        if (widths.at(c) >= 0)
            m_view->setColumnWidth(c, widths.at(c));
    }
}

} // namespace orvan
