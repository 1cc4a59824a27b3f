#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace calvora {

class Dataset;

// Columns of the test point list beyond the name, provided by another part of the
// program (the limits each stored test point is judged against). Values typed there are
// stored at once, not with the gage.
class TestPointColumns {
public:
    virtual ~TestPointColumns() = default;
    virtual QStringList headings() const = 0;
    // Reads the values of a gage's points (null: a new gage).
    virtual void reload(const QVariant &gageId) = 0;
    virtual QString text(const QVariant &testPointId, int column) const = 0;  // column from 0
    // Stores a typed value; the reason when it is refused, empty when it was stored.
    virtual QString setText(const QVariant &testPointId, const QString &pointName, int column,
                            const QString &text) = 0;
};

// The test points of the gage on the Edit Gage page while the user names them. Points
// added and renamed here are kept until the gage is saved and then written with it, in
// its transaction; Cancel Changes reads the stored ones again. A point added without a
// name is never stored. The list shows one column, the point's name, in the order the
// points were added (their testpoint_id), which is the order results are entered in.
class TestPointList : public QAbstractTableModel {
    Q_OBJECT
public:
    // What a save writes: names of new points in order, and stored points renamed.
    struct Changes {
        std::vector<QString> added;
        std::vector<std::pair<QVariant, QString>> renamed;  // testpoint_id, new name
        bool isEmpty() const { return added.empty() && renamed.empty(); }
    };

    explicit TestPointList(QObject *parent = nullptr);

    // Further columns after the name; they are editable for stored points only.
    void setColumns(TestPointColumns *columns);

    // The stored points of a gage (the rows of the test point data set, which follows
    // the gage table); any change not yet saved is dropped. gageId is null for a new
    // gage that is not stored yet.
    void load(const Dataset &points, const QVariant &gageId);
    // No points: a new gage's empty list.
    void clear();
    // The gage the list was loaded for (null for a new gage).
    QVariant gageId() const { return gageId_; }

    int count() const { return int(points_.size()); }
    QString name(int row) const;
    QVariant id(int row) const;  // null for a point not stored yet
    bool isStored(int row) const;

    // Appends an unnamed point; returns its row.
    int add();
    // Names a point. A blank name is refused for a stored point (it keeps its name) and
    // removes a point not stored yet. Returns false when nothing changed.
    bool rename(int row, const QString &name);
    // Removes a row from the list only (a stored point is deleted from the database by
    // the command that asks about its results).
    void removeRow(int row);
    // Removes the added points that still have no name (an editor closed empty).
    void dropUnnamed();

    Changes pendingChanges() const;
    bool hasPendingChanges() const { return !pendingChanges().isEmpty(); }

    // Names can be typed only while editing is allowed (the "Edit Gage" permission).
    void setEditable(bool editable) { editable_ = editable; }
    bool isEditable() const { return editable_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // The user added, named or removed a point.
    void edited();
    // A value typed into a further column was refused; the message says why.
    void valueRefused(const QString &message);

private:
    struct Point {
        QVariant id;
        QString name;
        QString storedName;
    };
    std::vector<Point> points_;
    QVariant gageId_;
    bool editable_ = true;
    TestPointColumns *columns_ = nullptr;
};

// Writes a gage's test point changes through the test point data set, which follows
// the gage (its new rows get the gage's id). The caller runs it in the transaction
// that stores the gage.
void WriteTestPointChanges(Dataset &points, const TestPointList::Changes &changes);

}  // namespace calvora
