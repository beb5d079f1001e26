#include "entrywalkparts.h"

#include <QWindow>

using namespace EntryWalking;

// ---- The user ------------------------------------------------------------------------------

void EntryWalker::told(const QString &line)
{
    for (Record *record : std::as_const(m_records)) {
        record->lines << line;
        record->texts << user.texts.last();
    }
}

QString EntryWalker::sampleFor(const QString &label) const
{
    static const QRegularExpression number(
        QStringLiteral("#|\\bno\\b|number|\\bnum|amount|price|year|\\bid\\b|count|qty|quantity|days|miles|mileage|\\brun\\b|lane|bid|copies|"
                       "percent|%|fee|cost|total|till|check|limit|balance|rate|tax|zip|phone|weight|\\$"),
        QRegularExpression::CaseInsensitiveOption);
    if (m_typed == noMatchText)
        return number.match(label).hasMatch() ? noMatchNumber : noMatchText;
    if (!m_typed.isEmpty())
        return m_typed;
    return number.match(label).hasMatch() ? sampleNumber : sampleText;
}

QVariant EntryWalker::reply()
{
    const QString line = user.asked.last();
    const QString text = user.texts.last();
    const QString caption = user.titles.last();
    Record *record = m_records.isEmpty() ? nullptr : m_records.last();
    // A prompt that asks again what it was just given refused it: after the third time the user
    // gives up and cancels, as a user who has no other value to offer.
    if (record && !line.startsWith(QLatin1String("ask")) && record->lines.count(line) >= 3)
        return QVariant();
    // Leaving a window with Cancel, the user means it: a question that asks whether to drop what
    // the window holds (a new vehicle it made) is answered Yes.
    if (line.startsWith(QLatin1String("ask")))
        return QVariant(m_closing || !declines(caption + u' ' + text));
    if (line.startsWith(QLatin1String("line")) || line.startsWith(QLatin1String("memo"))) {
        const QString value = sampleFor(text.isEmpty() ? caption : text);
        if (record)
            record->given << value;
        return value;
    }
    if (line.startsWith(QLatin1String("choice"))) {
        const QStringList &choices = user.choices.last();
        for (int i = 0; i < choices.size(); ++i) {
            if (!choices.at(i).trimmed().isEmpty()) {
                if (record)
                    record->given << choices.at(i);
                return i;
            }
        }
        return choices.isEmpty() ? QVariant() : QVariant(0);
    }
    if (line.startsWith(QLatin1String("date"))) {
        if (record)
            record->dates << sampleDate;
        return sampleDate;
    }
    if (line.startsWith(QLatin1String("save file"))) {
        const QString folder = QDir(m_program.folder()).filePath(QStringLiteral("saved"));
        QDir().mkpath(folder);
        static int saved = 0;
        return QDir(folder).filePath(QStringLiteral("saved-%1").arg(++saved));
    }
    if (line.startsWith(QLatin1String("folder"))) {
        const QString folder = QDir(m_program.folder()).filePath(QStringLiteral("folder"));
        QDir().mkpath(folder);
        return folder;
    }
    // A file to open: the user has none to offer and cancels.
    return QString();
}

QString EntryWalker::Where() const
{
    return m_records.isEmpty() ? m_tab : m_records.last()->where;
}

// ---- Windows shown -------------------------------------------------------------------------

bool EntryWalker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        // A menu an entry pops up is what the user sees next; it is closed again after the entry.
        if (auto *menu = qobject_cast<QMenu *>(widget); menu && !m_records.isEmpty() && !m_collecting) {
            for (Record *record : std::as_const(m_records)) {
                record->windows << QStringLiteral("menu");
                record->shownWindows << menu;
            }
        }
        if (widget->isWindow() && widget->windowType() != Qt::Popup && widget->windowType() != Qt::ToolTip
            && !qobject_cast<QMenu *>(widget) && widget != m_program.window.get() && !widget->inherits("QTipLabel"))
            shown(widget);
    }
    return QObject::eventFilter(watched, event);
}

