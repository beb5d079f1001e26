#pragma once

#include "printing/engine/renderedpage.h"

#include <QDialog>

#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QToolButton;
class TAstaClientDataSet;
class TdmMain;
class TLabelMap;

// "Labels": the pool's label designs per label type, drawn on a canvas (graphic labels) or typed
// as text, with a test print on sample data.
class TfrmLabel : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmLabel(TdmMain *dataModule, QWidget *parent = nullptr);

    // Reads the label types and shows the first one's labels (done as the window shows).
    void Open();

    // The label rows and the label shown.
    int LabelCount() const;
    void SelectLabel(int row);
    int CurrentLabelRow() const;
    bool GraphicMode() const { return m_graphic; }
    bool Editing() const;

    void AddClicked();
    void DeleteClicked();
    void SaveClicked();
    void CancelClicked();
    void PrintClicked();
    // A double click on a field of the list.
    void AddField(const QString &field);

    TAstaClientDataSet *adsLabelType;
    TAstaClientDataSet *adsLabel;
    TAstaClientDataSet *adsSample;

    QComboBox *cmbLabelType;
    QListWidget *grdLabels; // "Label Name", editable in place
    QListWidget *lsbLabelFields;
    QScrollArea *scrlBox;
    TLabelMap *LabelMap;
    QPlainTextEdit *memLabelText;
    QSpinBox *spnCopies;
    QCheckBox *chkSkipBlankLines;
    QPushButton *btnPrint, *btnSave, *btnCancel, *btnAdd, *btnDelete, *btnOk;
    QGroupBox *grpInspector;
    QLineEdit *edtCaption, *edtPicture;
    QCheckBox *chkFrame;
    QSpinBox *spnFill, *spnFontSize;
    QFontComboBox *cmbFont;
    QToolButton *btnBold, *btnItalic, *btnUnderline;
    QButtonGroup *grpAlignment, *grpLayout;
    QComboBox *cmbPrintAs;

    // The outside parts, replaceable: the label stock layout file, where graphic test prints go
    // (the "LabelPrinter" usage), where text labels are written.
    QString LabelLayoutFile;
    // False with the reason when the pages did not go out.
    std::function<bool(const QList<RenderedPage> &pages, QString *error)> PrintPages;
    // The client INI's [Labels] TextDevice: the first parallel port unless set.
    QString TextLabelDevice;

    // Escape and closing the window (which comes here) ask about unsaved changes first.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void typeChanged();
    void ConfirmSaveChanges();
    void leaveRow();
    void rowArrived();
    bool post();
    void fillLabelList();
    void updateButtons();
    void showInspector();
    void inspectorChanged();
    void bindAssignment();

    TdmMain *m_dm;
    bool m_graphic = true;
    bool m_filling = false;
    bool m_opened = false;
    // The label type whose labels are shown.
    int m_typeIndex = 0;
    QPoint m_dragStart;
};

// The modal run of the designer.
void ShowLabelDesigner(TdmMain *dataModule, QWidget *parent = nullptr);
