#pragma once

#include "frame/interaction/interaction.h"

#include <QStringList>
#include <QTest>
#include <QVariant>

#include <functional>

// The user as a test scripts them, in place of every box and dialog while it lives: each
// question and message is recorded as a line ("<kind> [<caption>] <text>": ask, inform, warn,
// error, line (a remembered line too), memo, choice, date, open file, save file, folder, open
// <address>, and a notice as "notice " and the kind of its icon), and its text alone in
// texts. A message (a box of one button) needs no answer; a question is answered by the first
// rule whose fragment its caption or text contains, and one that no rule answers fails the test
// (and is answered No, or cancelled). Answers: true or false (Yes/OK/Retry, or No/Cancel), a
// QMessageBox::StandardButton, a QString (a line, a memo, a file, the entry of a choice), an int
// (the place of a choice's entry), a QDate, or an invalid QVariant (cancelled).
//
//     ScriptedInteraction user;
//     user.answer(QStringLiteral("Do You Really Want"), true);
//     user.answerOnce(QStringLiteral("New Document #:"), QStringLiteral("4711"));
//     window.actDelete->trigger();
//     QCOMPARE(user.asked, (QStringList{QStringLiteral("ask [Confirmation] Do You Really Want To Delete?")}));
class ScriptedInteraction final : public TInteraction
{
public:
    QStringList asked;
    // The boxes' texts and prompts' labels, and their captions, one for each line of asked.
    QStringList texts;
    QStringList titles;
    // The test's own step while a line is asked (what the user would do meanwhile).
    std::function<void(const QString &line)> whileAsked;
    // The clock (the real one when not set) and whether the desktop takes an address.
    QDateTime now;
    bool opens = true;
    // The addresses handed to the desktop, as they were given.
    QList<QUrl> opened;
    // The date each date prompt offered (invalid: today).
    QList<QDate> offeredDates;
    // The texts the line, memo and choice prompts started with, in order.
    QStringList offered;
    // The history section of each line prompt that offers the values entered before.
    QStringList sections;
    // The entries of each choice prompt.
    QList<QStringList> choices;
    // Whether each box (ask, inform, warn, error) let its text be selected.
    QList<bool> selectable;
    // What each file choice proposed: the folder or file, and the default suffix ("<folder>|<suffix>"),
    // and the filter entry it chose.
    QStringList proposed;
    QStringList selectedFilters;
    // The filter entry the user leaves chosen in a file dialog (empty: the one it started with,
    // or the filter's first).
    QString chosenFilter;
    // The names of the notices standing (shown and not ended yet).
    QStringList standing;

    ScriptedInteraction()
        : m_scope(*this)
    { }

    // The texts of the messages alone (inform, warn, error), as a message box watcher saw them.
    QStringList told() const
    {
        QStringList messages;
        for (qsizetype i = 0; i < asked.size(); ++i)
            if (asked.at(i).startsWith(QLatin1String("inform")) || asked.at(i).startsWith(QLatin1String("warn"))
                || asked.at(i).startsWith(QLatin1String("error")))
                messages << texts.at(i);
        return messages;
    }

    // The texts of the questions alone (the boxes of more than one button).
    QStringList questions() const
    {
        QStringList asks;
        for (qsizetype i = 0; i < asked.size(); ++i)
            if (asked.at(i).startsWith(QLatin1String("ask ")))
                asks << texts.at(i);
        return asks;
    }

    // The texts of every box (questions and messages), as a message box watcher saw them.
    QStringList boxes() const
    {
        QStringList shown;
        for (qsizetype i = 0; i < asked.size(); ++i)
            if (asked.at(i).startsWith(QLatin1String("ask ")) || asked.at(i).startsWith(QLatin1String("inform"))
                || asked.at(i).startsWith(QLatin1String("warn")) || asked.at(i).startsWith(QLatin1String("error")))
                shown << texts.at(i);
        return shown;
    }

    // The texts of the notices (the messages that do not hold the window up).
    QStringList noticed() const
    {
        QStringList notices;
        for (qsizetype i = 0; i < asked.size(); ++i)
            if (asked.at(i).startsWith(QLatin1String("notice ")))
                notices << texts.at(i);
        return notices;
    }

    // Every message (inform, warn, error) also goes into list, as it is told.
    void tellInto(QStringList &list)
    {
        whileAsked = [this, &list](const QString &line) {
            if (line.startsWith(QLatin1String("inform")) || line.startsWith(QLatin1String("warn"))
                || line.startsWith(QLatin1String("error")))
                list << texts.last();
        };
    }

