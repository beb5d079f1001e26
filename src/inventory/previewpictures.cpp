/*
 * Previews the photo files an automatic assignment would take, laid out as up to twelve thumbnails
 * plus the file that follows the batch. ShowPreview stores the file list and options, prepares the
 * count buttons and calls LayOut before running the dialog. A click on a count button calls LayOut
 * again with that button's count. PreviewCells and PreviewFiles decide where the places are and
 * which file goes in each, while m_loaded remembers what each place has loaded, so switching
 * counts does not read the same pictures again.
 */
#include "inventory/previewpictures.h"

#include "frame/controls/formbuilder.h"
#include "frame/services/pictures.h"
#include "inventory/photorules.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TdlgPreviewPictures::TdlgPreviewPictures(TdmMain *dataModule, QWidget *parent)
    : QDialog(parent)
    , pnlLeft(Named("pnlLeft", new QWidget(this)))
    , imgNext(Named("imgNext", new QLabel(this)))
    , btnX(NamedToolButton(this, "btnX", QString()))
    , btnY(NamedToolButton(this, "btnY", QString()))
    , btnZ(NamedToolButton(this, "btnZ", QString()))
    , cbSize(Named("cbSize", new QComboBox(this)))
    , m_dataModule(dataModule)
{
    setObjectName(QStringLiteral("dlgPreviewPictures"));
    setWindowTitle(QStringLiteral("Preview Pictures"));
    resize(960, 600);
    pnlLeft->setMinimumSize(720, 540);
    // Twelve is also the length ShowPreview gives m_loaded; the two must change together, since
    // LayOut uses one index for both.
    for (int i = 1; i <= 12; ++i) {
        auto *image = new QLabel(pnlLeft);
        image->setObjectName(QStringLiteral("img%1").arg(i));
        image->setScaledContents(true);
        image->setAlignment(Qt::AlignCenter);
        Images << image;
    }
    imgNext->setToolTip(QStringLiteral("Next picture"));
    imgNext->setFixedSize(200, 150);
    imgNext->setScaledContents(true);
    auto *group = new QButtonGroup(this);
    for (QToolButton *button : {btnX, btnY, btnZ}) {
        button->setCheckable(true);
        group->addButton(button);
        // The count is read from the button's property at the click, not when connecting, because
        // ShowPreview sets new counts on each call.
        connect(button, &QToolButton::clicked, this, [this, button] { LayOut(button->property("count").toInt()); });
    }
    cbSize->setToolTip(QStringLiteral("Picture size"));
    // A size without a description is shown by its measures, so 800 by 600 reads "800 x 600". The
    // id travels as item data.
    for (const TPictureSize &size : LoadPictureSizes(dataModule))
        cbSize->addItem(size.Description.isEmpty() ? QStringLiteral("%1 x %2").arg(size.Width).arg(size.Height) : size.Description,
                        size.Id);
    // The size in force: the pool's default, which pictures are shrunk to.
    if (const int current = cbSize->findData(DefaultPictureSizeId(dataModule)); current >= 0)
        cbSize->setCurrentIndex(current);

    auto *ok = NamedButton(this, "btnOk", QStringLiteral("OK"));
    auto *cancel = NamedButton(this, "btnCancel", QStringLiteral("Cancel"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("Next picture"), this));
    side->addWidget(imgNext);
    side->addWidget(btnX);
    side->addWidget(btnY);
    side->addWidget(btnZ);
    side->addWidget(cbSize);
    side->addStretch(1);
    side->addWidget(ok);
    side->addWidget(cancel);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(pnlLeft, 1);
    layout->addLayout(side);
}

bool TdlgPreviewPictures::ShowPreview(int &count, const QStringList &files, int selected, const QString &caption,
                                      bool autoAdvance, bool stockLast, const QList<int> &counts)
{
    setWindowTitle(caption);
    m_files = files;
    m_selected = selected;
    m_autoAdvance = autoAdvance;
    m_stockLast = stockLast;
    const QList<QToolButton *> buttons{btnX, btnY, btnZ};
    for (int i = 0; i < buttons.size(); ++i) {
        // The list may hold fewer than three counts; a missing one is treated as 0 and hides its
        // button.
        const int n = i < counts.size() ? counts.at(i) : 0;
        buttons.at(i)->setVisible(n > 0);
        buttons.at(i)->setProperty("count", n);
        buttons.at(i)->setText(QStringLiteral("%1 pictures").arg(n));
        buttons.at(i)->setChecked(n > 0 && n == count);
    }
    // Forgetting the loaded paths makes each run read its pictures from disk again, even if a path
    // is the same as last time.
    m_loaded = QStringList(12);
    for (QLabel *image : std::as_const(Images))
        image->clear();
    LayOut(count);
    // Cancel returns before count is touched, so the caller keeps its own value.
    if (exec() != Accepted)
        return false;
    for (QToolButton *button : buttons) {
        if (button->isVisible() && button->isChecked())
            count = button->property("count").toInt();
    }
    return true;
}

// Works from the fields set by ShowPreview, so those must be filled first. PreviewFiles has to
// return an entry for each used place below count, as m_shown is read by that index.
void TdlgPreviewPictures::LayOut(int count)
{
    const QList<QRect> cells = PreviewCells(count, pnlLeft->width(), pnlLeft->height());
    m_shown = PreviewFiles(count, m_selected, int(m_files.size()), m_autoAdvance, m_stockLast);
    for (int i = 0; i < Images.size(); ++i) {
        QLabel *image = Images.at(i);
        const int file = i < count ? m_shown.at(i) : -1;
        // A place is hidden when it lies beyond the count, has no file (-1) or has no cell to sit
        // in.
        if (file < 0 || i >= cells.size()) {
            image->hide();
            continue;
        }
        image->setGeometry(cells.at(i));
        // The stock photo's place is loaded each time; the others only while empty.
        const bool stockPlace = m_stockLast && (i + 1 == count || m_selected + i + 1 == m_files.size());
        if (stockPlace || m_loaded.at(i) != m_files.at(file)) {
            image->setPixmap(QPixmap(m_files.at(file)));
            m_loaded[i] = m_files.at(file);
        }
        image->show();
    }
    // The first file after the batch: selected 2 and count 4 give index 6, which is the seventh
    // file. Past the end of the list the picture is cleared.
    const int next = m_selected + count;
    if (next < m_files.size())
        imgNext->setPixmap(QPixmap(m_files.at(next)));
    else
        imgNext->clear();
}
