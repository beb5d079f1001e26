#pragma once

#include <QString>

class QWidget;

// What the filter dialog answers, carrying the values in and out (dates as "DD-MON-YYYY"): the
// values, the label text and the chosen lookup keys.
struct TFilterAnswer
{
    QString Value;
    QString Value2;
    QString Label;
    QString Key;
    QString Display2;
    QString Key2;
};

// The printing library's filter dialog (one page per kind), which the lists and windows of every
// subsystem prompt through without linking the printing library. The answer's values are
// offered when the page opens and hold what the user entered when it closes.
class TListFilterDialog
{
public:
    // The page of the kind under the caption with its label and, for a lookup page, the SQL of
    // its choices (columns KEY and DISPLAY); a range page answers its second value in Value2. The
    // answer's Key is the chosen row's key, its Label the label text as the page left it. False
    // when the user cancelled.
    virtual bool AskValue(QWidget *owner, int kind, const QString &caption, const QString &label, const QString &sql,
                          TFilterAnswer &answer) = 0;
    // The page of the kind with two labelled values, each with the SQL of its lookup choices;
    // the answer's Label is the first value's display text, its Display2 the second's. False when
    // the user cancelled.
    virtual bool AskTwoValues(QWidget *owner, int kind, const QString &caption, const QString &label,
                              const QString &label2, const QString &sql, const QString &sql2, TFilterAnswer &answer) = 0;

protected:
    ~TListFilterDialog() = default;
};
