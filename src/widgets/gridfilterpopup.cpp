/*
 * Builds the check list of a header filter popup and keeps its first row, "(Tümü)", consistent
 * with the value rows below it. Each value row keeps its raw value under valueRole, so an empty
 * value is shown as blankText but reported as an empty string. Every user change to a check mark
 * re-syncs the first row and emits filterChanged with the checked values.
 */
#include "gridfilterpopup.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace orvan {

namespace {
constexpr int valueRole = Qt::UserRole + 1;
}

GridFilterPopup::GridFilterPopup(const QStringList &values, const QStringList &accepted,
                                 QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_list(new QListWidget(this))
{
    // The popup destroys itself when closed, so its pointer is not valid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_list);

    m_updating = true;
    auto *all = new QListWidgetItem(allText(), m_list);
    all->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    all->setCheckState(accepted.isEmpty() ? Qt::Checked : Qt::Unchecked);
    for (const QString &value : values) {
        auto *item = new QListWidgetItem(value.isEmpty() ? blankText() : value, m_list);
        item->setData(valueRole, value);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(accepted.contains(value) ? Qt::Checked : Qt::Unchecked);
    }
    m_updating = false;
    // Connected only after the rows are filled, so the initial check states reach no slot here.
    connect(m_list, &QListWidget::itemChanged, this, &GridFilterPopup::itemChanged);

    // The height fits the rows up to a limit of 16: 3 values give 4 rows, while 40 values give 16
    // and the list scrolls.
    const int rows = std::min(int(values.size()) + 1, 16);
    resize(std::max(180, m_list->sizeHintForColumn(0) + 40),
           rows * std::max(18, m_list->sizeHintForRow(0)) + 8);
}

QStringList GridFilterPopup::accepted() const
{
    QStringList values;
    for (int i = 1; i < m_list->count(); ++i) {
        if (m_list->item(i)->checkState() == Qt::Checked)
            values.append(m_list->item(i)->data(valueRole).toString());
    }
    return values;
}

void GridFilterPopup::itemChanged(QListWidgetItem *item)
{
    if (m_updating)
        return;
    // Setting check states below emits itemChanged again; the flag stops that recursion.
    m_updating = true;
    // Clicking "(Tümü)" always leaves it checked, even when the click unchecked it, and clears
    // every value.
    if (m_list->row(item) == 0) {
        // "(Tümü)": every row again.
        for (int i = 1; i < m_list->count(); ++i)
            m_list->item(i)->setCheckState(Qt::Unchecked);
        m_list->item(0)->setCheckState(Qt::Checked);
    } else {
        m_list->item(0)->setCheckState(accepted().isEmpty() ? Qt::Checked : Qt::Unchecked);
    }
    m_updating = false;
    emit filterChanged(accepted());
}

} // namespace orvan
