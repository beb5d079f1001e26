#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QMimeData;
class QPlainTextEdit;
class TfrmMDIChildData;

// "Save Files on the Web": which document type a batch of dropped files is.
class TdlgGetDropFilePrefix : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgGetDropFilePrefix(QWidget *parent = nullptr);

    QPlainTextEdit *lbFiles;
    QComboBox *cboDocType;

    // The chosen type of the comma list docTypes (shown sorted) on OK, empty on Cancel. The
    // choice's position is remembered for the next call of any list during the run.
    static QString AskDropFileDocType(const QStringList &files, const QString &docTypes);

private:
    static int s_lastIndex;
};

// The local files a drop brings: the local files of its address list (files from the file
// manager, attachments that a mail program hands over as files). Folders and other addresses
// are skipped.
QStringList DroppedFileNames(const QMimeData *data);

// What a list window does with files dropped on it: with exactly one row selected, asks the
// document type among docTypes and stores each file, in order, as a document of that row in the
// file store under objectType ("TitleApproval" gets today's date appended). False when nothing
// or not everything was stored; the user has been told why.
bool StoreDroppedDocuments(TfrmMDIChildData *list, const QStringList &files, const QString &docTypes,
                           const QString &objectType);

// How StoreDroppedDocuments stores one file: through the list's data module (its file store)
// unless replaced (tests without a server).
using TStoreDroppedDocument = std::function<bool(TfrmMDIChildData *list, const QString &type, qint64 key,
                                                 const QString &file, const QString &objectType)>;
TStoreDroppedDocument &DroppedDocumentStore();
