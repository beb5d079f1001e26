#pragma once

#include <QDialog>

#include <memory>

class QAction;
class QListWidget;
class TDocumentStore;
class TdmMain;

// "Domain/Auction Documents": the stored files of the pool ("Zelto.Pools", the pool id) or of
// its web domain ("Zelto.Domains", the domain id), to view, store and delete. The caller sets
// ObjectType and ObjectId and shows the window modally; closing resets them.
class TfrmPoolDocs : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmPoolDocs(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);
    ~TfrmPoolDocs() override;

    QString ObjectType;
    qint64 ObjectId = 0;
    bool ParamsMissing = true;

    QListWidget *lstFiles;
    QAction *actViewFile, *actStoreFile, *actDeleteFile, *actRefreshFileList;

    // The run's folder for the object's viewed files.
    QString LocalFolder() const;
    void FillList();
    void actViewFileExecute();
    void actStoreFileExecute();
    void actDeleteFileExecute();

    // The store (the data module's unless replaced); tests replace it.
    void SetStore(std::unique_ptr<TDocumentStore> store);

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString selectedName() const;

    std::unique_ptr<TDocumentStore> m_store;
};

// The documents of an object shown modally (id 0: the window says there are none to show).
void ShowObjectDocuments(TdmMain &dataModule, const QString &objectType, qint64 objectId, QWidget *parent);
// The pool's or its web domain's documents.
void ShowPoolDocuments(TdmMain &dataModule, QWidget *parent);
void ShowDomainDocuments(TdmMain &dataModule, QWidget *parent);
