#pragma once

#include "frame/bases/mdichilddata.h"

#include <QAction>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QTabWidget;
class QToolButton;
class QUrl;
struct TMailMessage;
class TFileStore;
class TSlidePanel;

// A named SQL condition of a list's "Sub Filter..." menu; the condition may hold "%s" and "%d"
// (filled by the list) and one ?PROMPT placeholder, written without quotes around it.
class TSubFilterMenuItem : public QAction
{
    Q_OBJECT

public:
    using QAction::QAction;

    QString FilterText;
    // The saved search the condition was read from the database as, empty for the list's own
    // conditions: the list then runs as a stored query of that name (read-only).
    QString StoredName;
};

// The base of the list tab windows whose rows are not vehicles (companies, buyers, tow calls,
// accounting entries): the Find menu, field filters tested locally or sent to the server,
// sub-filters and the pool restriction of every query, e-mail and fax to the selected rows, and
// the comments of the current row in a sliding panel under the list.
class TfrmNotCarData : public TfrmMDIChildData
{
    Q_OBJECT

public:
    explicit TfrmNotCarData(QWidget *parent = nullptr);

    QLabel *lblFilter;
    QToolButton *btnFilter;
    QToolButton *btnSubFilter;
    // The Find menu ("&All", a separator, the list's items) and the sub-filters.
    QMenu *PopMenu;
    QMenu *popSubFilter;
    TSlidePanel *pnlBottom;
    QTabWidget *PageControl1;
    QWidget *tshDetail;
    // The comments of the current row, over adsTracking.
    TDBGrid *gridDetail;
    // The current row's comments: its SQL selects them by the parameter "ID", the key of the
    // current row of adsMaster, and it follows the current row.
    TAstaClientDataSet *adsTracking;

    QAction *actSendEmail;
    QAction *actFAX;
    QAction *actEditComments;
    QAction *actPrintGrid;
    QAction *actSelectAll;
    QAction *actUnselectAll;
    QAction *actLogHistory;
    QAction *actDownloadCompanyDocs;
    QAction *actDownloadOrgboxDocs;

    QString EMailFieldName = QStringLiteral("EMail");
    QString FaxFieldName = QStringLiteral("FAX");
    // The query of a list that filters on the server (the condition and the pool restriction
    // are appended); empty for lists that filter their rows locally.
    QString ServerSQL;
    // The fields a filter may name besides those adsMaster returns; set in code by the list.
    QStringList FilterFields;
    int FilterKind = 0;
    QString FilterFieldName;
    QString FilterValue;
    QString FilterValue2;
    QString FilterCaption = QStringLiteral("All");
    int FilteredCount = 0;
    // A control's hint while both mouse buttons show the audit text in its place.
    QString SavedHint;

    // The Find menu's prompt: section (history), caption, label and, for pick lists, the
    // choices; nullopt when cancelled. PromptWithHistory, or PromptFromList for choices.
    std::optional<QString> PromptValue(const QString &section, const QString &caption, const QString &label,
                                       const QStringList &choices);
    // The filter dialog of a sub-filter placeholder: kind, caption and the starting values;
    // nullopt when cancelled, else the first value entered. PromptFilterValue unless replaced.
    std::function<std::optional<QString>(int kind, const QString &caption, const QString &value,
                                         const QString &value2)>
        PromptSubFilter;

    // ---- The list's hooks ----
    // Maps a Find menu code to a filter; nothing in the base.
    virtual void ApplyMenuFilter(int code, const QString &value, const QString &value2 = QString());
    // Stores and applies a filter (kind 0 clears it); false when it was refused (a value too
    // short, a field the list does not have, an id list with something else than numbers).
    virtual bool SetFieldFilter(const QString &fieldName, const QString &value, const QString &value2, int kind,
                                int minLength = 0, const QString &caption = QString());
    virtual QString GetSecurityCondition() const;
    // "Edit Comments...": lists whose comments editor exists enable it and open it.
    virtual bool CommentsEditable() const { return false; }
    // Whether the list has a comments editor at all; without one the action's hint says so.
    virtual bool HasCommentsEditor() const { return false; }
    virtual void EditComments() {}
    // Fills popSubFilter; runs once, just before the first open.
    virtual void AddSubFilters();
    virtual QString GetServerFilterCondition() const;
    // The condition of a sub-filter, placeholders filled; empty when a prompt was cancelled.
    virtual QString ExpandSubFilter(const QString &text);
    virtual QString FormatSubFilter(const QString &text) { return text; }
    virtual void SubFilterClick(TSubFilterMenuItem *item);

