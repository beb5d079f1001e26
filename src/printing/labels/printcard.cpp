#include "printing/labels/printcard.h"

#include <QFileInfo>
#include <QImage>

#include <QPointer>

TfrmPrint_Card::TfrmPrint_Card(QWidget *parent)
    : TfrmPrint_xxx_Base(parent)
{
    setWindowTitle(QStringLiteral("Print Badge"));
}

bool TfrmPrint_Card::PrepareReport()
{
    if (!TfrmPrint_xxx_Base::PrepareReport())
        return false;
    SetViewColor(QStringLiteral("Background"), BackgroundColor);
    // Fitted to the values as the layout holds them, apostrophes and all: a little room to spare.
    FitMemoFont(QStringLiteral("memoCompany"), 24, 190, StoredVariable(QStringLiteral("Company")));
    FitMemoFont(QStringLiteral("memoType"), 24, 190, StoredVariable(QStringLiteral("Type")));
    FitMemoFont(QStringLiteral("memoName"), 24, 190, StoredVariable(QStringLiteral("Name")));
    return true;
}

void TfrmPrint_Card::SetViewColor(const QString &viewName, const QColor &color)
{
    if (!color.isValid())
        return;
    ForEachView(viewName, [&](ReportObject &view) { view.fill = color; });
}

void TfrmPrint_Card::BeforeObjectPrint(ReportObject &object)
{
    if (object.name.compare(u"picCardLogo", Qt::CaseInsensitive) == 0) {
        // A missing logo keeps the layout's own picture.
        if (!LogoFile.isEmpty() && QFileInfo(LogoFile).isFile())
            object.image = QImage(LogoFile);
    } else if (object.name.compare(u"picPersonPhoto", Qt::CaseInsensitive) == 0) {
        // A missing photo leaves the box empty.
        if (!PhotoFile.isEmpty() && QFileInfo(PhotoFile).isFile())
            object.image = QImage(PhotoFile);
        else
            object.visible = false;
    }
}

void TfrmPrint_Card::AfterPrint()
{
    // Print also closes the card dialog.
    if (isVisible())
        accept();
}

TfrmPrint_Label::TfrmPrint_Label(QWidget *parent)
    : TfrmPrint_xxx_Base(parent)
{
    setWindowTitle(QStringLiteral("Print Paper Label"));
}

bool TfrmPrint_Label::PrepareReport()
{
    Printed = false;
    if (!TfrmPrint_xxx_Base::PrepareReport())
        return false;
    QString code = VariableText(QStringLiteral("TempCode"));
    if (HasVariable(QStringLiteral("CodePrefix")))
        code.prepend(VariableText(QStringLiteral("CodePrefix")));
    ShrinkMemoFont(QStringLiteral("memo2"), 150, 325, code);
    return true;
}

void TfrmPrint_Label::AfterPrint()
{
    // Runs only when the badge went to the printer: the sign-in desk counts a guest by it.
    Printed = true;
    if (isVisible())
        accept();
}

// Top-level windows: the application deletes them when it ends.
TfrmPrint_Card *frmPrint_Card()
{
    static QPointer<TfrmPrint_Card> card;
    if (!card)
        card = new TfrmPrint_Card;
    return card;
}

TfrmPrint_Label *frmPrint_Label()
{
    static QPointer<TfrmPrint_Label> label;
    if (!label)
        label = new TfrmPrint_Label;
    return label;
}
