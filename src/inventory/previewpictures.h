#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QComboBox;
class QLabel;
class QToolButton;
class TdmMain;

// "Preview Pictures": the local photo files an auto-set is about to take, as thumbnails in the
// order the car editor assigns them, with the file after the batch; the batch size can be
// switched between the pool's three photo counts.
class TdlgPreviewPictures : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgPreviewPictures(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    QWidget *pnlLeft;
    QList<QLabel *> Images; // img1 .. img12
    QLabel *imgNext;
    QToolButton *btnX;
    QToolButton *btnY;
    QToolButton *btnZ;
    QComboBox *cbSize;

    // counts: the X, Y and Z counts of the editor's shown buttons (0 for a hidden one). True
    // for OK, and then count is the count of the button that is down.
    bool ShowPreview(int &count, const QStringList &files, int selected, const QString &caption, bool autoAdvance,
                     bool stockLast, const QList<int> &counts);

    // Lays the images out for a count and fills them (also after a click on X, Y or Z).
    void LayOut(int count);
    // The file each image shows now (-1 hidden); for tests.
    QList<int> ShownFiles() const { return m_shown; }

private:
    QStringList m_files;
    int m_selected = 0;
    bool m_autoAdvance = false;
    bool m_stockLast = false;
    QList<int> m_shown;
    QStringList m_loaded;
    TdmMain *m_dataModule;
};
