/*
 * Shows the stored documents of one object in a window where the user can view, add and delete
 * them through a document store. The functions at the end set the object's type and id and then
 * run the window; showEvent checks both, enables the actions and fills the list. The handlers pass
 * the same type and id to the store, and adding or deleting reads the list again. ParamsMissing
 * keeps them from reaching the store while no object is set, and closing the window raises it
 * again.
 */
#include "inventory/pooldocs.h"

#include "frame/controls/formbuilder.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "inventory/documentrules.h"
#include "inventory/documentstore.h"
#include "inventory/photorules.h"
#include "frame/interaction/interaction.h"

#include <QDir>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// The object is not known yet, so the constructor reads nothing from the store; showEvent does
// that once the caller has set ObjectType and ObjectId.
TfrmPoolDocs::TfrmPoolDocs(TdmMain *dataModule, QWidget *parent)
    : QDialog(parent)
    , lstFiles(Named("lstFiles", new QListWidget(this)))
    , m_store(std::make_unique<TDataModuleDocumentStore>(dataModule))
{
    setObjectName(QStringLiteral("frmPoolDocs"));
    setWindowTitle(QStringLiteral("Domain/Auction Documents"));
    resize(460, 360);
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    lstFiles->setFont(fixed);

    // Actions start disabled and stay so until showEvent finds a usable object. The handlers are
    // member functions, so they can also be called directly.
    const auto action = [this](const char *name, const QString &caption, void (TfrmPoolDocs::*handler)()) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        a->setEnabled(false);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    actViewFile = action("actViewFile", QStringLiteral("View File"), &TfrmPoolDocs::actViewFileExecute);
    actStoreFile = action("actStoreFile", QStringLiteral("Store File"), &TfrmPoolDocs::actStoreFileExecute);
    actDeleteFile = action("actDeleteFile", QStringLiteral("Delete File"), &TfrmPoolDocs::actDeleteFileExecute);
    actRefreshFileList = action("actRefreshFileList", QStringLiteral("Refresh"), &TfrmPoolDocs::FillList);

    auto *buttons = new QHBoxLayout;
    const std::pair<const char *, QAction *> bound[] = {{"btnViewFile", actViewFile},
                                                        {"btnStoreFile", actStoreFile},
                                                        {"btnDeleteFile", actDeleteFile},
                                                        {"btnRefresh", actRefreshFileList}};
    for (const auto &[name, a] : bound) {
        QPushButton *button = NamedButton(this, name, a->text());
        button->setEnabled(a->isEnabled());
        connect(button, &QPushButton::clicked, a, &QAction::trigger);
        // The button follows its action's enabled state, so showEvent only has to switch the
        // actions. The init capture copies the pointer because C++17 lambdas cannot capture a
        // structured binding by name.
        connect(a, &QAction::changed, button, [button, a = a] { button->setEnabled(a->isEnabled()); });
        buttons->addWidget(button);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lstFiles);
    layout->addLayout(buttons);
    // A double click calls the handler without going through the action, so the handler's own
    // checks must hold even when the action is disabled.
    connect(lstFiles, &QListWidget::itemDoubleClicked, this, [this] { actViewFileExecute(); });
}

TfrmPoolDocs::~TfrmPoolDocs() = default;

// The window takes ownership and the former store is destroyed. A null store is accepted: every
// use of m_store tests it first.
void TfrmPoolDocs::SetStore(std::unique_ptr<TDocumentStore> store)
{
    m_store = std::move(store);
}

// Ends in a slash so that a file name can be appended directly. RunTempFolder must bring its own
// trailing separator, as none is added between the two parts.
QString TfrmPoolDocs::LocalFolder() const
{
    return RunTempFolder() + ObjectDocumentsFolderName(ObjectType, ObjectId) + QLatin1Char('/');
}

void TfrmPoolDocs::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    lstFiles->clear();
    // An id of 0 or an empty type means there is no object. The flag is set before the actions are
    // switched and before FillList, which both depend on it.
    ParamsMissing = ObjectType.isEmpty() || ObjectId == 0;
    for (QAction *a : {actViewFile, actStoreFile, actDeleteFile, actRefreshFileList})
        a->setEnabled(!ParamsMissing);
    if (ParamsMissing) {
        Interaction().Error(this, windowTitle(), QStringLiteral("Parameters Are BAD! No Files To Display!"));
        return;
    }
    setWindowTitle(ObjectDocumentsCaption(ObjectType));
    FillList();
    lstFiles->setFocus();
}

