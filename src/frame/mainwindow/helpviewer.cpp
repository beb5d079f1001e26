/*
 * Lays out a Markdown guide in a text browser and searches it from a find row above. The browser's
 * text cursor is the state shared by both ways of moving: ShowTopic puts it on a heading, and
 * FindNext searches onward from wherever it stands. A search after a topic jump therefore starts
 * at that topic. The buttons, the Return key and the shortcuts all end in FindNext, StartSearch or
 * close.
 */
#include "frame/mainwindow/helpviewer.h"

#include "frame/startup/startupsettings.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

TfrmHelpViewer::TfrmHelpViewer(const QString &guideFile, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmHelpViewer"));
    setWindowTitle(QStringLiteral("%1 Help").arg(GetAppName()));
    // Closing by the button or by Escape destroys the window, so the reading place and find text
    // go with it, and a plain pointer kept elsewhere would dangle.
    setAttribute(Qt::WA_DeleteOnClose);

    txtGuide = new QTextBrowser(this);
    txtGuide->setObjectName(QStringLiteral("txtGuide"));
    // Web addresses go to the browser; links inside the guide stay in this window.
    txtGuide->setOpenExternalLinks(true);
    // The absolute path lets relative picture names resolve from the guide's folder, whatever the
    // working directory is.
    txtGuide->setSource(QUrl::fromLocalFile(QFileInfo(guideFile).absoluteFilePath()),
                        QTextDocument::MarkdownResource);

    auto *findLabel = new QLabel(QStringLiteral("&Find:"), this);
    edtFind = new QLineEdit(this);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtFind->setClearButtonEnabled(true);
    findLabel->setBuddy(edtFind);
    btnNext = new QPushButton(QStringLiteral("&Next"), this);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnPrevious = new QPushButton(QStringLiteral("&Previous"), this);
    btnPrevious->setObjectName(QStringLiteral("btnPrevious"));
    lblFound = new QLabel(this);
    lblFound->setObjectName(QStringLiteral("lblFound"));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto *findRow = new QHBoxLayout;
    findRow->addWidget(findLabel);
    findRow->addWidget(edtFind, 1);
    findRow->addWidget(btnNext);
    findRow->addWidget(btnPrevious);
    findRow->addWidget(lblFound, 1);
    findRow->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(findRow);
    layout->addWidget(txtGuide, 1);

    connect(edtFind, &QLineEdit::returnPressed, this, [this] { FindNext(); });
    connect(edtFind, &QLineEdit::textChanged, lblFound, &QLabel::clear);
    // The lambda drops the checked flag that clicked carries, which would otherwise arrive as the
    // backward argument.
    connect(btnNext, &QPushButton::clicked, this, [this] { FindNext(); });
    connect(btnPrevious, &QPushButton::clicked, this, [this] { FindNext(true); });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    auto *find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, &TfrmHelpViewer::StartSearch);
    auto *findAgain = new QShortcut(QKeySequence::FindNext, this);
    connect(findAgain, &QShortcut::activated, this, [this] { FindNext(); });
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    // A reading width, never more than the screen holds.
    QSize size(900, 700);
    // With 1280 x 720 available, the limit is 1152 x 648 and the window opens at 900 x 648.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
}

// The match is exact and case-sensitive, and the first of several equal headings wins.
bool TfrmHelpViewer::ShowTopic(const QString &heading)
{
    QTextDocument *guide = txtGuide->document();
    for (QTextBlock block = guide->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 0 || block.text().trimmed() != heading)
            continue;
        // The heading at the top of the page, not merely somewhere on it: the reader starts there.
        txtGuide->setTextCursor(QTextCursor(block));
        const qreal top = guide->documentLayout()->blockBoundingRect(block).top();
        // Scrolling comes after setTextCursor, which may itself scroll just far enough to show the
        // cursor. The bar stops at its maximum, so a heading on the last page can stand lower.
        txtGuide->verticalScrollBar()->setValue(int(top));
        return true;
    }
    return false;
}

void TfrmHelpViewer::StartSearch()
{
    edtFind->setFocus(Qt::ShortcutFocusReason);
    edtFind->selectAll();
}

// A match stays selected, so the next call goes on beyond it. With a single match, the second call
// wraps and finds the same place again, still returning true.
bool TfrmHelpViewer::FindNext(bool backward)
{
    const QString text = edtFind->text();
    if (text.isEmpty()) {
        StartSearch();
        return false;
    }
    const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    bool found = txtGuide->find(text, flags);
    if (!found) {
        // Once round from the other end: the reader may be past the last place.
        const QTextCursor before = txtGuide->textCursor();
        txtGuide->moveCursor(backward ? QTextCursor::End : QTextCursor::Start);
        found = txtGuide->find(text, flags);
        // The wrap has moved the cursor to one end, so a failed search puts back the reader's
        // place and selection.
        if (!found)
            txtGuide->setTextCursor(before);
    }
    lblFound->setText(found ? QString() : QStringLiteral("\"%1\" is not in the guide.").arg(text));
    return found;
}
