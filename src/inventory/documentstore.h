#pragma once

#include "inventory/documentrules.h"

#include <QList>
#include <QString>

class TdmMainBASE;

// The stored documents of any file-store object (object type and key) as the document windows
// use them. One object for the windows; tests give the windows a store of their own.
class TDocumentStore
{
public:
    virtual ~TDocumentStore() = default;

    virtual bool List(const QString &objectType, qint64 key, QList<TStoredFileEntry> &files) = 0;
    // Fetches one stored file into the local path (its folder is made).
    virtual bool Get(const QString &objectType, qint64 key, const QString &name, const QString &localPath) = 0;
    // Stores the local file as a document of the type; the server names it.
    virtual bool AddDocument(const QString &objectType, qint64 key, const QString &fileType, const QString &localPath) = 0;
    virtual bool Delete(const QString &objectType, qint64 key, const QString &name) = 0;
};

// The store behind the data module's file-store requests (each add and delete is logged there).
class TDataModuleDocumentStore : public TDocumentStore
{
public:
    explicit TDataModuleDocumentStore(TdmMainBASE *dataModule)
        : m_dataModule(dataModule)
    {
    }

    bool List(const QString &objectType, qint64 key, QList<TStoredFileEntry> &files) override;
    bool Get(const QString &objectType, qint64 key, const QString &name, const QString &localPath) override;
    bool AddDocument(const QString &objectType, qint64 key, const QString &fileType, const QString &localPath) override;
    bool Delete(const QString &objectType, qint64 key, const QString &name) override;

private:
    TdmMainBASE *m_dataModule;
};
