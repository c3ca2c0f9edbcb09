#pragma once

// The drop-down list of a header filter button: "(Tümü)" and the column's
// distinct values with check marks. Checking values shows only the rows with
// one of them; "(Tümü)" or unchecking every value removes the filter.

#include <QFrame>
#include <QStringList>

class QListWidget;
class QListWidgetItem;

namespace orvan {

class GridFilterPopup : public QFrame
{
    Q_OBJECT
public:
    GridFilterPopup(const QStringList &values, const QStringList &accepted,
                    QWidget *parent = nullptr);
    QListWidget *list() const { return m_list; }
    QStringList accepted() const;

    static QString blankText() { return QStringLiteral("(Boş)"); }
    static QString allText() { return QStringLiteral("(Tümü)"); }

signals:
    void filterChanged(const QStringList &accepted);

private:
    void itemChanged(QListWidgetItem *item);

    QListWidget *m_list;
    bool m_updating = false;
};

} // namespace orvan