    // What a Find menu item does (the item's code and caption).
    virtual void itmCarIDClick(int code, const QString &caption);
    TSubFilterMenuItem *AddSubFilter(const QString &caption, const QString &filterText, QMenu *parent = nullptr,
                                     const QString &hint = QString());
    // Whether a row (0-based) passes the local filter.
    virtual bool RowPassesFilter(int row) const;
    // Whether any filter is tested on the rows read.
    virtual bool HasLocalFilter() const;
    // Around a pass of RowPassesFilter over every row: what the tests look up once per pass
    // (the columns of their fields) rather than once per row.
    virtual void BeginRowTests() {}
    virtual void EndRowTests() {}

    // "Download All Companies Documents" and "Download All Orgboxes Documents" (administrators):
    // the stored files of every company (or organisation entity) of the pool's vendor and buyer
    // domains into the workstation's download folder, one folder per owner.
    void DownloadOwnerDocuments(bool orgboxes);
    // The file store the downloads read; the data module's unless a test gives another.
    TFileStore *OwnerDocumentStore = nullptr;

    // Hands one mail (with its attachments) to the workstation's mail program; false with the
    // reason when none took it. The mail client unless replaced (tests record it).
    std::function<bool(const TMailMessage &message, QString *error)> SendMailMessage;
    // The non-empty e-mail values of the selected rows as one mail to all of them; a message
    // when the list has no e-mail field.
    virtual void actSendEmailExecute();
    // The current row's fax number, digits only, as an e-mail to the pool's fax service.
    virtual void actFAXExecute();
    // "Change History...": with exactly one row selected; it opens the change history of the
    // row's company when the rows carry company_id (vehicle lists show the vehicle's own).
    virtual void actLogHistoryExecute();
    // The address list of a "mailto:" for these addresses; each address is encoded, so a value
    // from the database cannot add headers (a subject, a copy, an attachment) to the mail.
    static QUrl MailtoUrl(const QStringList &addresses);
    // The prefix of a detail dataset's fields offered to grid prints.
    static inline const QString InfoPrefix = QStringLiteral("Info->");

    void RefreshEditedRecord() override;
    void RefreshDetail() override;
    void CurrentRowSettled() override;
    void FormActivate() override;
    bool FormCloseQuery() override;
    void SaveGridLayouts() override;
    TArrayOfGridHighlights GridHighlightRules() const override;

protected:
    // The label of the filter: a click clears the filter.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Offers the fields of a detail dataset as extra columns of a print of gridMain, named
    // "Info->" + field; a printed row's cell is the field of the first detail row of its key
    // (read through the detail's SQL with the parameter param), so the detail shown stays put.
    void OfferDetailFieldsToPrint(TAstaClientDataSet *detail, const QString &param);
    void InitAfterFirstOpen() override;
    void adsMasterBeforeOpen() override;
    void adsMasterAfterOpen() override;
    // After each fetch of rows: the counts, and the trace line.
    void adsMasterAfterPopulate();
    // Hides the rows the local filter rejects and counts the others in FilteredCount.
    void applyLocalFilter();
    // The row counts for the status bar.
    virtual void showCounts();

private:
    void applyFilter(const QString &caption);
    bool knownField(const QString &fieldName) const;
    void openTracking();
    void titleTracking();
    // The list was read again since the comments were: they are read again too, even when the
    // current row is the same.
    bool m_trackingStale = false;

    bool m_beforeFirstOpenDone = false;
    bool m_rowsHidden = false;
    bool m_trackingColumnsSet = false;
    // The list's own SQL while a server filter replaces it.
    QString m_unfilteredSQL;
};
