#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;

// The user's guide in a window of the program's own: the guide is Markdown with pictures beside
// it, which the text browser lays out itself, so help needs no viewer of the desktop. One find
// box serves "Search...": it looks for the text from where the reader is and wraps round once.
class TfrmHelpViewer : public QWidget
{
    Q_OBJECT

public:
    // The guide at guideFile (a Markdown file); its pictures are named relative to its folder.
    TfrmHelpViewer(const QString &guideFile, QWidget *parent = nullptr);

    // Scrolls the guide so that the heading of that text (as written, without "#") is at the top;
    // false, leaving the guide where it was, when the guide has no such heading.
    bool ShowTopic(const QString &heading);
    // Puts the cursor into the find box with its text selected.
    void StartSearch();
    // Finds the next (or previous) place of the find box's text; false, with a note beside the
    // box, when the guide does not hold it.
    bool FindNext(bool backward = false);

    QTextBrowser *txtGuide;
    QLineEdit *edtFind;
    QPushButton *btnNext;
    QPushButton *btnPrevious;
    QPushButton *btnClose;
    QLabel *lblFound;
};
