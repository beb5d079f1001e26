#pragma once

#include "frame/bases/notcardata.h"

#include <functional>
#include <memory>

class QMenu;
class QToolButton;
class TDataConnection;
class TdmMain;
class TfrmEditVendor;

// The "Vendors" tab: the vendor companies of the login's vendor domain, whatever the pool. Add
// and Edit open the vendor company editor (which may hand the company to the buyer editor);
// duplicate vendors are combined, the pool's group vendors set, and company documents stored.
class TfrmInsCompanies : public TfrmNotCarData
{
    Q_OBJECT

public:
    static inline const QString DocumentTypes =
        QStringLiteral("PowerOfAtty,HoldHarmless,CompanyMisc,TitleApproval,LetterOfGuarantee");
    static inline const QString StoreType = QStringLiteral("Zelto.Companies");

    explicit TfrmInsCompanies(QWidget *parent = nullptr);
    ~TfrmInsCompanies() override;

    qint64 LastCombinedVendorId = 0;
    QString LastCombinedVendorName;

    // The scan drop-down of the toolbar, the grid's popup and its A/R submenu.
    QMenu *popScan = nullptr;
    QMenu *popGrid = nullptr;
    QMenu *mnuGridAR = nullptr;

    QAction *actCombineVendor;
    QAction *actCombineVendorAgain;
    QAction *actCombineDlr;
    QAction *actCombineInd;
    QAction *actCombineNonAuto;
    QAction *actSetDlr;
    QAction *actSetInd;
    QAction *actSetNonAuto;
    QAction *actSetVFPModel;
    QAction *actDocManagement;
    QAction *actCommentManager;
    QAction *actPrintVendorCompanyStatement;

    // Seams for the tests: the pick list (caption, query, chosen text; the id, 0 for none), the
    // vendor editor's run (the editor with its keys set, the key, insert;
    // the modal result) and the buyer company editor of the switch.
    std::function<int(const QString &caption, const QString &sql, QString &text)> SelectId;
    std::function<int(TfrmEditVendor &editor, const QVariant &key, bool insert)> RunVendorEditor;
    std::function<bool(qint64 companyId)> OpenBuyerEditor;

    TfrmEditVendor &VendorEditor();
    // The order of the tab's Action menu; a tab's buyer-side entries (by caption) follow the
    // vendor's own.
    void ArrangeActionMenu(const QStringList &buyerSide = {});

    void ApplyMenuFilter(int code, const QString &value, const QString &value2 = QString()) override;
    QString GetSecurityCondition() const override { return QStringLiteral("(1=1)"); }
    void AddSubFilters() override;
    bool CommentsEditable() const override;
    bool HasCommentsEditor() const override;
    void EditComments() override;
    // Dropped files become documents of the one selected company (also on the Dealers tab).
    bool StoreDroppedFiles(const QStringList &files) override;

    void EditVendor(bool insert);
    // Merges the current vendor into keep; the merged row leaves the list. False when refused.
    bool CombineVendors(qint64 keep);
    void actCombineVendorExecute();
    void actCombineVendorAgainExecute();
    // "DEALERS", "INDIVIDUALS" or "NONAUTO": merge into the pool's group vendor of that kind.
    void CombineIntoGroup(const QString &kind);
    // "DEALERS", "INDIVIDUALS", "NONAUTO" or "VFPMODEL": make the current vendor the pool's.
    void SetPoolVendor(const QString &kind);
    // The pool's group vendor of that kind (0 when none).
    qint64 PoolGroupVendor(const QString &kind) const;
    void SelectedItemsClick(bool selected);
    void actDiagramVendorExecute();
    // Scans pages into a document of the current company (PowerOfAtty, HoldHarmless, ...).
    void ScanCompanyDocument(const QString &documentType);
    // The chart's lines of a company: its active entities with their type (between "**" when
    // the entity has a web login) and name, and the active entities each reports to.
    static QStringList DiagramLines(TDataConnection *connection, qint64 companyId);

protected:
    void adsMasterBeforeOpen() override;
    TdmMain *Dm() const;

private:
    void buildToolbarAndPopup();
    qint64 currentVendor() const;
    bool oneSelected() const;
    std::unique_ptr<TfrmEditVendor> m_editor;
};
