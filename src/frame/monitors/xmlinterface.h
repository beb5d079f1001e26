#pragma once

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

    static inline const QString ParseError = QStringLiteral("XML could not be PARSED! Please check tags spelling...");
    // Fills the tree from the XML text: the document element, its children (a text node adds its
    // value, an element its name and its own children), each text trimmed and cut to 200
    // characters. A document with a DTD or entity declarations is not parsed.
    static void LoadXmlTree(QTreeWidget *tree, const QString &text);
    // The part of a received page between <XMLDATA> and </XMLDATA>, after &lt; and &gt; are
    // turned back into < and >; empty when there is none.
    static QString XmlDataOf(const QString &data);

    struct TQueuePage
    {
        QWidget *page = nullptr;
        QLineEdit *edtRange = nullptr;
        TAstaClientDataSet *ads = nullptr;
        TDBGrid *grid = nullptr;
        QLineEdit *edtFind = nullptr;
        QPushButton *btnFind = nullptr;
        QPushButton *btnClear = nullptr;
        QStringList findFields; // the first that is not empty is searched
        bool opened = false;
    };

    QTabWidget *pgcMain;
    TQueuePage FromWeb, XmlIn, Updates, XmlOut;
    TAstaClientDataSet *adsNetworks;
    TAstaClientDataSet *adsNetworkYards;
    TAstaClientDataSet *adsNetworkCharges;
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
    TQueuePage AddQueuePage(const QString &caption, const QString &table, QWidget *details, const QString &findLabel,
                            const QStringList &findFields);
    TAstaClientDataSet *AddSettingsPage(const QString &caption, const QString &sql, const QString &table,
                                        const QStringList &keys);
    void OpenQueue(TQueuePage &page);
    void ShowCurrentRows();
    // Runs a package procedure after the question; then re-reads the list, or only the current
    // row of the page with the given select.
    void RunProcedure(const QString &question, const QString &procedure, const QList<std::pair<QString, QVariant>> &params,
                      TQueuePage *page, const QString &rowSelect);

    TdmMain *m_dataModule = nullptr;
    QList<std::pair<QWidget *, TAstaClientDataSet *>> m_settingsPages;
};
