#pragma once

#include <QWidget>

// A tab window of the main window: a borderless child that fills the frame's client area and is
// found by its caption, which equals the name of its tab. Tab windows are created at start and
// stay open for the whole run.
class TfrmMDIChildBase : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmMDIChildBase(QWidget *parent = nullptr);

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &caption) { setWindowTitle(caption); }

Q_SIGNALS:
    // Text for a panel of the main window's status bar; the frame connects it when it takes the
    // window in.
    void statusPanelText(int panel, const QString &text);

protected:
    // The tabs only decide which window is in front; closing one would leave its tab empty.
    void closeEvent(QCloseEvent *event) override;
};
