/*
 * Gives windows one place to go for message boxes, prompts, file dialogs, opening of addresses and
 * the clock. Interaction() hands out the object of the newest live TInteractionScope, or a single
 * dialog-showing object when the list of scopes is empty. Scopes add themselves to that list when
 * built and take themselves out when destroyed. The list is shared by the whole program and has no
 * lock, so scopes and callers belong on one thread. Prompts report a cancel as nullopt, which
 * keeps it apart from an empty answer.
 */
#include "frame/interaction/interaction.h"

#include "frame/bases/dateprompt.h"
#include "frame/dialogs/mruprompt.h"
#include "frame/dialogs/smalldialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QList>

namespace {

// The boxes and dialogs themselves, exactly as the windows showed them before they asked
// through the interaction (the static boxes of each icon, so captions, buttons and default
// buttons are what they were).
class TDialogInteraction final : public TInteraction
{
public:
    QMessageBox::StandardButton Box(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text,
                                    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                                    BoxText textKind) override
    {
        // The static box functions give no access to the box they show, so selectable text needs a
        // box built here.
        if (textKind == BoxText::Selectable) {
            QMessageBox box(icon, caption, text, buttons, parent);
            if (defaultButton != QMessageBox::NoButton)
                box.setDefaultButton(defaultButton);
            // This replaces the label's whole set of flags, so selecting by mouse is the one text
            // interaction left.
            box.setTextInteractionFlags(Qt::TextSelectableByMouse);
            return QMessageBox::StandardButton(box.exec());
        }
        switch (icon) {
        case QMessageBox::Information:
            return QMessageBox::information(parent, caption, text, buttons, defaultButton);
        case QMessageBox::Warning:
            return QMessageBox::warning(parent, caption, text, buttons, defaultButton);
        case QMessageBox::Critical:
            return QMessageBox::critical(parent, caption, text, buttons, defaultButton);
        case QMessageBox::Question:
            return QMessageBox::question(parent, caption, text, buttons, defaultButton);
        // QMessageBox has no static function for a box without an icon, so this case leaves the
        // switch for the box built below.
        case QMessageBox::NoIcon:
            break;
        }
        QMessageBox box(icon, caption, text, buttons, parent);
        if (defaultButton != QMessageBox::NoButton)
            box.setDefaultButton(defaultButton);
        return QMessageBox::StandardButton(box.exec());
    }

    void Notice(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text,
                const QString &name) override
    {
        // The object name is the key that ties Notice and EndNotice together. Direct children
        // alone are searched, so a notice of the same name over a nested widget is not taken for
        // this one. Without a parent nothing is found, and each call makes a new box.
        auto *box = parent ? parent->findChild<QMessageBox *>(name, Qt::FindDirectChildrenOnly) : nullptr;
        if (!box) {
            // The parent owns the box and keeps it after closing, hidden, for the next notice of
            // that name. A reused box keeps the icon and caption of its first call; just the text
            // is renewed below.
            box = new QMessageBox(icon, caption, text, QMessageBox::Ok, parent);
            box->setObjectName(name);
            box->setWindowModality(Qt::WindowModal);
            // Without a window to keep it, the box goes when it is closed.
            if (!parent)
                box->setAttribute(Qt::WA_DeleteOnClose);
        }
        box->setText(text);
        // open() returns at once, where exec() would hold the caller until the box is closed.
        box->open();
    }

    void EndNotice(QWidget *parent, const QString &name) override
    {
        // Closing only hides a box that has a parent, so a later Notice finds it and opens it
        // again. A name that was never shown is ignored.
        if (auto *box = parent ? parent->findChild<QMessageBox *>(name, Qt::FindDirectChildrenOnly) : nullptr)
            box->close();
    }

    std::optional<QString> PromptLine(QWidget *parent, const QString &caption, const QString &label, const QString &value,
                                      QLineEdit::EchoMode echo) override
    {
        // A secret is read in the frame's masked box, which gives "-1" when cancelled.
        if (echo == QLineEdit::Password) {
            const QString secret = InputMaskedText(caption, label, parent);
            if (secret == QLatin1String("-1"))
                return std::nullopt;
            return secret;
        }
        // getText returns an empty string both on cancel and when an empty line is accepted; ok
        // tells the two apart.
        bool ok = false;
        const QString text = QInputDialog::getText(parent, caption, label, echo, value, &ok);
        if (!ok)
            return std::nullopt;
        return text;
    }

    std::optional<QString> PromptRemembered(QWidget *parent, const QString &section, const QString &caption,
                                            const QString &label, const QString &value) override
    {
        // The history prompt takes its starting text and gives its result through the same
        // variable, so it works on a copy of value.
        QString text = value;
        if (!TdlgMRUPrompt::PromptWithHistory(section, caption, label, text, parent))
            return std::nullopt;
        return text;
    }

    std::optional<QString> PromptMemo(QWidget *parent, const QString &caption, const QString &label,
                                      const QString &value) override
    {
        QString text = value;
        if (!TfrmMemoEdit::EditMemoText(label, caption, text, parent))
            return std::nullopt;
        return text;
    }

