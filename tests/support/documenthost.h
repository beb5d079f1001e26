#pragma once

#include "printing/documents/documentflow.h"
#include "printing/host/frlist.h"
#include "printing/preview/frpreview.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// The report host and preview the document prints run in while the object lives, over a
// program folder of its own that holds the named layouts, copied from layoutFolder.
class TestDocumentHost
{
public:
    TestDocumentHost(TdmMain *dataModule, const QString &layoutFolder, const QStringList &layouts)
        : host(dataModule)
    {
        const QString reports = program.filePath(QStringLiteral("Shared/Reports"));
        m_ready = program.isValid() && QDir().mkpath(reports);
        for (const QString &layout : layouts)
            m_ready = m_ready && QFile::copy(QDir(layoutFolder).filePath(layout), QDir(reports).filePath(layout));
        host.ProgramDir = program.path();
        SetDocumentWindows(&host, &preview);
    }
    ~TestDocumentHost() { SetDocumentWindows(nullptr, nullptr); }
    TestDocumentHost(const TestDocumentHost &) = delete;
    TestDocumentHost &operator=(const TestDocumentHost &) = delete;

    // The program folder was made and every layout copied into it.
    bool Ready() const { return m_ready; }

    QTemporaryDir program;
    TfrmFRList host;
    TfrmFRPreview preview;

private:
    bool m_ready = false;
};
