#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

class QAction;
class QLineEdit;
class QPushButton;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;
class TAstaClientDataSet;
class TDBGrid;
class TDBNavigator;
class TdmMain;

// An administrator's monitor of the partner exchange queues: each message with its XML as text
// and as a tree, the partner and yard settings edited in place, and actions that make the
// exchange package process queued messages now. The database keeps the queues and the
// package to administrators.
class TfrmXML_Interface : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmXML_Interface(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    // The part of a received page between <XMLDATA> and </XMLDATA>, after &lt; and &gt; are
    // turned back into < and >; empty when there is none.
    static QString XmlDataOf(const QString &data);

    // The outcome colours of the received pages and messages: light yellow for a mismatch the
    // partner reported, light red for a failure (and, for messages, for any result that is not
    // OK or a success); invalid for none.
    static QColor FromWebColour(const QString &data);
    static QColor XmlInColour(const QString &request, const QString &xml, const QString &resultNote);

    using TColumns = QList<std::pair<QString, QString>>;

    // One page that edits its table in place: a grid with its titles under a navigator.
    struct TTablePage
    {
        QWidget *page = nullptr;
        TAstaClientDataSet *ads = nullptr;
        TDBGrid *grid = nullptr;
        TDBNavigator *navigator = nullptr;
    };

    struct TQueuePage : TTablePage
    {
        QLineEdit *edtRange = nullptr;
        QLineEdit *edtFind = nullptr;
        QPushButton *btnFind = nullptr;
        QPushButton *btnClear = nullptr;
        QStringList findFields; // the first that is not empty is searched
        bool opened = false;
    };

    QTabWidget *pgcMain;
    TQueuePage FromWeb, XmlIn, Updates, XmlOut;
    TTablePage Networks, NetworkYards, NetworkCharges;
    QTreeWidget *tvFromWebData;
    QTreeWidget *tvFromWebXmlData;
    QTreeWidget *tvFromWebResult;
    QTreeWidget *tvXmlIn;
    QTreeWidget *tvXmlOut;
    QPlainTextEdit *memFromWebData;
    QPlainTextEdit *memFromWebResult;
    QPlainTextEdit *memXmlIn;
    QPlainTextEdit *memXmlInParams;
    QPlainTextEdit *memXmlOut;
    QPlainTextEdit *memXmlOutReturn;
    QPlainTextEdit *memUpdatePath;
    QPlainTextEdit *memUpdateValue;

    QAction *actFromWeb_Proc;
    QAction *actProcess_XML_In_All;
    QAction *actProcess_XML_In_Id;
    QAction *actProcess_XML_Updates_All;
    QAction *actProcess_XML_Updates_Id;
    QAction *actProcess_XML_Out_All;
    QAction *actProcess_XML_Out_Id;
    QAction *actProcess_XML_Comments;

    // Shows the page: a queue list opens the first time, a settings table every time.
    void SelectPage(int index);
    void UpdateActions();
    // Shows only the loaded rows whose find field holds the page's find text (all when empty).
    static void ApplyFind(const TQueuePage &page);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The page's grid over its own dataset of the table, with the navigator; not yet in a tab.
    TTablePage MakeTablePage(const QString &name, const QString &table, const QString &sql, const QStringList &keys,
                             const TColumns &columns);
    TQueuePage AddQueuePage(const QString &caption, const QString &table, QWidget *details, const QString &findLabel,
                            const QStringList &findFields, const TColumns &columns);
    TTablePage AddSettingsPage(const QString &caption, const QString &sql, const QString &table, const QStringList &keys,
                               const TColumns &columns);
    void OpenQueue(TQueuePage &page);
    void ShowCurrentRows();
    // Runs a package procedure after the question; then re-reads the list, or only the current
    // row of the page with the given select.
    void RunProcedure(const QString &question, const QString &procedure, const QList<std::pair<QString, QVariant>> &params,
                      TQueuePage *page, const QString &rowSelect);

    TdmMain *m_dataModule = nullptr;
    QList<TTablePage *> m_settingsPages;
};
