/*
 * Asks for one line of text in an editable combo box, filled from a history in the registry or
 * from a list the caller gives. The static functions build a dialog, fill the combo and call
 * run(), which writes the trimmed text back only on OK. In between, accept() checks number entries
 * and records the history before the dialog closes.
 */
#include "frame/dialogs/mruprompt.h"

#include "frame/ucl/commatext.h"
#include "frame/ucl/registry.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString historyKey(const QString &section)
{
    return AppRegistryKey() + QStringLiteral("MRUPrompt\\") + section;
}

const QString ItemsValue = QStringLiteral("Items");

} // namespace

TMruHistory::TMruHistory(QString section)
    : m_section(std::move(section))
{
}

QStringList TMruHistory::Entries() const
{
    return Registry::readValue(historyKey(m_section), ItemsValue).toStringList();
}

void TMruHistory::Add(const QString &value)
{
    if (value.trimmed().isEmpty())
        return;
    // The old copy is removed first, so a repeated value moves to the front: adding B to A, B, C
    // stores B, A, C. The match is case-sensitive, so "abc" and "ABC" stay separate entries.
    QStringList entries = Entries();
    entries.removeAll(value);
    entries.prepend(value);
    // New values enter at the front, so the cut at MaxEntries drops the ones unused for longest.
    Registry::writeValue(historyKey(m_section), ItemsValue, QStringList(entries.mid(0, MaxEntries)));
}

QStringList TMruHistory::DropDownItems() const
{
    const QStringList entries = Entries();
    // The newest entries keep their order and only the remainder is sorted; for a short history
    // mid() gives an empty list here.
    QStringList rest = entries.mid(RecentShown);
    rest.sort(Qt::CaseInsensitive);
    return entries.mid(0, RecentShown) + rest;
}

TdlgMRUPrompt::TdlgMRUPrompt(QWidget *parent)
    : QDialog(parent)
    , lblText(new QLabel(this))
    , cboLookup(new QComboBox(this))
    , btnOk(new QPushButton(QStringLiteral("OK"), this))
    , btnCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("dlgMRUPrompt"));
    setWindowTitle(QStringLiteral("UserCaption"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    resize(267, 99);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setWordWrap(true);
    cboLookup->setObjectName(QStringLiteral("cboLookup"));
    cboLookup->setEditable(true);
    // Stops Enter from adding the typed text to the list; the history is written in accept()
    // instead.
    cboLookup->setInsertPolicy(QComboBox::NoInsert);
    cboLookup->setMaxVisibleItems(12);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOk, &QPushButton::clicked, this, &TdlgMRUPrompt::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TdlgMRUPrompt::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblText);
    layout->addWidget(cboLookup);
    layout->addLayout(buttons);
}

void TdlgMRUPrompt::accept()
{
    const QString text = cboLookup->currentText().trimmed();
    if (HistoryOn && Section == NumberSection) {
        bool whole = false;
        // The conversion fails for an empty text, a fraction such as 1.5 or a value beyond 64
        // bits, and each of these keeps the dialog open.
        text.toLongLong(&whole);
        if (!whole) {
            QApplication::beep();
            Interaction().Error(this, QStringLiteral("Error"),
                                QStringLiteral("Entered Value \"%1\" Is NOT a Number!!!").arg(text));
            cboLookup->setFocus();
            return;
        }
    }
    // Add() ignores an empty text, so outside the number section OK on an empty box still closes
    // the dialog.
    if (HistoryOn)
        TMruHistory(Section).Add(text);
    QDialog::accept();
}

bool TdlgMRUPrompt::run(const QString &caption, const QString &label, QString &value)
{
    setWindowTitle(caption);
    lblText->setText(label);
    // Set after the items are in, because filling an empty combo box selects its first item and
    // would overwrite this text.
    cboLookup->setEditText(value);
    if (exec() != QDialog::Accepted)
        return false;
    value = cboLookup->currentText().trimmed();
    return true;
}

bool TdlgMRUPrompt::PromptWithHistory(const QString &section, const QString &caption, const QString &label,
                                      QString &value, QWidget *parent)
{
    TdlgMRUPrompt dialog(parent);
    dialog.Section = section;
    dialog.HistoryOn = true;
    dialog.cboLookup->addItems(TMruHistory(section).DropDownItems());
    return dialog.run(caption, label, value);
}

bool TdlgMRUPrompt::PromptFromList(const QString &items, const QString &caption, const QString &label, QString &value,
                                   QWidget *parent)
{
    return PromptFromList(ParseCommaText(items), caption, label, value, parent);
}

bool TdlgMRUPrompt::PromptFromList(QStringList items, const QString &caption, const QString &label, QString &value,
                                   QWidget *parent)
{
    TdlgMRUPrompt dialog(parent);
    // Joined before the sort, so Section holds the items in the caller's order.
    dialog.Section = items.join(u',');
    items.sort(Qt::CaseInsensitive);
    dialog.cboLookup->addItems(items);
    return dialog.run(caption, label, value);
}
