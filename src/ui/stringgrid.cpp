#include "ui/stringgrid.h"
#include <QAbstractTableModel>
namespace luve {
class GridModel : public QAbstractTableModel
{
public:
    explicit GridModel(int columns, QObject *parent) : QAbstractTableModel(parent), grid(columns) {}
    int rowCount(const QModelIndex & = {}) const override { return grid.rowCount() - 1; }
    int columnCount(const QModelIndex & = {}) const override { return grid.columnCount(); }
    QVariant data(const QModelIndex &, int) const override { return {}; }
    Grid grid;
};
StringGrid::StringGrid(int columns, QWidget *parent) : QTableView(parent), m_model(new GridModel(columns, this)) { setModel(m_model); }
const Grid &StringGrid::grid() const { return m_model->grid; }
void StringGrid::setGrid(const Grid &) {}
void StringGrid::setHeaderTexts(const QStringList &) {}
void StringGrid::setColumnWidths(const QList<int> &) {}
void StringGrid::setAlwaysShowEditor(bool on) { m_alwaysEditor = on; }
int StringGrid::rowCount() const { return m_model->grid.rowCount(); }
void StringGrid::setRowCount(int) {}
QString StringGrid::cell(int c, int r) const { return m_model->grid.cell(c, r); }
void StringGrid::setCell(int, int, const QString &) {}
void StringGrid::addRow() {}
void StringGrid::insertRowAtSelection() {}
void StringGrid::deleteRowAtSelection() {}
int StringGrid::selectionTopRow() const { return 1; }
void StringGrid::currentChanged(const QModelIndex &c, const QModelIndex &p) { QTableView::currentChanged(c, p); }
QModelIndex StringGrid::moveCursor(CursorAction a, Qt::KeyboardModifiers m) { return QTableView::moveCursor(a, m); }
} // namespace luve
