/*
 * Stores files dropped on a list window as documents of its one selected row. DroppedFileNames
 * reduces the drop to local paths. StoreDroppedDocuments then checks the selection and key, asks
 * for the document type in the dialog and hands the files one by one to the function held by
 * DroppedDocumentStore. Two things outlive a drop: the position last chosen in the dialog and that
 * store function.
 */
#include "frame/capture/dropfiles.h"

#include "frame/capture/dropdescriptor.h"
#include "frame/bases/mdichilddata.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmainbase.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

// Shared by all dialogs for the life of the program. It is a position and not a type, so a list
// with other types may start on a different one.
int TdlgGetDropFilePrefix::s_lastIndex = 0;

TdlgGetDropFilePrefix::TdlgGetDropFilePrefix(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgGetDropFilePrefix"));
    setWindowTitle(QStringLiteral("Save Files on the Web"));
    lbFiles = new QPlainTextEdit(this);
    lbFiles->setObjectName(QStringLiteral("lbFiles"));
    lbFiles->setReadOnly(true);
    cboDocType = new QComboBox(this);
    cboDocType->setObjectName(QStringLiteral("cboDocType"));
    // These choices stand only until AskDropFileDocType replaces them with the caller's types.
    cboDocType->addItems({QStringLiteral("Estimate"), QStringLiteral("PaperFile"), QStringLiteral("Title")});
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbFiles);
    layout->addWidget(new QLabel(QStringLiteral("Document Type:"), this));
    layout->addWidget(cboDocType);
    layout->addWidget(buttons);
}

QString TdlgGetDropFilePrefix::AskDropFileDocType(const QStringList &files, const QString &docTypes)
{
    TdlgGetDropFilePrefix dialog(QApplication::activeWindow());
    dialog.lbFiles->setPlainText(files.join(QLatin1Char('\n')));
    QStringList types = docTypes.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Sorted before the index is applied, because the remembered position refers to the sorted
    // order.
    types.sort(Qt::CaseInsensitive);
    dialog.cboDocType->clear();
    dialog.cboDocType->addItems(types);
    // A position past the end of a shorter list falls back to the first entry: 2 is out of range
    // for two types and becomes 0.
    dialog.cboDocType->setCurrentIndex(s_lastIndex < types.size() ? s_lastIndex : 0);
    // The empty string stands for Cancel, and the remembered position is left as it was.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    s_lastIndex = dialog.cboDocType->currentIndex();
    return dialog.cboDocType->currentText();
}

// Gives only local paths; a drop that brings nothing but descriptor names yields an empty list,
// which StoreDroppedDocuments turns down.
QStringList DroppedFileNames(const QMimeData *data)
{
    TDropOutlookTarget target;
    target.Fetch(data);
    return target.Files;
}

// The static is built on the first call and returned by reference, so a function assigned to it
// serves every later drop. The default one uses the list's data module unchecked and relies on
// StoreDroppedDocuments having tested it.
TStoreDroppedDocument &DroppedDocumentStore()
{
    static TStoreDroppedDocument store = [](TfrmMDIChildData *list, const QString &type, qint64 key,
                                            const QString &file, const QString &objectType) {
        return list->DataModule()->AddStoredDocuments(type, key, {file}, objectType);
    };
    return store;
}

bool StoreDroppedDocuments(TfrmMDIChildData *list, const QStringList &files, const QString &docTypes,
                           const QString &objectType)
{
    if (files.isEmpty() || !list->DataModule())
        return false;
    const QList<int> rows = list->gridMain->SelectedRows();
    if (rows.size() != 1) {
        Interaction().Inform(list, list->windowTitle(),
                             QStringLiteral("Please Select a single item in the Main Grid to add these files to"));
        return false;
    }
    TField *keyField = list->adsMaster->FindField(list->GetKeyFieldName());
    // The key is read from the selected row, which need not be the current one. A missing key
    // field gives 0, and that is refused below like any key that is not positive.
    const qint64 key = keyField ? list->adsMaster->CellValue(rows.first(), keyField->Index()).toLongLong() : 0;
    if (key <= 0)
        return false;
    // Asked only after the row and key have passed, so nobody picks a type for a drop that cannot
    // be stored.
    QString type = TdlgGetDropFilePrefix::AskDropFileDocType(files, docTypes);
    if (type.isEmpty())
        return false;
    // The test ignores case but the type keeps its spelling; the day is appended as eight digits,
    // so approvals of different days get different types.
    if (type.toUpper() == QLatin1String("TITLEAPPROVAL"))
        type += QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // Each file is stored by its own call: one that fails does not keep the others back.
    QStringList failed;
    {
        // The inner block ends the wait cursor's life before a warning can open.
        const WaitCursor wait;
        for (const QString &file : files) {
            if (!DroppedDocumentStore()(list, type, key, file, objectType))
                failed << file;
        }
    }
    // One failed file makes the whole result false, though the others may have been stored and
    // nothing here takes them back.
    if (!failed.isEmpty()) {
        Interaction().Warn(list, list->windowTitle(),
                           failed.size() == 1 ? QStringLiteral("The file \"%1\" could not be stored.").arg(failed.constFirst())
                                              : QStringLiteral("These files could not be stored:\n%1").arg(failed.join(u'\n')));
        return false;
    }
    return true;
}
