#pragma once

#include "printing/labels/printbase.h"

#include <QColor>

// The badge card: the card's texts fitted to their boxes, the background in the badge colour,
// the card logo and the person's photo.
class TfrmPrint_Card : public TfrmPrint_xxx_Base
{
    Q_OBJECT

public:
    explicit TfrmPrint_Card(QWidget *parent = nullptr);

    QString PhotoFile;
    QString LogoFile;
    QColor BackgroundColor;

protected:
    bool PrepareReport() override;
    void BeforeObjectPrint(ReportObject &object) override;
    void AfterPrint() override;

private:
    void SetViewColor(const QString &viewName, const QColor &color);
};

// The paper badge at the sign-in desk: its code line shrunk to its box; Printed tells the caller
// whether it went to the printer.
class TfrmPrint_Label : public TfrmPrint_xxx_Base
{
    Q_OBJECT

public:
    explicit TfrmPrint_Label(QWidget *parent = nullptr);

    bool Printed = false;

protected:
    bool PrepareReport() override;
    void AfterPrint() override;
};

// The one card dialog and the one paper badge dialog of the run (made at their first use).
TfrmPrint_Card *frmPrint_Card();
TfrmPrint_Label *frmPrint_Label();
