#pragma once

#include "frame/bases/editbase.h"

#include <functional>

class QMouseEvent;
class TdmMain;

// While the left and right mouse buttons are both down on a bound control, its hint shows the
// audit text; the next release puts the hint back (kept meanwhile in savedHint, the window's
// SavedHint). Windows bind their panels and grids.
class TWhyStringHint : public QObject
{
    Q_OBJECT

public:
    TWhyStringHint(QObject *parent, QString &savedHint, std::function<QString()> whyText);

    void Bind(QWidget *control);
    void MouseDown(QWidget *control, QMouseEvent *event);
    void MouseUp();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString &m_savedHint;
    std::function<QString()> m_whyText;
    QWidget *m_control = nullptr;
};

// An editor window becomes active: the first activation of an edit keeps the audit text from
// before in saved (kept is set until the edit ends); every activation sends the caption. The
// window is activated again after each message box it shows, so only the first one saves.
void ActivateWhyString(TdmMain *dataModule, const QString &caption, QString &saved, bool &kept);

// The base of the editors of one master record: `adsMaster` selects the record by the
// parameter "Key", an insert stores a new record before the editor opens, and the server hears
// the editor's caption as the audit text while the editor is active.
class TfrmEditData : public TfrmEditBase
{
    Q_OBJECT

public:
    explicit TfrmEditData(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    // The data module gives the connection of adsMaster and receives the audit text.
    void SetDataModule(TdmMain *dataModule);
    TdmMain *DataModule() const { return m_dataModule; }

    TAstaClientDataSet *adsMaster;

    QString SavedWhyString;
    QString SavedHint;

    void PrepareData() override;
    void LoadData() override;
    void FinishEdit(int ModalResult) override;
    // The master record: adsMaster's update table with the editor's key.
    void AnnounceChanges() override;

    // Lets the control show the audit text while both mouse buttons are down on it (pnlBottom
    // and pnlClient are bound already; descendants bind their grids).
    void BindWhyStringHint(QWidget *control);

public Q_SLOTS:
    void FormActivate();
    void pnlBottomMouseDown(QWidget *control, QMouseEvent *event);
    void pnlBottomMouseUp(QWidget *control, QMouseEvent *event);

protected:
    bool event(QEvent *event) override;

private:
    void sendSavedWhyString();

    TdmMain *m_dataModule = nullptr;
    TWhyStringHint *m_hint;
    // SavedWhyString belongs to the current edit, until FinishEdit sends it back.
    bool m_whySaved = false;
};
