#pragma once

#include "frame/bases/editgrid.h"

#include <QColor>
#include <QDate>

#include <functional>

class QDateEdit;
class QMenu;

// The "Tills Screen": the pool's tills opened on one date (each cashier's takings of buyer,
// floor plan or vendor payments), closed and then accepted through the server's checked steps,
// and each till's bank deposit document. Filters by kind of money and by cashier act on the
// rows read; closed tills are shown in red. Only the date of an accepted till can be corrected
// in the grid. Execute takes the pool id.
class TfrmOpenTills : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmOpenTills(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    QDateEdit *dtpTillDate;
    QPushButton *btnCloseTill;
    QPushButton *btnAcceptTill;
    QPushButton *btnPrintTill;
    QMenu *popGrid;
    QAction *actCloseTill;
    QAction *actAcceptTill;
    QAction *actPrintTill;

    // The date the screen shows: today when the program started, then the last one chosen.
    static QDate &TillsDate();
    // The background of a closed till's cells (the text colour in the selected cell).
    static inline const QColor ClosedColor = QColor(255, 183, 183);

    void AddFilters() override;
    // Reads the date's tills again (rebuilding the filters, "All" chosen) and keeps the row.
    void ReadTills();
    void CloseTill();
    void AcceptTill();
    void PrintTill();

private:
    void updateActions();
    // The server's step for the current till; a refusal or failure is shown. True when taken.
    bool tillStep(const QString &function);
    QVariant current(const char *field) const;
};