void EntryWalker::shown(QWidget *window)
{
    const QString name = classOf(window);
    trace(QStringLiteral("shown %1 modal %2").arg(name).arg(int(window->windowModality())));
    opened << name;
    for (Record *record : std::as_const(m_records)) {
        record->windows << name;
        record->shownWindows << window;
    }
    if (qobject_cast<QMessageBox *>(window)) {
        const QString where = m_records.isEmpty() ? QString() : m_records.last()->where;
        faults << QStringLiteral("%1: a message box outside the interaction service: %2")
                      .arg(where, static_cast<QMessageBox *>(window)->text());
    }
    if (window->isModal() || window->windowModality() != Qt::NonModal)
        handleWhenShown(window);
}

void EntryWalker::handleWhenShown(QWidget *window)
{
    // A modal window is worked from inside its own loop: once its show is done, which reads its
    // rows first (a wait for the server turns the events meanwhile) and only then starts the loop.
    // A timer, not a posted call: the show hands posted events out as it ends, before the loop.
    QPointer<QWidget> target = window;
    QTimer::singleShot(1, window, [this, target] {
        if (!target)
            return;
        // Hidden while its modal run still goes on: the window ended itself during its show, and
        // its loop, which started after the show, waits on a window nobody sees.
        auto *dialog = qobject_cast<QDialog *>(target.data());
        if (!target->isVisible() && dialog && dialog->testAttribute(Qt::WA_ShowModal)) {
            endedUnseen(dialog);
            return;
        }
        if (!target->isVisible())
            return;
        if (!target->windowHandle() || !target->windowHandle()->isVisible()) {
            handleWhenShown(target);
            return;
        }
        handle(target);
    });
}

void EntryWalker::endedUnseen(QDialog *dialog, int turns)
{
    // A window that ended itself in its loop leaves it at the loop's next turn (and is modal no
    // longer); one ended during its show still waits there after that turn.
    QPointer<QDialog> target = dialog;
    QTimer::singleShot(0, dialog, [this, target, turns] {
        if (!target || target->isVisible() || !target->testAttribute(Qt::WA_ShowModal))
            return;
        if (turns > 0) {
            endedUnseen(target, turns - 1);
            return;
        }
        faults << QStringLiteral("%1 > %2: ended during its show; its modal loop waits on a window nobody sees")
                      .arg(Where(), classOf(target));
        target->show();
        target->done(QDialog::Rejected);
    });
}

void EntryWalker::handle(QWidget *window)
{
    if (m_handling.contains(window))
        return;
    m_handling << window;
    QPointer<QWidget> guard = window;
    const QString name = classOf(window);
    trace(QStringLiteral("handle %1").arg(name));
    const QString where = (m_records.isEmpty() ? QString() : m_records.last()->where) + QStringLiteral(" > ") + name;
    if (auto *box = qobject_cast<QMessageBox *>(window)) {
        if (QAbstractButton *button = box->button(QMessageBox::No) ? box->button(QMessageBox::No) : box->buttons().value(0))
            click(button);
    } else if (steps.contains(name) && (steps.value(name)(window), !guard || !guard->isVisible())) {
        // The test's steps closed it.
    } else if (closeOnly.contains(name)) {
        closeWindow(window, where);
    } else if (fillIn.contains(name)) {
        fillInAndConfirm(window);
        if (guard && guard->isVisible())
            closeWindow(window, where);
    } else {
        if (m_depth < 1 && workWindows) {
            // Each class is worked once; a window an entry closed goes on where it stopped the next
            // time one of its class opens.
            QList<Entry> entries = collect(window, name);
            QSet<QString> &done = m_done[name];
            entries.erase(std::remove_if(entries.begin(), entries.end(), [&done](const Entry &entry) { return done.contains(entry.path); }),
                          entries.end());
            if (!entries.isEmpty()) {
                if (!walked.contains(name))
                    walked << name;
                ++m_depth;
                walkEntries(window, m_tab.isEmpty() ? name : m_tab + QStringLiteral(" > ") + name, entries, false, &done, {});
                --m_depth;
            }
        }
        if (guard)
            closeWindow(window, where);
    }
    m_handling.removeAll(guard);
    m_handling.removeAll(nullptr);
}

