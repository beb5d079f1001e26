#pragma once

#include "frame/bases/mdichilddata.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class QAction;
class QGroupBox;
class QVBoxLayout;
class QWidget;
class TAstaClientDataSet;
class TDBGrid;
class TdmMain;

// One read-only grid of a conditional-sale desk: its query, the master fields that feed its
// parameters (reloaded when the master row changes), its columns and money format.
class TDeskGrid : public QObject
{
    Q_OBJECT

public:
    TDeskGrid(QWidget *owner, TdmMain *dataModule, const char *dataSetName, const char *gridName, const QString &sql,
              const QList<TListColumn> &columns);

    TAstaClientDataSet *DataSet;
    TDBGrid *Grid;

    // The master's fields, in order, go into these parameters; a change of its row reloads.
    void Follow(TAstaClientDataSet *master, const QList<std::pair<QString, QString>> &links);
    // Reopens with the master's current values (0 when it has no row); a failure is shown.
    void Reload();
    // Run before each opening (a parameter of the desk's own) and after each load.
    std::function<void()> BeforeLoad;
    std::function<void()> AfterLoad;

    // The current row's value as an integer (0 when there is none).
    qint64 Integer(const QString &field) const;
    bool HasRow() const;

private:
    TdmMain *m_dataModule;
    TAstaClientDataSet *m_master = nullptr;
    QList<std::pair<QString, QString>> m_links;
    QList<TListColumn> m_columns;
};

namespace ConditionalSale {
// The chosen party's rows first: sorts the rows by the distance of their field to the chosen
// key (none when it is 0), then by run number when byRun; equal rows keep their order.
void SortByDistance(TAstaClientDataSet *dataSet, const QString &field, qint64 chosen, bool byRun);
// Paints the grid's rows whose field equals the chosen key (0: none) in the colour.
void MarkChosen(TDBGrid *grid, const QString &field, const std::function<qint64()> &chosen, const QColor &colour);
// A box of the current vehicle's field texts under a caption: each row a label and its fields.
// A row whose label is in links shows it as a link (blue, underlined, a hand) that runs the action.
QGroupBox *VehicleInfoBox(QWidget *parent, const char *name, const QString &caption, TAstaClientDataSet *cars,
                          const QList<std::pair<QString, QStringList>> &rows, const QHash<QString, QAction *> &links = {});
// The two boxes under a desk's vehicles: the seller's office and representative, the buyer.
// buyerRows are the buyer box's rows (the desks differ there).
QList<std::pair<QString, QStringList>> SellerInfoRows();
// An action of the desk window (hint: the caption when empty).
QAction *DeskAction(QWidget *owner, const char *name, const QString &caption, const QString &hint,
                    const std::function<void()> &run);
// A column of buttons for the actions, each named "btn" and the action's name without "act".
QVBoxLayout *DeskButtons(QWidget *parent, const QList<QAction *> &actions);
// The chosen party's colour.
inline const QColor ChosenColour{255, 255, 0};
// The counts of an office's (or the auction's) vehicles, over the auction's rows T: total, sold,
// on call, declined and remaining, a vehicle without a result yet (a placed vehicle carries
// will call "No" until it is sold or called, and again after its bid is cleared).
inline const QString OfficeCounts = QStringLiteral(
    "sum(1) as total_cars, sum(decode(nvl(T.is_sold,0),0,0,1)) as total_sold, sum(decode(nvl(T.willcall,' null '),'Yes',"
    "decode(nvl(T.willcall_choice,' null  '),'Declined',0,1),0)) as total_calls, sum(decode(nvl(T.willcall_choice,' null  '),"
    "'Declined',1,0)) as total_declines, sum(decode(nvl(T.willcall,'No'),'No',decode(nvl(T.is_sold,0),0,1,0),0)) as total_not_sold "
    "from vw_pl_auction_inventory T where T.auction_id = :auction_id ");
} // namespace ConditionalSale