    std::optional<QString> PromptPick(QWidget *parent, const QString &caption, const QString &label, const QStringList &items,
                                      const QString &value) override
    {
        QString text = value;
        if (!TdlgMRUPrompt::PromptFromList(items, caption, label, text, parent))
            return std::nullopt;
        return text;
    }

    std::optional<int> PromptChoice(QWidget *parent, const QString &caption, const QString &label, const QStringList &choices,
                                    int current) override
    {
        QInputDialog dialog(parent);
        dialog.setObjectName(QStringLiteral("dlgPromptFromList"));
        dialog.setWindowTitle(caption);
        dialog.setLabelText(label);
        dialog.setComboBoxItems(choices);
        // value() gives an empty string for a place outside the list, where indexing with [] would
        // be an invalid access.
        dialog.setTextValue(choices.value(current));
        dialog.setComboBoxEditable(false);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // The place is read from the combo box because text cannot tell equal entries apart: with
        // the choices "A", "A" and the second picked, currentIndex() gives 1 but indexOf("A")
        // gives 0. An index of -1, nothing selected, is returned as nullopt.
        const auto *box = dialog.findChild<QComboBox *>();
        const int index = box ? box->currentIndex() : int(choices.indexOf(dialog.textValue()));
        return index >= 0 ? std::optional<int>(index) : std::nullopt;
    }

    std::optional<QDate> PromptDate(QWidget *parent, const QString &caption, const QDate &proposed) override
    {
        return PromptFilterDate(parent, caption, proposed);
    }

    QString ChooseFile(QWidget *parent, FileChoice kind, const QString &caption, const QString &folder,
                       const QString &filter, const FileOptions &options) override
    {
        QString selected = options.SelectedFilter;
        // Passes the path through and hands the filter back on the way. An empty path, meaning
        // cancelled, leaves the caller's ChosenFilter variable as it was.
        const auto chosen = [&options, &selected](const QString &file) {
            if (options.ChosenFilter && !file.isEmpty())
                *options.ChosenFilter = selected;
            return file;
        };
        switch (kind) {
        case FileChoice::Open:
            return chosen(
                QFileDialog::getOpenFileName(parent, caption, folder, filter, options.ChosenFilter ? &selected : nullptr));
        case FileChoice::Save:
            // getSaveFileName has no argument for a default suffix, so a dialog is built for it:
            // with the suffix "csv", a typed "report" comes back as "report.csv".
            if (!options.DefaultSuffix.isEmpty()) {
                QFileDialog dialog(parent, caption, folder, filter);
                dialog.setAcceptMode(QFileDialog::AcceptSave);
                dialog.setDefaultSuffix(options.DefaultSuffix);
                if (!options.SelectedFilter.isEmpty())
                    dialog.selectNameFilter(options.SelectedFilter);
                if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
                    return {};
                // Must be set before chosen() runs, since chosen() copies selected to the caller.
                selected = dialog.selectedNameFilter();
                return chosen(dialog.selectedFiles().first());
            }
            return chosen(QFileDialog::getSaveFileName(parent, caption, folder, filter, &selected));
        case FileChoice::Folder:
            return QFileDialog::getExistingDirectory(parent, caption, folder);
        }
        return {};
    }

    bool OpenUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }

    QDateTime Now() override { return QDateTime::currentDateTime(); }
};

// The interactions of the live scopes, the newest last. A scope leaves its own entry however the
// scopes end, so a scope that ends before a newer one never brings back one already gone.
QList<TInteraction *> &Scoped()
{
    // Being local to the function, the list is built on first use, whatever the order in which
    // other static objects are set up.
    static QList<TInteraction *> scoped;
    return scoped;
}

} // namespace

void TInteraction::OpenFileOrWarn(const QString &path, const QString &shown)
{
    if (OpenFile(path))
        return;
    QApplication::beep();
    // Opening and warning both go through the virtual calls, so a scoped interaction receives
    // them; the beep goes straight to QApplication.
    Warn(nullptr, QStringLiteral("Warning"), QStringLiteral("Unable to start program ") + (shown.isEmpty() ? path : shown));
}

TInteraction &Interaction()
{
    // Made on the first call and kept until the program ends, even if a scope is in use at that
    // moment.
    static TDialogInteraction dialogs;
    return Scoped().isEmpty() ? dialogs : *Scoped().last();
}

TInteractionScope::TInteractionScope(TInteraction &interaction)
    : m_interaction(&interaction)
{
    // Only the pointer is kept. The interaction must outlive its scope, or Interaction() would
    // return a dangling reference.
    Scoped().append(m_interaction);
}

TInteractionScope::~TInteractionScope()
{
    // Removes by value and not simply the last entry: with scopes A and B open, ending A first
    // leaves B in use, and ending B then brings back the dialogs. Searching from the end drops the
    // newer entry when nested scopes share one interaction.
    Scoped().removeAt(Scoped().lastIndexOf(m_interaction));
}
