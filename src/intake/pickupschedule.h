#pragma once

#include "frame/bases/editgrid.h"

#include <QDate>
#include <QHash>
#include <QString>

class QAction;
class QDateEdit;
class QMenu;
class QTableWidget;
class QToolBar;
class QToolButton;
class TdmMain;

// A yard's pickup schedule: the vehicles booked on a day (or on every day) with their hours as
// marks in hour columns, the totals of each hour below, and the yard's slots with their capacity
// for the day. On the board the dispatcher moves, widens and shrinks bookings hour by hour,
// dispatches, takes vehicles off the schedule and prints their papers. In pick mode
// (FindPickupTime) the same screen is read-only and OK answers the chosen day and slot.
class TfrmPickupSchedule : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmPickupSchedule(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    QDateEdit *dtpDate;
    QToolBar *tbActions;
    QToolButton *btnPrintReport;
    QMenu *popRow;
    TDBGrid *grdSlots;
    QTableWidget *grdFooter;
    QPushButton *btnCancel;
    TAstaClientDataSet *adsSlots;
    TAstaClientDataSet *adsTotals;
    QAction *actMoveLeft, *actMoveRight, *actAddLeft, *actAddRight, *actDelLeft, *actDelRight;
    QAction *actDeleteFromSchedule, *actAssignDispatchDriver, *actClearDispatchDriver, *actEditCar;
    QAction *actPrintSticker, *actPrintPickupOrder, *actPrintCR_Internal;

    bool PickMode = false;
    // The day chosen last during this run: each schedule opens on it.
    static inline QDate LastDay;

    // Pick mode for the yard, starting on the given day (today when it is not valid). 1 with
    // the chosen day and the slot's first and last hours, else 0 with an invalid day and zeros.
    int FindPickupTime(int yardId, QDate &date, int &startHour, int &endHour);

    // The day shown; an invalid date when no day is chosen (every booked day is listed).
    QDate Day() const;
    void SetDay(const QDate &day);
    // The footer of a column ("car_label" for the vehicle count, "s00".."s23", "t05", "t20").
    QString FooterText(const QString &field) const { return m_footers.value(field); }
    // Recounts the footer totals for the board's yard, day and filter.
    void UpdateFooterTotals();

    void AddFilters() override;

    // The hour and band columns of the board: one per hour "s00".."s23" and the bands "t05"
    // (hours 0 to 5) and "t20" (20 to 23), each 1 when the booking covers one of its hours.
    static QStringList HourColumns();
    // The board's query (parameters pool_id, id, sched_date and the filter macro).
    static QString BoardSQL();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildActions();
    void afterBoardRead();
    void readSlots();
    void updateActions();
    void dayChanged();
    void setBoardParams();
    qint64 currentId() const;
    // Runs one statement on the current vehicle and re-reads the board; a failure is shown.
    void runOnCurrent(const QString &sql);
    void pickOk();
    void syncFooterWidths();

    QHash<QString, QString> m_footers;
    QDate m_pickedDate;
    int m_pickedStart = 0, m_pickedEnd = 0;
};