    // Forgets what was asked so far (the script stays).
    void clear()
    {
        asked.clear();
        texts.clear();
        titles.clear();
        opened.clear();
        offeredDates.clear();
        offered.clear();
        choices.clear();
        sections.clear();
        selectable.clear();
        proposed.clear();
        selectedFilters.clear();
    }

    // Answers every question whose caption or text contains fragment (empty: every question)
    // and that the reply fits: true, false or a button a box, a text a line, memo or file, a
    // date a date; cancelling (an invalid QVariant) fits every question.
    void answer(const QString &fragment, const QVariant &reply)
    {
        m_rules.append({fragment, [reply] { return reply; }, -1, reply.typeId()});
    }
    // Answers the next one such question; rules once come before lasting ones, in their order.
    void answerOnce(const QString &fragment, const QVariant &reply)
    {
        m_rules.append({fragment, [reply] { return reply; }, 1, reply.typeId()});
    }
    // Answers every question of the fragment with what the test holds when it is asked.
    void answerWith(const QString &fragment, std::function<QVariant()> reply)
    {
        m_rules.append({fragment, std::move(reply), -1, QMetaType::UnknownType});
    }

    QMessageBox::StandardButton Box(QWidget *, QMessageBox::Icon icon, const QString &caption, const QString &text,
                                    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton, BoxText textKind) override
    {
        selectable << (textKind == BoxText::Selectable);
        const QList<QMessageBox::StandardButton> all = split(buttons);
        if (all.size() <= 1) {
            record(messageKind(icon), caption, text);
            return all.isEmpty() ? QMessageBox::Ok : all.first();
        }
        const QVariant reply = replyTo(QStringLiteral("ask"), caption, text);
        if (reply.typeId() == QMetaType::Bool) {
            for (QMessageBox::StandardButton button : all)
                if (reply.toBool() == accepts(button))
                    return button;
        } else if (reply.isValid()) {
            return QMessageBox::StandardButton(reply.toInt());
        }
        for (QMessageBox::StandardButton button : all)
            if (!accepts(button))
                return button;
        return all.last();
    }

    void Notice(QWidget *, QMessageBox::Icon icon, const QString &caption, const QString &text, const QString &name) override
    {
        record(QStringLiteral("notice ") + messageKind(icon), caption, text);
        if (!standing.contains(name))
            standing << name;
    }

    void EndNotice(QWidget *, const QString &name) override { standing.removeAll(name); }

    std::optional<QString> PromptLine(QWidget *, const QString &caption, const QString &label, const QString &value,
                                      QLineEdit::EchoMode) override
    {
        offered << value;
        return text(replyTo(QStringLiteral("line"), caption, label));
    }

    std::optional<QString> PromptRemembered(QWidget *, const QString &section, const QString &caption, const QString &label,
                                            const QString &value) override
    {
        sections << section;
        offered << value;
        const std::optional<QString> typed = text(replyTo(QStringLiteral("line"), caption, label));
        return typed ? std::optional<QString>(typed->trimmed()) : std::nullopt;
    }

    std::optional<QString> PromptMemo(QWidget *, const QString &caption, const QString &label, const QString &value) override
    {
        offered << value;
        return text(replyTo(QStringLiteral("memo"), caption, label));
    }

    // Answered as a choice: by an entry's place or text, or by a text typed in.
    std::optional<QString> PromptPick(QWidget *, const QString &caption, const QString &label, const QStringList &list,
                                      const QString &value) override
    {
        choices << list;
        offered << value;
        const QVariant reply = replyTo(QStringLiteral("choice"), caption, label);
        if (reply.typeId() == QMetaType::Int)
            return reply.toInt() >= 0 && reply.toInt() < list.size() ? std::optional<QString>(list.at(reply.toInt())) : std::nullopt;
        if (reply.typeId() == QMetaType::QString)
            return reply.toString().trimmed();
        return std::nullopt;
    }

    std::optional<int> PromptChoice(QWidget *, const QString &caption, const QString &label, const QStringList &list,
                                    int current) override
    {
        choices << list;
        offered << list.value(current);
        const QVariant reply = replyTo(QStringLiteral("choice"), caption, label);
        if (reply.typeId() == QMetaType::Int)
            return reply.toInt() >= 0 && reply.toInt() < list.size() ? std::optional<int>(reply.toInt()) : std::nullopt;
        if (reply.typeId() == QMetaType::QString && list.contains(reply.toString()))
            return int(list.indexOf(reply.toString()));
        return std::nullopt;
    }