// The list is cleared before the store is asked, so a failed read leaves it empty instead of
// showing names that may be out of date.
void TfrmPoolDocs::FillList()
{
    lstFiles->clear();
    QList<TStoredFileEntry> files;
    if (ParamsMissing || !m_store || !m_store->List(ObjectType, ObjectId, files))
        return;
    QStringList names;
    for (const auto &file : std::as_const(files))
        names << file.first;
    names.sort(Qt::CaseInsensitive);
    lstFiles->addItems(names);
}

// Returns an empty string when nothing is selected; the callers take that as nothing to do. An
// item can be current without being selected, hence both tests.
QString TfrmPoolDocs::selectedName() const
{
    // The whole line is the stored name: names may hold blanks.
    const QListWidgetItem *item = lstFiles->currentItem();
    if (!item || !item->isSelected())
        return {};
    const QString name = item->text();
    // The name becomes part of a local path and a key for the store, so one that PlainStoredName
    // would alter counts as no selection.
    return PlainStoredName(name) == name ? name : QString();
}

void TfrmPoolDocs::actViewFileExecute()
{
    const QString name = selectedName();
    if (name.isEmpty() || ParamsMissing)
        return;
    // The kind of file is checked before the download, so a refused file never reaches the local
    // folder.
    if (!IsOpenableStoredFile(name)) {
        Interaction().Error(this, windowTitle(), QStringLiteral("Files of this kind are not opened: \"%1\"").arg(name));
        return;
    }
    const QString folder = LocalFolder();
    QDir().mkpath(folder);
    const QString path = folder + name;
    // Both the store's answer and the file on disk must be good. A copy left by an earlier view
    // does not count when Get fails.
    if (!m_store || !m_store->Get(ObjectType, ObjectId, name, path) || !QFileInfo::exists(path)) {
        Interaction().Error(this, windowTitle(), QStringLiteral("Cannot Download File \"%1%2\"!!!").arg(folder, name));
        return;
    }
    Interaction().OpenFileOrWarn(path);
}

void TfrmPoolDocs::actStoreFileExecute()
{
    if (ParamsMissing)
        return;
    const QString file =
        Interaction().ChooseFile(this, TInteraction::FileChoice::Open, QString(), QString(), QStringLiteral("*.*"));
    if (file.isEmpty())
        return;
    {
        // The inner block ends the wait cursor before the list is read again.
        const WaitCursor wait;
        if (m_store)
            m_store->AddDocument(ObjectType, ObjectId, DocumentTypeOfFile(file), file);
    }
    FillList();
}

void TfrmPoolDocs::actDeleteFileExecute()
{
    const QString name = selectedName();
    // The question comes last in the condition, so the user is not asked when there is nothing to
    // delete.
    if (name.isEmpty() || ParamsMissing
        || !Interaction().AskYesNo(this, windowTitle(), QStringLiteral("Are You Sure You Want To Delete This File?")))
        return;
    if (m_store)
        m_store->Delete(ObjectType, ObjectId, name);
    FillList();
}

// Accepting, rejecting and closing the dialog all end here. The object is forgotten afterwards, so
// the caller must set ObjectType and ObjectId again before showing the same window once more.
void TfrmPoolDocs::done(int result)
{
    QDialog::done(result);
    ObjectType.clear();
    ObjectId = 0;
    ParamsMissing = true;
}

void ShowObjectDocuments(TdmMain &dataModule, const QString &objectType, qint64 objectId, QWidget *parent)
{
    TfrmPoolDocs window(&dataModule, parent);
    window.ObjectType = objectType;
    window.ObjectId = objectId;
    window.exec();
}

void ShowPoolDocuments(TdmMain &dataModule, QWidget *parent)
{
    ShowObjectDocuments(dataModule, QStringLiteral("Zelto.Pools"), dataModule.Session.PoolId, parent);
}

// The domain id is looked up from the pool id. A result that does not convert to a number becomes
// 0, which showEvent reports as having no files to display.
void ShowDomainDocuments(TdmMain &dataModule, QWidget *parent)
{
    ParamList params;
    params.add(QStringLiteral("pool"), qint64(dataModule.Session.PoolId));
    ShowObjectDocuments(dataModule, QStringLiteral("Zelto.Domains"),
                        dataModule.GetSQLValue(QStringLiteral("select web_domain_of(:pool)"), params).toLongLong(), parent);
}
