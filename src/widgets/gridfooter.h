#pragma once

// The footer row under a grid: each summary is drawn in a sunken box under its
// column, following the column's position and width as the user scrolls and
// resizes.

#include <QWidget>

namespace orvan {

class GridViewModel;
class GridTableView;

class GridFooter : public QWidget
{
    Q_OBJECT
public:
    GridFooter(GridTableView *view, GridViewModel *model, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QRect columnRect(int column) const;    // in footer coordinates

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GridTableView *m_view;
    GridViewModel *m_model;
};

} // namespace orvan