    std::optional<QDate> PromptDate(QWidget *, const QString &caption, const QDate &proposed) override
    {
        offeredDates << proposed;
        const QVariant reply = replyTo(QStringLiteral("date"), caption, QString());
        if (reply.typeId() != QMetaType::QDate || !reply.toDate().isValid())
            return std::nullopt;
        return reply.toDate();
    }

    QString ChooseFile(QWidget *, FileChoice kind, const QString &caption, const QString &folder, const QString &filter,
                       const FileOptions &options) override
    {
        proposed << folder + u'|' + options.DefaultSuffix;
        selectedFilters << options.SelectedFilter;
        const QString what = kind == FileChoice::Open ? QStringLiteral("open file")
            : kind == FileChoice::Save                ? QStringLiteral("save file")
                                                      : QStringLiteral("folder");
        const QString file = text(replyTo(what, caption, QString())).value_or(QString());
        if (options.ChosenFilter && !file.isEmpty())
            *options.ChosenFilter = !chosenFilter.isEmpty() ? chosenFilter
                : !options.SelectedFilter.isEmpty()         ? options.SelectedFilter
                                                            : filter.section(QStringLiteral(";;"), 0, 0);
        return file;
    }

    bool OpenUrl(const QUrl &url) override
    {
        opened << url;
        record(QStringLiteral("open"), QString(), url.toString());
        return opens;
    }

    QDateTime Now() override { return now.isValid() ? now : QDateTime::currentDateTime(); }

private:
    struct Rule
    {
        QString fragment;
        std::function<QVariant()> reply;
        int left; // -1: every time
        int type; // the reply's type; UnknownType: any question

        bool fits(const QString &kind) const
        {
            if (type == QMetaType::UnknownType)
                return true;
            if (kind == QLatin1String("ask"))
                return type == QMetaType::Bool || type == QMetaType::Int;
            if (kind == QLatin1String("date"))
                return type == QMetaType::QDate;
            if (kind == QLatin1String("choice"))
                return type == QMetaType::QString || type == QMetaType::Int;
            return type == QMetaType::QString;
        }
    };

    static QString messageKind(QMessageBox::Icon icon)
    {
        return icon == QMessageBox::Critical ? QStringLiteral("error")
            : icon == QMessageBox::Warning   ? QStringLiteral("warn")
                                             : QStringLiteral("inform");
    }

    static bool accepts(QMessageBox::StandardButton button)
    {
        return button == QMessageBox::Yes || button == QMessageBox::Ok || button == QMessageBox::Retry ||
            button == QMessageBox::YesToAll || button == QMessageBox::Save || button == QMessageBox::Open ||
            button == QMessageBox::Apply;
    }

    static QList<QMessageBox::StandardButton> split(QMessageBox::StandardButtons buttons)
    {
        QList<QMessageBox::StandardButton> all;
        for (uint bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1)
            if (buttons.testFlag(QMessageBox::StandardButton(bit)))
                all.append(QMessageBox::StandardButton(bit));
        return all;
    }

    static std::optional<QString> text(const QVariant &reply)
    {
        if (!reply.isValid() || reply.typeId() == QMetaType::Bool)
            return std::nullopt;
        return reply.toString();
    }

    void record(const QString &kind, const QString &caption, const QString &text)
    {
        const QString line = caption.isEmpty() ? QStringLiteral("%1 %2").arg(kind, text)
                                               : QStringLiteral("%1 [%2] %3").arg(kind, caption, text).trimmed();
        asked << line;
        texts << text;
        titles << caption;
        if (whileAsked)
            whileAsked(line);
    }

    QVariant replyTo(const QString &kind, const QString &caption, const QString &text)
    {
        record(kind, caption, text);
        for (int once : {1, 0})
            for (Rule &rule : m_rules)
                if ((rule.left > 0) == bool(once) && rule.left != 0 && rule.fits(kind) &&
                    (caption.contains(rule.fragment) || text.contains(rule.fragment))) {
                    if (rule.left > 0)
                        --rule.left;
                    return rule.reply();
                }
        QTest::qFail(qPrintable(QStringLiteral("nobody scripted an answer to: %1").arg(asked.last())), __FILE__, __LINE__);
        return {};
    }

    QList<Rule> m_rules;
    TInteractionScope m_scope;
};
