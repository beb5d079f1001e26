#pragma once

#include <QDialog>
#include <QList>
#include <QHash>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// A printed column of its own: a fixed text in every row, with its width in inches.
struct TCustomField
{
    QString Name;
    double Width = 0.5;
    QString Value;
    bool operator==(const TCustomField &) const = default;
};

class TCustomFields : public QList<TCustomField>
{
public:
    using QList<TCustomField>::QList;
    // Exact (case-sensitive) match; -1 when none.
    int IndexOfName(const QString &name) const;
};

// One layout of a grid print as it is stored per user: under AppRegistryKey() +
// "ReportColumns\" + report name (the "Default" layout), or a sub-key of it named after the
// layout; the report's LastReport value names the layout used last.
struct TGridPrintLayout
{
    QStringList General; // the chosen columns in order
    QStringList Titles;  // titles used before
    QStringList Footers; // footers used before
    QString Title;
    QString Footer;
    bool Shading = true;
    bool LandScape = false;
    QString Magnification = QStringLiteral("1");
    TCustomFields Custom;

    static inline const QString DefaultName = QStringLiteral("Default");

    static QString ReportKey(const QString &report);
    static QString LayoutKey(const QString &report, const QString &layout);
    // "Default" first, then the stored layouts.
    static QStringList LayoutNames(const QString &report);
    static QString LastLayout(const QString &report);
    // The stored layout; the defaults (title and footer as given) where nothing is stored.
    static TGridPrintLayout Load(const QString &report, const QString &layout, const QString &defaultTitle,
                                 const QString &defaultFooter);
    // Writes the layout and makes it the last one used; false when the store refused.
    bool Save(const QString &report, const QString &layout) const;
    static bool Remove(const QString &report, const QString &layout);
    // The magnification as a number; 1 when the stored text is not a positive number.
    double MagnificationValue() const;
};

// The "Report Field Chooser": which columns of a grid print, in which order, custom columns,
// title, footer, shading, orientation and magnification, kept as named layouts per report.
class TfrmCheckList : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmCheckList(QWidget *parent = nullptr);

    QComboBox *cmbReportName;
    QPushButton *btnSaveReport;
    QPushButton *btnSaveReportAs;
    QPushButton *btnDeleteReport;
    QListWidget *lstFields;
    QPushButton *btnUp;
    QPushButton *btnDown;
    QPushButton *btnAddCustomField;
    QPushButton *btnDeleteCustomField;
    QGroupBox *grpFieldProperties;
    QLineEdit *edtFieldName;
    QDoubleSpinBox *edtFieldWidth;
    QComboBox *cmbFieldValue;
    QComboBox *cmbTitle;
    QComboBox *cmbFooter;
    QCheckBox *chkShading;
    QCheckBox *chkLandscape;
    QDoubleSpinBox *edtMagnification;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    // The arguments in the order of the callers: report name (the window caption), the grid's
    // field names, the chosen fields and the chosen custom columns (both filled on OK), the
    // values offered for custom columns, then title and footer (a non-empty title names the
    // layouts and is the default title; a non-empty footer is the default footer, else the
    // login user name given as userName), shading, landscape, magnification. True on OK.
    static bool Execute(const QString &reportName, const QStringList &available, QStringList &chosen,
                        TCustomFields &customFields, const QStringList &valueList, QString &title, QString &footer,
                        bool &shading, bool &landscape, double &magnification, const QString &userName,
                        QWidget *parent = nullptr);

    // The field name of a list entry (a custom column's name).
    static QString FieldName(const QListWidgetItem *item);
    // Whether the entry's check mark can be changed (a double click switches it).
    static bool IsItemEnabled(const QListWidgetItem *item);
    void SetItemEnabled(QListWidgetItem *item, bool enabled);

    // The steps of Execute, for callers that drive the window themselves.
    void Prepare(const QString &reportName, const QStringList &available, const QStringList &valueList,
                 const QString &title, const QString &footer);
    QString ReportName() const { return m_report; }
    void LoadLayout(const QString &layout);
    TGridPrintLayout CurrentLayout() const;
    bool StoreLayout(const QString &layout);
    // Add and save-as take the name asked for; they answer the error texts as message boxes.
    bool AddCustomField(const QString &name);
    bool SaveReportAs(const QString &name);
    void DeleteCustomField();
    void DeleteReport();
    void MoveField(int delta);
    bool IsCustomItem(const QListWidgetItem *item) const;

private:
    void fieldSelected();
    void addItem(const QString &name, bool checked, bool custom);
    void customChanged();

    QString m_report;
    QString m_defaultTitle;
    QString m_defaultFooter;
    QStringList m_available;
    TCustomFields m_custom;
    bool m_loading = false;
};