void EntryWalker::closeWindow(QWidget *window, const QString &where)
{
    QPointer<QWidget> guard = window;
    trace(QStringLiteral("close %1 visible %2").arg(classOf(window)).arg(guard && guard->isVisible()));
    if (!guard || !guard->isVisible())
        return;
    m_closing = true;
    // Its Cancel button, else the close box (a window may leave Cancel disabled once it saved,
    // and take no Esc).
    if (QAbstractButton *cancel = cancelButton(window))
        click(cancel);
    else
        window->close();
    m_closing = false;
    QCoreApplication::processEvents();
    trace(QStringLiteral("closed %1: %2").arg(where).arg(guard && guard->isVisible() ? "still open" : "gone"));
    if (guard && guard->isVisible()) {
        faults << QStringLiteral("%1: stays open after Cancel").arg(where);
        if (auto *dialog = qobject_cast<QDialog *>(guard.data()))
            dialog->done(QDialog::Rejected);
        else
            guard->hide();
    }
}

void EntryWalker::fillInAndConfirm(QWidget *window)
{
    Record *record = m_records.isEmpty() ? nullptr : m_records.last();
    const auto given = [&](const QString &value) {
        if (record && !value.trimmed().isEmpty())
            record->given << value;
    };
    // A look-up: its first row is chosen (its search box is left empty, which would hide the rows).
    TDBGrid *rows = mainGrid(window);
    toFirstRow(window);
    const QList<QWidget *> inputs = window->findChildren<QWidget *>();
    for (QWidget *input : inputs) {
        if (!input->isVisible() || !input->isEnabled() || !inWindow(input, window))
            continue;
        if (auto *items = qobject_cast<QListWidget *>(input)) {
            bool checked = false;
            for (int i = 0; i < items->count(); ++i)
                checked = checked || items->item(i)->checkState() == Qt::Checked;
            if (!checked && items->count() > 0 && (items->item(0)->flags() & Qt::ItemIsUserCheckable)) {
                const QRect box = items->visualItemRect(items->item(0));
                QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, QPoint(box.left() + box.height() / 2, box.center().y()));
                if (items->item(0)->checkState() != Qt::Checked)
                    items->item(0)->setCheckState(Qt::Checked);
                given(items->item(0)->text());
            }
            continue;
        }
        if (auto *date = qobject_cast<QDateEdit *>(input)) {
            date->setDate(sampleDate);
            if (record)
                record->dates << sampleDate;
        } else if (auto *combo = qobject_cast<QComboBox *>(input)) {
            if (combo->currentText().trimmed().isEmpty()) {
                int first = -1;
                for (int i = 0; i < combo->count() && first < 0; ++i) {
                    if (!combo->itemText(i).trimmed().isEmpty())
                        first = i;
                }
                if (first >= 0) {
                    combo->setCurrentIndex(first);
                } else if (combo->isEditable()) {
                    combo->setFocus();
                    QTest::keyClicks(combo->lineEdit(), sampleFor(combo->objectName()));
                } else {
                    faults << QStringLiteral("%1 > %2: the box %3 offers nothing to choose and takes no typing")
                                  .arg(record ? record->where : QString(), classOf(window), combo->objectName());
                }
            }
            given(combo->currentText());
            // The key of the look-up row chosen (a data set of the window with "key" and
            // "display" columns), which a find may filter on in place of the text.
            const QList<TAstaClientDataSet *> lookups = window->findChildren<TAstaClientDataSet *>();
            for (TAstaClientDataSet *lookup : lookups) {
                const TField *key = lookup->Active() ? lookup->FindField(QStringLiteral("key")) : nullptr;
                const TField *display = lookup->Active() ? lookup->FindField(QStringLiteral("display")) : nullptr;
                for (int row = 0; record && key && display && row < lookup->RecordCount(); ++row) {
                    if (TField::ValueText(lookup->CellValue(row, display->Index())) == combo->currentText())
                        record->keys << TField::ValueText(lookup->CellValue(row, key->Index())).trimmed();
                }
            }
        } else if (auto *edit = qobject_cast<QLineEdit *>(input)) {
            if (insideControl(edit, window) || edit->isReadOnly() || rows)
                continue;
            if (edit->text().trimmed().isEmpty()) {
                edit->setFocus();
                QTest::keyClicks(edit, sampleFor(labelOf(edit) + u' ' + edit->objectName() + u' ' + edit->toolTip()));
            }
            given(edit->text());
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(input)) {
            if (!memo->isReadOnly() && memo->toPlainText().trimmed().isEmpty()) {
                memo->setFocus();
                QTest::keyClicks(memo, sampleText);
            }
            given(memo->toPlainText());
        }
    }
    if (QAbstractButton *ok = okButton(window))
        click(ok);
    else if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->accept();
    QCoreApplication::processEvents();
}

