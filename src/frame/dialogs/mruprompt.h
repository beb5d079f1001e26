#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

// The values typed into one prompt before, kept per section under AppRegistryKey() +
// "MRUPrompt\" + section: most recent first, at most 50.
class TMruHistory
{
public:
    static constexpr int MaxEntries = 50;
    static constexpr int RecentShown = 5;

    explicit TMruHistory(QString section);

    QString Section() const { return m_section; }
    // Most recent first.
    QStringList Entries() const;
    // Puts the value first (once); blank values are not kept.
    void Add(const QString &value);
    // What a drop-down shows: the five most recent first, then the others sorted.
    QStringList DropDownItems() const;

private:
    QString m_section;
};

// The one-line prompt: a combo box that offers either the prompt's history or a fixed list,
// and takes any typed value as well. Made for one use.
class TdlgMRUPrompt : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgMRUPrompt(QWidget *parent = nullptr);

    QLabel *lblText;
    QComboBox *cboLookup;
    QPushButton *btnOk;
    QPushButton *btnCancel;
    // The history section, or the item list of a pick-list prompt.
    QString Section;
    bool HistoryOn = false;

    // The section whose values must be whole numbers.
    static inline const QString NumberSection = QStringLiteral("101");

    // True on OK with the trimmed text in value (which enters the section's history); value is
    // unchanged otherwise.
    static bool PromptWithHistory(const QString &section, const QString &caption, const QString &label, QString &value,
                                  QWidget *parent = nullptr);
    // The same over the comma list of items, without history.
    static bool PromptFromList(const QString &items, const QString &caption, const QString &label, QString &value,
                               QWidget *parent = nullptr);
    // The same over items already apart (an item may hold a comma).
    static bool PromptFromList(QStringList items, const QString &caption, const QString &label, QString &value,
                               QWidget *parent = nullptr);

public Q_SLOTS:
    void accept() override;

private:
    bool run(const QString &caption, const QString &label, QString &value);
};
